// Draws levels offscreen from the chase camera (behind and above the ball at its respawn point,
// looking down the road) and writes the pictures to "pictures/world/<level>.png" in the build
// folder to be looked at. Each picture must show the road, not only the sky.
#include <filesystem>

#include <fmt/format.h>

#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "tests/game/flow/FlowTestKit.h"
#include "tests/game/flow/PictureKit.h"

namespace {

using QuarnEngine::Vector3;

class LevelPicturesTest : public FlowTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    std::string error;
    window_ = PictureKit::OpenOffscreen(error);
    if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
  }
  void TearDown() override {
    if (window_) QuarnEngine::RenderSystem::Detach();
    window_.reset();
    Fixture::TearDown();
  }

  // Builds the chain at `level`, puts the camera behind the ball and returns the picture's
  // share of pixels that differ from the sky alone.
  double Picture(int level, int skin, const std::string& file) {
    Game::Archive::Default().currentLevelIndex = level;
    auto gm = MakeManager();
    auto build = gm->CreateLevelRandom(false);
    Await(build);
    auto skinned = gm->ApplySkins();
    Await(skinned);
    auto sky = QuarnEngine::Addressables::LoadAssetAsync<QuarnEngine::Material>(
        fmt::format("SkyBox/{}.mat", skin == 1 ? "Skybox_Sunny" : "Skybox_Aurora"));
    QuarnEngine::RenderSettings::SetSkybox(sky.WaitForCompletion());
    QuarnEngine::RenderSettings::SetFog(true);
    QuarnEngine::RenderSettings::SetFogColor(gm->FogColorOf(skin - 1));
    QuarnEngine::RenderSettings::SetFogStartDistance(35);
    QuarnEngine::RenderSettings::SetFogEndDistance(140);
    auto light = QuarnEngine::GameObject::Create("Sun");
    light->transform()->SetEulerAngles({50, -30, 0});
    light->AddComponent<QuarnEngine::Light>()->SetType(QuarnEngine::LightType::Directional);
    gm->ResetBallPos();
    auto ballSkin =
        QuarnEngine::Addressables::InstantiateAsync("Ball/Classic.prefab").WaitForCompletion();
    if (ballSkin) ballSkin->transform()->SetPosition(gm->BallRebornPosition);
    auto camera = gm->BaseCamera;
    const Vector3 ball = gm->BallRebornPosition;
    camera->transform()->SetPosition(ball + Vector3(0, 3, -6));
    camera->transform()->LookAt(ball + Vector3(0, 0, 4));
    camera->SetFieldOfView(75);
    camera->SetFarClipPlane(400);
    camera->SetClearFlags(QuarnEngine::CameraClearFlags::Skybox);
    Frames(3);
    const auto frame = QuarnEngine::RenderSystem::ReadPixels();
    frame.WritePng(PictureKit::Path("world", file));
    // The lower half holds the road: pixels unlike the sky at the top of the picture.
    const auto sky0 = frame.At(frame.width / 2, frame.height - 1);
    const auto sky1 = frame.At(frame.width / 2, 0);
    auto unlike = [](const auto& a, const auto& b) {
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40;
    };
    size_t road = 0, total = 0;
    for (int y = 0; y < frame.height / 2; ++y)
      for (int x = 0; x < frame.width; x += 5) {
        const auto p = frame.At(x, y);
        ++total;
        road += unlike(p, sky0) && unlike(p, sky1) ? 1 : 0;
      }
    return total ? static_cast<double>(road) / static_cast<double>(total) : 0.0;
  }

  std::unique_ptr<QuarnEngine::Window> window_;
};

TEST_F(LevelPicturesTest, LevelsFromTheChaseCamera) {
  EXPECT_GT(Picture(1, 1, "level_001"), 0.15);
}

// The follow camera waits 3 above and 6 behind the ball at the start, just behind the start
// gate: a door frame low enough to take the camera in fills half the view with its face (it once
// hid the road below the home screen's ball).
TEST_F(LevelPicturesTest, TheStartGateClearsTheFollowCamera) {
  Game::Archive::Default().currentLevelIndex = 1;
  auto gm = MakeManager();
  auto build = gm->CreateLevelRandom(false);
  Await(build);
  gm->ResetBallPos();
  ASSERT_TRUE(gm->startObj);
  auto frame = gm->startObj->Find("LevelFlag/DoorFrame");
  ASSERT_TRUE(frame);
  const float frameBottom = frame->position().y - frame->lossyScale().y / 2;
  const float cameraTop = gm->BallRebornPosition.y + 3 + 0.5f;  // with room for the near plane
  EXPECT_GT(frameBottom, cameraTop);
}

TEST_F(LevelPicturesTest, APieceLevelInAnotherTheme) {
  EXPECT_GT(Picture(45, 4, "level_045"), 0.15);
}

}  // namespace
