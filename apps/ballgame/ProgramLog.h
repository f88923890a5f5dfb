// The program's console and its log file. The engine log (every entry) is written to a log file
// in the save folder, kept to a bounded size, as a phone keeps its player log; the console shows
// the program's own lines and, of the engine log, only what the echo level lets through (its
// warnings and errors by default). The program's lines go to the file too, so the file reads as
// the whole run in order.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace Ballgame {

// What of the engine log the console shows besides the program's lines.
enum class EchoLevel {
  Error,    // errors, failed assertions and exceptions
  Warning,  // ... and warnings
  Info,     // every entry
};

class ProgramLog {
 public:
  static constexpr const char* kFileName = "ballgame.log";
  // The file holds at most this much; past it the file becomes "ballgame.log.1" (replacing the
  // older part) and a new one starts, so a run keeps at most twice this on disk.
  static constexpr std::size_t kPartBytes = 4u << 20;

  // Takes the engine log's console output over (the engine's own stderr copy is off while this
  // lives).
  explicit ProgramLog(EchoLevel echo);
  ~ProgramLog();
  ProgramLog(const ProgramLog&) = delete;
  ProgramLog& operator=(const ProgramLog&) = delete;

  // Starts the log file in `folder`: the previous run's file becomes "ballgame.log.1". False,
  // with the reason in `error`, when it cannot be written (the run goes on without a file).
  bool OpenFile(const std::string& folder, std::string& error);
  // The log file's path; empty while there is none.
  std::string path() const;

  // A line of the program (no newline): on standard output and in the file.
  void Say(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A fault the program reports: "ballgame: <text>" on standard error and in the file.
  void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  void Write(FILE* console, const std::string& line);
  void WriteFileLocked(const std::string& line);
  void RollOverLocked();

  EchoLevel echo_;
  int handlerId_ = 0;
  bool engineStderr_ = true;
  mutable std::mutex mutex_;  // guards the file and keeps console lines whole across threads
  FILE* file_ = nullptr;
  std::string path_;
  std::size_t written_ = 0;
};

}  // namespace Ballgame
