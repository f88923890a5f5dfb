// AnimationCurve (Hermite segments, wrap modes, key editing) and Gradient.
#include <gtest/gtest.h>

#include <limits>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Gradient.h"

namespace QuarnEngine {
namespace {

// Evaluates small curves and gradients at points whose results can be worked out by hand. Each
// test builds its own object from keys and queries it through Evaluate, so no engine start-up or
// frame stepping is involved. Key editing is checked through the returned index, where -1 means
// the edit was rejected, and later edits depend on the key order that earlier ones left.
TEST(AnimationCurveTest, EaseInOutAndLinearShapes) {
  const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  const AnimationCurve line = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 4.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(0.0f), 2.0f);  // clamps before the first key
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0.0f, 1.0f, 7.0f).Evaluate(0.3f), 7.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(2.0f, 9.0f)}).Evaluate(-5.0f), 9.0f);
}

TEST(AnimationCurveTest, WrapModesBeforeAndAfter) {
  AnimationCurve c = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f);
  struct Case {
    WrapMode mode;
    float at;
    float expected;
  };
  // The line rises 0.5 per unit over 0 to 2. Loop takes 3.0 back to 1.0, giving 0.5, and -0.5
  // forward to 1.5, giving 0.75. PingPong folds 3.0 to 1.0 and 4.5 to 0.5, and mirrors -0.5 to
  // 0.5, giving 0.25.
  const Case cases[] = {
      {WrapMode::ClampForever, 3.0f, 1.0f}, {WrapMode::Clamp, -1.0f, 0.0f},
      {WrapMode::Loop, 3.0f, 0.5f},         {WrapMode::Loop, -0.5f, 0.75f},
      {WrapMode::PingPong, 3.0f, 0.5f},     {WrapMode::PingPong, 4.5f, 0.25f},
      {WrapMode::PingPong, -0.5f, 0.25f},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.at);
    c.SetPreWrapMode(k.mode);
    c.SetPostWrapMode(k.mode);
    EXPECT_NEAR(c.Evaluate(k.at), k.expected, 1e-6f);
  }
}

TEST(AnimationCurveTest, KeysStaySortedAndUnique) {
  AnimationCurve c;
  EXPECT_EQ(c.AddKey(1.0f, 10.0f), 0);
  EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(c.AddKey(1.0f, 5.0f), -1);
  EXPECT_EQ(c.length(), 2);
  // The keys stand at 0 and 1. Moving the first to 2 sorts it behind the other, so the returned
  // index is 1.
  EXPECT_EQ(c.MoveKey(0, Keyframe(2.0f, 20.0f)), 1);
  EXPECT_FLOAT_EQ(c.keys()[0].time, 1.0f);
  EXPECT_EQ(c.MoveKey(0, Keyframe(2.0f, 1.0f)), -1);
  EXPECT_EQ(c.MoveKey(5, Keyframe(3.0f, 1.0f)), -1);
  c.RemoveKey(7);
  c.RemoveKey(0);
  EXPECT_EQ(c.length(), 1);
  // Of two keys with the same time the earlier in the list survives: value 1 at time 2, not 9.
  AnimationCurve fromList({Keyframe(2.0f, 1.0f), Keyframe(0.0f, 0.0f), Keyframe(2.0f, 9.0f)});
  EXPECT_EQ(fromList.length(), 2);
  EXPECT_FLOAT_EQ(fromList.keys()[1].value, 1.0f);
}

TEST(AnimationCurveTest, InfiniteTangentMakesAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve step({Keyframe(0.0f, 1.0f, 0.0f, inf), Keyframe(1.0f, 5.0f, inf, 0.0f)});
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(GradientTest, BlendAndFixedModes) {
  Gradient g;
  EXPECT_EQ(g.Evaluate(0.3f), Color::white());
  g.SetKeys({GradientColorKey(Color::red(), 0.0f), GradientColorKey(Color::blue(), 1.0f)},
            {GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(0.0f, 0.5f)});
  const Color mid = g.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(mid.b, 0.5f);
  EXPECT_FLOAT_EQ(mid.a, 0.0f);
  // Alpha has its own keys, from 1 at 0 to 0 at 0.5, so a quarter lies halfway between them.
  EXPECT_FLOAT_EQ(g.Evaluate(0.25f).a, 0.5f);
  EXPECT_FLOAT_EQ(g.Evaluate(2.0f).b, 1.0f);
  g.SetMode(GradientMode::Fixed);
  EXPECT_EQ(g.Evaluate(0.2f).b, 1.0f);  // the next key's colour
  EXPECT_EQ(g.Evaluate(0.0f).r, 1.0f);
}

}  // namespace
}  // namespace QuarnEngine
