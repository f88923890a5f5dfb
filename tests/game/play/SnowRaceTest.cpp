// The snowball race in the game scene, headless: entered by its event from a fresh start-up,
// three computer snowballs on the course with their names, colours and balls, won by the player
// (podium, coin award credited and saved, the player's ball given back), left from the pause
// screen before the goal (nothing credited, a multi-part ball swapped and restored), and lost to
// the computer balls, which gather snow, build their bridges and reach the goal on their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderRegistration.h"
#include "engine/testing/EngineFixture.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/SkyboxManager.h"
#include "game/data/Tables.h"
#include "game/flow/FlowRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/RandomLevels.h"
#include "game/flow/SnowHooks.h"
#include "game/play/PlayRegistry.h"
#include "game/play/SnowAIBallController.h"
#include "game/play/SnowBallController.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::Archive;
using Game::E;
using QuarnEngine::Ref;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// The snow HUD's coin counter and the coin burst, as the screens do it: the burst lands at once.
class Screens final : public QuarnEngine::MonoBehaviour,
                      public Game::ISnowHud,
                      public Game::ICoinBurst {
 public:
  Vector3 RootCoinLocalPosition() const override { return Vector3(-300, 800, 0); }
  void CoinTweenStart(Vector2, Vector2 endPos, System::Action<> onCompleted, System::Action<>,
                      bool mask) override {
    bursts.push_back(endPos);
    masked = mask;
    if (onCompleted) onCompleted();
  }
  std::vector<Vector2> bursts;
  bool masked = false;
};

// Podium places taken, with whether the ball was the player's.
struct Winners {
  std::vector<bool> player;
  void On(std::optional<E::SnowWinnerBall> v) {
    if (v) player.push_back(static_cast<bool>(v->callBack));
  }
  Winners() { EventKit::On<E::SnowWinnerBall>({this, &Winners::On}); }
  ~Winners() { EventKit::Off<E::SnowWinnerBall>({this, &Winners::On}); }
};

class SnowRaceTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QuarnEngine::Assets::Initialize(ContentRoot());
    Game::TableManager::Reset();
    Game::RandomLevels::ResetPools();
    Game::Archive::ResetDefault();
    Game::ResourcesManager::Instance()->Dispose();
    Game::SkyboxManager::Instance()->Dispose();
    EventKit::Clear();
    QuarnEngine::Render::RegisterFileTypes();
    Game::RegisterFlowComponents();
    Game::RegisterPlayComponents();
    Game::SDKTool::SetImplForTesting(std::make_shared<FlowTest::FakeAds>());
    screens_ = CreateObject("Screens")->AddComponent<Screens>();
    QuarnEngine::Object::DontDestroyOnLoad(screens_->gameObject());
    Game::GameViews::Backend views;
    views.open = [this](std::string_view name) {
      opened.emplace_back(name);
      return Get(name);
    };
    views.openCreate = views.open;
    views.get = [this](std::string_view name) { return Get(name); };
    views.close = [](std::string_view) {};
    views.closeAll = [] {};
    Game::GameViews::SetBackend(views);
    auto& archive = Archive::Default();
    archive.currentLevelIndex = 1;
    archive.isFirstEnterGame = false;
    archive.SetCoin(50);
    archive.Save();
  }
  void TearDown() override {
    Game::GameViews::ResetBackend();
    Game::SDKTool::SetImplForTesting(nullptr);
    Game::ResourcesManager::Instance()->Dispose();
    Game::SkyboxManager::Instance()->Dispose();
    Archive::ResetDefault();
    EngineTest::TearDown();
  }
  // The content folder the test runs on (the shipped one unless a test replaces it).
  virtual std::string ContentRoot() { return std::string(QUARN_SOURCE_DIR) + "/content"; }
  Game::GameViews::ViewRef Get(std::string_view name) {
    if (name == "SnowGameView" || name == "CoinTweenView")
      return QuarnEngine::RefCast<QuarnEngine::Component>(screens_);
    return {};
  }
  void Frame() {
    QuarnEngine::Addressables::WaitForPendingReads();
    StepFrame(0.02f);
  }
  bool RunUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Frame();
    return done();
  }
  // Loads "Game" and runs the start-up.
  Ref<Game::GameManager> StartUp() {
    auto load = QuarnEngine::Addressables::LoadSceneAsync("Game");
    EXPECT_TRUE(RunUntil([&] { return load.IsDone(); }, 300));
    EXPECT_TRUE(RunUntil(
        [] {
          auto gm = Game::GameManager::Instance();
          return gm && gm->isGameLoadCompleted;
        },
        3000));
    return Game::GameManager::Instance();
  }
  // Loads "Game", runs the start-up and enters the snow race.
  Ref<Game::GameManager> EnterRace() {
    auto gm = StartUp();
    gm->CurrentSnowAwardCoin = 300;  // left from an earlier race: must not pay this one
    EventKit::Emit<E::SnowGameEnter>();
    EXPECT_TRUE(RunUntil([&] { return gm->isGameRunning; }, 600)) << "the race did not start";
    return gm;
  }
  Game::SnowBallController* Player(const Ref<Game::GameManager>& gm) {
    return dynamic_cast<Game::SnowBallController*>(gm->PlayerController());
  }
  std::vector<Game::SnowAIBallController*> Computers(const Ref<Game::GameManager>& gm) {
    std::vector<Game::SnowAIBallController*> out;
    for (auto& [body, info] : gm->snowAIBalls)
      if (auto c = body->GetComponent<Game::SnowAIBallController>()) out.push_back(c.Get());
    return out;
  }
  Vector3 Goal(const Ref<Game::GameManager>& gm) {
    auto goal = gm->startObj->Find("Map/EndGoal/SnowEnd");
    EXPECT_TRUE(goal);
    return goal ? goal->position() : Vector3();
  }

  Ref<Screens> screens_;
  std::vector<std::string> opened;
  Game::Testing::WorkerReads workerReads_;
};

TEST_F(SnowRaceTest, WonFirstPaysFourHundredSavedAndGivesTheBallBack) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm);
  EXPECT_EQ(gm->GameMode, Game::GameMode::SnowGame);
  EXPECT_EQ(gm->CurrentSnowAwardCoin, 0);
  auto* player = Player(gm);
  ASSERT_NE(player, nullptr) << "the player ball has no snowball controller";
  ASSERT_TRUE(player->snowBall);
  EXPECT_EQ(player->snowBall->transform()->parent(), gm->ballSkin->transform());
  EXPECT_EQ(gm->snowGameWinnerPosQueue.size(), 4u);
  const Vector3 start = gm->startObj->Find("Map/StartPos/2")->position();
  EXPECT_LT((gm->BallRebornPosition - (start + Vector3(0, 0.5f, 0))).magnitude(), 1e-4f);

  // Three computer snowballs, each on its start with its colour, a ball that is no figure and
  // its coloured roads.
  auto computers = Computers(gm);
  ASSERT_EQ(computers.size(), 3u);
  const int starts[3] = {1, 3, 4};
  for (int i = 0; i < 3; ++i) {
    auto* ai = computers[static_cast<size_t>(i)];
    ASSERT_TRUE(ai->info);
    EXPECT_EQ(ai->info->aiId, i);
    EXPECT_FALSE(ai->info->name.empty());
    EXPECT_EQ(ai->info->color, Game::GameManager::GetSnowAIUIColor(starts[i]));
    EXPECT_NE(Game::TableManager::Instance().TbBall().Get(ai->info->ballId).SkinExpression, 2);
    const Vector3 p = gm->startObj->Find("Map/StartPos/" + std::to_string(starts[i]))->position();
    EXPECT_LT((ai->info->born - (p + Vector3(0, 0.5f, 0))).magnitude(), 1e-4f);
    EXPECT_EQ(ai->roadAiRoot.size(), 3u);
    ASSERT_TRUE(ai->snowBall);
  }
  EXPECT_EQ(gm->GetSnowAIUIColor(2), QuarnEngine::Color(0, 0, 0, 0));
  EXPECT_EQ(gm->GetSnowAIUIColor(0), QuarnEngine::Color(0, 0, 0, 0));

  // A few seconds of racing: the computer balls leave their starts.
  std::vector<float> farthest(computers.size(), 0.0f);
  for (int i = 0; i < 150; ++i) {
    Frame();
    for (size_t k = 0; k < computers.size(); ++k)
      farthest[k] =
          std::max(farthest[k],
                   (computers[k]->Rigidbody()->position() - computers[k]->info->born).magnitude());
  }
  for (float d : farthest) EXPECT_GT(d, 2.0f);

  // The player reaches the goal first.
  Winners winners;
  auto body = player->Rigidbody();
  const Vector3 goal = Goal(gm);
  body->SetPosition(Vector3(goal.x - 3, 0.5f, goal.z - 1.5f));
  body->SetVelocity(Vector3(0, 0, 3));
  ASSERT_TRUE(RunUntil([&] { return gm->SnowCompleted; }, 100)) << "the goal was not reached";
  ASSERT_EQ(winners.player.size(), 1u);
  EXPECT_TRUE(winners.player[0]);
  EXPECT_EQ(gm->CurrentSnowAwardCoin, 400);
  const int coins = Archive::Default().coin();
  // The podium move (1 s), the success step (2 s), the coins, the exit.
  ASSERT_TRUE(RunUntil([&] { return gm->GameMode == Game::GameMode::Normal; }, 60 * 5))
      << "the race was not left after the coin flight";
  ASSERT_EQ(screens_->bursts.size(), 1u);
  EXPECT_EQ(screens_->bursts[0], Vector2(-300, 800));
  EXPECT_TRUE(screens_->masked);
  EXPECT_EQ(Archive::Default().coin(), coins + 400);
  EXPECT_NE(std::find(opened.begin(), opened.end(), "MainView"), opened.end());
  Frame();
  EXPECT_EQ(Player(gm), nullptr);
  ASSERT_NE(gm->PlayerController(), nullptr);
  for (auto& [rb, info] : gm->snowAIBalls) {
    EXPECT_FALSE(rb->GetComponent<Game::SnowAIBallController>());
    EXPECT_FALSE(rb->gameObject()->activeSelf());
  }
  EXPECT_EQ(gm->snowGameRoot->childCount(), 0);
  for (int i = 0; i < gm->ballSkin->transform()->childCount(); ++i)
    EXPECT_FALSE(gm->ballSkin->transform()->GetChild(i)->name().starts_with("SnowBall"));
  const int saved = Archive::Default().coin();
  Archive::ResetDefault();
  EXPECT_EQ(Archive::Default().coin(), saved) << "the award was not saved";
}

TEST_F(SnowRaceTest, LeavingBeforeTheGoalPaysNothingAndRestoresAFigureBall) {
  const auto& balls = Game::TableManager::Instance().TbBall();
  constexpr int32_t kFigure = 12;  // a multi-part figure
  ASSERT_EQ(balls.Get(kFigure).SkinExpression, 2);
  Archive::Default().selectedBallId = kFigure;
  Archive::Default().Save();
  auto gm = EnterRace();
  ASSERT_TRUE(gm);
  // The race is played with ball 7 in the template "Ball_012", a plain rolling ball.
  EXPECT_EQ(Archive::Default().selectedBallId, 7);
  EXPECT_EQ(balls.Get(7).AssetName, "Ball_012");
  EXPECT_NE(balls.Get(7).SkinExpression, 2);
  ASSERT_TRUE(gm->ballSkin);
  EXPECT_EQ(gm->ballSkin->name().rfind("Ball_012", 0), 0u) << gm->ballSkin->name();
  EXPECT_EQ(gm->CurrentEnterSnowBallId, kFigure);
  for (int i = 0; i < 50; ++i) Frame();
  const int coins = Archive::Default().coin();
  EventKit::Emit<E::SnowGameExit>();  // the pause screen's exit
  EXPECT_EQ(Archive::Default().coin(), coins);
  EXPECT_EQ(Archive::Default().selectedBallId, kFigure);
  ASSERT_TRUE(gm->ballSkin);
  EXPECT_EQ(gm->ballSkin->name().rfind(balls.Get(kFigure).AssetName, 0), 0u)
      << gm->ballSkin->name();
  EXPECT_EQ(gm->GameMode, Game::GameMode::Normal);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Player(gm), nullptr);
}

TEST_F(SnowRaceTest, ComputerBallsGatherBuildTheirBridgesAndFinish) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm);
  Winners winners;
  auto computers = Computers(gm);
  ASSERT_EQ(computers.size(), 3u);
  // The player stays at the start; the computer balls race for two minutes of game time.
  RunUntil([&] { return winners.player.size() == 3; }, 50 * 120);
  // Every computer ball crossed the three gaps on bridges of its own snow.
  for (auto* ai : computers) EXPECT_EQ(ai->level, 4) << ai->info->name;
  int built = 0;
  for (auto& road : computers[0]->roadAiRoot)
    for (auto& piece : road->GetComponentsInChildren<QuarnEngine::BoxCollider>(true))
      if (piece->CompareTag("DynamicAIPath") && !piece->isTrigger()) ++built;
  EXPECT_GT(built, 0);
  EXPECT_GE(winners.player.size(), 1u) << "no computer ball reached the goal";
  for (bool isPlayer : winners.player) EXPECT_FALSE(isPlayer);
  EXPECT_EQ(gm->CurrentSnowAwardCoin, 0);
}

// The shipped content without the snow course (a copy of every other file, in a folder of the
// test's own).
class SnowRaceWithoutCourseTest : public SnowRaceTest {
 protected:
  std::string ContentRoot() override {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / ("snow-no-course-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    const fs::path shipped = fs::path(QUARN_SOURCE_DIR) / "content";
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
      const fs::path target = root_ / fs::relative(entry.path(), shipped);
      if (entry.is_directory()) {
        fs::create_directories(target);
      } else if (entry.path().filename() != "Level 1.prefab.json") {
        fs::create_directories(target.parent_path());
        fs::copy_file(entry.path(), target);
      }
    }
    return root_.string();
  }
  void TearDown() override {
    SnowRaceTest::TearDown();
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(SnowRaceWithoutCourseTest, AFailedCourseLeavesTheRaceWithATip) {
  auto gm = StartUp();
  ASSERT_TRUE(gm);
  const int coins = Archive::Default().coin();
  gm->CurrentSnowAwardCoin = 300;
  EventKit::Emit<E::SnowGameEnter>();
  ASSERT_TRUE(RunUntil(
      [&] { return std::find(opened.begin(), opened.end(), "TipsView") != opened.end(); }, 300))
      << "no tip after the failed course";
  EXPECT_EQ(gm->GameMode, Game::GameMode::Normal);
  EXPECT_FALSE(gm->isGameRunning);
  EXPECT_NE(std::find(opened.begin(), opened.end(), "MainView"), opened.end());
  EXPECT_EQ(Archive::Default().coin(), coins);
  Frame();
  EXPECT_EQ(Player(gm), nullptr);
  ASSERT_NE(gm->PlayerController(), nullptr);
  for (auto& [rb, info] : gm->snowAIBalls) EXPECT_FALSE(rb->gameObject()->activeSelf());
}

}  // namespace
