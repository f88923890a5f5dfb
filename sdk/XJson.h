// XJson: the layer's JSON writer and reader. Every JSON text the layer sends, stores or reads goes
// through here: compact, keys in insertion order, numbers in their natural form.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sdk/SdkRecords.h"

namespace Plover {

class XJson {
 public:
  using Json = nlohmann::ordered_json;
  static std::string ToJson(const Json& json) { return json.dump(); }
  // Reads JSON text; throws std::runtime_error with the parser's message on unreadable text.
  static Json Parse(const std::string& text);
  // A loose value as JSON (none: null; float written by its shortest decimal form).
  static Json ValueToJson(const SdkValue& value);
  // The text form of a member (texts as they stand, other values as compact JSON); nothing when
  // the key is absent. Throws std::runtime_error when the member is null.
  static std::optional<std::string> MemberText(const Json& object, const std::string& key);
};

// A JSON object as a map from text to loose values (keys in sorted order).
class XJsonObject : public std::map<std::string, SdkValue> {
 public:
  std::string ToJson() const;
  // Members: null as none, flags, integers (64-bit), other numbers (double), texts; nested
  // objects and arrays as their compact text. Throws std::runtime_error on text that is no JSON
  // object.
  static XJsonObject FromJson(const std::string& json);
};

}  // namespace Plover
