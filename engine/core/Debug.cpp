// The engine log: handlers (the threaded log-message event), stderr output, capture for tests.
#include "engine/core/Debug.h"

#include <cxxabi.h>
#include <fmt/args.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

#include "engine/core/EngineEvent.h"
#include "engine/core/LogOutput.h"

namespace QuarnEngine {
namespace {

using HandlerList = std::vector<std::pair<int, Debug::LogHandler>>;

// Handler lists are never edited in place: a change builds a new list and swaps the pointer under
// `mutex`. A logging thread can therefore copy the pointer, let go of the lock and walk its list
// undisturbed. `nextId` and `toStderr` are also used under the mutex.
struct LogState {
  std::mutex mutex;  // guards `handlers` (the pointer) and stderr writes
  std::shared_ptr<const HandlerList> handlers = std::make_shared<HandlerList>();
  int nextId = 1;
  bool toStderr = true;

  LogState() {
    const char* underTest = std::getenv("QUARN_TEST");
    const char* log = std::getenv("QUARN_LOG");
    bool forced = log && std::string(log) == "1";
    // With QUARN_TEST=1 and no QUARN_LOG this gives false; adding QUARN_LOG=1 turns it back to
    // true. An empty QUARN_TEST counts as unset, and a QUARN_LOG other than exactly "1" forces
    // nothing.
    toStderr = forced || !(underTest && *underTest);
  }
};

// Built on first use, so code running during static initialisation can already log. The
// environment is read at that moment only; later changes go through SetLogStderrOutput.
LogState& State() {
  static LogState state;
  return state;
}

std::string Demangle(const char* name) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
  // mangled name is returned instead.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                             std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string ShortName(const std::string& full) {
  auto pos = full.rfind("::");
  return pos == std::string::npos ? full : full.substr(pos + 2);
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Log";
}

void Debug::LogMessage(LogType type, std::string_view message, std::string_view stackTrace) {
  auto& state = State();
  std::shared_ptr<const HandlerList> handlers;
  {
    std::lock_guard lock(state.mutex);
    // Taking the snapshot under the lock but calling the handlers after it is released lets a
    // handler log, add or remove handlers without deadlocking on this non-recursive mutex.
    handlers = state.handlers;
    if (state.toStderr) {
      std::fprintf(stderr, "%s: %.*s\n", LogTypeName(type), static_cast<int>(message.size()),
                   message.data());
    }
  }
  // Without handlers the two string copies below are spared.
  if (handlers->empty()) return;
  const std::string condition(message);
  const std::string trace(stackTrace);
  for (const auto& [id, handler] : *handlers) {
    try {
      handler(condition, trace, type);
    } catch (...) {
      // A failing handler must not break logging for the others (nor recurse into the log).
    }
  }
}

void Debug::Log(std::string_view message) {
  LogMessage(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
  LogMessage(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
  LogMessage(LogType::Error, message);
}
void Debug::LogAssertion(std::string_view message) {
  LogMessage(LogType::Assert, message);
}

// Only logs: execution continues after a failed condition.
void Debug::Assert(bool condition, std::string_view message) {
  if (!condition) LogAssertion(message);
}

void Debug::LogException(const std::exception& exception) {
  // typeid on a reference to a polymorphic type yields the dynamic type. A std::runtime_error("x")
  // passed as std::exception is logged as "runtime_error: x", with "std::runtime_error" as the
  // stack trace.
  const std::string typeName = Demangle(typeid(exception).name());
  LogMessage(LogType::Exception, ShortName(typeName) + ": " + exception.what(), typeName);
}

// Rethrowing is the way to get at the type of the stored exception. A null pointer logs nothing;
// an object not derived from std::exception gets a fixed text and no stack trace.
void Debug::LogException(const std::exception_ptr& exception) {
  if (!exception) return;
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    LogMessage(LogType::Exception, "Exception: unknown exception");
  }
}

// Ids start at 1 and only grow, so the 0 a LogCapture starts with never names a handler.
int Debug::AddLogHandler(LogHandler handler) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  auto next = std::make_shared<HandlerList>(*state.handlers);
  int id = state.nextId++;
  next->emplace_back(id, std::move(handler));
  state.handlers = std::move(next);
  return id;
}

// An unknown id removes nothing. A LogMessage that took its snapshot before the swap still calls
// the removed handler.
void Debug::RemoveLogHandler(int id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  auto next = std::make_shared<HandlerList>(*state.handlers);
  std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
  state.handlers = std::move(next);
}

void Debug::ClearLogHandlers() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // `nextId` is left alone, so an id handed out before the clearing cannot match a handler added
  // later.
  state.handlers = std::make_shared<HandlerList>();
}

bool SetLogStderrOutput(bool on) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Returns the previous setting so that a caller can restore it.
  return std::exchange(state.toStderr, on);
}

// Since all arguments are already text, "{0} of {1}" with "3" and "5" gives "3 of 5", but a
// numeric specifier such as "{0:.2f}" makes fmt throw and the format comes back unchanged, as does
// an index past the last argument.
std::string Debug::FormatArgs(std::string_view format, const std::vector<std::string>& args) {
  fmt::dynamic_format_arg_store<fmt::format_context> store;
  for (const auto& a : args) store.push_back(a);
  try {
    return fmt::vformat(fmt::string_view(format.data(), format.size()), store);
  } catch (const fmt::format_error&) {
    // A malformed format is the caller's text: log it as given rather than lose it.
    return std::string(format);
  }
}

// ---- LogCapture ----

LogCapture::LogCapture() {
  // The handler holds `this`, so the capture must stay at its address while registered. It runs on
  // whichever thread logs, which is why the entries have their own mutex.
  handlerId_ = Debug::AddLogHandler(
      [this](const std::string& condition, const std::string& stackTrace, LogType type) {
        std::lock_guard lock(mutex_);
        entries_.push_back(LogEntry{condition, stackTrace, type});
      });
}

LogCapture::~LogCapture() {
  Debug::RemoveLogHandler(handlerId_);
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : entries_) {
    if (e.condition.find(text) != std::string::npos) return true;
  }
  return false;
}

// Searches the condition, not the stack trace: for a logged std::runtime_error, "runtime_error"
// matches while "std::runtime_error" does not, unless the message itself contains it.
bool LogCapture::Contains(LogType type, std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : entries_) {
    if (e.type == type && e.condition.find(text) != std::string::npos) return true;
  }
  return false;
}

size_t LogCapture::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

// The handler stays registered, so later entries are still collected.
void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

namespace Detail {
void LogHandlerException(const std::exception& e) {
  Debug::LogException(e);
}
// For exceptions not derived from std::exception; the text matches the one LogException uses for
// them.
void LogHandlerException() {
  Debug::LogMessage(LogType::Exception, "Exception: unknown exception");
}
}  // namespace Detail

}  // namespace QuarnEngine
