// The engine log's copy on stderr, for a program that shows the log its own way (a log file and
// a filtered console through a log handler).
#pragma once

namespace QuarnEngine {

// Turns the stderr copy of every log entry on or off (see Debug); returns the previous setting.
// Any thread.
bool SetLogStderrOutput(bool on);

}  // namespace QuarnEngine
