// ComponentRegistry: the process-wide table of component types, and the JSON readers of field
// values (FieldIO).
#include "engine/assets/ComponentRegistry.h"

#include "engine/assets/NamedTypeRegistry.h"

#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/math/ColorUtility.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

// ---------------------------------------------------------------------------------------------
// FieldIO
// ---------------------------------------------------------------------------------------------

namespace FieldIO {

namespace {

// Never returns, so readers can end on a call to it without a return statement. The message
// includes the offending value as JSON text.
[[noreturn]] void Fail(const nlohmann::json& value, const char* expected) {
  throw System::FormatException(std::string("expected ") + expected + ", found " + value.dump());
}

double Number(const nlohmann::json& value, const char* expected) {
  if (!value.is_number()) Fail(value, expected);
  return value.get<double>();
}

// Components of a vector-like value: an array of `min`..`max` numbers, or an object with the
// given keys (missing keys keep `defaults`).
std::vector<double> Components(const nlohmann::json& value, const char* const* keys, size_t min,
                               size_t max, std::vector<double> defaults, const char* expected) {
  if (value.is_array()) {
    // Bounds the writes below: `defaults` must hold `max` entries, and `keys` must too for the
    // object form. A shorter array that is still allowed keeps the defaults at its end, so the
    // colour [1, 0, 0] gets the default alpha.
    if (value.size() < min || value.size() > max) Fail(value, expected);
    std::vector<double> out = std::move(defaults);
    for (size_t i = 0; i < value.size(); ++i) out[i] = Number(value[i], expected);
    return out;
  }
  if (value.is_object()) {
    std::vector<double> out = std::move(defaults);
    // Only the known keys are looked up. Others are ignored, and an empty object simply yields the
    // defaults.
    for (size_t i = 0; i < max; ++i) {
      if (auto it = value.find(keys[i]); it != value.end()) out[i] = Number(*it, expected);
    }
    return out;
  }
  Fail(value, expected);
}

constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"r", "g", "b", "a"};

// Range checks come before the narrowing cast, so a number that does not fit throws instead of
// wrapping: 4294967295 is accepted for uint32 but refused for int32.
template <class I>
I Integer(const nlohmann::json& value, const char* expected) {
  if (value.is_number_integer()) {
    // The JSON library keeps signed and unsigned integers apart; reading a large unsigned value as
    // int64 would turn it negative.
    if (value.is_number_unsigned()) {
      auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) Fail(value, expected);
      return static_cast<I>(u);
    }
    auto i = value.get<std::int64_t>();
    // The lower bound is compared as signed, so -1 fails for an unsigned target. The upper bound
    // is compared as unsigned only when i is positive, since a negative i would turn into a huge
    // number.
    if (i < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        (i > 0 &&
         static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
      Fail(value, expected);
    return static_cast<I>(i);
  }
  // Whole numbers written with a fraction part ("3.0") are accepted.
  if (value.is_number_float()) {
    // 3.0 becomes 3, while 3.5 fails the truncation test and reaches Fail.
    double d = value.get<double>();
    if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<I>::min()) &&
        d <= static_cast<double>(std::numeric_limits<I>::max()))
      return static_cast<I>(d);
  }
  Fail(value, expected);
}

}  // namespace

void Read(const nlohmann::json& value, bool& out) {
  // Strict: 0, 1 and "true" are refused.
  if (!value.is_boolean()) Fail(value, "true or false");
  out = value.get<bool>();
}
void Read(const nlohmann::json& value, std::int32_t& out) {
  out = Integer<std::int32_t>(value, "a 32-bit integer");
}
void Read(const nlohmann::json& value, std::int64_t& out) {
  out = Integer<std::int64_t>(value, "a 64-bit integer");
}
void Read(const nlohmann::json& value, std::uint32_t& out) {
  out = Integer<std::uint32_t>(value, "an unsigned 32-bit integer");
}
void Read(const nlohmann::json& value, float& out) {
  out = static_cast<float>(Number(value, "a number"));
}
void Read(const nlohmann::json& value, double& out) {
  out = Number(value, "a number");
}
void Read(const nlohmann::json& value, std::string& out) {
  if (!value.is_string()) Fail(value, "a string");
  out = value.get<std::string>();
}

void Read(const nlohmann::json& value, Vector2& out) {
  // The current value supplies the defaults, so {"x": 5} changes x and keeps y. The array form
  // must give both numbers.
  auto c = Components(value, kXyzw, 2, 2, {out.x, out.y}, "[x, y]");
  out = Vector2(static_cast<float>(c[0]), static_cast<float>(c[1]));
}
void Read(const nlohmann::json& value, Vector3& out) {
  auto c = Components(value, kXyzw, 3, 3, {out.x, out.y, out.z}, "[x, y, z]");
  out = Vector3(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]));
}
void Read(const nlohmann::json& value, Vector4& out) {
  auto c = Components(value, kXyzw, 4, 4, {out.x, out.y, out.z, out.w}, "[x, y, z, w]");
  out = Vector4(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                static_cast<float>(c[3]));
}
void Read(const nlohmann::json& value, Quaternion& out) {
  const char* expected = "Euler angles [x, y, z] or a quaternion [x, y, z, w]";
  // Three numbers, or an object without "w", mean Euler angles. An array of any other length goes
  // on to the quaternion reader, which refuses all but four.
  bool euler = value.is_array() ? value.size() == 3 : (value.is_object() && !value.contains("w"));
  if (euler) {
    // Missing angles are 0, not taken from the current rotation: {"y": 90} is a turn of 90 degrees
    // about y alone.
    auto c = Components(value, kXyzw, 3, 3, {0, 0, 0}, expected);
    out = Quaternion::Euler(static_cast<float>(c[0]), static_cast<float>(c[1]),
                            static_cast<float>(c[2]));
    return;
  }
  // Missing parts come from the identity rotation. The four numbers are passed on as written, with
  // no normalising here.
  auto c = Components(value, kXyzw, 4, 4, {0, 0, 0, 1}, expected);
  out = Quaternion(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                   static_cast<float>(c[3]));
}
void Read(const nlohmann::json& value, Color& out) {
  if (value.is_string()) {
    // Parsed into a local, so a malformed string throws without touching `out`.
    Color parsed;
    if (!ColorUtility::TryParseHtmlString(value.get<std::string>(), parsed))
      Fail(value, "a colour \"#RRGGBB[AA]\"");
    out = parsed;
    return;
  }
  // Alpha defaults to 1 instead of the current alpha, so a colour written without it becomes
  // opaque; missing r, g or b keys keep their current values.
  auto c =
      Components(value, kRgba, 3, 4, {out.r, out.g, out.b, 1.0}, "[r, g, b, a] or \"#RRGGBB\"");
  out = Color(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
              static_cast<float>(c.size() > 3 ? c[3] : 1.0));
}
void Read(const nlohmann::json& value, Vector2Int& out) {
  // An array of the wrong length is not an object either, so it fails here, before the elements
  // are indexed. Objects pass and are read by key.
  if (!value.is_array() || value.size() != 2) {
    if (!value.is_object()) Fail(value, "[x, y] of integers");
  }
  // Works on a copy, so a bad y throws before `out` has changed.
  Vector2Int v = out;
  if (value.is_array()) {
    v.x = Integer<std::int32_t>(value[0], "[x, y] of integers");
    v.y = Integer<std::int32_t>(value[1], "[x, y] of integers");
  } else {
    if (value.contains("x")) v.x = Integer<std::int32_t>(value["x"], "an integer x");
    if (value.contains("y")) v.y = Integer<std::int32_t>(value["y"], "an integer y");
  }
  out = v;
}
void Read(const nlohmann::json& value, Vector3Int& out) {
  if (!value.is_array() || value.size() != 3) {
    if (!value.is_object()) Fail(value, "[x, y, z] of integers");
  }
  // As with Vector2Int, a copy collects the parts: keys left out keep their current values, and a
  // failure in one part leaves `out` whole.
  Vector3Int v = out;
  if (value.is_array()) {
    v.x = Integer<std::int32_t>(value[0], "[x, y, z] of integers");
    v.y = Integer<std::int32_t>(value[1], "[x, y, z] of integers");
    v.z = Integer<std::int32_t>(value[2], "[x, y, z] of integers");
  } else {
    if (value.contains("x")) v.x = Integer<std::int32_t>(value["x"], "an integer x");
    if (value.contains("y")) v.y = Integer<std::int32_t>(value["y"], "an integer y");
    if (value.contains("z")) v.z = Integer<std::int32_t>(value["z"], "an integer z");
  }
  out = v;
}

std::size_t ArraySize(const nlohmann::json& value) {
  if (!value.is_array()) Fail(value, "an array");
  return value.size();
}

const nlohmann::json& ArrayItem(const nlohmann::json& value, std::size_t index) {
  // at() checks the index: one past the end throws the JSON library's own exception, not
  // System::FormatException.
  return value.at(index);
}

}  // namespace FieldIO

// ---------------------------------------------------------------------------------------------
// ComponentRegistry
// ---------------------------------------------------------------------------------------------

namespace {

Detail::NamedTypeRegistry<ComponentRegistry::Entry>& Registry() {
  // Created on first use, so registrations made by static initialisers in other source files work
  // whatever order those run in.
  static Detail::NamedTypeRegistry<ComponentRegistry::Entry> registry;
  return registry;
}

}  // namespace

// An exact, case-sensitive search in registration order; if two fields share a name, the first is
// found. The pointer refers into `fields` and is valid only while that vector is unchanged.
const ComponentField* ComponentRegistry::Entry::FindField(std::string_view fieldName) const {
  for (const auto& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

void ComponentRegistry::Add(Entry entry) {
  Registry().Add(std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
  return Registry().Find(name);
}

const ComponentRegistry::Entry* ComponentRegistry::FindFor(const Component& component) {
  // typeid on a reference gives the object's dynamic type. An unregistered class derived from a
  // registered one is therefore not found; Entry::isInstance is the test that accepts derived
  // types.
  return Registry().Find(std::type_index(typeid(component)));
}

void ComponentRegistry::RemapReferences(Component& component, const CloneMap& map) {
  const Entry* entry = FindFor(component);
  // Components of unregistered types are skipped silently, so their references are not re-pointed
  // here.
  if (!entry) return;
  for (const auto& field : entry->fields) {
    // Empty for fields that hold no references; calling an empty std::function would throw.
    if (field.remap) field.remap(component, map);
  }
}

}  // namespace QuarnEngine
