// RandomKit: the draws that are not templates.
#include "framework/utilities/RandomKit.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace TansyFrameWork {

RandomKit::Vector3 RandomKit::RangeVector3(const Vector3& min, const Vector3& max) {
  // Named locals fix the draw order as x, y, z; C++ leaves the evaluation order of constructor
  // arguments open, so drawing inside the call could assign the draws differently between
  // compilers.
  float x = Range(min.x, max.x);
  float y = Range(min.y, max.y);
  float z = Range(min.z, max.z);
  return Vector3(x, y, z);
}

RandomKit::Vector2 RandomKit::RangeVector2(const Vector2& min, const Vector2& max) {
  // Goes through the 3D version, so Range is called a third time for z, with 0 as both bounds, and
  // that result is dropped.
  Vector3 v = RangeVector3(Vector3(min.x, min.y, 0.f), Vector3(max.x, max.y, 0.f));
  return Vector2(v.x, v.y);
}

RandomKit::Vector3 RandomKit::RangeX(Vector3 current, float min, float max) {
  // current was passed by value, so the caller's vector stays as it was and only the returned copy
  // carries the new x.
  current.x = Range(min, max);
  return current;
}

RandomKit::Vector3 RandomKit::RangeY(Vector3 current, float min, float max) {
  current.y = Range(min, max);
  return current;
}

RandomKit::Vector3 RandomKit::RangeZ(Vector3 current, float min, float max) {
  current.z = Range(min, max);
  return current;
}

RandomKit::Vector2 RandomKit::RangeX(Vector2 current, float min, float max) {
  current.x = Range(min, max);
  return current;
}

RandomKit::Vector2 RandomKit::RangeY(Vector2 current, float min, float max) {
  current.y = Range(min, max);
  return current;
}

RandomKit::Vector2 RandomKit::InsideUnitSphere() {
  Vector3 p = QuarnEngine::Random::insideUnitSphere();
  // Dropping z projects the point onto the xy plane. If points fill the ball evenly, the results
  // crowd towards the centre more than an even spread over a disc would.
  return Vector2(p.x, p.y);
}

// The quaternion passed in has no effect on the result; three separate draws from the same range
// become the x, y and z angles.
RandomKit::Quaternion RandomKit::EulerRange(const Quaternion&, float min, float max) {
  float x = Range(min, max);
  float y = Range(min, max);
  float z = Range(min, max);
  return Quaternion::Euler(x, y, z);
}

RandomKit::Quaternion RandomKit::EulerRangeX(const Quaternion& quaternion, float min, float max) {
  // The rotation is split into Euler angles, one is replaced and the rest are put back as read.
  // The draw is the new angle itself, not an offset: a range of 10 to 20 gives an x angle from
  // that range whatever it was before.
  Vector3 euler = quaternion.eulerAngles();
  euler.x = Range(min, max);
  return Quaternion::Euler(euler);
}

RandomKit::Quaternion RandomKit::EulerRangeY(const Quaternion& quaternion, float min, float max) {
  Vector3 euler = quaternion.eulerAngles();
  euler.y = Range(min, max);
  return Quaternion::Euler(euler);
}

RandomKit::Quaternion RandomKit::EulerRangeZ(const Quaternion& quaternion, float min, float max) {
  Vector3 euler = quaternion.eulerAngles();
  euler.z = Range(min, max);
  return Quaternion::Euler(euler);
}

RandomKit::Color RandomKit::ColorHSV() {
  return QuarnEngine::Random::ColorHSV();
}

RandomKit::Color RandomKit::ColorHSV(float hueMin, float hueMax) {
  // Ranges the caller leaves out span 0 to 1, while alpha is pinned at 1 to keep the colour
  // opaque; the longer overloads open up one more range at a time.
  return QuarnEngine::Random::ColorHSV(hueMin, hueMax, 0.f, 1.f, 0.f, 1.f, 1.f, 1.f);
}

RandomKit::Color RandomKit::ColorHSV(float hueMin, float hueMax, float saturationMin,
                                     float saturationMax) {
  return QuarnEngine::Random::ColorHSV(hueMin, hueMax, saturationMin, saturationMax, 0.f, 1.f, 1.f,
                                       1.f);
}

RandomKit::Color RandomKit::ColorHSV(float hueMin, float hueMax, float saturationMin,
                                     float saturationMax, float valueMin, float valueMax) {
  return QuarnEngine::Random::ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin,
                                       valueMax, 1.f, 1.f);
}

RandomKit::Color RandomKit::ColorHSV(float hueMin, float hueMax, float saturationMin,
                                     float saturationMax, float valueMin, float valueMax,
                                     float alphaMin, float alphaMax) {
  return QuarnEngine::Random::ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin,
                                       valueMax, alphaMin, alphaMax);
}

std::string RandomKit::RandomCode(int32_t length, int32_t min, int32_t max) {
  // Checked before the length, so a reversed range throws even when no digits are requested.
  if (max < min)
    throw System::ArgumentOutOfRangeException("minValue",
                                              "'minValue' cannot be greater than maxValue.");
  std::string code;
  if (length < 1) return code;
  static std::random_device device;
  for (int32_t i = 0; i < length; ++i) {
    // A fresh random 128-bit identifier, hashed to 32 bits, seeds the digit's generator.
    std::array<uint32_t, 4> identifier{device(), device(), device(), device()};
    // Folds the four words into one, since the generator takes a single 32-bit seed. These draws
    // don't go through the engine's Random, so they don't follow its seed.
    uint32_t hash = identifier[0] ^ identifier[1] ^ identifier[2] ^ identifier[3];
    std::mt19937 generator(hash);
    // max is exclusive: 0 and 10 give 0 to 9. Equal bounds are handled apart because the
    // distribution requires its lower bound not to exceed its upper one, and with max above min,
    // max - 1 can't overflow.
    int32_t value =
        min == max ? min : std::uniform_int_distribution<int32_t>(min, max - 1)(generator);
    // length counts drawn values, not characters: three draws from 10 to 100 produce six
    // characters.
    code += std::to_string(value);
  }
  return code;
}

}  // namespace TansyFrameWork
