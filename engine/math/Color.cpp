// Color and Color32: text, colour-space curves and HSV conversion.
#include "engine/math/Color.h"

#include <cstdio>

namespace QuarnEngine {

namespace {

// Converts float colours between sRGB and linear light and between RGB and HSV, and prints colours
// as text. RGBToHSV finds the dominant channel and hands the other two to RGBToHSVHelper in the
// order that gives the hue difference its sign. HSVToRGB goes back by cutting the hue circle into
// six sectors. Alpha does not pass through HSV, so a round trip comes back opaque.
void RGBToHSVHelper(float offset, float dominant, float colorOne, float colorTwo, float& H,
                    float& S, float& V) {
  V = dominant;
  // Black has no hue or saturation, and dividing by V would fail, so it takes the branch that sets
  // both to 0.
  if (V != 0.0f) {
    float smallest = colorOne > colorTwo ? colorTwo : colorOne;
    float diff = V - smallest;
    if (diff != 0.0f) {
      S = diff / V;
      H = offset + ((colorOne - colorTwo) / diff);
    } else {
      // With no spread all three channels are equal, so the difference below is 0. RGBToHSV sends
      // such greys to the red case, which gives hue 0.
      S = 0.0f;
      H = offset + (colorOne - colorTwo);
    }
    H /= 6.0f;
    // In the red sector the difference can be negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which
    // becomes 0.917.
    if (H < 0.0f) H += 1.0f;
  } else {
    S = 0.0f;
    H = 0.0f;
  }
}

}  // namespace

Color Color::linear() const {
  return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b),
          a};
}

Color Color::gamma() const {
  return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b),
          a};
}

std::string Color::ToString() const {
  char buffer[128];
  // Components of very large magnitude can fill the buffer; snprintf then cuts the text and still
  // terminates it.
  std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
  return buffer;
}

std::string Color32::ToString() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "RGBA(%d, %d, %d, %d)", r, g, b, a);
  return buffer;
}

void Color::RGBToHSV(const Color& rgbColor, float& H, float& S, float& V) {
  // The largest channel decides the hue sector (0 red, 2 green, 4 blue, in sixths).
  if (rgbColor.b > rgbColor.g && rgbColor.b > rgbColor.r) {
    RGBToHSVHelper(4.0f, rgbColor.b, rgbColor.r, rgbColor.g, H, S, V);
  } else if (rgbColor.g > rgbColor.r) {
    RGBToHSVHelper(2.0f, rgbColor.g, rgbColor.b, rgbColor.r, H, S, V);
  } else {
    RGBToHSVHelper(0.0f, rgbColor.r, rgbColor.g, rgbColor.b, H, S, V);
  }
}

Color Color::HSVToRGB(float H, float S, float V, bool hdr) {
  Color result = white();
  if (S == 0.0f) {
    result.r = result.g = result.b = V;
  } else if (V == 0.0f) {
    result.r = result.g = result.b = 0.0f;
  } else {
    // Hue is circular: values outside [0, 1] wrap instead of falling through to black.
    float hue = (H >= 0.0f && H <= 1.0f) ? H : Mathf::Repeat(H, 1.0f);
    // H = 0.25 with S = V = 1 gives scaled 1.5, sector 1 and t 0.5, so var2 is 0.5 and the result
    // is (0.5, 1, 0).
    float scaled = hue * 6.0f;
    int sector = static_cast<int>(Mathf::Floor(scaled));
    float t = scaled - static_cast<float>(sector);
    float var1 = V * (1.0f - S);
    float var2 = V * (1.0f - S * t);
    float var3 = V * (1.0f - S * (1.0f - t));
    switch (sector) {
      case 0:
      // H of exactly 1 is not wrapped and lands here with t = 0, giving the same red as H = 0.
      case 6:
        result.r = V;
        result.g = var3;
        result.b = var1;
        break;
      case 1:
        result.r = var2;
        result.g = V;
        result.b = var1;
        break;
      case 2:
        result.r = var1;
        result.g = V;
        result.b = var3;
        break;
      case 3:
        result.r = var1;
        result.g = var2;
        result.b = V;
        break;
      case 4:
        result.r = var3;
        result.g = var1;
        result.b = V;
        break;
      default:
        result.r = V;
        result.g = var1;
        result.b = var2;
        break;
    }
    if (!hdr) {
      result.r = Mathf::Clamp01(result.r);
      result.g = Mathf::Clamp01(result.g);
      result.b = Mathf::Clamp01(result.b);
    }
  }
  return result;
}

}  // namespace QuarnEngine
