// LogKit: the framework's logger: prefixed info, warning and error lines (compiled in only under
// the build symbols below), captured engine exceptions copied into a per-run log file, and the
// clean-up that keeps the newest log files. LogConfig: its settings asset ("LogConfig").
#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"

namespace TansyFrameWork {

namespace Detail {
template <class T>
std::string LogText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}
}  // namespace Detail

enum class FolderType {
  persistentDataPath = 0,
  dataPath = 1,
  streamingAssetsPath = 2,
  temporaryCachePath = 3,
  custom = 4
};

class LogConfig : public QuarnEngine::ScriptableObject {
 public:
  static constexpr const char* LOGFULLCONDITION = "Tansy_DEBUGFULL";
  static constexpr const char* LOGINFOCONDITION = "Tansy_DEBUGINFO";
  static constexpr const char* LOGWARNINGCONDITION = "Tansy_DEBUGWARNING";
  static constexpr const char* LOGERRORCONDITION = "Tansy_DEBUGWARNING";

  bool IsInitialization = false;
  bool LogEnabled = true;
  std::string prefix = ">>>>";
  bool LogSaving = true;
  FolderType folderType = FolderType::persistentDataPath;
  std::string saveFolder;
  int32_t fileCount = 20;

  bool IsCustom() const { return folderType == FolderType::custom && LogSaving; }
  // The base folder + "/Logs"; empty for a folder type outside the enumeration.
  std::string saveDirPath() const;

  // Loads "LogConfig" from the resources (null when there is none).
  static QuarnEngine::Ref<LogConfig> Load();
};

// Lines and captured exceptions may arrive from any thread (the engine's log hook runs on the
// logging thread): the queue is locked, one writer at a time drains it into the run's file, and
// a line queued during a write is written by that writer before it lets go. While saving is off
// the queue keeps at most MaxQueuedLines lines (the oldest are dropped). Without a LogConfig
// asset the kit does nothing. File errors never propagate: they go to the engine log.
class LogKit {
 public:
  static constexpr const char* LOGFULLCONDITION = "TansyFrameWork_DEBUGFULL";
  static constexpr const char* LOGINFOCONDITION = "TansyFrameWork_DEBUGINFO";
  static constexpr const char* LOGWARNINGCONDITION = "TansyFrameWork_DEBUGWARNING";
  static constexpr const char* LOGERRORCONDITION = "TansyFrameWork_DEBUGERROR";
  static constexpr size_t MaxQueuedLines = 1000;

  LogKit() = delete;

  static bool LogEnabled();
  static void SetLogEnabled(bool value);
  static bool LogSaving();
  static void SetLogSaving(bool value);

  // The start-up step (before the first scene): when the log folder already exists, starts the
  // clean-up (3 s of real time later, on the frame hub) once per run.
  static void Initialize();

  // Info, warning and error lines: compiled in only where the matching symbol is defined.
  template <typename... A>
  static void I(std::string_view message, const A&... args) {
#if defined(TansyFrameWork_DEBUGINFO) || defined(TansyFrameWork_DEBUGFULL)
    Line(QuarnEngine::LogType::Log, message, {Detail::LogText(args)...});
#else
    (void)message;
    ((void)args, ...);
#endif
  }
  template <typename... A>
  static void W(std::string_view message, const A&... args) {
#if defined(TansyFrameWork_DEBUGWARNING) || defined(TansyFrameWork_DEBUGFULL)
    Line(QuarnEngine::LogType::Warning, message, {Detail::LogText(args)...});
#else
    (void)message;
    ((void)args, ...);
#endif
  }
  template <typename... A>
  static void E(std::string_view message, const A&... args) {
#if defined(TansyFrameWork_DEBUGERROR) || defined(TansyFrameWork_DEBUGFULL)
    Line(QuarnEngine::LogType::Error, message, {Detail::LogText(args)...});
#else
    (void)message;
    ((void)args, ...);
#endif
  }
  // Logs the exception with its message and stack through the engine's exception log.
  static void Exception(const std::exception& ex);

  // The info/warning/error path behind I, W and E (always compiled).
  static void Line(QuarnEngine::LogType type, std::string_view message,
                   const std::vector<std::string>& args);
  // Lines waiting for a write; the run's file name ("" before the first write).
  static size_t QueuedCount();
  static std::string FileName();

 private:
  static void EnsureSetUp();
};

// Receiver-first forms; the line forms do nothing in this build.
namespace LogKitExtension {
template <typename T, typename... A>
const T& LogInfo(const T& value, const A&...) {
  return value;
}
template <typename T, typename... A>
const T& LogWarning(const T& value, const A&...) {
  return value;
}
template <typename T, typename... A>
const T& LogError(const T& value, const A&...) {
  return value;
}
inline void LogException(const std::exception& ex) {
  LogKit::Exception(ex);
}
template <typename Seq>
std::string LogEnumerable(const Seq& values) {
  std::string text;
  size_t index = 0;
  for (const auto& value : values)
    text += std::to_string(index++) + Detail::LogText(value) + " ---- ";
  return text + "All Count:" + std::to_string(index);
}
}  // namespace LogKitExtension

}  // namespace TansyFrameWork
