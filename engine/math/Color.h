// Color (float RGBA, normally 0..1, HDR values allowed) and Color32 (byte RGBA), with
// interpolation, HSV conversion and the sRGB gamma/linear curves.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/MathErrors.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace QuarnEngine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
  // Colours and Vector4 convert both ways component for component (x = r ... w = a).
  constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr operator Vector4() const { return {r, g, b, a}; }

  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  // The engine's warm yellow, not pure (1, 1, 0).
  static constexpr Color yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
  static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  float& operator[](int index) {
    switch (index) {
      case 0:
        return r;
      case 1:
        return g;
      case 2:
        return b;
      case 3:
        return a;
      default:
        Detail::ThrowIndexOutOfRange("Invalid Color index!");
    }
  }
  float operator[](int index) const { return const_cast<Color&>(*this)[index]; }

  // Perceived brightness 0.299 r + 0.587 g + 0.114 b.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // The colour with r, g, b taken from sRGB to linear space (alpha unchanged).
  Color linear() const;
  // The colour with r, g, b taken from linear to sRGB space (alpha unchanged).
  Color gamma() const;
  float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  // "RGBA(r.rrr, g.ggg, b.bbb, a.aaa)".
  std::string ToString() const;

  static Color Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
  // Hue, saturation and value each in [0, 1] (hue 0 = red, 1/3 = green, 2/3 = blue).
  static void RGBToHSV(const Color& rgbColor, float& H, float& S, float& V);
  // Opaque colour from hue, saturation and value; with hdr false the result is clamped to [0, 1].
  static Color HSVToRGB(float H, float S, float V, bool hdr = true);

  friend constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(const Color& x, float d) {
    return {x.r * d, x.g * d, x.b * d, x.a * d};
  }
  friend constexpr Color operator*(float d, const Color& x) {
    return {x.r * d, x.g * d, x.b * d, x.a * d};
  }
  friend constexpr Color operator/(const Color& x, float d) {
    return {x.r / d, x.g / d, x.b / d, x.a / d};
  }
  Color& operator+=(const Color& o) { return *this = *this + o; }
  Color& operator-=(const Color& o) { return *this = *this - o; }
  Color& operator*=(const Color& o) { return *this = *this * o; }
  Color& operator*=(float d) { return *this = *this * d; }
  // Tolerant, like Vector4: squared distance below 1e-10.
  friend bool operator==(const Color& x, const Color& y) {
    return static_cast<Vector4>(x) == static_cast<Vector4>(y);
  }
  bool Equals(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // From a float colour: each component clamped to [0, 1], scaled by 255 and rounded half to even.
  Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
  // To a float colour: each byte divided by 255.
  constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

  uint8_t& operator[](int index) {
    switch (index) {
      case 0:
        return r;
      case 1:
        return g;
      case 2:
        return b;
      case 3:
        return a;
      default:
        Detail::ThrowIndexOutOfRange("Invalid Color32 index!");
    }
  }
  uint8_t operator[](int index) const { return const_cast<Color32&>(*this)[index]; }

  // "RGBA(r, g, b, a)".
  std::string ToString() const;

  // t clamped to [0, 1]; each component truncated to a byte.
  static Color32 Lerp(const Color32& a, const Color32& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t) {
    return {LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t),
            LerpByte(a.a, b.a, t)};
  }

  friend constexpr bool operator==(const Color32& x, const Color32& y) = default;

 private:
  static uint8_t ToByte(float f) {
    return static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(f) * 255.0f));
  }
  static uint8_t LerpByte(uint8_t from, uint8_t to, float t) {
    float v = static_cast<float>(from) + static_cast<float>(to - from) * t;
    return static_cast<uint8_t>(static_cast<int32_t>(Mathf::Clamp(v, 0.0f, 255.0f)));
  }
};

}  // namespace QuarnEngine
