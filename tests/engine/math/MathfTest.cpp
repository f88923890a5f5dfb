// Mathf: rounding, wrapping, interpolation, springs, powers of two, colour curves and noise.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"

namespace QuarnEngine {
namespace {

// Checks scalar helpers with tables of inputs and expected outputs, then drives the springs over
// simulated frames of 1/60 second. Exact comparison is used where a result must hit a given value,
// a tolerance where rounding is expected. The spring loops feed the returned value and the
// velocity back into the next call, so both have to be kept between frames. The frame delta source
// is state outside any one call, so the test that installs one also removes it.
TEST(MathfTest, RoundToIntGoesHalfToEven) {
  struct Case {
    float in;
    int32_t out;
  };
  // Exact halves go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Negative
  // halves mirror this: -1.5 and -2.5 both give -2.
  const Case cases[] = {{0.5f, 0},   {1.5f, 2},     {2.5f, 2}, {3.5f, 4},   {-0.5f, 0}, {-1.5f, -2},
                        {-2.5f, -2}, {0.49999f, 0}, {2.6f, 3}, {-2.6f, -3}, {7.0f, 7},  {-0.0f, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    // A result of -0.0f still passes for the inputs -0.5 and -0.0, because -0.0f == 0.0f.
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
  }
}

TEST(MathfTest, FloorAndCeilToIntAndOutOfRangeInputs) {
  EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
  EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
  EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
  EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
  // Defined results (no undefined conversion) for values an int cannot hold.
  EXPECT_EQ(Mathf::RoundToInt(NAN), INT32_MIN);
  // 1e20 lies far above INT32_MAX, about 2.1e9, yet gives the same INT32_MIN as a large negative
  // input, so a caller can't read the direction of the overflow from the result.
  EXPECT_EQ(Mathf::FloorToInt(1e20f), INT32_MIN);
  EXPECT_EQ(Mathf::CeilToInt(-1e20f), INT32_MIN);
}

TEST(MathfTest, SignClampAndLists) {
  // Zero counts as positive, and so does -0.0f, so callers must not expect 0 back for a zero
  // input.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::Clamp(-2.0f, -1.0f, 1.0f), -1.0f);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Max({3.0f, 9.0f, -1.0f}), 9.0f);
  EXPECT_EQ(Mathf::Min({3, 9, -1}), -1);
  EXPECT_EQ(Mathf::Max(std::vector<float>{}), 0.0f);  // empty list gives 0
  EXPECT_EQ(Mathf::Max(2.5f, 3), 3.0f);
  // The positive value 2147483648 doesn't fit in int32_t, so the input comes back still negative.
  EXPECT_EQ(Mathf::Abs(INT32_MIN), INT32_MIN);  // no overflow trap
}

TEST(MathfTest, RepeatPingPongAndInverseLerp) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Repeat is a sawtooth in which t == length wraps to 0; PingPong is a triangle with period 2 *
  // length. With length 3, t = -0.5 repeats to -0.5 + 3 = 2.5, while PingPong wraps it to 5.5 and
  // folds that to 3 - |5.5 - 3| = 0.5.
  const Case cases[] = {{0, 2, 0, 0},  {1, 2, 1, 1},          {2, 2, 0, 2},
                        {3, 2, 1, 1},  {4, 2, 0, 0},          {5, 2, 1, 1},
                        {-1, 2, 1, 1}, {7.5f, 2.5f, 0, 2.5f}, {-0.5f, 3, 2.5f, 0.5f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t << " " << c.length;
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t << " " << c.length;
  }

  struct Lerp {
    float a, b, v, expected;
  };
  // The ends may be reversed: (5 - 10) / (0 - 10) = 0.5. Values outside the ends clamp to 0 or 1,
  // and equal ends give 0 for whatever value, where the plain formula would divide by zero.
  const Lerp lerps[] = {{0, 10, 5, 0.5f}, {10, 0, 5, 0.5f}, {0, 10, -1, 0},   {0, 10, 11, 1},
                        {3, 3, 3, 0},     {3, 3, 9, 0},     {-4, 4, 2, 0.75f}};
  for (const Lerp& c : lerps) EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.v), c.expected);

  EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
  // With t = 0.5 the cubic t * t * (3 - 2t) is 0.5, so the midpoint stays put; t = 3 clamps to the
  // far end.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 3), 10.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  // A full step would reach 12, so the move stops exactly on the target.
  EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
}

TEST(MathfTest, Approximately) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
  // Near zero a relative tolerance shrinks to nothing, so the absolute floor must accept Epsilon
  // yet still tell 1e-40 from 0.
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-40f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));  // relative to the larger value
  EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
}

TEST(MathfTest, Angles) {
  struct Case {
    float current, target, delta;
  };
  // Differences fall in (-180, 180]: 270 becomes 270 - 360 = -90, and a half turn is reported as
  // +180 even when the target is -180.
  const Case cases[] = {{0, 90, 90},   {0, 270, -90}, {350, 10, 20},  {10, 350, -20},
                        {0, 180, 180}, {0, 540, 180}, {0, -180, 180}, {720, 45, 45}};
  for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);

  // The result isn't wrapped: the short way from 350 is +20, so halfway is 350 + 10 = 360, not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.5f), 0.0f, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
  // The step of 50 exceeds the 20 degrees left, so the target comes back as it was passed in, 10
  // and not 370.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f, 1e-4f);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
  float value = 0.0f, velocity = 0.0f;
  float previous = value;
  // 300 frames make 5 seconds, more than sixteen times the smoothing time of 0.3, which leaves
  // ample time to settle.
  for (int frame = 0; frame < 300; ++frame) {
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(value, 10.0f);
    ASSERT_GE(value, previous);  // monotonic towards the target
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
  EXPECT_NEAR(velocity, 0.0f, 1e-2f);

  // The speed limit holds.
  value = 0.0f;
  velocity = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    float before = value;
    value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.1f, 5.0f, 1.0f / 60.0f);
    // Speed is measured from the distance really moved, with 1% allowed for rounding. At 5 units
    // per second the value covers only about 5 of the 100 units, so the limit stays in force
    // through the loop.
    EXPECT_LE((value - before) * 60.0f, 5.0f * 1.01f);
  }

  // No time passing leaves everything as it is (and gives no NaN at the target).
  velocity = 3.0f;
  // Value and target are equal and the delta is zero, so deriving velocity as distance over time
  // would be 0 / 0.
  EXPECT_EQ(Mathf::SmoothDamp(4.0f, 4.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 4.0f);
  EXPECT_EQ(velocity, 3.0f);

  // Angles take the short way round.
  float angleVelocity = 0.0f;
  float angle = 350.0f;
  for (int frame = 0; frame < 300; ++frame)
    angle =
        Mathf::SmoothDampAngle(angle, 10.0f, angleVelocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
  // The angle climbs 20 degrees past 360 and stays unwrapped, so 10 is reached as 370.
  EXPECT_NEAR(angle, 370.0f, 1e-2f);
}

TEST(MathfTest, ShortSmoothDampUsesTheInstalledFrameDelta) {
  float velocity = 0.0f;
  EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.1f), 0.0f);  // no frame loop: no time passes
  Mathf::SetFrameDeltaTimeSource([] { return 0.05f; });
  float moved = Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.1f);
  float expectedVelocity = 0.0f;
  // The short overload has to match the full one given no speed limit and the installed 0.05. Each
  // call gets its own velocity starting at 0, because the call writes to it.
  EXPECT_FLOAT_EQ(moved,
                  Mathf::SmoothDamp(0.0f, 1.0f, expectedVelocity, 0.1f, Mathf::Infinity, 0.05f));
  // Removing the source restores the state that the first check of this test relies on, which
  // matters if tests are repeated or reordered in one process.
  Mathf::SetFrameDeltaTimeSource(nullptr);
}

TEST(MathfTest, PowersOfTwo) {
  struct Case {
    int32_t value;
    bool isPower;
    int32_t next, closest;
  };
  // Zero and negative values give 0 for both roundings. 5 is nearer to 4 than to 8, while 6 is
  // equally far from both and goes up.
  const Case cases[] = {{0, false, 0, 0},         {1, true, 1, 1},          {2, true, 2, 2},
                        {3, false, 4, 4},         {5, false, 8, 4},         {6, false, 8, 8},
                        {7, false, 8, 8},         {1024, true, 1024, 1024}, {-4, false, 0, 0},
                        {1000, false, 1024, 1024}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
  }
}

TEST(MathfTest, GammaCurves) {
  EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.21404f, 1e-4f);
  EXPECT_NEAR(Mathf::LinearToGammaSpace(0.21404f), 0.5f, 1e-4f);
  // 0.01 falls on the straight piece of the sRGB curve near black, the larger values on the power
  // piece, so both branches are inverted.
  for (float v : {0.0f, 0.01f, 0.2f, 0.8f, 1.0f})
    EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f);
}

TEST(MathfTest, PerlinNoiseIsDeterministicSmoothAndInRange) {
  float minSeen = 1.0f, maxSeen = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    // Fractional steps sample many positions inside the noise cells, and x starts at -50 so that
    // negative coordinates are covered too.
    float x = i * 0.173f - 50.0f, y = i * 0.071f + 3.3f;
    float n = Mathf::PerlinNoise(x, y);
    ASSERT_GE(n, 0.0f);
    ASSERT_LE(n, 1.0f);
    EXPECT_EQ(n, Mathf::PerlinNoise(x, y));
    EXPECT_NEAR(n, Mathf::PerlinNoise(x + 0.001f, y), 0.01f);  // continuous
    minSeen = Mathf::Min(minSeen, n);
    maxSeen = Mathf::Max(maxSeen, n);
  }
  // A constant 0.5 would pass the checks in the loop, so the samples must also spread across the
  // range.
  EXPECT_LT(minSeen, 0.3f);
  EXPECT_GT(maxSeen, 0.7f);
  // Gradient noise is zero at whole-number coordinates, which maps to the middle of 0..1.
  EXPECT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);
  // These coordinates don't fit in an int. Comparing the result with itself also rules out NaN,
  // which never equals itself.
  EXPECT_EQ(Mathf::PerlinNoise(1e30f, -1e30f), Mathf::PerlinNoise(1e30f, -1e30f));
}

}  // namespace
}  // namespace QuarnEngine
