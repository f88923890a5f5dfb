// Invariant number formatting with the runtime's format specifiers ("N2", "F0", "D3", "00",
// "0.00", ...), the runtime's general text of floats, and number parsing that never throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace System::Text {

// The runtime's general text of a float: the shortest digits that read back as the same value,
// in fixed notation unless the decimal exponent is at least max(7, digits) (float) /
// max(15, digits) (double) or the value is below 1E-04 in size, then "d.dddE+XX":
// 0.1f -> "0.1", 1.5 -> "1.5", 1e7f -> "1E+07", 1e-5 -> "1E-05", 100 -> "100",
// NaN -> "NaN", infinities -> "Infinity" / "-Infinity", negative zero -> "-0".
std::string ToString(float value);
std::string ToString(double value);

// Formats value with a format specifier of the runtime, invariant culture ("," groups,
// "." decimal point). Standard specifiers (letter + optional precision):
//   F/f fixed ("F2": 1234.567 -> "1234.57"; default 2 decimals), N/n with thousands groups
//   ("N0": 1234567 -> "1,234,567"), D/d integer digits ("D3": 7 -> "007"; integers only),
//   P/p percent ("P1": 0.125 -> "12.5 %"), E/e scientific ("E2": 1234 -> "1.23E+003"),
//   G/g general (precision = significant digits; no precision = ToString), R/r as ToString,
//   X/x hexadecimal (integers only; negatives in two's complement of the type's width).
// Anything else is a custom format: '0' digit or zero, '#' digit if any, '.' decimal point,
// ',' between integer placeholders for groups, '%' (times 100), 'text' / "text" / \c literals,
// and up to three ';' sections (positive;negative;zero). "00": 5 -> "05"; "0.00": 2.5 -> "2.50";
// "#,##0.#": 1234.56 -> "1,234.6". Literals inside the integer digits are placed after them.
// Rounding is half away from zero on the exact value (2.675 is 2.67499... so "F2" gives
// "2.67"; 0.125 gives "0.13"). A result whose digits are all zero carries no minus sign.
// NaN and infinities give "NaN", "Infinity", "-Infinity". Throws FormatException for an
// unknown standard specifier or D/X with a value that is not an integer.
std::string Format(double value, std::string_view spec);
// As above; G and R (and no specifier) use the float's own shortest digits.
std::string Format(float value, std::string_view spec);
std::string FormatInteger(std::int64_t value, std::string_view spec, int bitWidth = 64);
std::string FormatUnsigned(std::uint64_t value, std::string_view spec, int bitWidth = 64);

template <typename I>
requires std::is_integral_v<I> &&(!std::is_same_v<I, bool>)std::string
    Format(I value, std::string_view spec) {
  if constexpr (std::is_signed_v<I>)
    return FormatInteger(static_cast<std::int64_t>(value), spec, static_cast<int>(sizeof(I) * 8));
  else
    return FormatUnsigned(static_cast<std::uint64_t>(value), spec, static_cast<int>(sizeof(I) * 8));
}

// Parsing in the invariant culture; false (and out unchanged) for anything that is not a
// number of the type. Surrounding white space is allowed. Integers: optional sign and decimal
// digits, in range. Floats: optional sign, digits with an optional "." fraction and exponent,
// "," group separators in the integer part, "NaN", "Infinity", "-Infinity".
bool TryParse(std::string_view text, std::int32_t& out);
bool TryParse(std::string_view text, std::int64_t& out);
bool TryParse(std::string_view text, float& out);
bool TryParse(std::string_view text, double& out);

}  // namespace System::Text
