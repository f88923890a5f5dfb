/*
 * Turns loose values into text, JSON, tracking entries and typed numbers, and enumeration members
 * into names. The numeric ToX functions return a value that already has their type; otherwise
 * ParseNumber reads back the text that ValueText wrote. The bag is a vector that Add, Set and Find
 * scan from the front, which keeps insertion order.
 */
#include "sdk/SdkRecords.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "sdk/XJson.h"

namespace Plover {

namespace {
template <class T>
std::string Shortest(T number) {
  // Ample for the shortest round-trip form, at most 20 characters for an int64 and 24 for a
  // double. std::to_chars writes no terminating zero, so the string ends at result.ptr.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

template <class T>
T ParseNumber(const SdkValue& value, const char* what) {
  if (std::holds_alternative<std::monostate>(value))
    throw std::invalid_argument(std::string(what) + ": value is missing");
  const std::string text = ValueText(value);
  T result{};
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, result);
  // The whole text must be one number in range: for an int32, "1.5" stops at the point,
  // "3000000000" overflows and a flag's "True" does not start. A double 3.0 passes, as its
  // shortest text is "3".
  if (ec != std::errc() || ptr != last || text.empty())
    throw std::invalid_argument(std::string(what) + ": '" + text + "' is not a number");
  return result;
}
}  // namespace

std::string ValueText(const SdkValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        // Flags need a branch of their own, since std::to_chars does not accept bool.
        if constexpr (std::is_same_v<V, std::monostate>)
          return {};
        else if constexpr (std::is_same_v<V, bool>)
          return v ? "True" : "False";
        else if constexpr (std::is_same_v<V, std::string>)
          return v;
        else
          return Shortest(v);
      },
      value);
}

bool IsNumber(const SdkValue& value) {
  return !std::holds_alternative<std::monostate>(value) && !std::holds_alternative<bool>(value) &&
         !std::holds_alternative<std::string>(value);
}

void KVItems::Add(std::string key, SdkValue value) {
  if (key.empty()) throw std::invalid_argument("KVItems: empty key");
  if (Find(key)) throw std::invalid_argument("KVItems: repeated key " + key);
  entries_.emplace_back(std::move(key), std::move(value));
}

// Replacing keeps the entry's place in the order. A new key goes through Add, so an empty one
// throws.
void KVItems::Set(const std::string& key, SdkValue value) {
  for (auto& entry : entries_)
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  Add(key, std::move(value));
}

// The pointer leads into the vector, so a later Add may leave it dangling. A stored none is still
// found and gives a non-null pointer.
const SdkValue* KVItems::Find(const std::string& key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

std::string KVItemsJson(const KVItems& items) {
  // ordered_json keeps the bag's order, where plain nlohmann::json would sort the keys.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : items) json[key] = XJson::ValueToJson(value);
  return XJson::ToJson(json);
}

std::vector<std::pair<std::string, SdkValue>> ToTrackDictionaryData(const KVItems& items) {
  std::vector<std::pair<std::string, SdkValue>> result;
  for (const auto& [key, value] : items) {
    // Flags are tested before the ValueText branch because they are lower case here, not "True"
    // and "False".
    if (std::holds_alternative<std::monostate>(value))
      result.emplace_back(key, std::int32_t{1});
    else if (const bool* flag = std::get_if<bool>(&value))
      result.emplace_back(key, std::string(*flag ? "true" : "false"));
    else if (IsNumber(value))
      result.emplace_back(key, value);
    else
      result.emplace_back(key, ValueText(value));
  }
  return result;
}

std::int64_t ToXLong(const SdkValue& value) {
  if (const auto* v = std::get_if<std::int64_t>(&value)) return *v;
  return ParseNumber<std::int64_t>(value, "ToXLong");
}
std::int32_t ToXInt(const SdkValue& value) {
  if (const auto* v = std::get_if<std::int32_t>(&value)) return *v;
  return ParseNumber<std::int32_t>(value, "ToXInt");
}
float ToXFloat(const SdkValue& value) {
  if (const auto* v = std::get_if<float>(&value)) return *v;
  return ParseNumber<float>(value, "ToXFloat");
}
double ToXDouble(const SdkValue& value) {
  if (const auto* v = std::get_if<double>(&value)) return *v;
  return ParseNumber<double>(value, "ToXDouble");
}
// No text is parsed, so an int32 1 or the text "True" throws as well.
bool ToXBool(const SdkValue& value) {
  if (const auto* v = std::get_if<bool>(&value)) return *v;
  throw std::invalid_argument("ToXBool: value is not a flag");
}

const char* BannerTypeName(BannerType type) {
  return type == BannerType::Top ? "Top" : "Bottom";
}

const char* NetworkTypeName(NetworkType type) {
  switch (type) {
    case NetworkType::WIFI:
      return "WIFI";
    case NetworkType::_5G:
      return "_5G";
    case NetworkType::_4G:
      return "_4G";
    case NetworkType::_3G:
      return "_3G";
    case NetworkType::_2G:
      return "_2G";
    case NetworkType::NO:
      return "NO";
    default:
      return "UnKnown";
  }
}

// Built from the number, so a value cast from outside the enumeration gets a name too: 12 gives
// "Level_12".
std::string EventLevelName(EventLevel level) {
  return "Level_" + std::to_string(static_cast<int>(level));
}

const char* SpecialEventNameText(SpecialEventName name) {
  switch (name) {
    case SpecialEventName::ShareAction:
      return "ShareAction";
    case SpecialEventName::TutorialFinish:
      return "TutorialFinish";
    case SpecialEventName::GameReady:
      return "GameReady";
    case SpecialEventName::ClickVideo:
      return "ClickVideo";
  }
  // Reached only by a value outside the enumeration, such as 0, since the members start at 1.
  return "0";
}

std::string ToXJson(const SdkValue& value) {
  return XJson::ToJson(XJson::ValueToJson(value));
}

std::string ToXJson(const KVItems& items) {
  return KVItemsJson(items);
}

}  // namespace Plover
