// SerializationTool: text form of JSON values, the parser entry, the number-range error and the
// date-time JSON form.
#include "framework/core/SerializationTool.h"

#include <string>

namespace TansyFrameWork {

// Turns JSON values into text and back, and gives dates their JSON form. Failures of the JSON
// library while parsing are rethrown as JsonReaderException, the type PersistHelper catches to
// fall back to a default.
std::string SerializationTool::SerializedObject(const nlohmann::json& value, Formatting formatting,
                                                const SerializerSettings* settings) {
  const int indentation =
      settings != nullptr ? settings->indentation : SerializerSettings{}.indentation;
  // An indent of -1 puts everything on one line, so the settings matter only for Indented.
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

namespace Detail {

// For integers, digits leaves out the sign bit: int32_t passes 31 and is reported as 31 + 1 = 32
// bits, uint32_t passes 32. A float passes 24, a double 53.
void ThrowNumberDoesNotFit(const nlohmann::json& json, bool isFloating, int digits, bool isSigned) {
  std::string target;
  if (isFloating)
    target = digits <= 24 ? "a 32-bit float" : "a 64-bit float";
  else
    target = "a " + std::to_string(digits + (isSigned ? 1 : 0)) + "-bit " +
             (isSigned ? "signed" : "unsigned") + " integer";
  throw JsonReaderException("JSON value " + json.dump() + " does not fit " + target +
                            ": store a value of the member's type");
}

}  // namespace Detail

}  // namespace TansyFrameWork

namespace System {

void to_json(nlohmann::json& json, const DateTime& value) {
  json = value.ToString("yyyy-MM-ddTHH:mm:ss.FFFFFFFK");
}

void from_json(const nlohmann::json& json, DateTime& value) {
  // Checked first because get_ref below would throw the library's own exception type for a number
  // or null.
  if (!json.is_string())
    throw TansyFrameWork::JsonReaderException(
        "Unexpected token when parsing date: expected a "
        "string, got " +
        json.dump());
  const std::string& text = json.get_ref<const std::string&>();
  // The strict round-trip form is tried first; the lenient parser sees only what it refuses.
  if (DateTime::TryParseExact(text, "o", value, DateTimeStyles::RoundtripKind)) return;
  if (DateTime::TryParse(text, value, DateTimeStyles::RoundtripKind)) return;
  throw TansyFrameWork::JsonReaderException("Could not convert string to DateTime: " + text);
}

}  // namespace System
