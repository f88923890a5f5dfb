// SerializationTool: the framework's single entry to the JSON reader and writer, with the
// checked conversion of JSON values to C++ types and the date-time JSON form.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/system/DateTime.h"
#include "engine/system/Exceptions.h"

namespace TansyFrameWork {

enum class Formatting { None = 0, Indented = 1 };

// Writer settings; the defaults are the framework's text form (two-space indentation).
struct SerializerSettings {
  int indentation = 2;
};

// The JSON reader's error (malformed text, or JSON of another shape than the wanted type).
class JsonReaderException : public System::FormatException {
 public:
  using System::FormatException::FormatException;
};

namespace Detail {

template <typename T>
struct IsStdOptional : std::false_type {};
template <typename T>
struct IsStdOptional<std::optional<T>> : std::true_type {};

[[noreturn]] void ThrowNumberDoesNotFit(const nlohmann::json& json, bool isFloating, int digits,
                                        bool isSigned);

// A number the JSON library would convert with undefined behaviour (out of range) or silently
// change (a fraction or a truth value read as an integer) is refused here first.
template <typename T>
void CheckNumberFits(const nlohmann::json& json) {
  if constexpr (std::is_enum_v<T>) {
    CheckNumberFits<std::underlying_type_t<T>>(json);
  } else if constexpr (!std::is_same_v<T, bool>) {
    using Limits = std::numeric_limits<T>;
    const auto fail = [&] {
      ThrowNumberDoesNotFit(json, std::is_floating_point_v<T>, Limits::digits, Limits::is_signed);
    };
    if (json.is_boolean()) fail();
    if (!json.is_number()) return;  // the library reports the wrong kind itself
    if constexpr (std::is_floating_point_v<T>) {
      if (json.is_number_float()) {
        const double v = json.get<double>();
        if (std::isfinite(v) && std::abs(v) > static_cast<double>(Limits::max())) fail();
      }
    } else {
      if (json.is_number_unsigned()) {
        if (json.get<uint64_t>() > static_cast<uint64_t>(Limits::max())) fail();
      } else if (json.is_number_integer()) {
        const int64_t v = json.get<int64_t>();
        if constexpr (Limits::is_signed) {
          if (v < static_cast<int64_t>(Limits::min()) || v > static_cast<int64_t>(Limits::max()))
            fail();
        } else {
          if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(Limits::max())) fail();
        }
      } else {
        // A whole number in range: [lower, 2^digits).
        const double v = json.get<double>();
        const double upper = std::ldexp(1.0, Limits::digits);
        const double lower = Limits::is_signed ? -upper : 0.0;
        if (!(v >= lower && v < upper) || v != std::trunc(v)) fail();
      }
    }
  }
}

// Checks the numbers a conversion to T will read: T itself, and the elements of the standard
// containers and optionals it is made of. A class with its own from_json checks its members by
// reading them through SerializationTool::Get.
template <typename T>
void CheckFits(const nlohmann::json& json) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>) {
    CheckNumberFits<U>(json);
  } else if constexpr (std::is_same_v<U, nlohmann::json> || std::is_same_v<U, std::string>) {
  } else if constexpr (IsStdOptional<U>::value) {
    if (!json.is_null()) CheckFits<typename U::value_type>(json);
  } else if constexpr (requires {
                         typename U::key_type;
                         typename U::mapped_type;
                       }) {
    if (json.is_object())
      for (const auto& item : json.items()) CheckFits<typename U::mapped_type>(item.value());
  } else if constexpr (requires {
                         typename U::value_type;
                         std::declval<const U&>().begin();
                       }) {
    if (json.is_array())
      for (const auto& element : json) CheckFits<typename U::value_type>(element);
  }
}

}  // namespace Detail

// Values convert through nlohmann-json's to_json / from_json, written once per type beside it.
class SerializationTool {
 public:
  SerializationTool() = delete;

  // Never fails on text: invalid UTF-8 in strings is written as U+FFFD.
  static std::string SerializedObject(const nlohmann::json& value,
                                      Formatting formatting = Formatting::Indented,
                                      const SerializerSettings* settings = nullptr);
  template <typename T>
  static std::string SerializedObject(const T& value, Formatting formatting = Formatting::Indented,
                                      const SerializerSettings* settings = nullptr) {
    return SerializedObject(static_cast<const nlohmann::json&>(nlohmann::json(value)), formatting,
                            settings);
  }

  // Reads JSON text into a T. Empty text or the JSON literal null gives the empty value of T
  // (T{}). Malformed text, or JSON that does not fit T (another shape, a number out of T's
  // range), throws JsonReaderException.
  template <typename T>
  static T DeserializedObject(std::string_view text, const SerializerSettings* settings = nullptr) {
    (void)settings;
    if (text.empty()) return T{};
    nlohmann::json json = Parse(text);
    if (json.is_null()) return T{};
    return Get<T>(json);
  }

  // The JSON value as a T, with the checks of DeserializedObject (JsonReaderException).
  template <typename T>
  static T Get(const nlohmann::json& json) {
    Detail::CheckFits<T>(json);
    try {
      return json.template get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw JsonReaderException(e.what());
    }
  }

  // Parses JSON text; throws JsonReaderException for malformed text.
  static nlohmann::json Parse(std::string_view text);
};

}  // namespace TansyFrameWork

namespace System {

// The date-time JSON form: ISO 8601 text that keeps the kind, "yyyy-MM-ddTHH:mm:ss", the
// fraction of the second without trailing zeros (none at all when zero), then "Z" for universal
// times, the local offset ("+08:00") for local ones and nothing for unspecified ones. Reading
// takes that text (and the lenient forms of DateTime::TryParse) back with its kind: "Z" gives a
// universal time, an offset a local time converted to the device's zone, no mark an
// unspecified one. Anything else throws TansyFrameWork::JsonReaderException.
void to_json(nlohmann::json& json, const DateTime& value);
void from_json(const nlohmann::json& json, DateTime& value);

}  // namespace System
