// ColorUtility: HTML colour text parsing and formatting.
#include "engine/math/ColorUtility.h"

#include <array>
#include <cstdint>

namespace QuarnEngine {

namespace {

// Turns HTML colour text into a Color and a Color into hex digits, with Color32 bytes as the step
// between in both directions. TryParseHtmlString sends text that starts with '#' to ParseHex and
// looks up other text in kNamedColors by a linear search. Both formatting methods go through Hex
// and differ only in whether alpha is written.
struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};

// Names must be lower case, because the lookup folds only the caller's text. Values are 0xRRGGBB
// and differ from some Color constants: "green" is 0x008000 here, while Color::green() is full
// green.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},    {"blue", 0x0000FF},   {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080},  {"yellow", 0xFFFF00}, {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},   {"silver", 0xC0C0C0}, {"grey", 0x808080},
    {"black", 0x000000},     {"orange", 0xFFA500},  {"brown", 0xA52A2A},  {"maroon", 0x800000},
    {"green", 0x008000},     {"olive", 0x808000},   {"navy", 0x000080},   {"teal", 0x008080},
    {"aqua", 0x00FFFF},      {"magenta", 0xFF00FF},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds ASCII letters of a only, so b must already be lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char ca = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (ca != b[i]) return false;
  }
  return true;
}

bool ParseHex(std::string_view digits, Color32& out) {
  // Alpha starts opaque and keeps that value for 3 or 6 digits, since the loop then fills only
  // three channels.
  uint8_t channels[4] = {0, 0, 0, 255};
  const size_t n = digits.size();
  // Checking the length first keeps the paired reads below inside the text.
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  const bool shortForm = n == 3 || n == 4;
  const size_t count = shortForm ? n : n / 2;
  for (size_t i = 0; i < count; ++i) {
    int value;
    if (shortForm) {
      int d = HexDigit(digits[i]);
      if (d < 0) return false;
      // d * 17 equals d * 16 + d, the digit written twice: 8 gives 136, or 0x88.
      value = d * 17;  // "F" is "FF"
    } else {
      int hi = HexDigit(digits[2 * i]), lo = HexDigit(digits[2 * i + 1]);
      if (hi < 0 || lo < 0) return false;
      value = hi * 16 + lo;
    }
    channels[i] = static_cast<uint8_t>(value);
  }
  // Written only once every digit has parsed, so a failure leaves out untouched.
  out = Color32(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

std::string Hex(const Color32& c, bool withAlpha) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
  std::string text;
  for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  return text;
}

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view htmlString, Color& color) {
  Color32 parsed;
  bool ok = false;
  if (!htmlString.empty() && htmlString[0] == '#') {
    ok = ParseHex(htmlString.substr(1), parsed);
  } else {
    for (const NamedColor& named : kNamedColors) {
      if (EqualsIgnoreCase(htmlString, named.name)) {
        // The casts keep the low byte of each shift: 0xFFA500 gives 0xFF, then 0xFFA5 cut to 0xA5,
        // then 0x00.
        parsed =
            Color32(static_cast<uint8_t>(named.rgb >> 16), static_cast<uint8_t>(named.rgb >> 8),
                    static_cast<uint8_t>(named.rgb), 255);
        ok = true;
        break;
      }
    }
  }
  color = ok ? static_cast<Color>(parsed) : Color::clear();
  return ok;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
  // Color32 clamps and rounds each component, so 0.5 becomes 127.5, then 128, and prints as "80".
  return Hex(Color32(color), false);
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
  return Hex(Color32(color), true);
}

}  // namespace QuarnEngine
