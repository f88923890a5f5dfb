// RandomKit: random values on the engine's one global generator (QuarnEngine::Random): number
// and vector ranges, rotations, colours, uniform picks from collections, partial shuffles,
// percentage rolls and digit codes. SysRandom (the process-wide standard generator) sits beside
// it in framework/collections/SysRandom.h.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/system/Exceptions.h"
#include "framework/collections/SysRandom.h"

namespace TansyFrameWork {

// Stateless: it never seeds the engine's generator, so its draws are the engine's sequence,
// shared with every other user (tests seed it with QuarnEngine::Random::InitState). A draw is
// one call of the generator; integer ranges exclude their upper bound, float ranges include
// both (the engine's Range rules). Threads: main thread only.
struct RandomKit {
  using Vector2 = QuarnEngine::Vector2;
  using Vector3 = QuarnEngine::Vector3;
  using Quaternion = QuarnEngine::Quaternion;
  using Color = QuarnEngine::Color;

  // ----- scalar and vector ranges -----

  static int32_t Range(int32_t min, int32_t max) { return QuarnEngine::Random::Range(min, max); }
  static float Range(float min, float max) { return QuarnEngine::Random::Range(min, max); }
  // x, y and z drawn in that order.
  static Vector3 RangeVector3(const Vector3& min, const Vector3& max);
  // RangeVector3 over (min.x, min.y, 0) and (max.x, max.y, 0) with z dropped (three draws).
  static Vector2 RangeVector2(const Vector2& min, const Vector2& max);
  static Vector3 RangeX(Vector3 current, float min, float max);
  static Vector3 RangeY(Vector3 current, float min, float max);
  static Vector3 RangeZ(Vector3 current, float min, float max);
  static Vector2 RangeX(Vector2 current, float min, float max);
  static Vector2 RangeY(Vector2 current, float min, float max);
  // The generator's unit value in [0, 1].
  static float Range01() { return QuarnEngine::Random::value(); }
  // A float draw in [1, 101].
  static float Probability() { return Range(1.f, 101.f); }
  // An integer draw in [1, 101): a percentage 1 to 100.
  static int32_t ProbabilityIntger() { return Range(1, 101); }
  // current >= a float draw in [1, 101]: below 1 never, 101 or more always.
  static bool IsProbabilitySuccess(float current) { return current >= Probability(); }

  // ----- rotations, points and colours -----

  static Vector2 InsideUnitCircle() { return QuarnEngine::Random::insideUnitCircle(); }
  // The x and y of the engine's point inside the unit sphere (two components, not three).
  static Vector2 InsideUnitSphere();
  static Quaternion Rotation() { return QuarnEngine::Random::rotation(); }
  static Quaternion RotationUniform() { return QuarnEngine::Random::rotationUniform(); }
  // The generator's state (read only).
  static QuarnEngine::Random::State State() { return QuarnEngine::Random::state(); }
  // Euler angles x, y, z (degrees) each drawn in [min, max] in that order; the given rotation
  // is not used.
  static Quaternion EulerRange(const Quaternion& quaternion, float min, float max);
  // The angle about the named axis drawn in [min, max] degrees; the two other angles are the
  // given rotation's own Euler angles.
  static Quaternion EulerRangeX(const Quaternion& quaternion, float min, float max);
  static Quaternion EulerRangeY(const Quaternion& quaternion, float min, float max);
  static Quaternion EulerRangeZ(const Quaternion& quaternion, float min, float max);
  static Color ColorHSV();
  static Color ColorHSV(float hueMin, float hueMax);
  static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax);
  static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                        float valueMin, float valueMax);
  static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                        float valueMin, float valueMax, float alphaMin, float alphaMax);

  // ----- picks from collections -----

  // Missing or empty list: T{} without drawing; else the element at a draw in [0, count).
  template <typename T>
  static T Random(const std::vector<T>* targets) {
    if (targets == nullptr) return T();
    return Random(std::span<const T>(*targets));
  }
  template <typename T>
  static T Random(const std::vector<T>& targets) {
    return Random(std::span<const T>(targets));
  }
  // The array form.
  template <typename T>
  static T Random(std::span<const T> targets) {
    if (targets.empty()) return T();
    return targets[static_cast<size_t>(Range(0, static_cast<int32_t>(targets.size())))];
  }
  // The sequence form: the sequence is copied, then picked from as an array (a missing
  // sequence, passed by pointer, is a null-argument error "source").
  template <typename R>
  requires std::ranges::input_range<const R> &&(
      !std::is_same_v<std::remove_cvref_t<R>,
                      std::vector<std::ranges::range_value_t<R>>>)static auto Random(const R&
                                                                                         sequence) {
    using T = std::ranges::range_value_t<R>;
    std::vector<T> copy = ToVector(sequence);
    return Random(std::span<const T>(copy));
  }
  template <typename R>
  requires std::ranges::input_range<const R> &&(
      !std::is_same_v<std::remove_cvref_t<R>,
                      std::vector<std::ranges::range_value_t<R>>>)static auto Random(const R*
                                                                                         sequence) {
    if (sequence == nullptr) throw System::ArgumentNullException("source");
    return Random(*sequence);
  }

  // The element at a draw in [0, length); no values at all is an index error.
  template <typename T>
  static T RandomChoose(std::initializer_list<T> param) {
    return RandomChoose(std::span<const T>(param.begin(), param.size()));
  }
  template <typename T>
  static T RandomChoose(std::span<const T> param) {
    auto i = Range(0, static_cast<int32_t>(param.size()));
    if (i < 0 || static_cast<size_t>(i) >= param.size())
      throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return param[static_cast<size_t>(i)];
  }

  // Draws an index in [0, count), then walks the sequence to it; an empty sequence gives T{}.
  template <typename R>
  requires std::ranges::input_range<const R>
  static auto RangeGetter(const R& sequence) {
    using T = std::ranges::range_value_t<R>;
    int32_t count = 0;
    for (auto it = std::ranges::begin(sequence); it != std::ranges::end(sequence); ++it) ++count;
    int32_t index = Range(0, count);
    int32_t i = 0;
    for (auto&& item : sequence) {
      if (i++ == index) return T(item);
    }
    return T();
  }

  // count distinct positions of the sequence in random order: a partial shuffle (draw j in
  // [i, size) and swap, for i from 0 while i < count) of a private copy, whose first count
  // elements are returned. Every subset of count positions is equally likely, in every order;
  // count <= 0 gives nothing and draws nothing. A count above the number of elements is an
  // index-out-of-range error "传递的数量超出总数量" (nothing drawn).
  template <typename R>
  requires std::ranges::input_range<const R>
  static auto RandomEnumerable(const R& enumerable, int32_t count) {
    using T = std::ranges::range_value_t<R>;
    int64_t total = 0;
    for (auto it = std::ranges::begin(enumerable); it != std::ranges::end(enumerable); ++it)
      ++total;
    if (total < count) throw System::IndexOutOfRangeException("传递的数量超出总数量");
    std::vector<T> list = ToVector(enumerable);
    for (int32_t i = 0; i < count; ++i) {
      int32_t j = Range(i, static_cast<int32_t>(list.size()));
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
    if (count < 0) count = 0;
    list.resize(static_cast<size_t>(count));
    return list;
  }

  // RandomEnumerable, then `each` on every picked element in order; returns the picked ones.
  // Too large a count fails before anything is drawn or called.
  template <typename R, typename F>
  requires std::ranges::input_range<const R>
  static auto RandomForEach(const R& enumerable, F&& each, int32_t count) {
    auto picked = RandomEnumerable(enumerable, count);
    for (const auto& item : picked) each(item);
    return picked;
  }

  // A new array whose length is a draw in [min, max), every element T{}.
  template <typename T>
  static std::vector<T> RangeEnumerable(int32_t min, int32_t max) {
    int32_t length = Range(min, max);
    return std::vector<T>(static_cast<size_t>(length < 0 ? 0 : length));
  }

  // ----- codes -----

  // length decimal numbers, each drawn in [min, max) from a new standard generator seeded by
  // the hash of a new random 128-bit identifier; length below 1 gives the empty text. With
  // min 0 and max 10 it is length digits. max below min is an out-of-range error.
  static std::string RandomCode(int32_t length, int32_t min, int32_t max);

 private:
  template <typename R>
  static auto ToVector(const R& sequence) {
    std::vector<std::ranges::range_value_t<R>> out;
    for (auto&& item : sequence) out.push_back(item);
    return out;
  }
};

}  // namespace TansyFrameWork
