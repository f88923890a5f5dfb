// ElementTraits: how the framework's collections and bindable values treat an element type:
// its empty value, its default equality and ordering, and its text form.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/system/Exceptions.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork {

namespace Detail {
template <typename T>
struct IsTupleLike : std::false_type {};
template <typename... U>
struct IsTupleLike<std::tuple<U...>> : std::true_type {};
template <typename A, typename B>
struct IsTupleLike<std::pair<A, B>> : std::true_type {};
}  // namespace Detail

// Whether `v` is the empty value (a null pointer or handle, an empty optional). Always false for
// element types that cannot hold it.
template <typename T>
bool IsEmptyValue(const T& v) {
  if constexpr (Detail::IsOptional<T>::value)
    return !v.has_value();
  else if constexpr (CanHoldEmpty<T>)
    return v == nullptr;
  else
    return false;
}

// The element type's default equality, as the framework's lists, dictionaries and bindables use
// it: floats follow the runtime (NaN equals NaN, +0 equals -0); pointers and handles compare by
// identity; text by content; tuples element by element; optionals are equal when both are empty
// or both hold equal values; anything else by its operator==. A type without operator== fails
// at run time with a not-supported error (only when an equality is actually needed).
template <typename T>
bool DefaultEquals(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else if constexpr (Detail::IsOptional<T>::value) {
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || DefaultEquals(*a, *b);
  } else if constexpr (Detail::IsTupleLike<T>::value) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (DefaultEquals(std::get<I>(a), std::get<I>(b)) && ...);
    }
    (std::make_index_sequence<std::tuple_size_v<T>>{});
  } else if constexpr (std::equality_comparable<T>) {
    return static_cast<bool>(a == b);
  } else {
    throw System::NotSupportedException(std::string("the element type ") + typeid(T).name() +
                                        " has no operator==; give it one to compare its values");
  }
}

// The element type's default ordering as a signed order (<0, 0, >0): floats order NaN first and
// equal to itself (so sorting with NaN is well defined); text compares ordinally; tuples compare
// lexicographically; anything else by operator<. A type without operator< fails with argument
// error "Argument_ImplementIComparable" (only when an ordering is actually needed).
template <typename T>
int32_t DefaultCompare(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(a)) return std::isnan(b) ? 0 : -1;
    if (std::isnan(b)) return 1;
    return a < b ? -1 : (b < a ? 1 : 0);
  } else if constexpr (Detail::IsOptional<T>::value) {
    if (!a.has_value()) return b.has_value() ? -1 : 0;
    if (!b.has_value()) return 1;
    return DefaultCompare(*a, *b);
  } else if constexpr (Detail::IsTupleLike<T>::value) {
    int32_t result = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((result = DefaultCompare(std::get<I>(a), std::get<I>(b)), result != 0) || ...);
    }
    (std::make_index_sequence<std::tuple_size_v<T>>{});
    return result;
  } else if constexpr (std::totally_ordered<T> || requires(const T& x, const T& y) {
                         { x < y } -> std::convertible_to<bool>;
                       }) {
    return a < b ? -1 : (b < a ? 1 : 0);
  } else {
    ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_ImplementIComparable);
  }
}

}  // namespace TansyFrameWork
