// The game scene from boot to a won level, headless: the scene "Game" is loaded, its controller
// runs the start-up, then a scripted finger steers the player ball through level 1: it collects
// coins, the key and the checkpoint, falls off and respawns at the checkpoint, reaches the next
// level's gate and wins; the chain moves on and the archive holds what was collected.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/Archive.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "kits/event/EventKit.h"
#include "tests/game/play/SceneTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::Archive;
using Game::E;
using QuarnEngine::Ref;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// A finger held down that strokes toward the steering target every frame (camera along +z).
class SteeringFinger final : public QuarnEngine::InputSource {
 public:
  std::function<Vector2()> direction;
  void Poll(QuarnEngine::InputSnapshot& state) override {
    Vector2 d = direction ? direction() : Vector2(0, 1);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    d = length > 1e-4f ? Vector2(d.x / length, d.y / length) : Vector2(0, 1);
    pointer_ = Vector2(pointer_.x + d.x * 50, pointer_.y + d.y * 50);
    state.mousePosition = pointer_;
    state.mouseButtons[0] = true;
    state.touches = {QuarnEngine::RawTouch{0, pointer_}};
  }

 private:
  Vector2 pointer_{400, 300};
};

// The level HUD's part of a death, as the level screen does it.
class Hud final : public QuarnEngine::MonoBehaviour, public Game::IGameHud {
 public:
  int deaths = 0;
  void DecreaseLifeBall(const std::optional<E::DecreaseLifeBall>& value) override {
    if (!value || value->lifeBallCount <= 0) return;
    ++deaths;
    auto gm = Game::GameManager::Instance();
    gm->ResetBallPos();
    gm->ResetCameraPos();
    gm->PlayRespawnBallAnim(nullptr);
  }
};

// The lives the archive holds when a death's pickup rebuild starts (right after its save).
struct LivesAtDeath {
  std::vector<int> lives;
  void On(std::optional<E::ChangeLifeBall> v) {
    if (v && !v->isLevelChanged && v->currentTriggerInstanceId == 0)
      lives.push_back(Archive::Default().lifeBallCount);
  }
  LivesAtDeath() { EventKit::On<E::ChangeLifeBall>({this, &LivesAtDeath::On}); }
  ~LivesAtDeath() { EventKit::Off<E::ChangeLifeBall>({this, &LivesAtDeath::On}); }
};

class GameSceneTest : public Game::Testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    hud_ = CreateObject("Hud")->AddComponent<Hud>();
    QuarnEngine::Object::DontDestroyOnLoad(hud_->gameObject());
    viewFor = [this](std::string_view name) {
      return name == "GameView" ? QuarnEngine::RefCast<QuarnEngine::Component>(hud_)
                                : Game::GameViews::ViewRef();
    };
    Archive::Default().lifeBallCount = 3;
    SaveAtLevel(1);
  }

  Ref<Hud> hud_;
};

TEST_F(GameSceneTest, BootToAWonLevel) {
  auto gm = LoadGameScene();
  ASSERT_TRUE(gm) << "the start-up did not finish";
  EXPECT_TRUE(Opened("MainView"));
  ASSERT_TRUE(gm->currLevel && gm->nextLevel && gm->ballSkin);
  auto body = gm->playerBall->GetComponent<QuarnEngine::Rigidbody>();
  ASSERT_TRUE(body);

  // The home screen starts the level; the level HUD sets play running.
  EventKit::Emit<E::HideGateFloor>();
  EventKit::Emit<E::AddLevelCheckpoints>();
  EventKit::Emit<E::BallViewControllerTick>(E::BallViewControllerTick{true});
  gm->IsNormalStart = true;
  gm->isGameRunning = true;
  for (int i = 0; i < 10; ++i) Frame();

  auto& archive = Archive::Default();
  const int coins = archive.coin(), keys = archive.key;
  auto checkpoints = gm->currLevel->transform()->Find("ResetRoot");
  ASSERT_TRUE(checkpoints && checkpoints->childCount() > 0);
  const Vector3 checkpoint = checkpoints->GetChild(0)->position();
  const Vector3 finish = gm->EndPosition();

  auto finger = std::make_shared<SteeringFinger>();
  finger->direction = [&] {
    const Vector3 p = body->position();
    return Vector2(finish.x - p.x, 6.0f);
  };
  QuarnEngine::Input::SetSource(finger);

  // Roll to the checkpoint and a little past it.
  ASSERT_TRUE(RunUntil([&] { return body->position().z > checkpoint.z + 3; }, 60 * 40))
      << "the ball did not reach the checkpoint: z " << body->position().z;
  EXPECT_EQ(gm->currentResetPointIndex, 0) << "the checkpoint was not taken";
  EXPECT_GT(archive.coin(), coins) << "no coin collected";

  // Off the road: the fall ends in a death and a respawn at the checkpoint.
  LivesAtDeath atDeath;
  const int livesBefore = archive.lifeBallCount;  // the checkpoint's life ball counted
  body->SetVelocity({0, 0, 0});
  body->SetPosition(body->position() + Vector3(25, 0, 0));
  ASSERT_TRUE(RunUntil([&] { return hud_->deaths == 1 && gm->isGameRunning; }, 60 * 10))
      << "no death and respawn";
  ASSERT_EQ(atDeath.lives.size(), 1u);
  EXPECT_EQ(atDeath.lives[0], livesBefore - 1) << "the death costs one life";
  EXPECT_GE(livesBefore, 4) << "the checkpoint's life ball was taken";
  EXPECT_LT((body->position() - gm->BallRebornPosition).magnitude(), 1.5f);
  EXPECT_LT(std::fabs(gm->BallRebornPosition.z - checkpoint.z), 1.0f);
  EXPECT_FALSE(body->isKinematic());

  // On to the next level's gate: the win.
  ASSERT_TRUE(RunUntil([&] { return archive.currentLevelIndex == 2; }, 60 * 40))
      << "no win: ball at z " << body->position().z << " of " << finish.z;
  EXPECT_GT(archive.key, keys) << "the key was not collected";
  ASSERT_TRUE(RunUntil([&] { return gm->isGameLoadCompleted; }, 600));
  EXPECT_EQ(gm->currLevel->name().rfind("LevelCourse_002", 0), 0u);
  EXPECT_EQ(gm->nextLevel->name().rfind("LevelCourse_003", 0), 0u);
  ASSERT_TRUE(RunUntil([&] { return Opened("GameWinView"); }, 300));
  // The win saved what was collected.
  // (The respawn rebuilt the checkpoint's life ball, which the respawned ball took again.)
  const int savedCoins = archive.coin(), savedKeys = archive.key, lives = archive.lifeBallCount;
  Archive::ResetDefault();
  EXPECT_EQ(Archive::Default().coin(), savedCoins);
  EXPECT_EQ(Archive::Default().key, savedKeys);
  EXPECT_EQ(Archive::Default().lifeBallCount, lives);
}

}  // namespace
