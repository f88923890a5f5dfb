// Color and Color32: HSV round trips, byte conversion, gamma, and HTML colour text.
#include <gtest/gtest.h>

#include "engine/math/ColorUtility.h"
#include "tests/engine/math/MathTestUtil.h"

namespace QuarnEngine {
namespace {

using Testing::Near;

// Known colours are run through each conversion and compared with values worked out by hand.
// Results in bytes or text must match exactly, while float colours are mostly compared within a
// small tolerance because the conversions round. Where it matters, the tests go both ways, from
// RGB to HSV and back or from a colour to text and back, so an error in one direction cannot hide.
// Values outside 0 to 1 are included to show where clamping happens.
TEST(ColorTest, HsvRoundTrip) {
  struct Case {
    Color rgb;
    float h, s, v;
  };
  // For (0.2, 0.4, 0.6) the spread is 0.4, so saturation is 0.4 / 0.6 = 2/3, and with blue the
  // largest the hue is (4 - 0.5) / 6 = 7/12. For (1, 0, 0.5) the hue would be -0.5 / 6 and wraps
  // to 11/12. Greys have no spread, so hue and saturation are 0.
  const Case cases[] = {
      {Color::red(), 0, 1, 1},          {{0, 1, 0}, 1.0f / 3, 1, 1},
      {Color::blue(), 2.0f / 3, 1, 1},  {{1, 1, 0}, 1.0f / 6, 1, 1},
      {Color::white(), 0, 0, 1},        {Color::black(), 0, 0, 0},
      {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f}, {{0.2f, 0.4f, 0.6f}, 7.0f / 12, 2.0f / 3, 0.6f},
      {{1, 0, 0.5f}, 11.0f / 12, 1, 1},
  };
  for (const Case& c : cases) {
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb.ToString();
    EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb.ToString();
    EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb.ToString();
    // HSV carries no alpha, so the way back is expected to give an alpha of 1.
    EXPECT_TRUE(Near(Color::HSVToRGB(h, s, v), Color(c.rgb.r, c.rgb.g, c.rgb.b, 1)));
  }

  EXPECT_TRUE(Near(Color::HSVToRGB(1.0f, 1, 1), Color::red()));
  EXPECT_TRUE(Near(Color::HSVToRGB(1.25f, 1, 1), Color::HSVToRGB(0.25f, 1, 1)));  // hue wraps
  // The last argument allows values above 1. Value 2 with saturation 0.5 gives (2, 1, 1), and
  // without the flag each channel is cut to 1, which leaves white.
  EXPECT_TRUE(Near(Color::HSVToRGB(0, 0.5f, 2.0f, true), Color(2, 1, 1)));
  EXPECT_TRUE(Near(Color::HSVToRGB(0, 0.5f, 2.0f, false), Color(1, 1, 1)));
}

TEST(ColorTest, BytesGammaAndOperators) {
  Color32 bytes = Color(1, 0.5f, -1, 2);
  EXPECT_EQ(bytes, Color32(255, 128, 0, 255));  // clamped, 127.5 rounds to even 128
  Color back = Color32(255, 51, 0, 102);
  EXPECT_TRUE(Near(back, Color(1, 0.2f, 0, 0.4f)));
  // Half of 255 is 127.5, which is cut to 127 here, while the conversion from Color above rounds
  // it to 128.
  EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f), Color32(127, 50, 5, 127));

  EXPECT_TRUE(
      Near(Color::Lerp(Color::black(), Color::white(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1)));
  EXPECT_TRUE(Near(Color::Lerp(Color::black(), Color::white(), 3), Color::white()));
  EXPECT_NEAR(Color::white().grayscale(), 1.0f, 1e-5f);
  EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f, 0.3f).linear().r, 0.21404f, 1e-4f);
  // Alpha is not a light value, so the gamma curve leaves it exactly as it was.
  EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 0.3f).linear().a, 0.3f);
  EXPECT_TRUE(Near(Color(0.3f, 0.6f, 0.9f).linear().gamma(), Color(0.3f, 0.6f, 0.9f)));
  EXPECT_TRUE(Near(Color::red() * 0.5f + Color::blue() * 0.5f, Color(0.5f, 0, 0.5f, 1)));
  // This constant is not pure yellow. The HTML name "yellow" parses to (1, 1, 0) in the next test,
  // so the two must not be swapped.
  EXPECT_TRUE(Near(Color::yellow(), Color(1, 0.92156863f, 0.015686275f, 1)));
}

TEST(ColorTest, ParsesHtmlStrings) {
  struct Case {
    const char* text;
    Color expected;
  };
  // Short forms double each digit, so "#f80" means FF 88 00, and 0x88 is 136. A fourth or eighth
  // digit adds alpha, and names ignore case.
  const Case cases[] = {
      {"#F00", Color::red()},
      {"#f80", Color(1, 136 / 255.0f, 0)},
      {"#FF8800", Color(1, 136 / 255.0f, 0)},
      {"#FF000080", Color(1, 0, 0, 128 / 255.0f)},
      {"#0F08", Color(0, 1, 0, 136 / 255.0f)},
      {"red", Color::red()},
      {"Cyan", Color::cyan()},
      {"darkblue", Color(0, 0, 160 / 255.0f)},
      {"lightblue", Color(173 / 255.0f, 216 / 255.0f, 230 / 255.0f)},
      {"grey", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f)},
      {"orange", Color(1, 165 / 255.0f, 0)},
      {"yellow", Color(1, 1, 0)},
      {"teal", Color(0, 128 / 255.0f, 128 / 255.0f)},
      {"fuchsia", Color::magenta()},
  };
  for (const Case& c : cases) {
    Color parsed;
    EXPECT_TRUE(ColorUtility::TryParseHtmlString(c.text, parsed)) << c.text;
    EXPECT_TRUE(Near(parsed, c.expected)) << c.text;
  }

  // These cover digit counts other than 3, 4, 6 and 8, digits that are not hex, a missing "#", an
  // unknown name and a trailing space.
  for (const char* bad :
       {"", "#", "#12", "#GGG", "FF0000", "#1234567", "#FF00000", "notacolor", "red "}) {
    // Starting from white shows that a failed parse overwrites the output with clear instead of
    // leaving it alone.
    Color parsed = Color::white();
    EXPECT_FALSE(ColorUtility::TryParseHtmlString(bad, parsed)) << bad;
    EXPECT_TRUE(parsed.Equals(Color::clear())) << bad;
  }
}

TEST(ColorTest, FormatsHtmlStrings) {
  EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
  // 0.2 * 255 is 51, or hex 33, and 0.25 * 255 is 63.75, which rounds to 64, or hex 40.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(0, 0.2f, 1, 0.25f)), "0033FF40");
  EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(2, -1, 0.0f)), "FF0000");
  Color parsed;
  ASSERT_TRUE(ColorUtility::TryParseHtmlString(
      "#" + ColorUtility::ToHtmlStringRGBA(Color(0.1f, 0.7f, 0.3f, 0.9f)), parsed));
  // Rounding to bytes moves a channel by at most half of 1/255, so a tolerance of one full step is
  // enough.
  EXPECT_TRUE(Near(parsed, Color(0.1f, 0.7f, 0.3f, 0.9f), 1.0f / 255));
}

}  // namespace
}  // namespace QuarnEngine
