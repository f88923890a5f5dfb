// A picked-up coin leaves the world for the layer "UI" and flies at the UI camera's point of its
// screen position, which can lie right before the game camera. The game camera must leave that
// layer to the UI camera: drawn by it, the coin covered a third of a wide window. The picture is
// written to "pickup-png/" in the test's working folder (the build folder) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/LayerMask.h"
#include "engine/render/RenderSystem.h"
#include "framework/utilities/TransformExpansion.h"
#include "game/play/Pickups.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/play/SceneTestKit.h"

namespace {

using QuarnEngine::Vector3;

class PickedCoinPictureTest : public Game::Testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    std::string error;
    window_ = PictureKit::OpenOffscreen(error, 1280, 720);
    if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
  }
  void TearDown() override {
    if (window_) QuarnEngine::RenderSystem::Detach();
    window_.reset();
    SceneTest::TearDown();
  }

  std::unique_ptr<QuarnEngine::Window> window_;
};

TEST_F(PickedCoinPictureTest, TheGameCameraLeavesAPickedCoinToTheUICamera) {
  auto gm = LoadGameScene();
  ASSERT_TRUE(gm) << "the game scene did not start";
  auto coin = QuarnEngine::Object::FindObjectOfType<Game::Prop_Coin>();
  ASSERT_TRUE(coin) << "level 1 has no coin";
  auto camera = gm->BaseCamera;
  ASSERT_TRUE(camera);

  // The coin where a pickup in a wide window puts it: on the layer "UI", a little before the
  // game camera, filling its view when drawn.
  auto self = coin->transform();
  TansyFrameWork::TransformExpansion::SetLayer(self, QuarnEngine::LayerMask::NameToLayer("UI"));
  const auto eye = camera->transform();
  self->SetPosition(eye->position() + eye->forward() * 1.5f);
  // Both pictures of one world state, the camera held where it is.
  QuarnEngine::RenderSystem::RenderFrame();
  std::filesystem::create_directories("pickup-png");
  const auto with = QuarnEngine::RenderSystem::ReadPixels();
  with.WritePng("pickup-png/picked_coin.png");
  coin->gameObject()->SetActive(false);
  QuarnEngine::RenderSystem::RenderFrame();
  const auto without = QuarnEngine::RenderSystem::ReadPixels();
  ASSERT_EQ(with.pixels.size(), without.pixels.size());

  // The share of the picture the coin changes.
  size_t changed = 0;
  for (size_t i = 0; i < with.pixels.size(); ++i) {
    const auto& a = with.pixels[i];
    const auto& b = without.pixels[i];
    changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30 ? 1 : 0;
  }
  EXPECT_LT(static_cast<double>(changed) / static_cast<double>(with.pixels.size()), 0.005);
}

}  // namespace
