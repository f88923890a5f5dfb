// Tests of the ball browser: browsing by table row with wrap-around, buying at the exact price
// and one coin short, the red-dotted ball opened first, and the selected ball restored on close.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/ReddotKit.h"
#include "game/data/Tables.h"
#include "game/flow/GameEvents.h"
#include "game/screens/BallSkinView.h"
#include "kits/event/EventKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

using Brace::Event::EventKit;

// Drives the ball browser through its click handlers and checks three things: the ball shown, the
// archive, and the SwitchBall events it sends. Set-up subscribes a recorder and leaves ball 0 as
// the only owned and selected one, so each test starts from the same state. Tear-down removes the
// subscription and the red dots, which would otherwise outlive the test.
class BallSkinViewTest : public Testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The handler is kept as a member because tear-down must pass the same one to Off, and it
    // captures this, so it must not outlast the fixture.
    handler_ = Brace::Event::EventHandler<E::SwitchBall>([this](std::optional<E::SwitchBall> v) {
      if (v) switched_.push_back(v->ballIndex);
    });
    EventKit::On<E::SwitchBall>(handler_);
    auto& archive = Archive::Default();
    archive.selectedBallId = 0;
    archive.ballLockArr = std::vector<int32_t>{0};
  }
  void TearDown() override {
    EventKit::Off<E::SwitchBall>(handler_);
    TansyFrameWork::ReddotKit::Clear();
    ScreenTest::TearDown();
  }

  Brace::Event::EventHandler<E::SwitchBall> handler_;
  std::vector<int> switched_;
};

TEST_F(BallSkinViewTest, BrowsingWrapsOverTheTableRows) {
  auto view = Open<BallSkinView>();
  ASSERT_TRUE(view);
  const auto& rows = TableManager::Instance().TbBall().DataList();
  view->OnClick_Previous();
  EXPECT_EQ(view->BallId(), rows.back()->Id) << "back from the first row goes to the last";
  view->OnClick_Next();
  EXPECT_EQ(view->BallId(), rows.front()->Id) << "forward from the last goes to the first";
  view->OnClick_Next();
  EXPECT_EQ(view->BallId(), rows[1]->Id);
  // Exactly three entries: each click sends one event, and opening on the selected ball sends
  // none.
  EXPECT_EQ(switched_, (std::vector<int>{rows.back()->Id, rows.front()->Id, rows[1]->Id}));

  switched_.clear();
  manager_->Close<BallSkinView>();
  EXPECT_EQ(switched_, (std::vector<int>{0})) << "closing shows the selected ball again";
}

TEST_F(BallSkinViewTest, BuyingNeedsTheFullPriceAndDoesNotSelect) {
  const auto& balls = TableManager::Instance().TbBall();
  int priced = -1;
  // The row is picked from the table instead of by a fixed id, so the test survives changes to
  // prices or order.
  for (const auto& row : balls.DataList())
    if (row->UnlockType == 0 && row->UnlockPrice > 0) {
      priced = row->Id;
      break;
    }
  ASSERT_GE(priced, 0);
  const int price = balls.Get(priced).UnlockPrice;
  auto& archive = Archive::Default();
  archive.SetCoin(price - 1);
  // Browsing wraps, so clicking forward reaches the priced row wherever the view opens.
  auto view = Open<BallSkinView>();
  while (view->BallId() != priced) view->OnClick_Next();
  view->OnClick_CoinGet();
  EXPECT_EQ(archive.coin(), price - 1) << "one coin short buys nothing";
  ExpectLog("提示金币不足");

  archive.SetCoin(price);
  view->OnClick_CoinGet();
  EXPECT_EQ(archive.coin(), 0);
  EXPECT_EQ(archive.ballLockArr->back(), priced);
  EXPECT_EQ(archive.selectedBallId, 0) << "buying does not select";
  // Once the ball is owned, the select button takes the place of the buy button.
  EXPECT_TRUE(view->btnSelect->gameObject()->activeSelf());
  EXPECT_FALSE(view->btnCoinGet->gameObject()->activeSelf());
}

// With dots on 7 and 9, the first opening shows 7 and clears only that dot; 9 stays active and in
// the archive's saved paths, so the second opening shows it.
TEST_F(BallSkinViewTest, OpeningJumpsToTheFirstRedDottedBallAndClearsIt) {
  TansyFrameWork::ReddotKit::AddReddotPath("BtnSkin", "7");
  TansyFrameWork::ReddotKit::AddReddotPath("BtnSkin", "9");
  auto view = Open<BallSkinView>();
  EXPECT_EQ(view->BallId(), 7);
  EXPECT_FALSE(TansyFrameWork::ReddotKit::IsReddotActive("BtnSkin", "7"));
  EXPECT_TRUE(TansyFrameWork::ReddotKit::IsReddotActive("BtnSkin", "9"));
  EXPECT_NE(Archive::Default().reddotPersistenPath->find("9"), std::string::npos);
  manager_->Close<BallSkinView>();
  EXPECT_EQ(Open<BallSkinView>()->BallId(), 9) << "the next opening handles the next";
}

}  // namespace
}  // namespace Game
