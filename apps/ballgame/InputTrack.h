// The --input track: a JSON array of input events by frame, read into a scripted input source
// (the format is described at the top of ballgame/main.cpp).
#pragma once

#include <memory>
#include <string>

#include "engine/input/ScriptedInputSource.h"

namespace Ballgame {

// The latest frame an event may name (the longest run the program steps) and the longest drag.
inline constexpr int kMaxTrackFrame = 10000000;
inline constexpr int kMaxDragFrames = 100000;

// Reads the track in `text` (named `source` in errors) for a screen of `width` x `height` pixels.
// Every field of every event is checked for its kind and range; on the first fault the result is
// null and `error` says where: "SOURCE: line L, column C: ..." for a syntax error, "SOURCE: event
// N: ..." (N counted from 0) for a bad event.
std::shared_ptr<QuarnEngine::ScriptedInputSource> ParseInputTrack(const std::string& text,
                                                                  const std::string& source,
                                                                  int width, int height,
                                                                  std::string& error);

// The same for the file at `path` (a file that cannot be read is an error naming it).
std::shared_ptr<QuarnEngine::ScriptedInputSource> ReadInputTrack(const std::string& path, int width,
                                                                 int height, std::string& error);

}  // namespace Ballgame
