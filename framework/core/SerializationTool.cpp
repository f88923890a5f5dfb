// SerializationTool: text form of JSON values and the parser entry.
#include "framework/core/SerializationTool.h"

#include <nlohmann/json.hpp>

namespace TansyFrameWork {

std::string SerializationTool::SerializedObject(const nlohmann::json& value, Formatting formatting,
                                                const SerializerSettings* settings) {
  const int indentation =
      settings != nullptr ? settings->indentation : SerializerSettings{}.indentation;
  // Invalid UTF-8 in strings is replaced rather than thrown: writing never fails on text.
  return value.dump(formatting == Formatting::Indented ? indentation : -1, ' ', false,
                    nlohmann::json::error_handler_t::replace);
}

nlohmann::json SerializationTool::Parse(std::string_view text) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw JsonReaderException(e.what());
  }
}

}  // namespace TansyFrameWork
