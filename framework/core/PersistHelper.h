// PersistHelper: JSON files under the persistent data folder's "/ProjectSettings/tansyframework/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/SerializationTool.h"

namespace TansyFrameWork {

// Writes go through a temporary file renamed over the target, so a crash leaves the old file
// or the new one, never half a file. Reading never writes: a corrupt file stays as it is until
// the next Serialize. Main thread (file access is not locked).
class PersistHelper {
 public:
  PersistHelper() = delete;

  static constexpr const char* Folder = "/ProjectSettings/tansyframework/";
  static constexpr const char* CorruptFileWarning = "存档文件内容无法解析，已使用默认值 File:";

  static std::string BasePath();
  // ArgumentException for a name that is not one plain file name (empty, ".", "..", or holding
  // '/', '\\', ':' or a NUL byte); every operation taking a name checks it so.
  static std::string GetFilePath(std::string_view name);
  // The folder exists and the file exists.
  static bool Exists(std::string_view name);

  template <typename T>
  static T Deserialize(std::string_view name) {
    return Deserialize<T>(name, T{});
  }
  // defaultValue when the file is absent, holds the JSON literal null, or cannot be read as a
  // T (malformed, of another shape, or with a number out of its member's range: a warning names
  // the file, which is left untouched).
  template <typename T>
  static T Deserialize(std::string_view name, T defaultValue) {
    std::optional<nlohmann::json> json = ReadJson(name);
    if (!json || json->is_null()) return defaultValue;
    try {
      return SerializationTool::Get<T>(*json);
    } catch (const JsonReaderException&) {
      WarnCorrupt(name);
      return defaultValue;
    }
  }

  // Creates the folder when missing and replaces the file with the value as indented JSON.
  template <typename T>
  static void Serialize(const T& obj, std::string_view name) {
    WriteText(name, SerializationTool::SerializedObject(obj));
  }

  // The file's JSON; nothing when the file is absent, or malformed (with the warning). Creates
  // the folder when missing.
  static std::optional<nlohmann::json> ReadJson(std::string_view name);
  static void WriteText(std::string_view name, std::string_view text);
  static void WarnCorrupt(std::string_view name);

 private:
  static void EnsureFolder();
};

}  // namespace TansyFrameWork
