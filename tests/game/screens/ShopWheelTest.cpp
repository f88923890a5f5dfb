// Tests of the shop browser and the prize wheel: owned items offer select, coin balls their
// price; the wheel's slot angle, the draw rules and the spin counters.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/Tables.h"
#include "game/screens/ShopView.h"
#include "game/screens/TurntableView.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

// Drives the two screens through their own click handlers and public fields, then compares the
// buttons, labels and archive counters that result. The shop is opened through the fixture, while
// the wheel is fetched by switching on its panel under the root. Both tests work on the shared
// default archive, so what they write there decides what the screens show.
class ShopWheelTest : public Testing::ScreenTest {
 protected:
  QuarnEngine::Ref<TurntableView> Wheel() {
    auto panel = root_->transform()->Find("TurntableView");
    panel->gameObject()->SetActive(true);
    StepFrame();
    return panel->GetComponent<TurntableView>();
  }
};

TEST_F(ShopWheelTest, TheShopOffersSelectForOwnedBallsAndThePriceOtherwise) {
  auto& archive = Archive::Default();
  archive.ballLockArr = std::vector<int32_t>{0};
  archive.selectedBallId = 0;
  auto shop = Open<ShopViewA>();
  EXPECT_TRUE(shop->btnSelect->gameObject()->activeSelf());
  EXPECT_FALSE(shop->btnSelect->interactable()) << "the selected ball";
  shop->OnClick_Next();
  const auto& row = TableManager::Instance().TbBall().Get(1);
  ASSERT_EQ(row.UnlockType, 0);
  EXPECT_TRUE(shop->btnCoinGet->gameObject()->activeSelf());
  auto price = shop->btnCoinGet->transform()->Find("price")->GetComponent<QuarnEngine::UI::Text>();
  EXPECT_EQ(price->text(), std::to_string(row.UnlockPrice));
  shop->OnClick_Last();
  // From ball 1 the first step back reaches ball 0, and the second wraps round to the last row of
  // the table.
  shop->OnClick_Last();
  EXPECT_EQ(shop->ballIndex,
            static_cast<int>(TableManager::Instance().TbBall().DataList().size()) - 1);
}

TEST_F(ShopWheelTest, TheWheelDrawsByItsRulesAndCountsItsSpins) {
  auto wheel = Wheel();
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->_roulerreRewardCount, 8);
  EXPECT_EQ(wheel->_rewardAngle, 45);
  EXPECT_GE(wheel->_ballIndex, 0);
  EXPECT_GE(wheel->_skyIndex, 0);
  int n = 0;
  // The counter lives outside the lambda, so successive draws continue through 0 to 7 and the ball
  // and sky slots do come up as candidates.
  const auto cycle = [&n] { return n++ % 8; };
  for (int i = 0; i < 20; ++i) {
    const int slot = wheel->DrawSlot(cycle);
    EXPECT_NE(slot, wheel->_ballIndex);
    EXPECT_NE(slot, wheel->_skyIndex);
  }
  // With these two values the draw must give the ball slot whatever the number source returns.
  wheel->isGetBall = true;
  wheel->noVideoNum = 2;
  EXPECT_EQ(wheel->DrawSlot(cycle), wheel->_ballIndex);
  wheel->isGetBall = false;
  wheel->noVideoNum = 0;

  auto& archive = Archive::Default();
  // The video count is checked relative to its starting value, the spin count as an absolute 1 and
  // then 2.
  const int before = archive.noVideoNum;
  wheel->OnClick_Start();
  EXPECT_EQ(archive.noVideoNum, before + 1) << "the first spin stamps the day and counts";
  EXPECT_EQ(archive.outTurntableNum, 1);
  StepFrames(320);
  wheel->OnClick_Start();
  EXPECT_EQ(archive.noVideoNum, before + 1) << "later spins count only the spin";
  EXPECT_EQ(archive.outTurntableNum, 2);
  auto num = wheel->rootTurntable->GetChild(0)->Find("num")->GetComponent<QuarnEngine::UI::Text>();
  EXPECT_EQ(num->text(), "+100");
}

}  // namespace
}  // namespace Game
