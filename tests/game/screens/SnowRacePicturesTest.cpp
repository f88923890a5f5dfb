// The snowball race drawn offscreen in the game scene with its real screens: entered from a fresh
// start-up, the start (HUD, the four balls with their snowballs, the course), a few seconds of
// racing with a finger pushing the player's ball, and the coin flight after the goal. The
// pictures go to "pictures/snow/*.png" in the build folder, to be looked at; each must show the
// course and the HUD, not a blank frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "game/data/Archive.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/screens/ScreensRegistration.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/play/SceneTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::E;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// A finger held down that strokes forward every frame.
class ForwardFinger final : public QuarnEngine::InputSource {
 public:
  void Poll(QuarnEngine::InputSnapshot& state) override {
    pointer_ = Vector2(pointer_.x + drift, pointer_.y + 40);
    state.mousePosition = pointer_;
    state.mouseButtons[0] = true;
    state.touches = {QuarnEngine::RawTouch{0, pointer_}};
  }
  float drift = 0;

 private:
  Vector2 pointer_{270, 300};
};

class SnowRacePicturesTest : public Game::Testing::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    Game::Screens::RegisterFileTypes();
    Game::Screens::UseViewManagerForGameViews();
    std::string error;
    window_ = PictureKit::OpenOffscreen(error);
    if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
    SaveAtLevel(5);
  }
  void TearDown() override {
    if (window_) QuarnEngine::RenderSystem::Detach();
    window_.reset();
    GameContentTest::TearDown();
  }
  // Writes the picture; returns the share of sampled pixels that are neither sky-blank nor black.
  double Picture(const std::string& name) {
    const auto frame = QuarnEngine::RenderSystem::ReadPixels();
    frame.WritePng(PictureKit::Path("snow", name));
    int varied = 0, samples = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 97, ++samples) {
      const auto& p = frame.pixels[i];
      const auto& q = frame.pixels[(i + frame.pixels.size() / 2) % frame.pixels.size()];
      varied += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
    }
    return samples ? static_cast<double>(varied) / samples : 0;
  }

  std::unique_ptr<QuarnEngine::Window> window_;
};

TEST_F(SnowRacePicturesTest, StartRaceAndCoinFlight) {
  auto gm = LoadGameScene();
  ASSERT_TRUE(gm) << "the start-up did not finish";
  for (int i = 0; i < 30; ++i) Frame();
  Picture("home");
  EventKit::Emit<E::SnowGameEnter>();
  ASSERT_TRUE(RunUntil([&] { return gm->isGameRunning; }, 600));
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_GT(Picture("snow-start"), 0.2);

  auto finger = std::make_shared<ForwardFinger>();
  QuarnEngine::Input::SetSource(finger);
  for (int i = 0; i < 60 * 3; ++i) Frame();
  EXPECT_GT(Picture("snow-racing"), 0.2);

  // Straight to the goal: the podium, then the coin flight.
  QuarnEngine::Input::SetSource(nullptr);
  auto body = gm->playerBall->GetComponent<QuarnEngine::Rigidbody>();
  auto goal = gm->startObj->Find("Map/EndGoal/SnowEnd");
  ASSERT_TRUE(goal);
  body->SetPosition(Vector3(goal->position().x - 3, 0.5f, goal->position().z - 1.5f));
  body->SetVelocity(Vector3(0, 0, 3));
  ASSERT_TRUE(RunUntil([&] { return gm->SnowCompleted; }, 100));
  for (int i = 0; i < 60 * 1.5; ++i) Frame();
  EXPECT_GT(Picture("snow-podium"), 0.2);
  ASSERT_TRUE(RunUntil([&] { return !gm->isGameRunning; }, 60 * 3));
  for (int i = 0; i < 30; ++i) Frame();
  Picture("snow-coins");
  ASSERT_TRUE(RunUntil([&] { return gm->GameMode == Game::GameMode::Normal; }, 60 * 5));
  for (int i = 0; i < 60; ++i) Frame();
  Picture("snow-after");
}

}  // namespace
