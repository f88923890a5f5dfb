// Draws every registered screen offscreen, one at a time over a plain sky, and writes each
// picture to "pictures/screens/<ViewName>.png" in the build folder to be looked at. Each picture
// must show something of the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/screens/TipsView.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

class ScreenshotsTest : public Testing::ScreenTest {
 protected:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  void SetUp() override {
    ScreenTest::SetUp();
    QuarnEngine::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    window_ = QuarnEngine::Window::Open(options, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(QuarnEngine::RenderSystem::Attach(*window_));
    auto camera = CreateObject("MainCamera")->AddComponent<QuarnEngine::Camera>();
    camera->SetClearFlags(QuarnEngine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(QuarnEngine::Color(0.45f, 0.72f, 0.95f, 1));
    AddSceneLight();
    // The game service the screens read (the mini-game cards are built from its list).
    MakeGameManager();
  }

  void TearDown() override {
    QuarnEngine::RenderSystem::Detach();
    window_.reset();
    ScreenTest::TearDown();
  }

  std::unique_ptr<QuarnEngine::Window> window_;
};

TEST_F(ScreenshotsTest, EveryScreenDrawsToAPicture) {
  StepFrames(2);
  const auto empty = QuarnEngine::RenderSystem::ReadPixels();
  for (const auto& view : manager_->Views()) {
    const std::string name = view->ViewName();
    manager_->CloseAll();
    try {
      manager_->Open(name);
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << " failed to open: " << e.what();
      continue;
    }
    // Only its tips draw: one is shown half-way up its rise.
    if (name == "TipsView") manager_->Get<TipsView>()->PlayTextTip("+10");
    StepFrames(name == "TipsView" ? 20 : 3);
    const auto frame = QuarnEngine::RenderSystem::ReadPixels();
    frame.WritePng(PictureKit::Path("screens", name));
    int changed = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 7) {
      const auto& a = frame.pixels[i];
      const auto& b = empty.pixels[i];
      changed += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
    }
    EXPECT_GT(changed, 50) << name << " draws nothing";
  }
}

// Objects under the root that are no registered screen (their code has not landed, or they are
// plain panels) are drawn by showing their object alone.
TEST_F(ScreenshotsTest, UnregisteredPanelsDrawToAPicture) {
  const auto rootTransform = root_->transform();
  for (int i = 0; i < rootTransform->childCount(); ++i) {
    auto child = rootTransform->GetChild(i)->gameObject();
    const std::string name = child->name();
    if (name == "UICamera" || name == "EventSystem" || manager_->IsRegistered(name)) continue;
    if (child->GetComponent<IBaseView>()) continue;
    child->SetActive(true);
    StepFrames(2);
    QuarnEngine::RenderSystem::ReadPixels().WritePng(PictureKit::Path("screens", "panel-" + name));
    child->SetActive(false);
  }
}

}  // namespace
}  // namespace Game
