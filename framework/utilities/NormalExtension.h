// NormalExtension: general helpers: byte sizes and progress as display text, rich-text colour
// mark-up, null and empty tests, creation by type, and chainable list helpers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/system/Delegate.h"
#include "engine/system/Type.h"

// Lists are any container with operator[] and a size (size() or Count()). The text and list
// helpers touch nothing shared; the list helpers are as thread-safe as the list given.
namespace TansyFrameWork::NormalExtension {

inline constexpr int32_t kb = 1024;
inline constexpr int32_t mb = 1048576;
inline constexpr int32_t gb = 1073741824;
inline constexpr int64_t tb = 1099511627776LL;

// "<n>b" up to 1023 (negative counts too), then "<n.nn>kb", "mb", "gb" with two decimals and
// "," thousands separators; the empty text from 2^40 bytes on.
std::string ToByteString(int64_t length);
// "<color=#RRGGBB>content</color>" (the colour's channels as uppercase hex, no alpha).
std::string Color(std::string_view content, const QuarnEngine::Color& color);
// The progress clamped to 0..1, times 100, in the general number format, with "%".
std::string ToProgressString(float progress);

inline bool IsNullOrEmpty(const std::optional<std::string>& actor) {
  return !actor || actor->empty();
}
inline bool IsNullOrEmpty(const std::string& actor) {
  return actor.empty();
}
inline bool IsNullOrEmpty(std::string_view actor) {
  return actor.empty();
}
inline bool IsNullOrEmpty(const char* actor) {
  return actor == nullptr || *actor == '\0';
}

// Whether the reference is null, without the engine's existence test (a destroyed engine
// object is not null here).
template <class T>
bool IsNull(const T* obj) {
  return obj == nullptr;
}
template <class T>
bool IsNull(const std::shared_ptr<T>& obj) {
  return obj == nullptr;
}
template <class T>
bool IsNull(const QuarnEngine::Ref<T>& obj) {
  return obj.IsEmpty();
}
// Missing or destroyed engine object.
template <class T>
bool IsMonoNull(const QuarnEngine::Ref<T>& obj) {
  return !obj;
}

// A new object of the type from its public parameterless constructor; the registry's
// MissingMethodException when it has none.
inline std::shared_ptr<void> CreateInstance(const System::Type& type) {
  return type.CreateInstance(false);
}

namespace Detail {
template <class L>
int64_t CountOf(const L& list) {
  if constexpr (requires { list.Count(); }) {
    return static_cast<int64_t>(list.Count());
  } else {
    return static_cast<int64_t>(list.size());
  }
}
template <class L>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};
// Writes through the list's element setter when it has one (read-only indexers), else its indexer.
template <class L, class T>
void SetAt(L& list, int64_t index, const T& value) {
  if constexpr (requires { list.Set(static_cast<int32_t>(index), value); }) {
    list.Set(static_cast<int32_t>(index), value);
  } else {
    list[static_cast<size_t>(index)] = value;
  }
}
template <class L>
using ElementOf = std::remove_cvref_t<decltype(std::declval<L&>()[0])>;
}  // namespace Detail

template <class T, class L>
const T& Add(const T& obj, L& list) {
  if constexpr (requires { list.Add(obj); }) {
    list.Add(obj);
  } else {
    list.push_back(obj);
  }
  return obj;
}
// Removes the first occurrence.
template <class T, class L>
const T& Remove(const T& obj, L& list) {
  if constexpr (requires { list.Remove(obj); }) {
    list.Remove(obj);
  } else {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
  }
  return obj;
}
// index = the list's index of obj, -1 when absent.
template <class T, class L>
const T& IndexOf(const T& obj, const L& list, int32_t& index) {
  index = -1;
  for (int64_t i = 0; i < Detail::CountOf(list); ++i) {
    if (list[static_cast<size_t>(i)] == obj) {
      index = static_cast<int32_t>(i);
      break;
    }
  }
  return obj;
}
// Adds every element of the sequence to the set, in sequence order.
template <class S, class E>
S& AddRange(S& core, const E& enumerable) {
  for (const auto& item : enumerable) core.insert(item);
  return core;
}
// From index 0 while below the count (read before every step): each(element) when set.
template <class L, class T = Detail::ElementOf<L>>
L& For(L& list, const System::Action<T>& each) {
  for (int64_t i = 0; i < Detail::CountOf(list); ++i) {
    if (each) each(list[static_cast<size_t>(i)]);
  }
  return list;
}
// Nothing without a condition; else from index 0 while below the count and the condition holds.
template <class L, class T = Detail::ElementOf<L>>
L& For(L& list, const System::Func<bool, T>& condition, const System::Action<T>& each) {
  if (!condition) return list;
  for (int64_t i = 0; i < Detail::CountOf(list) && condition(list[static_cast<size_t>(i)]); ++i) {
    if (each) each(list[static_cast<size_t>(i)]);
  }
  return list;
}
template <class E, class T = std::remove_cvref_t<decltype(*std::begin(std::declval<E&>()))>>
E& ForEach(E& enumerable, const System::Action<T>& each) {
  if (!each) return enumerable;
  for (const auto& item : enumerable) each(item);
  return enumerable;
}

// Ascending by the element type's operator<. A std::vector is sorted in place; any other list
// is copied out, sorted and written back element by element.
template <class L>
void Sort(L& list) {
  if constexpr (Detail::IsStdVector<L>::value) {
    std::sort(list.begin(), list.end());
  } else {
    using T = Detail::ElementOf<L>;
    std::vector<T> copy;
    const int64_t count = Detail::CountOf(list);
    copy.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) copy.push_back(list[static_cast<size_t>(i)]);
    std::sort(copy.begin(), copy.end());
    for (int64_t i = 0; i < count; ++i) Detail::SetAt(list, i, copy[static_cast<size_t>(i)]);
  }
}
// By a comparison returning <0, 0 or >0.
template <class L, class T = Detail::ElementOf<L>>
void Sort(L& list, const System::Func<int32_t, T, T>& comparison) {
  auto less = [&comparison](const T& a, const T& b) { return comparison(a, b) < 0; };
  if constexpr (Detail::IsStdVector<L>::value) {
    std::sort(list.begin(), list.end(), less);
  } else {
    std::vector<T> copy;
    const int64_t count = Detail::CountOf(list);
    copy.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) copy.push_back(list[static_cast<size_t>(i)]);
    std::sort(copy.begin(), copy.end(), less);
    for (int64_t i = 0; i < count; ++i) Detail::SetAt(list, i, copy[static_cast<size_t>(i)]);
  }
}

}  // namespace TansyFrameWork::NormalExtension
