// Tests of the overlays: rising tips (ten labels, an eleventh reuses the oldest).
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/TipsView.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

class OverlaysTest : public Testing::ScreenTest {};

TEST_F(OverlaysTest, TipsRiseForOneSecondAndTheEleventhReusesTheOldestLabel) {
  auto tips = Open<TipsView>();
  ASSERT_TRUE(tips);
  ASSERT_EQ(tips->txtTips.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    tips->PlayTextTip("+" + std::to_string(i));
    StepFrame(0.05f);
  }
  int shown = 0;
  for (const auto& text : tips->txtTips)
    shown += text->transform()->parent()->gameObject()->activeSelf();
  EXPECT_EQ(shown, 10) << "ten tips within a second use all ten labels";

  tips->PlayTextTip("KEY FULL");
  EXPECT_EQ(tips->txtTips[0]->text(), "KEY FULL") << "the oldest label is reused";
  auto first =
      QuarnEngine::RefCast<QuarnEngine::RectTransform>(tips->txtTips[0]->transform()->parent());
  EXPECT_FLOAT_EQ(first->anchoredPosition().y, 0.0f) << "and starts from the middle again";
  StepFrames(36);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_FALSE(tips->txtTips[1]->transform()->parent()->gameObject()->activeSelf())
      << "the second tip has finished its second";
  StepFrames(40);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_NEAR(first->anchoredPosition().y, 500.0f, 0.01f);
}

}  // namespace
}  // namespace Game
