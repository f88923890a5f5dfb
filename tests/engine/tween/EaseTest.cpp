// Easing curves: end points, shapes and overshoot.
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace QuarnEngine {
namespace {

// Samples EvaluateEase and checks the curves by their end points, by known values in between, by
// how far Back and Elastic leave the 0 to 1 range, and by counting the turns of Flash. The
// end-point test walks the enum by number, so it covers the values from Linear to InOutFlash. No
// fixture is used, since the curves are plain functions of time.
TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutFlash); ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(EaseName(e));
    EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-3f);
    EXPECT_NEAR(EvaluateEase(e, -1.0f), EvaluateEase(e, 0.0f), 1e-6f);  // clamped
    EXPECT_NEAR(EvaluateEase(e, 2.0f), EvaluateEase(e, 1.0f), 1e-6f);
  }
}

TEST(EaseTest, ShapesAtTheMiddle) {
  struct Case {
    Ease ease;
    float at;
    float expected;
  };
  // Points with exact answers: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, OutSine at 1/3 is
  // sin(30 degrees) = 0.5, and OutBounce first touches 1 at 1/2.75.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},    {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f}, {Ease::OutSine, 1.0f / 3.0f, 0.5f},
      {Ease::InOutCirc, 0.5f, 0.5f}, {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EvaluateEase(c.ease, c.at), c.expected, 1e-5f);
  }
}

TEST(EaseTest, BackAndElasticOvershoot) {
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 1; i < 100; ++i) {
    lowest = std::min(lowest, EvaluateEase(Ease::InBack, i / 100.0f));
    highest = std::max(highest, EvaluateEase(Ease::OutElastic, i / 100.0f));
  }
  EXPECT_LT(lowest, -0.05f);
  EXPECT_GT(highest, 1.05f);
  // A larger overshoot swings further.
  EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f, 3.0f), EvaluateEase(Ease::InBack, 0.3f));
}

TEST(EaseTest, FlashSwingsTheGivenNumberOfTimes) {
  // Count the returns to zero of Flash with 3 flashes.
  int dips = 0;
  float previous = EvaluateEase(Ease::Flash, 0.0f, 3.0f);
  bool falling = false;
  for (int i = 1; i <= 1000; ++i) {
    const float v = EvaluateEase(Ease::Flash, i / 1000.0f, 3.0f);
    if (v < previous) falling = true;
    // A dip counts at the turn from falling to rising, so equal neighbouring samples neither add
    // one nor lose one.
    if (falling && v > previous) {
      ++dips;
      falling = false;
    }
    previous = v;
  }
  EXPECT_EQ(dips, 2);  // up, down, up, down, up to 1
}

}  // namespace
}  // namespace QuarnEngine
