/*
 * Moves data between JSON and loose values, in single values and whole objects. Bad JSON text, a
 * wrong top-level type and a null member asked for as text all surface as std::runtime_error.
 */
#include "sdk/XJson.h"

#include <charconv>
#include <stdexcept>

namespace Plover {

XJson::Json XJson::Parse(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    // Rethrown so that callers need not know the JSON library's exception types.
    throw std::runtime_error(error.what());
  }
}

XJson::Json XJson::ValueToJson(const SdkValue& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<V, float>) {
          // A float goes through its shortest decimal text: 0.1f becomes 0.1, where direct
          // widening would give 0.10000000149011612.
          char buffer[32];
          auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
          return std::stod(std::string(buffer, result.ptr));
        } else
          return v;
      },
      value);
}

std::optional<std::string> XJson::MemberText(const Json& object, const std::string& key) {
  if (!object.is_object()) throw std::runtime_error("JSON value is not an object");
  auto it = object.find(key);
  // A missing member gives nullopt, while a null one throws.
  if (it == object.end()) return std::nullopt;
  if (it->is_null()) throw std::runtime_error("member '" + key + "' is null");
  if (it->is_string()) return it->get<std::string>();
  if (it->is_boolean()) return it->get<bool>() ? "True" : "False";
  // Numbers, arrays and objects give their JSON text.
  return it->dump();
}

std::string XJsonObject::ToJson() const {
  XJson::Json json = XJson::Json::object();
  for (const auto& [key, value] : *this) json[key] = XJson::ValueToJson(value);
  return XJson::ToJson(json);
}

XJsonObject XJsonObject::FromJson(const std::string& text) {
  const XJson::Json json = XJson::Parse(text);
  if (!json.is_object()) throw std::runtime_error("JSON text is not an object");
  XJsonObject object;
  for (const auto& [key, value] : json.items()) {
    SdkValue& slot = object[key];
    // Integers are tested before is_number, which accepts them too: 5 becomes an int64 and 5.0 a
    // double. Arrays and objects are kept as JSON text, and null assigns nothing.
    if (value.is_boolean())
      slot = value.get<bool>();
    else if (value.is_number_integer())
      slot = value.get<std::int64_t>();
    else if (value.is_number())
      slot = value.get<double>();
    else if (value.is_string())
      slot = value.get<std::string>();
    else if (!value.is_null())
      slot = value.dump();
  }
  return object;
}

}  // namespace Plover
