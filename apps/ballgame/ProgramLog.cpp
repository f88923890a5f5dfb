// The program's console and log file (see ProgramLog.h).
#include "apps/ballgame/ProgramLog.h"

#include <cstdarg>
#include <filesystem>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/LogOutput.h"

namespace Ballgame {
namespace {

using QuarnEngine::LogType;

// Decides only what reaches stderr; the log file gets every type. Errors, asserts and exceptions
// are shown at every level, warnings at all but Error, plain logs at Info alone.
bool Echoes(EchoLevel level, LogType type) {
  switch (type) {
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception:
      return true;
    case LogType::Warning:
      return level != EchoLevel::Error;
    case LogType::Log:
      return level == EchoLevel::Info;
  }
  return true;
}

// Measures first, then prints. The measuring pass uses up its argument list, so it runs on a copy.
// "frame %d" with 12 measures 8: the string gets 8 characters and the second pass is given 9
// bytes, the last for the terminator. An empty or failed format gives an empty string.
std::string Format(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

// The engine's own stderr output is turned off so that a line is not shown twice, and the old
// setting is kept for the destructor. The handler captures `this`, so the object must stay in
// place while it is registered.
ProgramLog::ProgramLog(EchoLevel echo) : echo_(echo) {
  engineStderr_ = QuarnEngine::SetLogStderrOutput(false);
  handlerId_ = QuarnEngine::Debug::AddLogHandler(
      [this](const std::string& condition, const std::string&, LogType type) {
        const std::string line = std::string(QuarnEngine::LogTypeName(type)) + ": " + condition;
        std::lock_guard lock(mutex_);
        WriteFileLocked(line);
        if (Echoes(echo_, type)) std::fprintf(stderr, "%s\n", line.c_str());
      });
}

// The handler goes first, since it uses this object and its file.
ProgramLog::~ProgramLog() {
  QuarnEngine::Debug::RemoveLogHandler(handlerId_);
  QuarnEngine::SetLogStderrOutput(engineStderr_);
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
}

// Lines written before this call reach the console only. The log already in the folder becomes the
// ".1" file, replacing an older one. On failure the path is empty and the console still works.
bool ProgramLog::OpenFile(const std::string& folder, std::string& error) {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  path_ = (std::filesystem::path(folder) / kFileName).string();
  std::error_code ec;
  if (std::filesystem::exists(path_, ec)) std::filesystem::rename(path_, path_ + ".1", ec);
  file_ = std::fopen(path_.c_str(), "w");
  written_ = 0;
  if (!file_) {
    error = "cannot write the log file " + path_;
    path_.clear();
    return false;
  }
  // Line buffering hands over each finished line at once, so a crash does not lose the last ones.
  std::setvbuf(file_, nullptr, _IOLBF, BUFSIZ);
  return true;
}

std::string ProgramLog::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void ProgramLog::Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(stdout, Format(format, args));
  va_end(args);
}

void ProgramLog::Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(stderr, "ballgame: " + Format(format, args));
  va_end(args);
}

void ProgramLog::Write(FILE* console, const std::string& line) {
  std::lock_guard lock(mutex_);
  std::fprintf(console, "%s\n", line.c_str());
  WriteFileLocked(line);
}

// The caller must hold mutex_. The size is tested before writing, with 1 added for the newline, so
// a line is never split between two parts.
void ProgramLog::WriteFileLocked(const std::string& line) {
  if (!file_) return;
  if (written_ + line.size() + 1 > kPartBytes) RollOverLocked();
  // The roll-over may have failed to open the new file.
  if (!file_) return;
  std::fprintf(file_, "%s\n", line.c_str());
  written_ += line.size() + 1;
}

// The full file becomes the older part; the new one says where the earlier lines went.
void ProgramLog::RollOverLocked() {
  std::fclose(file_);
  std::error_code ec;
  // Only two parts are kept: each roll-over replaces the previous ".1", including one left by an
  // earlier run.
  std::filesystem::rename(path_, path_ + ".1", ec);
  file_ = std::fopen(path_.c_str(), "w");
  written_ = 0;
  if (!file_) return;
  std::setvbuf(file_, nullptr, _IOLBF, BUFSIZ);
  const std::string note =
      std::string("(the earlier lines of this run are in ") + kFileName + ".1)";
  std::fprintf(file_, "%s\n", note.c_str());
  written_ += note.size() + 1;
}

}  // namespace Ballgame
