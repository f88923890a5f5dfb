// Debug: the engine log (info, warning, error, exception) and its threaded log-message event.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace QuarnEngine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Text of a LogType: "Error", "Assert", "Warning", "Log", "Exception".
const char* LogTypeName(LogType type);

// Callable from any thread. Every entry goes to the registered handlers, which run on the thread
// that logs (so they must be thread-safe). Entries are also written to stderr as
// "<LogType>: <message>" unless the process runs under test (environment QUARN_TEST set) and
// QUARN_LOG is not "1".
class Debug {
 public:
  using LogHandler = std::function<void(const std::string& condition, const std::string& stackTrace,
                                        LogType type)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogAssertion(std::string_view message);
  // Condition "<ExceptionType>: <message>" (type name without namespaces), with the exception
  // type's text as the stack trace; LogType::Exception.
  static void LogException(const std::exception& exception);
  static void LogException(const std::exception_ptr& exception);
  // `Assert(false, message)` logs an assertion.
  static void Assert(bool condition, std::string_view message = "Assertion failed");

  // Positional "{0} {1}" formats (libfmt); arguments are turned into text with operator<<.
  template <class... A>
  static void LogFormat(std::string_view format, const A&... args) {
    Log(FormatArgs(format, {ToText(args)...}));
  }
  template <class... A>
  static void LogWarningFormat(std::string_view format, const A&... args) {
    LogWarning(FormatArgs(format, {ToText(args)...}));
  }
  template <class... A>
  static void LogErrorFormat(std::string_view format, const A&... args) {
    LogError(FormatArgs(format, {ToText(args)...}));
  }

  static void LogMessage(LogType type, std::string_view message, std::string_view stackTrace = {});

  // The threaded log-message event (condition, stack trace, type): handlers may be added and
  // removed from any thread; a handler added during a log call sees the next entry. Returns an
  // id for RemoveLogHandler.
  static int AddLogHandler(LogHandler handler);
  static void RemoveLogHandler(int id);
  // Drops every handler (engine reset).
  static void ClearLogHandlers();

  static std::string FormatArgs(std::string_view format, const std::vector<std::string>& args);

 private:
  template <class T>
  static std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      std::ostringstream out;
      out << value;
      return out.str();
    }
  }
};

// One captured log entry.
struct LogEntry {
  std::string condition;
  std::string stackTrace;
  LogType type;
};

// Collects every log entry raised while it lives (from any thread). Used by tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  // True when some captured condition contains `text`.
  bool Contains(std::string_view text) const;
  // True when some captured entry of `type` contains `text`.
  bool Contains(LogType type, std::string_view text) const;
  size_t Count() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  int handlerId_ = 0;
};

}  // namespace QuarnEngine
