// Tests of the overlays: rising tips (ten labels, an eleventh reuses the oldest).
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/AddCoinView.h"
#include "game/screens/CoinTweenView.h"
#include "game/screens/TipsView.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

// Opens the tip, coin-burst and extra-coin screens and checks them by stepping frames by hand, so
// each expectation belongs to a known moment of an animation. Callbacks that bump local counters
// show how often a burst reports, and when. The popup test plays the ad service itself: it
// switches the video on or off and calls the stored success callback. Coins and tickets live in
// the shared default archive, so that test sets both before it opens the popup.
class OverlaysTest : public Testing::ScreenTest {};

TEST_F(OverlaysTest, TipsRiseForOneSecondAndTheEleventhReusesTheOldestLabel) {
  auto tips = Open<TipsView>();
  ASSERT_TRUE(tips);
  ASSERT_EQ(tips->txtTips.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    // Ten tips 0.05 s apart take 0.5 s, so the first is still rising when the last one starts.
    tips->PlayTextTip("+" + std::to_string(i));
    StepFrame(0.05f);
  }
  int shown = 0;
  // The label's parent is what gets switched on and moved, so visibility and position are read
  // there and not on the text.
  for (const auto& text : tips->txtTips)
    shown += text->transform()->parent()->gameObject()->activeSelf();
  EXPECT_EQ(shown, 10) << "ten tips within a second use all ten labels";

  tips->PlayTextTip("KEY FULL");
  EXPECT_EQ(tips->txtTips[0]->text(), "KEY FULL") << "the oldest label is reused";
  auto first =
      QuarnEngine::RefCast<QuarnEngine::RectTransform>(tips->txtTips[0]->transform()->parent());
  EXPECT_FLOAT_EQ(first->anchoredPosition().y, 0.0f) << "and starts from the middle again";
  // At 1/60 s a frame this adds 0.6 s: the second tip, started at 0.05 s, is then 1.05 s old,
  // while the restarted first label is only 0.6 s into its rise.
  StepFrames(36);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_FALSE(tips->txtTips[1]->transform()->parent()->gameObject()->activeSelf())
      << "the second tip has finished its second";
  StepFrames(40);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_NEAR(first->anchoredPosition().y, 500.0f, 0.01f);
}

TEST_F(OverlaysTest, ABurstReportsTheScatterOnceAndTheArrivalOnceThenCloses) {
  auto burst = Open<CoinTweenView>();
  ASSERT_EQ(burst->childCount, 12);
  int scattered = 0, arrived = 0;
  burst->CoinTweenStart(
      {0, 0}, {300, 800}, [&] { ++arrived; }, [&] { ++scattered; }, false);
  // The checkpoints fall at 20, 65 and 130 frames, about 0.33, 1.08 and 2.17 s after the start.
  StepFrames(20);
  EXPECT_EQ(scattered, 0) << "scatter moves take at least half a second";
  StepFrames(45);
  EXPECT_EQ(scattered, 1) << "after the twelfth scatter move";
  EXPECT_EQ(arrived, 0);
  StepFrames(65);
  EXPECT_EQ(scattered, 1);
  EXPECT_EQ(arrived, 1) << "after the twelfth arrival";
  EXPECT_FALSE(burst->IsShow()) << "the burst screen closes itself";
}

TEST_F(OverlaysTest, ABurstWithoutCoinsReportsAtOnceAndAnOlderBurstIsFinishedFirst) {
  auto burst = Open<CoinTweenView>();
  int first = 0, second = 0;
  burst->CoinTweenStart(
      {0, 0}, {0, 0}, [&] { ++first; }, nullptr, false);
  burst->CoinTweenStart(
      {0, 0}, {0, 0}, [&] { ++second; }, nullptr, false);
  // No frame is stepped between the two starts, so this report must come from inside the second
  // call.
  EXPECT_EQ(first, 1) << "the older burst reports when a new one takes the coins";
  StepFrames(130);
  EXPECT_EQ(second, 1);
  // Still one: the replaced burst must not report again when the coins arrive.
  EXPECT_EQ(first, 1);

  // No coins at all: both reports at once (the win screen used to wait forever).
  burst = Open<CoinTweenView>();
  // Runs from the last child down, because destroying one at once shifts the indexes of those
  // after it.
  for (int i = burst->coinRoot->childCount() - 1; i >= 0; --i)
    QuarnEngine::Object::DestroyImmediate(burst->coinRoot->GetChild(i)->gameObject());
  burst->childCount = 0;
  int done = 0, scattered = 0;
  burst->CoinTweenStart(
      {0, 0}, {0, 0}, [&] { ++done; }, [&] { ++scattered; }, false);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(scattered, 1);
  EXPECT_FALSE(burst->IsShow());
}

TEST_F(OverlaysTest, TheExtraCoinPopupGrantsItsLabelForAVideoOrATicket) {
  auto& archive = Archive::Default();
  archive.SetCoin(1000);
  archive.adTicket = 0;
  auto popup = Open<AddCoinView>();
  EXPECT_EQ(popup->txtGetNumber->text(), std::to_string(popup->addCoinNum));
  EXPECT_EQ(popup->addCoinNum, 500);

  popup->OnClick_VideoGet();  // no video, no ticket
  EXPECT_EQ(archive.coin(), 1000) << "nothing is granted without a video";
  EXPECT_TRUE(HasLog("NO AD") || manager_->Get<TipsView>());

  ads_->videoAvailable = true;
  popup->OnClick_VideoGet();
  // Stops here if no video was requested, since calling an empty callback would throw.
  ASSERT_TRUE(ads_->pendingSuccess);
  ads_->pendingSuccess();
  StepFrames(130);
  EXPECT_EQ(archive.coin(), 1500) << "the popup grants what it shows";
  EXPECT_EQ(popup->txtCoin->text(), "1500");

  ads_->videoAvailable = false;
  archive.adTicket = 1;
  // With the video off again the single ticket pays: 1500 + 500 = 2000.
  popup->OnClick_VideoGet();
  StepFrames(130);
  EXPECT_EQ(archive.coin(), 2000) << "an ad ticket pays in place of a video";
  EXPECT_EQ(archive.adTicket, 0);

  popup->OnClick_Close();
  EXPECT_FALSE(popup->IsShow()) << "close closes";
}

}  // namespace
}  // namespace Game
