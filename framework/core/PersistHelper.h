// PersistHelper: JSON files under the persistent data folder's "/ProjectSettings/tansyframework/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "framework/core/SerializationTool.h"

namespace TansyFrameWork {

// Writes go through a temporary file renamed over the target, so a crash leaves the old file
// or the new one, never half a file. Reading never writes: a corrupt file stays as it is until
// the next Serialize. Main thread (file access is not locked).
// The template forms need the full <nlohmann/json.hpp> where they are used.
class PersistHelper {
 public:
  PersistHelper() = delete;

  static constexpr const char* Folder = "/ProjectSettings/tansyframework/";
  static constexpr const char* CorruptFileWarning = "存档文件内容无法解析，已使用默认值 File:";

  static std::string BasePath();
  static std::string GetFilePath(std::string_view name);
  // The folder exists and the file exists.
  static bool Exists(std::string_view name);

  template <typename T>
  static T Deserialize(std::string_view name) {
    return Deserialize<T>(name, T{});
  }
  // defaultValue when the file is absent, holds the JSON literal null, or cannot be read as a
  // T (malformed or of another shape: a warning names the file, which is left untouched).
  template <typename T, typename Json = nlohmann::json>
  static T Deserialize(std::string_view name, T defaultValue) {
    std::optional<Json> json = ReadJson(name);
    if (!json || json->is_null()) return defaultValue;
    try {
      return json->template get<T>();
    } catch (const typename Json::exception&) {
      WarnCorrupt(name);
      return defaultValue;
    }
  }

  // Creates the folder when missing and replaces the file with the value as indented JSON.
  template <typename T, typename Json = nlohmann::json>
  static void Serialize(const T& obj, std::string_view name) {
    WriteText(name,
              SerializationTool::SerializedObject(static_cast<const nlohmann::json&>(Json(obj))));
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
