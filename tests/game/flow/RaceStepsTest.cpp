// The race's per-frame steps on a small scene: live rank (ties favour the player, finished
// computer balls count ahead), the retry rule, progress on a track of no length, opponents.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::E;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;

// Sets up a short race along z, with the player at 50, the end at 100 and three computer balls,
// then calls the manager's per-frame methods by hand. Tests move the balls with Place, call
// UpdateRank and read the rank back from the manager and its text. The retry button is seen
// through its event, which OnRetry stores in shown. SetUp needs the base fixture first, and
// TearDown unsubscribes before the base is torn down.
class RaceStepsTest : public FlowTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    gm = MakeManager();
    gm->GameMode = Game::GameMode::Races;
    gm->RacesEndPositon = Vector3(0, 0, 100);
    gm->playerBall->SetPosition(Vector3(0, 0, 50));
    auto plate = CreateObject("Plate");
    gm->playerRaceRankLevelPos = plate->transform();
    text = CreateObject("RankCount", plate)->AddComponent<QuarnEngine::UI::Text>();
    gm->rankText = text;
    gm->alBalls.clear();
    for (int i = 0; i < 3; ++i) {
      // Without gravity a ball stays where Place put it while frames run. It must not be
      // kinematic, because UpdateRank takes a kinematic ball as finished and counts it ahead.
      auto body = CreateObject(std::to_string(i))->AddComponent<QuarnEngine::Rigidbody>();
      body->SetUseGravity(false);
      body->SetIsKinematic(false);
      gm->alBalls.emplace_back(body, std::make_shared<Game::AIInfo>());
    }
    // Assigned again whenever alBalls grows, as the retry test does after adding three balls.
    gm->aiInfos = gm->alBalls;
    retry = 0;
    shown = false;
    EventKit::On<E::ShowOrHideRetryBtnByGameView>({this, &RaceStepsTest::OnRetry});
  }
  void TearDown() override {
    // Needs the same object and method pair as the subscription; a handler left behind would point
    // at a destroyed fixture.
    EventKit::Off<E::ShowOrHideRetryBtnByGameView>({this, &RaceStepsTest::OnRetry});
    Fixture::TearDown();
  }
  // An event without a value counts as hidden.
  void OnRetry(std::optional<E::ShowOrHideRetryBtnByGameView> v) {
    ++retry;
    shown = v && v->isOn;
  }
  void Place(int i, float z) { gm->alBalls[i].first->SetPosition(Vector3(0, 0, z)); }

  Ref<Game::GameManager> gm;
  Ref<QuarnEngine::UI::Text> text;
  int retry = 0;
  bool shown = false;
};

// Rank is one plus the balls ahead: with the player at 50, the ball at 60 counts and the one level
// at 50 does not, giving 2.
TEST_F(RaceStepsTest, RankCountsBallsAheadAndTiesFavourThePlayer) {
  Place(0, 60);  // ahead
  Place(1, 50);  // tied
  Place(2, 10);  // behind
  gm->UpdateRank();
  EXPECT_EQ(gm->Rank, 2);
  EXPECT_EQ(text->text(), "2");
  gm->alBalls[2].first->SetIsKinematic(true);  // finished: ahead wherever it is
  gm->UpdateRank();
  EXPECT_EQ(gm->Rank, 3);
  gm->RacesCompleted = true;
  // Ball 1 now leads the player too, so a fresh count would give 4.
  Place(1, 99);
  gm->UpdateRank();
  EXPECT_EQ(gm->Rank, 3) << "the player's finish freezes the rank";
}

TEST_F(RaceStepsTest, RetryShowsOnlyAfterTheIntervalWithTickets) {
  // Six balls ahead make rank 7.
  for (int i = 3; i < 6; ++i) {
    auto body = CreateObject(std::to_string(i))->AddComponent<QuarnEngine::Rigidbody>();
    body->SetUseGravity(false);
    gm->alBalls.emplace_back(body, std::make_shared<Game::AIInfo>());
  }
  gm->aiInfos = gm->alBalls;
  for (int i = 0; i < 6; ++i) Place(i, 90);
  // retryIntervalTimer is the limit and retryIntervalTime the time gathered towards it; the five
  // frames below are enough to pass 0.05.
  gm->retryIntervalTimer = 0.05f;
  Game::Archive::Default().raceTicketCount = 10;
  gm->UpdateRank();
  EXPECT_EQ(gm->Rank, 7);
  EXPECT_FALSE(shown);
  for (int i = 0; i < 5; ++i) {
    StepFrame();
    gm->UpdateRank();
  }
  EXPECT_TRUE(shown) << "after the interval the retry button shows";
  // Ten tickets are enough for the button and nine are not.
  Game::Archive::Default().raceTicketCount = 9;
  gm->UpdateRank();
  EXPECT_FALSE(shown);
  EXPECT_GT(gm->retryIntervalTime, 0.0f) << "too few tickets keep the accumulated time";
  // All six balls drop behind the player, which makes the rank 1.
  for (int i = 0; i < 6; ++i) Place(i, 10);
  gm->UpdateRank();
  EXPECT_EQ(gm->retryIntervalTime, 0.0f) << "a good rank resets it";
}

TEST_F(RaceStepsTest, ProgressOnATrackOfNoLengthIsZero) {
  auto start = CreateObject("Start");
  start->transform()->SetPosition(gm->RacesEndPositon);
  gm->startObj = start->transform();
  std::optional<E::UpdateRacesProgress> last;
  // Kept in a variable so that the same handler can be removed; it refers to the local last and
  // must not outlive the test.
  auto handler = System::Action<std::optional<E::UpdateRacesProgress>>(
      [&last](std::optional<E::UpdateRacesProgress> v) { last = v; });
  EventKit::On<E::UpdateRacesProgress>(handler);
  gm->UpdateRacesProgress();
  EventKit::Off<E::UpdateRacesProgress>(handler);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->progress, 0.0f);
  // The event carries eight entries although this scene has only three computer balls.
  EXPECT_EQ(last->aiProgress.size(), 8u);
  for (float p : last->aiProgress) EXPECT_EQ(p, 0.0f);
}

TEST_F(RaceStepsTest, OpponentsLookupsAndGroups) {
  gm->OnEvent_UpdateAIIds(E::RacesUpdateAIIds{});
  // Eight computer ids and the player's one share the numbers 0 to 8.
  EXPECT_EQ(gm->AIBallIds().size(), 8u);
  EXPECT_TRUE(gm->RacesPlayerID >= 0 && gm->RacesPlayerID <= 8);
  EXPECT_EQ(gm->GetAIInfo(gm->alBalls[1].first), gm->alBalls[1].second);
  // The player's body is not among the computer balls, so the lookup gives null.
  EXPECT_EQ(gm->GetAIInfo(gm->playerBall->GetComponent<QuarnEngine::Rigidbody>()), nullptr);
  gm->CurrentBigRank = -1;
  EXPECT_EQ(gm->GetRankByAiConfig(), 9);
  gm->CurrentBigRank = 801;
  EXPECT_EQ(gm->GetRankByAiConfig(), 8);
}

}  // namespace
