// Tests of the debug-drawing helpers: the design-resolution scale, the wrapper's callbacks
// and groups, and the node styles' zoom.
#include "framework/utilities/GUIHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/imgui/GUI.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;

namespace {

// Checks how the debug-drawing helpers change drawing state. The screen size feeds the scale in
// the drawing matrix, a zoom factor feeds the font size and offset of the node styles, and taking
// a content object lowers the count of a static pool. Matrix and pool outlive a single call, so
// the tests reset the one and compare the other with an earlier count.
class GUIHelperTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(GUIHelperTest, DesignResolutionScalesByTheLargerRatio) {
  for (auto [w, h, expected] : std::vector<std::tuple<int, int, float>>{{1280, 720, 0.6666667f},
                                                                        {1080, 2340, 2.1666667f}}) {
    // On 1080x2340 the ratios are 1080/1920 = 0.5625 and 2340/1080 = 2.1667, and the larger one
    // goes to both axes. The identity matrix keeps one case's scale out of the next.
    QuarnEngine::Screen::SetResolution(w, h, false);
    QuarnEngine::GUI::SetMatrix(QuarnEngine::Matrix4x4::identity());
    GUIHelper::SetDesignResolution(1920, 1080);
    EXPECT_NEAR(QuarnEngine::GUI::matrix().m00, expected, 1e-5) << w;
    EXPECT_NEAR(QuarnEngine::GUI::matrix().m11, expected, 1e-5) << w;
  }
}

TEST_F(GUIHelperTest, StylesZoomAndWrappersChain) {
  CustomStyles styles;
  styles.ApplyZoomFactor(2);
  EXPECT_EQ(styles.GetStyle(Style::Blue, false).fontSize(), 30);
  EXPECT_EQ(styles.GetStyle(Style::RedOn, false).contentOffset(), QuarnEngine::Vector2(0, -20));
  styles.ApplyZoomFactor(-1);
  EXPECT_EQ(styles.GetStyle(Style::Blue, false).fontSize(), 5);
  // The expected sizes fit a line from 5 to 30 with the factor held to 0..1: 2 gives 30, -1 gives
  // 5, and 0.5 gives 17.5, cut to 17.
  styles.ApplyZoomFactor(0.5f);
  EXPECT_EQ(styles.GetStyle(Style::Blue, false).fontSize(), 17);
  EXPECT_EQ(styles.GetStyle(Style::Blue, true).fontSize(),
            QuarnEngine::GUI::skin().GetStyle("flow node hex 1").fontSize());
  EXPECT_THROW(styles.GetStyle(static_cast<Style>(14), false), System::KeyNotFoundException);

  const int32_t before = GUIHelper::dependPools().Count();
  auto first = GUIHelper::GetContent();
  auto second = GUIHelper::GetContent();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(GUIHelper::dependPools().Count(), before - 2);  // nothing hands them back
}

}  // namespace
