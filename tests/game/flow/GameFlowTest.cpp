// The game scene controller's flows over the shipped levels: deaths and respawns, checkpoint
// pickups, wins and the chain shift, the reward screens, restarts and debug jumps, level skins,
// the progress and the pooled collision effect.
#include <cmath>

#include "engine/graphics/Material.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/flow/IBallController.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::Archive;
using Game::E;
using Game::GameManager;
using QuarnEngine::Ref;

// Listens to one event for as long as it lives. The handler is registered with this object's
// address, so a counter must not be copied or moved. `last` is empty both before the first event
// and after one sent without a value.
template <class T>
struct Counter {
  int count = 0;
  std::optional<T> last;
  void On(std::optional<T> v) {
    ++count;
    last = v;
  }
  Counter() { EventKit::On<T>({this, &Counter::On}); }
  ~Counter() { EventKit::Off<T>({this, &Counter::On}); }
};

class GameFlowTest : public FlowTest::Fixture {
 protected:
  // Brings the scene to a running game at `level`. The index is set before the build because the
  // chain is made from it, and the extra frame lets objects destroyed by the build go. The two
  // flags are set by hand because the start-up is switched off in this kit.
  void Start(int level) {
    Archive::Default().currentLevelIndex = level;
    gm = MakeManager();
    auto build = gm->CreateLevelRandom(false);
    Await(build);
    Frame();
    gm->isGameLoadCompleted = true;
    gm->isGameRunning = true;
  }
  int Saves() const { return saves_; }
  void CountSaves() {
    // A save writes the whole archive: count changes of the stored text.
    last_ = QuarnEngine::PlayerPrefs::GetString(Archive::_key);
  }
  // Compares with the text taken by the last CountSaves call, so call that first. A save that
  // writes the very same text is not noticed; a test needs some change in the archive to see one.
  bool SavedSince() const { return QuarnEngine::PlayerPrefs::GetString(Archive::_key) != last_; }
  bool Opened(const std::string& name) const {
    return std::find(opened.begin(), opened.end(), name) != opened.end();
  }

  Ref<GameManager> gm;
  int saves_ = 0;
  std::string last_;
};

// The archive is saved with zero lives before the snapshot, so a later difference could only come
// from the death itself. Events run their handlers inside Emit, which is why the checks follow
// without a frame.
TEST_F(GameFlowTest, ADeathWithNoLivesOpensTheFailedScreenAndSavesNothing) {
  Start(1);
  Archive::Default().lifeBallCount = 0;
  Archive::Default().Save();
  CountSaves();
  Counter<E::ChangeLifeBall> changes;
  Counter<E::HideRacesTicket> hides;
  EventKit::Emit<E::DecreaseLifeBall>(E::DecreaseLifeBall{0});
  EXPECT_TRUE(Opened("GameLoseView"));
  EXPECT_FALSE(gm->isGameRunning);
  EXPECT_FALSE(SavedSince());
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(hides.count, 0);
  // Ball and camera are back at the respawn point.
  EXPECT_NEAR(gm->playerBall->position().z, gm->BallRebornPosition.z, 1e-3);
}

// The counterpart with one life: it goes from 1 to 0, the archive is written and a single life
// change is announced, without the failed screen.
TEST_F(GameFlowTest, ADeathWithALifeLeftSpendsItAndSaves) {
  Start(1);
  Archive::Default().lifeBallCount = 1;
  CountSaves();
  Counter<E::ChangeLifeBall> changes;
  EventKit::Emit<E::DecreaseLifeBall>(E::DecreaseLifeBall{1});
  EXPECT_FALSE(Opened("GameLoseView"));
  EXPECT_EQ(Archive::Default().lifeBallCount, 0);
  EXPECT_TRUE(SavedSince());
  ASSERT_EQ(changes.count, 1);
  EXPECT_FALSE(changes.last->isMaxLife);
  // A death never leaves the ball frozen.
  EXPECT_FALSE(gm->playerBall->GetComponent<QuarnEngine::Rigidbody>()->isKinematic());
}

// Three deaths without a video leave the count at 0. With a video, the next three still offer
// nothing and the fourth sends the event, so the earlier three must not have been added.
TEST_F(GameFlowTest, TheSkipIsOfferedFromTheFourthCountedDeath) {
  Start(1);
  Archive::Default().lifeBallCount = 5;
  Counter<E::ShowGameSkip> skips;
  for (int i = 0; i < 3; ++i) EventKit::Emit<E::DecreaseLifeBall>(E::DecreaseLifeBall{5});
  EXPECT_EQ(gm->CurrentLevelDeathCount, 0) << "no video: deaths are not counted";
  ads->video = true;
  for (int i = 0; i < 3; ++i) EventKit::Emit<E::DecreaseLifeBall>(E::DecreaseLifeBall{5});
  EXPECT_EQ(skips.count, 0);
  EventKit::Emit<E::DecreaseLifeBall>(E::DecreaseLifeBall{5});
  EXPECT_EQ(skips.count, 1);
  // The skip moves the respawn point to the next checkpoint.
  ASSERT_TRUE(gm->IsNextRespawn());
  // Moving on takes the index to 0, and no further checkpoint is left in level 1. That makes 0 the
  // one valid index for the calls below: -1 is refused with result -2, 1 is refused with -1, and 0
  // is accepted with 1.
  gm->SetNextSpawn();
  EXPECT_EQ(gm->currentResetPointIndex, 0);
  EXPECT_FALSE(gm->IsNextRespawn());
  int result = 0;
  EXPECT_FALSE(gm->SetCurrentLevelBornPos(-1, result));
  EXPECT_EQ(result, -2);
  EXPECT_FALSE(gm->SetCurrentLevelBornPos(1, result));
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(gm->SetCurrentLevelBornPos(0, result));
  EXPECT_EQ(result, 1);
}

TEST_F(GameFlowTest, CheckpointPickupsAreLaidOutOnceAndRebuiltByGeneration) {
  Start(6);  // two checkpoints
  int lifeBalls = 0, tickets = 0;
  // The hooks are global and these lambdas hold references to local counters, so they are cleared
  // at the end of the test before the counters go out of scope.
  Game::PickupHooks::AddLifeBall() = [&](QuarnEngine::GameObject&, const auto&) { ++lifeBalls; };
  Game::PickupHooks::AddRacesTicket() = [&](QuarnEngine::GameObject&, const auto&) { ++tickets; };
  Archive::Default().lifeBallCount = 5;
  // Two layouts in a row: the second one owns the checkpoints, the first stops.
  EventKit::Emit<E::AddLevelCheckpoints>();
  EventKit::Emit<E::AddLevelCheckpoints>();
  Frames(30);
  auto reset = gm->currLevel->transform()->Find("ResetRoot");
  ASSERT_TRUE(reset);
  ASSERT_EQ(reset->childCount(), 2);
  for (int i = 0; i < reset->childCount(); ++i) {
    // Counts children whose name starts with "Obj_ResetObj". Two pickups under one checkpoint
    // would mean that both layouts had filled it.
    int pickups = 0;
    auto c = reset->GetChild(i);
    for (int k = 0; k < c->childCount(); ++k)
      pickups += c->GetChild(k)->name().rfind("Obj_ResetObj", 0) == 0;
    EXPECT_EQ(pickups, 1) << c->name();
  }
  EXPECT_EQ(tickets, 2) << "five lives: race tickets";
  EXPECT_EQ(lifeBalls, 0);
  // Laying out pickups must not move the respawn point: -1 means that no checkpoint has been
  // reached yet.
  EXPECT_EQ(gm->currentResetPointIndex, -1);
  Game::PickupHooks::AddLifeBall() = nullptr;
  Game::PickupHooks::AddRacesTicket() = nullptr;
}

// Both wins are sent before any frame, while the first is still being handled. The level goes from
// 1 to 2 and not to 3.
TEST_F(GameFlowTest, AWinShiftsTheChainAndASecondWinIsIgnored) {
  Start(1);
  // Kept to prove that the shift reuses the same object as the current level instead of building
  // level 2 again. Only level 3 is new.
  auto oldNext = gm->nextLevel;
  EventKit::Emit<E::GameWin>();
  EventKit::Emit<E::GameWin>();
  EXPECT_EQ(Archive::Default().currentLevelIndex, 2);
  StepUntil([&] { return gm->isGameLoadCompleted; });
  EXPECT_EQ(gm->currLevel, oldNext);
  ASSERT_TRUE(gm->nextLevel);
  EXPECT_EQ(gm->nextLevel->name().rfind("LevelCourse_003", 0), 0u);
  EXPECT_NEAR((gm->endObj->position() - gm->currEndPos).magnitude(), 0, 1e-3);
  // At 60 frames a second this is two seconds, enough for the move to end and the win screen to
  // open.
  Frames(120);  // the ball's 1.5 s move to the new start
  EXPECT_TRUE(Opened("GameWinView"));
  EXPECT_TRUE(std::find(closed.begin(), closed.end(), "GameView") != closed.end());
  EXPECT_FALSE(gm->playerBall->GetComponent<QuarnEngine::Rigidbody>()->isKinematic());
  EXPECT_EQ(Archive::Default().currentLevelIndex, 2);
}

// Leaving the game keeps what the player earned since the flow's last save: the level reached by
// a first win (which the win flow itself does not save) and coins picked up on the way.
struct LeavingCase {
  // `how` is compared as text in the test body, so a new way of leaving needs a branch there as
  // well as a row in the list.
  const char* how;
  Game::GameMode mode;
  bool saved;
};
// Test names show the case (the default print is the struct's bytes, pointers included).
void PrintTo(const LeavingCase& c, std::ostream* os) {
  *os << c.how << " in mode " << static_cast<int>(c.mode);
}

class LeavingTest : public GameFlowTest, public ::testing::WithParamInterface<LeavingCase> {};

// The save before the win stores level 1. The win then raises the level to 2 and 30 coins are
// added, so leaving has something new to write. The mode changes only after the win flow has
// loaded, which keeps that flow in the normal mode for every case.
TEST_P(LeavingTest, LeavingSavesInTheNormalModeOnly) {
  const auto c = GetParam();
  Start(1);
  Archive::Default().Save();
  EventKit::Emit<E::GameWin>();
  StepUntil([&] { return gm->isGameLoadCompleted; });
  Archive::Default().SetCoin(Archive::Default().coin() + 30);
  gm->GameMode = c.mode;
  CountSaves();
  const std::string how = c.how;
  if (how == "quit") gm->OnApplicationQuit();
  if (how == "pause") QuarnEngine::Engine::SetPause(true);
  if (how == "focus") QuarnEngine::Engine::SetFocus(false);
  EXPECT_EQ(SavedSince(), c.saved) << how;
  if (c.saved) {
    // Reads the stored text back into a separate object, so the check covers what was written and
    // not just what is in memory.
    auto stored = Archive::GetObject(QuarnEngine::PlayerPrefs::GetString(Archive::_key));
    EXPECT_EQ(stored->currentLevelIndex, 2);
    EXPECT_EQ(stored->coin(), Archive::Default().coin());
  }
  gm->GameMode = Game::GameMode::Normal;
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTest,
                         ::testing::Values(LeavingCase{"quit", Game::GameMode::Normal, true},
                                           LeavingCase{"pause", Game::GameMode::Normal, true},
                                           LeavingCase{"focus", Game::GameMode::Normal, true},
                                           LeavingCase{"quit", Game::GameMode::SnowGame, false},
                                           LeavingCase{"pause", Game::GameMode::CoinGame, false}));

struct RewardCase {
  int level;
  int keys;
  const char* screen;
};
void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << "level " << c.level << " with " << c.keys << " keys";
}

class RewardScreenTest : public GameFlowTest, public ::testing::WithParamInterface<RewardCase> {};

// The keys are set after the build and before the win. The 150 frames are 2.5 seconds, which
// covers the ball's 1.5 second move. The other two screens must stay closed, so exactly one of the
// three ends the win.
TEST_P(RewardScreenTest, TheWinEndsOnItsScreen) {
  const auto c = GetParam();
  Start(c.level);
  Archive::Default().key = c.keys;
  EventKit::Emit<E::GameWin>();
  Frames(150);
  EXPECT_TRUE(Opened(c.screen)) << c.screen;
  for (const char* other : {"GameWinView", "SpecialWinView", "create:OpenBoxView"})
    if (std::string(other) != c.screen) {
      EXPECT_FALSE(Opened(other)) << other;
    }
}

// Level 8 ends on the special screen with no keys. At level 9 the third key makes the difference:
// two keys give the plain win screen, three open the box.
INSTANTIATE_TEST_SUITE_P(Wins, RewardScreenTest,
                         ::testing::Values(RewardCase{8, 0, "SpecialWinView"},
                                           RewardCase{9, 2, "GameWinView"},
                                           RewardCase{9, 3, "create:OpenBoxView"}));

// A win with a value sets the level to that value instead of adding one. The last level is then
// 24, a bonus level whose template number is 24 / 4 = 6.
TEST_F(GameFlowTest, ADebugJumpRebuildsTheChainAtThatLevel) {
  Start(1);
  EventKit::Emit<E::GameWin>(E::GameWin{25});
  StepUntil([&] { return gm->isGameLoadCompleted; });
  EXPECT_EQ(Archive::Default().currentLevelIndex, 25);
  EXPECT_EQ(gm->currLevel->name(), "LevelNormal_025_Parent");
  EXPECT_EQ(gm->lastLevel->name(), "LevelBonus_006(Clone)");
}

TEST_F(GameFlowTest, ARestartRebuildsAndLaysOutLifeBallsAfterAFirstStart) {
  Start(3);
  Archive::Default().lifeBallCount = 5;
  gm->IsNormalStart = true;
  Counter<E::ChangeLifeBall> changes;
  Counter<E::HideGateFloor> gates;
  EventKit::Emit<E::GameRestart>();
  // The restart goes on over several frames, so the test waits for the gate floor event instead of
  // a fixed time. Both counters are created before the restart is sent, so no early event is
  // missed.
  StepUntil([&] { return gates.count > 0; });
  ASSERT_TRUE(gm->currLevel);
  EXPECT_EQ(gm->currLevel->name().rfind("LevelCourse_003", 0), 0u);
  ASSERT_GE(changes.count, 1);
  EXPECT_FALSE(changes.last->isMaxLife);
  EXPECT_TRUE(changes.last->isLevelChanged);
  EXPECT_TRUE(std::find(closed.begin(), closed.end(), "LoadingView") != closed.end());
}

// The variant is found by putting the wanted number into the original's name: "GroundSkin01
// (Instance)" with 4 gives "GroundSkin04", and "ground_skin01" gives "ground_Skin04". A name
// without a skin part gives null. "RoadSkin01" with 3 has a valid name but no material, so it
// gives null and logs the key.
TEST_F(GameFlowTest, SkinVariantsByName) {
  gm = MakeManager();
  auto add = [](const char* name) {
    auto m = QuarnEngine::Material::Create("Standard");
    m->SetName(name);
    Game::ResourcesManager::Instance()->AddMaterial(m);
    return m;
  };
  auto four = add("GroundSkin04");
  auto lower = add("ground_Skin04");
  auto origin = QuarnEngine::Material::Create("Standard");
  origin->SetName("GroundSkin01 (Instance)");
  EXPECT_EQ(GameManager::GetSkinMaterialFromAddressable(origin, 4), four);
  origin->SetName("ground_skin01");
  EXPECT_EQ(GameManager::GetSkinMaterialFromAddressable(origin, 4), lower);
  origin->SetName("Plain");
  EXPECT_FALSE(GameManager::GetSkinMaterialFromAddressable(origin, 4));
  origin->SetName("RoadSkin01");
  EXPECT_FALSE(GameManager::GetSkinMaterialFromAddressable(origin, 3));
  ExpectLog("关卡皮肤材质未找到，Key: SceneSkin/Skin03/RoadSkin03.mat");
  // Unknown theme ids get the first theme's fog.
  EXPECT_EQ(gm->FogColorOf(7), gm->skyBoxColors[0]);
  EXPECT_EQ(gm->FogColorOf(2), gm->skyBoxColors[2]);
}

TEST_F(GameFlowTest, ProgressFromStartToFinishAndAZeroDistance) {
  Start(1);
  Counter<E::UpdateGameProgress> progress;
  gm->playerBall->SetPosition(gm->StartPosition());
  gm->UpdateGameProgress();
  EXPECT_NEAR(progress.last->progress, 0, 1e-4);
  gm->playerBall->SetPosition(gm->EndPosition());
  gm->UpdateGameProgress();
  EXPECT_NEAR(progress.last->progress, 1, 1e-4);
  // With start and finish on one object the distance is zero, and a plain division could give NaN
  // or infinity. The progress sent must stay a finite number.
  gm->endObj = gm->startObj;
  gm->UpdateGameProgress();
  EXPECT_TRUE(std::isfinite(progress.last->progress));
}

TEST_F(GameFlowTest, CollisionEffectsGoBackToThePoolAfterPlaying) {
  Start(1);
  auto effect = gm->CreateParticle();
  Await(effect);
  gm->ballCollisionParticle = QuarnEngine::GameObject::Create("Spark");
  // Both effects start before any frame passes, so the first is still busy when the second is
  // wanted and the pool grows to two. After 120 frames they have finished, and the third call
  // takes one of them.
  gm->PlayBallCollisionPartical({0, 1, 0}, {1, 1, 1});
  gm->PlayBallCollisionPartical({0, 1, 1}, {1, 1, 1});
  EXPECT_EQ(gm->CollisionEffectCount(), 2u);
  Frames(120);
  gm->PlayBallCollisionPartical({0, 1, 2}, {2, 2, 2});
  EXPECT_EQ(gm->CollisionEffectCount(), 2u) << "an idle effect is reused";
}

}  // namespace
