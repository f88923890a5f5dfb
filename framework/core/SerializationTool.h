// SerializationTool: the framework's single entry to the JSON reader and writer.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/system/Exceptions.h"

namespace TansyFrameWork {

enum class Formatting { None = 0, Indented = 1 };

// Writer settings; the defaults are the framework's text form (two-space indentation).
struct SerializerSettings {
  int indentation = 2;
};

// The JSON reader's error (malformed text, or JSON of another shape than the wanted type).
class JsonReaderException : public System::FormatException {
 public:
  using System::FormatException::FormatException;
};

// Values convert through nlohmann-json's to_json / from_json, written once per type beside it.
// The template forms need the full <nlohmann/json.hpp> where they are used (the caller's .cpp);
// this header only declares the JSON type.
class SerializationTool {
 public:
  SerializationTool() = delete;

  static std::string SerializedObject(const nlohmann::json& value,
                                      Formatting formatting = Formatting::Indented,
                                      const SerializerSettings* settings = nullptr);
  template <typename T, typename Json = nlohmann::json>
  static std::string SerializedObject(const T& value, Formatting formatting = Formatting::Indented,
                                      const SerializerSettings* settings = nullptr) {
    return SerializedObject(static_cast<const nlohmann::json&>(Json(value)), formatting, settings);
  }

  // Reads JSON text into a T. Empty text or the JSON literal null gives the empty value of T
  // (T{}). Malformed text, or JSON that does not fit T, throws JsonReaderException.
  template <typename T, typename Json = nlohmann::json>
  static T DeserializedObject(std::string_view text, const SerializerSettings* settings = nullptr) {
    (void)settings;
    if (text.empty()) return T{};
    Json json = Parse(text);
    if (json.is_null()) return T{};
    try {
      return json.template get<T>();
    } catch (const typename Json::exception& e) {
      throw JsonReaderException(e.what());
    }
  }

  // Parses JSON text; throws JsonReaderException for malformed text.
  static nlohmann::json Parse(std::string_view text);
};

}  // namespace TansyFrameWork
