// Random: determinism per seed, ranges and their edge rules, shapes, state save/restore.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace QuarnEngine {
namespace {

// Each test seeds the static Random generator, draws from it and checks either exact repetition or
// the bounds of the results. The generator's state is shared by all calls, so draws replay only
// when the same calls follow the same seed or saved state in the same order. Draw collects
// consecutive values so that whole sequences can be compared at once.
std::vector<float> Draw(int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(Random::value());
  return v;
}

TEST(RandomTest, SameSeedSameSequence) {
  Random::InitState(1234);
  const auto first = Draw(50);
  Random::InitState(1234);
  EXPECT_EQ(Draw(50), first);
  Random::InitState(1235);
  EXPECT_NE(Draw(50), first);
}

TEST(RandomTest, StateRestoreReplaysTheSequence) {
  Random::InitState(7);
  // Moves the state away from the seed, so the later match has to come from the saved state.
  Draw(10);
  const Random::State saved = Random::state();
  const auto next = Draw(20);
  const int r = Random::Range(0, 1000);
  Random::SetState(saved);
  EXPECT_EQ(Draw(20), next);
  // This must follow the twenty draws, as it did the first time, because both calls advance one
  // state.
  EXPECT_EQ(Random::Range(0, 1000), r);

  // An all-zero state cannot drive xorshift; it is replaced by a working one.
  Random::SetState(Random::State{});
  EXPECT_NE(Draw(5), std::vector<float>(5, 0.0f));
}

TEST(RandomTest, IntRangeExcludesMaxAndReturnsMinWhenEmpty) {
  Random::InitState(99);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  // The five values are -2, -1, 0, 1 and 2; 2000 draws are ample to meet each one.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // With reversed bounds the first argument is returned, not the smaller one.
  EXPECT_EQ(Random::Range(9, 3), 9);
  // The full int span does not overflow.
  const int wide = Random::Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomTest, FloatRangesAreInclusive) {
  Random::InitState(3);
  for (int i = 0; i < 2000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float r = Random::Range(2.0f, 4.0f);
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 4.0f);
  }
  EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, ShapesStayWithinTheUnitBall) {
  Random::InitState(11);
  for (int i = 0; i < 500; ++i) {
    const Vector2 c = Random::insideUnitCircle();
    ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f + 1e-5f);
    const Vector3 s = Random::insideUnitSphere();
    ASSERT_LE(s.x * s.x + s.y * s.y + s.z * s.z, 1.0f + 1e-5f);
    const Vector3 o = Random::onUnitSphere();
    ASSERT_NEAR(o.x * o.x + o.y * o.y + o.z * o.z, 1.0f, 1e-4f);
    for (const Quaternion q : {Random::rotation(), Random::rotationUniform()}) {
      ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    }
  }
}

TEST(RandomTest, ColorHSVHonoursItsRanges) {
  Random::InitState(5);
  for (int i = 0; i < 200; ++i) {
    // Saturation 0 makes hue irrelevant, so a value of 0.5 gives 0.5 in each colour channel. Alpha
    // is 1 when no alpha range is passed.
    const Color grey = Random::ColorHSV(0, 1, 0, 0, 0.5f, 0.5f);
    ASSERT_NEAR(grey.r, 0.5f, 1e-5f);
    ASSERT_NEAR(grey.g, 0.5f, 1e-5f);
    ASSERT_NEAR(grey.b, 0.5f, 1e-5f);
    ASSERT_EQ(grey.a, 1.0f);
    // Hue 0 at full saturation and value is pure red; the last pair fixes alpha.
    const Color red = Random::ColorHSV(0, 0, 1, 1, 1, 1, 0.25f, 0.25f);
    ASSERT_NEAR(red.r, 1.0f, 1e-5f);
    ASSERT_NEAR(red.g, 0.0f, 1e-5f);
    ASSERT_NEAR(red.a, 0.25f, 1e-5f);
  }
}

}  // namespace
}  // namespace QuarnEngine
