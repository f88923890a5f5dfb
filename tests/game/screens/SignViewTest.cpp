// Tests of the sign-in screen: day states for the archive's progress, the "DAY {0}" titles,
// rewards credited and saved at the claim (before the flight), ticket days, an owned ball day,
// and the final-day ball cycling through its awards.
#include <gtest/gtest.h>

#include "engine/assets/ScriptableObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/SignView.h"
#include "kits/sign/SignBuilders.h"
#include "kits/sign/SignKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

using TansyFrameWork::Sign::SignConfigDataBase;
using TansyFrameWork::Sign::SignData;
using TansyFrameWork::Sign::SignKit;
using TansyFrameWork::Sign::SignType;

// Feeds the sign kit a seven-day calendar, sets the archive's progress, opens the screen and
// claims, then checks what was granted. Progress must be set before the screen opens, because
// opening reads it and may advance it. Rewards are checked on an archive reloaded from the store,
// which separates what was really saved from what was merely changed in memory.
class SignViewTest : public Testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Six coin days, then a ticket day in place of day 6 for the ticket test, and the ball day.
    auto config = QuarnEngine::ScriptableObject::CreateInstance<SignConfigDataBase>();
    config->id = 0;
    config->maxDay = 7;
    for (int i = 0; i < 7; ++i) {
      SignData day;
      day._id = i;
      // Days are counted from zero: 0 to 4 give coins, 5 gives tickets and 6 gives the ball.
      if (i == 6) {
        day._name = "Ball";
        // For a ball award the number is the ball's id, not an amount, so this day alternates
        // between balls 7 and 11.
        day._awards = {{"Ball", 7}, {"Ball", 11}};
      } else if (i == 5) {
        day._name = "Ticket";
        day._awards = {{"ADTicket", 2}, {"RacesTicket", 30}};
      } else {
        day._name = "Coin";
        // The amount grows by 50 a day, so index 2 pays 100 + 50 * 2 = 200, the sum the coin test
        // expects.
        day._awards = {{"Coin", 100.0f + 50 * i}};
      }
      config->signDatas.push_back(day);
    }
    SignKit::BuildSign<TansyFrameWork::Sign::SequenceSignBuilder>(config);
  }

  // The index is the latest unlocked day, with -1 for none yet; the flag tells whether that day
  // has been claimed.
  void Progress(int index, bool claimed) {
    auto& archive = Archive::Default();
    archive.signUnLockIndex = index;
    archive.totalSignUnLock = claimed;
  }
  QuarnEngine::Ref<SignView> OpenSign() { return manager_->Open<SignView>(); }
  bool Shown(const QuarnEngine::Ref<QuarnEngine::UI::Button>& b) {
    return b->gameObject()->activeSelf();
  }
  // Archive as saved: reread from the settings store.
  Archive& Saved() {
    // Dropping the archive in memory makes the next access load it again, so a reward that was
    // credited but never saved would fail the checks.
    Archive::ResetDefault();
    return Archive::Default();
  }
};

TEST_F(SignViewTest, DayStatesFollowTheArchive) {
  struct Case {
    int index;
    bool claimed;
    std::vector<SignType> states;
  };
  // With day 1 unlocked, the flag alone moves that day from Current to Past; day 0 stays Past and
  // day 2 stays Future.
  const std::vector<Case> cases{
      {-1, true, {SignType::Future, SignType::Future, SignType::Future}},
      {1, false, {SignType::Past, SignType::Current, SignType::Future}},
      {1, true, {SignType::Past, SignType::Past, SignType::Future}},
  };
  for (const auto& c : cases) {
    Progress(c.index, c.claimed);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(SignView::DayState(i), c.states[static_cast<size_t>(i)])
          << "day " << i << " at " << c.index << (c.claimed ? " claimed" : "");
  }

  Progress(-1, true);
  auto view = OpenSign();
  EXPECT_TRUE(Shown(view->btnClose)) << "before the first advance only the close button shows";
  EXPECT_FALSE(Shown(view->btnClaim));
  // Child 2 is the third day, so its title shows the index plus one.
  auto title =
      view->signNormalRoot->GetChild(2)->Find("Title")->GetComponent<QuarnEngine::UI::Text>();
  EXPECT_EQ(title->text(), "DAY 3");
}

TEST_F(SignViewTest, ACoinDayIsCreditedAndSavedAtTheClaim) {
  Progress(2, false);
  Archive::Default().SetCoin(50);
  auto view = OpenSign();
  EXPECT_TRUE(Shown(view->btnClaim));
  view->OnClick_Claim();
  EXPECT_TRUE(view->IsShow()) << "the coins are still flying";
  auto& saved = Saved();
  EXPECT_EQ(saved.coin(), 50 + 200) << "credited and saved before the animation ends";
  EXPECT_TRUE(saved.totalSignUnLock);
  StepFrames(150);
  EXPECT_FALSE(view->IsShow()) << "the screen closes when the coins have arrived";
  // A second claim on the same day must leave the total at 250.
  view->OnClick_Claim();
  EXPECT_EQ(Archive::Default().coin(), 250) << "one claim per day";
}

TEST_F(SignViewTest, ATicketDayAddsAdAndRaceTickets) {
  Progress(5, false);
  // Both counts are taken before the claim, so the checks hold whatever tickets the archive starts
  // with.
  const int ad = Archive::Default().adTicket, races = Archive::Default().raceTicketCount;
  auto view = OpenSign();
  view->OnClick_Claim();
  auto& saved = Saved();
  EXPECT_EQ(saved.adTicket, ad + 2);
  EXPECT_EQ(saved.raceTicketCount, races + 30);
  StepFrames(150);
  EXPECT_FALSE(view->IsShow());
}

TEST_F(SignViewTest, TheBallDayCyclesItsAwardsAndAnOwnedBallOnlyCloses) {
  auto& archive = Archive::Default();
  // Index 1 is the last of the two ball awards, so moving on has to wrap to index 0, which is ball
  // 7.
  archive.signAwardBallSelectIndex = 1;
  Progress(7, true);  // the ball day was claimed and advanced past: a new cycle
  auto view = OpenSign();
  EXPECT_EQ(archive.signAwardBallSelectIndex, 0) << "wraps to the first award";
  EXPECT_EQ(archive.signAwardBallId, 7);
  EXPECT_EQ(archive.signUnLockIndex, 0);
  // Closing first lets the next opening start from the progress set below.
  manager_->Close<SignView>();

  // Ball 7 is the award now selected, so owning it makes the claim a duplicate.
  archive.ballLockArr = std::vector<int32_t>{0, 7};
  Progress(6, false);
  view = OpenSign();
  view->OnClick_Claim();
  // No frame is stepped after the claim, so the screen must close within the click itself, unlike
  // on coin and ticket days.
  EXPECT_FALSE(view->IsShow()) << "the ball day closes at once";
  EXPECT_EQ(Saved().ballLockArr->size(), 2u) << "an owned ball is not granted again";
}

}  // namespace
}  // namespace Game
