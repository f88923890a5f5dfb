// ToText: the ordinary text form of a value, as the framework's bindables and dictionaries
// print values and keys ("True"/"False", numbers in the runtime's general form, text as is).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/system/Text.h"
#include "engine/system/Type.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork {

// Text form of `value`:
//  - text as it is; a truth value as "True" or "False"; integers in decimal; floats in the
//    runtime's general form (System::Text::ToString: 0.1 -> "0.1", 1e7 -> "1E+07");
//  - the empty value (null pointer or handle, empty optional) as the empty text;
//  - a value (or pointee) with a ToString() member as what it returns;
//  - enumerations as their underlying number;
//  - anything else as its type's full name (as the runtime prints an object).
template <typename T>
std::string ToText(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return System::Text::ToString(value);
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (Detail::IsOptional<T>::value) {
    return value.has_value() ? ToText(*value) : std::string();
  } else if constexpr (requires {
                         { value.ToString() } -> std::convertible_to<std::string>;
                       }) {
    return value.ToString();
  } else if constexpr (CanHoldEmpty<T> && requires { *value; }) {
    if (value == nullptr) return std::string();
    using Pointee = std::remove_cvref_t<decltype(*value)>;
    if constexpr (requires {
                    { (*value).ToString() } -> std::convertible_to<std::string>;
                  })
      return (*value).ToString();
    else
      return System::TypeOf<Pointee>().FullName();
  } else {
    return System::TypeOf<T>().FullName();
  }
}

}  // namespace TansyFrameWork
