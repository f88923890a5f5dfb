// Invariant number formatting and parsing. Numbers are turned into exact decimal digits first
// (like the runtime's number buffer), then rounded half away from zero and laid out by the
// specifier.
#include "engine/system/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/system/Exceptions.h"

namespace System::Text {
namespace {

// value = 0.d1d2d3... x 10^scale; no leading zeros in digits; empty digits is zero.
struct Decimal {
  // Kept for zero as well. FormatGeneral prints it, so negative zero gives "-0", while Signed and
  // FormatScientific drop it.
  bool negative = false;
  std::string digits;
  // Position of the decimal point relative to the digits: 1234.5 is "12345" with scale 4, and 0.05
  // is "5" with scale -1.
  int scale = 0;

  bool IsZero() const { return digits.empty(); }
  // Cutting zeros off the end keeps the value, because the digits are a fraction. When nothing is
  // left the scale goes back to 0, which IntegerDigits relies on to print no digits for zero.
  void StripTrailingZeros() {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) scale = 0;
  }
};

Decimal FromExact(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  // Every finite double has at most 1074 fraction digits and 309 integer digits; glibc prints
  // them exactly.
  std::vector<char> buffer(1500);
  // The longest text is 309 integer digits, the point, 1100 decimals and the terminator, 1411
  // characters, so the buffer is never cut short. The sign is already stored, hence fabs.
  std::snprintf(buffer.data(), buffer.size(), "%.1100f", std::fabs(value));
  std::string_view text(buffer.data());
  std::size_t dot = text.find('.');
  std::string_view integer = text.substr(0, dot);
  std::string all(integer);
  all += text.substr(dot + 1);
  std::size_t first = all.find_first_not_of('0');
  // Zero has no non-zero digit; it returns with empty digits, scale 0 and its sign.
  if (first == std::string::npos) return d;
  d.digits = all.substr(first);
  // Each skipped leading zero lowers the scale by one. For 0.05 the joined text starts "005", so
  // first is 2 and the scale is 1 - 2 = -1; for 12.5 nothing is skipped and the scale is 2.
  d.scale = static_cast<int>(integer.size()) - static_cast<int>(first);
  d.StripTrailingZeros();
  return d;
}

// Takes the fewest digits that read back as the same F. The value must arrive in its own type:
// 0.1f gives the single digit "1", but widened to double it would give the long tail of the
// float's binary value.
template <typename F>
Decimal FromShortest(F value) {
  Decimal d;
  d.negative = std::signbit(value);
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits += c;
  // Scientific text has one digit before the point, whereas Decimal has none, so the scale is the
  // exponent plus one: "1.5e+00" becomes "15" with scale 1.
  d.scale = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  std::size_t first = d.digits.find_first_not_of('0');
  // Zero is written as "0e+00", which would leave a digit '0' and scale 1, so the empty form is
  // returned instead.
  if (first == std::string::npos) return Decimal{d.negative, {}, 0};
  d.StripTrailingZeros();
  return d;
}

Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  if (magnitude == 0) return d;
  d.digits = std::to_string(magnitude);
  // The scale is the full digit count and has to be read before the zeros are stripped: 1200
  // becomes "12" with scale 4.
  d.scale = static_cast<int>(d.digits.size());
  d.StripTrailingZeros();
  return d;
}

// Keeps `count` leading digits, rounding half away from zero.
void RoundAt(Decimal& d, int count) {
  // The last kept place lies more than one position left of the first digit, so the value is below
  // a tenth of that place and rounds to zero. With 0.004 and one decimal, RoundDecimals passes -2
  // + 1 = -1.
  if (count < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  // Nothing to cut. The digits are not padded here; the layout functions supply the missing zeros.
  if (static_cast<std::size_t>(count) >= d.digits.size()) return;
  // One digit decides, since '5' or more at the first dropped place means at least half. A count
  // of 0 also works: it tests the first digit, and rounding up goes through the insert below.
  bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
  d.digits.resize(static_cast<std::size_t>(count));
  if (up) {
    int i = count - 1;
    // Carries through a run of nines. Digits "996" with scale 1 (9.96) cut to two become "99",
    // then "00"; with no digit left to raise, a '1' goes in front and the scale becomes 2, which
    // is 10.
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
      d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  // Also turns a value rounded down to no digits into proper zero, so that IsZero is right for the
  // sign tests that follow.
  d.StripTrailingZeros();
}

// The scale counts the digits before the point, so scale + decimals is the number to keep:
// 1234.567 at two decimals keeps 4 + 2 = 6 digits, giving "123457".
void RoundDecimals(Decimal& d, int decimals) {
  if (!d.IsZero()) RoundAt(d, d.scale + decimals);
}

std::string Group(const std::string& integer) {
  std::string out;
  int n = static_cast<int>(integer.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the digits still to come are a multiple of three. For "1234567" that
    // is before index 1 (six left) and index 4 (three left).
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += integer[static_cast<std::size_t>(i)];
  }
  return out;
}

// Places beyond the stored digits are the stripped zeros, so "12" with scale 4 gives "1200". A
// value below 1 gives an empty string, and each caller decides whether a "0" is wanted.
std::string IntegerDigits(const Decimal& d) {
  std::string out;
  for (int i = 0; i < d.scale; ++i)
    out +=
        static_cast<std::size_t>(i) < d.digits.size() ? d.digits[static_cast<std::size_t>(i)] : '0';
  return out;
}

std::string FractionDigits(const Decimal& d, int decimals) {
  std::string out;
  for (int k = 0; k < decimals; ++k) {
    // A negative index is a zero between the point and the first digit: 0.05 has scale -1, so k =
    // 0 gives '0' and k = 1 reads the '5'.
    int index = d.scale + k;
    out += index >= 0 && static_cast<std::size_t>(index) < d.digits.size()
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
  }
  return out;
}

// minDigits is only a lower bound: 7 with two digits gives "E+07", -5 with three gives "E-005",
// and longer exponents are written whole.
std::string Exponent(int exponent, char letter, int minDigits) {
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return std::string(1, letter) + (exponent < 0 ? '-' : '+') + digits;
}

// Sign only when some printed digit is not zero.
std::string Signed(const Decimal& d, std::string body) {
  return d.negative && !d.IsZero() ? "-" + body : body;
}

std::string FormatFixed(Decimal d, int decimals, bool group) {
  // Rounding comes before the sign test in Signed, so -0.001 at two decimals has no digits left
  // and prints "0.00".
  RoundDecimals(d, decimals);
  std::string integer = IntegerDigits(d);
  if (integer.empty()) integer = "0";
  std::string out = group ? Group(integer) : integer;
  if (decimals > 0) out += "." + FractionDigits(d, decimals);
  return Signed(d, out);
}

// The runtime's general layout with nMaxDigits deciding when to switch to scientific notation.
std::string FormatGeneral(const Decimal& d, int maxDigits, char letter) {
  std::string out = d.negative ? "-" : "";
  if (d.IsZero()) return out + "0";
  int position = d.scale;
  bool scientific = false;
  // Here position is the count of integer digits. With a limit of 7, 1e7f has scale 8 and goes
  // scientific. 0.0001 has scale -3 and stays fixed, while 0.00001 has scale -4 and becomes
  // "1E-05".
  if (position > maxDigits || position < -3) {
    position = 1;
    scientific = true;
  }
  std::size_t i = 0;
  if (position > 0) {
    do {
      out += i < d.digits.size() ? d.digits[i++] : '0';
    } while (--position > 0);
  } else {
    out += '0';
  }
  // A position still below zero counts the zeros due after the point: 0.001 has scale -2, so "0."
  // is followed by "00" and then the digit 1.
  if (i < d.digits.size() || position < 0) {
    out += '.';
    for (; position < 0; ++position) out += '0';
    while (i < d.digits.size()) out += d.digits[i++];
  }
  if (scientific) out += Exponent(d.scale - 1, letter, 2);
  return out;
}

std::string FormatScientific(Decimal d, int precision, char letter) {
  std::string out = d.negative ? "-" : "";
  // Handled apart because zero has no digits[0] to read below. It is written without a sign.
  if (d.IsZero()) {
    out = "0";
    if (precision > 0) out += "." + std::string(static_cast<std::size_t>(precision), '0');
    return out + Exponent(0, letter, 3);
  }
  // The extra digit is the one before the point, so at least one digit always survives. A carry
  // raises the scale, and the exponent is read afterwards: 9.99 at one decimal becomes "1.0E+001".
  RoundAt(d, precision + 1);
  out += d.digits[0];
  if (precision > 0) {
    out += '.';
    for (int k = 1; k <= precision; ++k)
      out += static_cast<std::size_t>(k) < d.digits.size() ? d.digits[static_cast<std::size_t>(k)]
                                                           : '0';
  }
  return out + Exponent(d.scale - 1, letter, 3);
}

[[noreturn]] void BadSpecifier() {
  throw FormatException("Format specifier was invalid.");
}

// ---- custom formats

std::vector<std::string_view> SplitSections(std::string_view spec) {
  // There is always at least one section, and empty ones are kept because their position has
  // meaning: "0;;z" gives "0", "" and "z". An unclosed quote hides every later semicolon.
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < spec.size(); ++i) {
    char c = spec[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      sections.push_back(spec.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(spec.substr(start));
  return sections;
}

// One piece of a custom section, in written order. Only the two place kinds use place, and only
// Literal uses text.
struct Token {
  enum Kind { IntegerPlace, FractionPlace, Point, Literal } kind;
  char place = 0;  // '0' or '#'
  std::string text;
};

std::string FormatCustomSection(Decimal d, std::string_view section, bool withSign) {
  // Works in three passes: split the section into tokens, count the places to learn how many
  // digits are required or optional, then round the number and write it through the tokens.
  std::vector<Token> tokens;
  bool afterPoint = false, grouping = false, seenIntegerPlace = false;
  int percents = 0;
  for (std::size_t i = 0; i < section.size(); ++i) {
    char c = section[i];
    if (c == '\'' || c == '"') {
      std::size_t end = section.find(c, i + 1);
      // Without a closing quote the literal runs to the end of the section.
      if (end == std::string_view::npos) end = section.size();
      tokens.push_back({Token::Literal, 0, std::string(section.substr(i + 1, end - i - 1))});
      i = end;
    } else if (c == '\\') {
      if (i + 1 < section.size())
        tokens.push_back({Token::Literal, 0, std::string(1, section[++i])});
    } else if (c == '0' || c == '#') {
      tokens.push_back({afterPoint ? Token::FractionPlace : Token::IntegerPlace, c, {}});
      if (!afterPoint) seenIntegerPlace = true;
    } else if (c == '.' && !afterPoint) {
      // Only the first point is the decimal point. A later one, or a comma after it, falls through
      // to the last branch and is printed as it stands.
      afterPoint = true;
      tokens.push_back({Token::Point, 0, {}});
    } else if (c == ',' && !afterPoint) {
      // A separator between integer placeholders turns grouping on.
      if (seenIntegerPlace && i + 1 < section.size() &&
          (section[i + 1] == '0' || section[i + 1] == '#'))
        grouping = true;
    } else if (c == '%') {
      ++percents;
      tokens.push_back({Token::Literal, 0, "%"});
    } else {
      tokens.push_back({Token::Literal, 0, std::string(1, c)});
    }
  }

  int integerPlaces = 0, minInteger = 0, fractionPlaces = 0, minFraction = 0;
  bool zeroSeen = false;
  for (const Token& token : tokens) {
    if (token.kind == Token::IntegerPlace) {
      ++integerPlaces;
      if (token.place == '0') zeroSeen = true;
      // From the first '0' onwards every integer place demands a digit, even a '#': "#,##0" needs
      // one digit and "0##" needs three.
      if (zeroSeen) ++minInteger;
    } else if (token.kind == Token::FractionPlace) {
      ++fractionPlaces;
      // The last '0' sets how many decimals must stay: "0.0#" has two places and keeps at least
      // one, "0.#0" keeps both.
      if (token.place == '0') minFraction = fractionPlaces;
    }
  }

  // Each percent sign multiplies by 100, before rounding, so the places apply to the scaled
  // number: 0.125 with "0.0%" gives "12.5%". Zero keeps scale 0, or IntegerDigits would print
  // extra zeros.
  if (!d.IsZero()) d.scale += 2 * percents;
  RoundDecimals(d, fractionPlaces);
  std::string integer = IntegerDigits(d);
  while (static_cast<int>(integer.size()) < minInteger) integer.insert(integer.begin(), '0');
  // Grouping follows the padding, so filled-in zeros are grouped too: 5 with "0,000" gives
  // "0,005".
  if (grouping) integer = Group(integer);
  std::string fraction = FractionDigits(d, fractionPlaces);
  while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0')
    fraction.pop_back();

  std::string out;
  bool integerWritten = false;
  std::size_t fractionIndex = 0;
  for (const Token& token : tokens) {
    switch (token.kind) {
      case Token::IntegerPlace:
        if (!integerWritten) out += integer;
        integerWritten = true;
        break;
      case Token::Point:
        // A section with no integer place before its point still gets the integer part: 12.5 with
        // ".00" gives "12.50".
        if (!integerWritten) out += integer;
        integerWritten = true;
        // The point is dropped when no decimals remain: 5 with "0.#" gives "5".
        if (!fraction.empty()) out += '.';
        break;
      case Token::FractionPlace:
        if (fractionIndex < fraction.size()) out += fraction[fractionIndex];
        ++fractionIndex;
        break;
      case Token::Literal:
        out += token.text;
        break;
    }
  }
  (void)integerPlaces;
  // The minus sign goes before the whole section, literals included: -5 with "a0" gives "-a5".
  return withSign && d.negative && !d.IsZero() ? "-" + out : out;
}

std::string FormatCustom(const Decimal& d, std::string_view spec) {
  std::vector<std::string_view> sections = SplitSections(spec);
  if (sections.size() == 1) return FormatCustomSection(d, sections[0], true);
  Decimal magnitude = d;
  magnitude.negative = false;
  // The second section brings its own marks, so it gets the magnitude: -5 with "0;(0)" gives
  // "(5)". If it is empty, the first section is used with a minus sign.
  if (d.negative && !d.IsZero() && !sections[1].empty())
    return FormatCustomSection(magnitude, sections[1], false);
  if (d.IsZero() && sections.size() >= 3 && !sections[2].empty())
    return FormatCustomSection(magnitude, sections[2], false);
  return FormatCustomSection(d, sections[0], true);
}

// ---- standard specifiers

struct Standard {
  char letter;
  int precision;  // -1 when absent
};

// False means that the text is a custom format, not that it is invalid. An unknown letter such as
// "Q" still returns true, and BadSpecifier rejects it later.
bool ParseStandard(std::string_view spec, Standard& out) {
  if (spec.empty()) {
    out = {'G', -1};
    return true;
  }
  char c = spec[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  // At most two digits may follow the letter, so the precision never exceeds 99.
  if (spec.size() > 3) return false;
  int precision = -1;
  if (spec.size() > 1) {
    precision = 0;
    for (char digit : spec.substr(1)) {
      if (digit < '0' || digit > '9') return false;
      precision = precision * 10 + (digit - '0');
    }
  }
  out = {c, precision};
  return true;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string FormatStandardCommon(Decimal d, Standard s) {
  switch (Upper(s.letter)) {
    case 'F':
      return FormatFixed(std::move(d), s.precision < 0 ? 2 : s.precision, false);
    case 'N':
      return FormatFixed(std::move(d), s.precision < 0 ? 2 : s.precision, true);
    case 'P':
      // Moving the scale multiplies by 100 without any rounding error. Zero must keep scale 0, as
      // in custom formats.
      if (!d.IsZero()) d.scale += 2;
      return FormatFixed(std::move(d), s.precision < 0 ? 2 : s.precision, true) + " %";
    case 'E':
      return FormatScientific(std::move(d), s.precision < 0 ? 6 : s.precision,
                              s.letter == 'e' ? 'e' : 'E');
    default:
      BadSpecifier();
  }
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

template <typename F>
std::string FormatFloating(F value, std::string_view spec, int generalDigits) {
  // Comes before the specifier is read, so NaN and infinities ignore it, even one that would
  // otherwise throw.
  if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
  Standard s;
  if (!ParseStandard(spec, s)) return FormatCustom(FromExact(static_cast<double>(value)), spec);
  switch (Upper(s.letter)) {
    case 'G':
    case 'R':
      if (s.precision <= 0 || Upper(s.letter) == 'R') {
        Decimal d = FromShortest(value);
        // The limit grows with the digits so that none forces scientific notation: 16777216f has
        // eight digits and scale 8 and stays fixed, although the float default is 7.
        return FormatGeneral(d, std::max(static_cast<int>(d.digits.size()), generalDigits),
                             s.letter == 'g' ? 'e' : 'E');
      } else {
        // An explicit precision works on the exact value, not the shortest digits: 0.1f with "G9"
        // gives "0.100000001".
        Decimal d = FromExact(static_cast<double>(value));
        RoundAt(d, s.precision);
        return FormatGeneral(d, s.precision, s.letter == 'g' ? 'e' : 'E');
      }
    case 'D':
    case 'X': {
      double whole = static_cast<double>(value);
      // The bound lies just under 2^63, so the cast below always fits. FormatInteger then uses its
      // default width of 64 bits, which makes -1.0 with "X" sixteen F digits.
      if (whole != std::trunc(whole) || std::fabs(whole) >= 9.2e18) BadSpecifier();
      return FormatInteger(static_cast<std::int64_t>(whole), spec);
    }
    default:
      return FormatStandardCommon(FromExact(static_cast<double>(value)), s);
  }
}

std::string FormatWhole(std::uint64_t magnitude, bool negative, std::uint64_t bits,
                        std::string_view spec, int bitWidth) {
  Decimal d = FromUnsigned(magnitude, negative);
  Standard s;
  if (!ParseStandard(spec, s)) return FormatCustom(d, spec);
  switch (Upper(s.letter)) {
    case 'D':
    case 'R': {
      // Taken from magnitude because d has lost its trailing zeros. The sign is added after
      // padding, so -7 with "D3" gives "-007".
      std::string digits = std::to_string(magnitude);
      while (static_cast<int>(digits.size()) < s.precision) digits.insert(digits.begin(), '0');
      return negative ? "-" + digits : digits;
    }
    case 'G':
      // For whole numbers the scale is the digit count, so this limit is never exceeded and the
      // number is written in full. An explicit precision can be: 12345 with "G2" gives "1.2E+04".
      if (s.precision <= 0)
        return FormatGeneral(d, std::max(1, d.scale), s.letter == 'g' ? 'e' : 'E');
      RoundAt(d, s.precision);
      return FormatGeneral(d, s.precision, s.letter == 'g' ? 'e' : 'E');
    case 'X': {
      // Cuts off the sign extension from the widening to 64 bits, so an 8-bit -1 prints "FF". The
      // test avoids a shift by 64, which is undefined.
      if (bitWidth < 64) bits &= (std::uint64_t{1} << bitWidth) - 1;
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, s.letter == 'x' ? "%llx" : "%llX",
                    static_cast<unsigned long long>(bits));
      std::string digits = buffer;
      while (static_cast<int>(digits.size()) < s.precision) digits.insert(digits.begin(), '0');
      return digits;
    }
    default:
      return FormatStandardCommon(std::move(d), s);
  }
}

std::string_view TrimSpace(std::string_view text) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

template <typename I>
bool ParseInteger(std::string_view text, I& out) {
  text = TrimSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Rejects a second sign, a blank after the sign, and a sign with nothing behind it.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  std::uint64_t magnitude = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  using U = std::make_unsigned_t<I>;
  // The negative side reaches one further: for 32 bits the limits are 2147483647 and 2147483648.
  std::uint64_t limit =
      negative ? static_cast<std::uint64_t>(static_cast<U>(std::numeric_limits<I>::max())) + 1
               : static_cast<std::uint64_t>(std::numeric_limits<I>::max());
  if (magnitude > limit) return false;
  // Subtracting one first lets the lowest value through without overflow, since 2^63 itself does
  // not fit in int64. For "-0" the subtraction wraps round to -1 and the result is still 0.
  out = negative ? static_cast<I>(-static_cast<std::int64_t>(magnitude - 1) - 1)
                 : static_cast<I>(magnitude);
  return true;
}

bool ParseDouble(std::string_view text, double& out) {
  text = TrimSpace(text);
  if (text == "NaN") return out = std::numeric_limits<double>::quiet_NaN(), true;
  if (text == "Infinity" || text == "+Infinity")
    return out = std::numeric_limits<double>::infinity(), true;
  if (text == "-Infinity") return out = -std::numeric_limits<double>::infinity(), true;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Digits with "," groups in the integer part, an optional fraction and exponent.
  std::string plain;
  bool digits = false, point = false, exponent = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      plain += c;
    } else if (c == ',' && !point && !exponent && digits) {
      // Commas are dropped once a digit has been seen, with no check on group size: "1,23" reads
      // as 123.
      continue;
    } else if (c == '.' && !point && !exponent) {
      point = true;
      plain += c;
    } else if ((c == 'e' || c == 'E') && digits && !exponent) {
      exponent = true;
      plain += c;
      if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) plain += text[++i];
      // An exponent needs something after its optional sign, so "1e" and "1e+" fail.
      if (i + 1 >= text.size()) return false;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  double value = 0;
  auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ptr != plain.data() + plain.size()) return false;
  if (result.ec == std::errc::result_out_of_range) {
    std::size_t e = plain.find_first_of("eE");
    bool tiny = e != std::string::npos && e + 1 < plain.size() && plain[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    return false;
  }
  // The sign is applied last, so "-0" gives negative zero.
  out = negative ? -value : value;
  return true;
}

}  // namespace

std::string ToString(float value) {
  if (!std::isfinite(value)) return NonFinite(value);
  Decimal d = FromShortest(value);
  return FormatGeneral(d, std::max(static_cast<int>(d.digits.size()), 7), 'E');
}

std::string ToString(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  Decimal d = FromShortest(value);
  return FormatGeneral(d, std::max(static_cast<int>(d.digits.size()), 15), 'E');
}

std::string Format(double value, std::string_view spec) {
  return FormatFloating(value, spec, 15);
}

std::string Format(float value, std::string_view spec) {
  return FormatFloating(value, spec, 7);
}

std::string FormatInteger(std::int64_t value, std::string_view spec, int bitWidth) {
  bool negative = value < 0;
  // Adding one before negating keeps the lowest int64 in range; the missing one is put back after
  // the move to unsigned, giving 2^63.
  std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  return FormatWhole(magnitude, negative, static_cast<std::uint64_t>(value), spec, bitWidth);
}

std::string FormatUnsigned(std::uint64_t value, std::string_view spec, int bitWidth) {
  return FormatWhole(value, false, value, spec, bitWidth);
}

bool TryParse(std::string_view text, std::int32_t& out) {
  return ParseInteger(text, out);
}
bool TryParse(std::string_view text, std::int64_t& out) {
  return ParseInteger(text, out);
}

bool TryParse(std::string_view text, double& out) {
  return ParseDouble(text, out);
}

bool TryParse(std::string_view text, float& out) {
  double value = 0;
  if (!ParseDouble(text, value)) return false;
  // Converting a double beyond the float range is undefined, so such values are replaced by an
  // infinity of the same sign before the cast.
  if (std::isfinite(value) &&
      std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    value = value < 0 ? -std::numeric_limits<double>::infinity()
                      : std::numeric_limits<double>::infinity();
  out = static_cast<float>(value);
  return true;
}

}  // namespace System::Text
