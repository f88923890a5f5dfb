// BindInfo's loose comparisons and hashes, and Bindable's clean-up.
#include "kits/reference/Bindable.h"

#include <algorithm>
#include <functional>

#include "engine/system/StringUtils.h"

namespace Brace::Reference {

namespace {

bool AsInteger(const std::any& v, int64_t& out) {
  // any_cast matches the exact stored type, so only int32_t and int64_t count as integers; the
  // comma expression fills out before returning true.
  if (const auto* i = std::any_cast<int32_t>(&v)) return out = *i, true;
  if (const auto* l = std::any_cast<int64_t>(&v)) return out = *l, true;
  return false;
}

const std::string* AsText(const std::any& v) {
  return std::any_cast<std::string>(&v);
}

}  // namespace

int32_t BindInfo::GetHashCode() const noexcept {
  return obj ? obj->GetInstanceID() : 0;
}

bool BindInfo::Equals(const std::any& x, const std::any& y) {
  if (!x.has_value() || !y.has_value()) return x.has_value() == y.has_value();
  int64_t a = 0, b = 0;
  // Both sides are widened to int64_t first, so an int32_t 5 equals an int64_t 5.
  if (AsInteger(x, a) && AsInteger(y, b)) return a == b;
  const std::string* s = AsText(x);
  const std::string* t = AsText(y);
  if (s && t) return System::StringUtils::EqualsOrdinalIgnoreCase(*s, *t);
  return false;
}

int32_t BindInfo::GetHashCode(const std::any& value) {
  if (!value.has_value()) return 0;
  int64_t i = 0;
  // Folds the high half into the low one so that large values still use all their bits: 5 gives 5,
  // and 4294967296 (high half 1, low half 0) gives 1.
  if (AsInteger(value, i)) return static_cast<int32_t>(i ^ (i >> 32));
  if (const auto* s = AsText(value)) return static_cast<int32_t>(std::hash<std::string>{}(*s));
  if (const auto* o = std::any_cast<QuarnEngine::Ref<QuarnEngine::Object>>(&value))
    return *o ? (*o)->GetInstanceID() : 0;
  return 0;
}

void Bindable::RemoveNullReferences() {
  // The surviving entries keep their relative order, which GetGroup's results follow.
  std::erase_if(bindInfos, [](const BindInfo& info) { return !info.obj; });
}

}  // namespace Brace::Reference
