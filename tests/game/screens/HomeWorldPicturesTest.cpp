// The home screen over the game scene's world, drawn offscreen: the ball waits at the start of
// the current level with the hand guide beneath it. The pictures go to
// "pictures/screens/home-world.png" in the build folder, to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/system/DateTime.h"
#include "game/data/Archive.h"
#include "game/flow/GameManager.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/screens/WorldPictures.h"

namespace {

using Game::Testing::DrawnBox;

class HomeWorldPicturesTest : public Game::Testing::WorldPicturesTest {
 protected:
  HomeWorldPicturesTest() : WorldPicturesTest(1) {}
  void SetUp() override {
    WorldPicturesTest::SetUp();
    // Signed in today: the daily reward does not cover the home screen.
    auto& archive = Game::Archive::Default();
    archive.firstDateTime = System::DateTime::Now();
    archive.lastSignTime = System::DateTime::Now();
    archive.Save();
  }
};

// The hand guide under the waiting ball shows its figures: each of its graphics, as the camera
// sees it, is large enough to make out and drawn as a light figure with a dark edge over the
// road, not a pale blank square.
TEST_F(HomeWorldPicturesTest, TheHandGuideShowsItsFigures) {
  auto gm = LoadGameScene();
  ASSERT_TRUE(gm) << "the start-up did not finish";
  for (int i = 0; i < 60; ++i) Frame();
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  frame.WritePng(PictureKit::Path("screens", "home-world"));
  auto canvas = gm->ballRoot->Find("Canvas");
  ASSERT_TRUE(canvas && canvas->gameObject()->activeInHierarchy()) << "no hand guide shown";
  const auto graphics = canvas->GetComponentsInChildren<QuarnEngine::Renderer>();
  ASSERT_FALSE(graphics.empty());
  for (const auto& graphic : graphics) {
    const std::string name = graphic->gameObject()->name();
    const auto box = DrawnBox(graphic->transform(), *gm->BaseCamera);
    EXPECT_GE(box.y1 - box.y0, 24) << name << " is too small to make out";
    int light = 0, dark = 0, all = 0;
    Game::Testing::ForEachPixelIn(frame, box, [&](const QuarnEngine::Color32& p) {
      const int l = (p.r * 3 + p.g * 6 + p.b) / 10;
      light += l > 235, dark += l < 90, ++all;
    });
    ASSERT_GT(all, 0) << name << " is off the screen";
    EXPECT_GT(light, all / 10) << name << " has no light figure";
    EXPECT_GT(dark, all / 40) << name << " has no dark edge";
  }
}

}  // namespace
