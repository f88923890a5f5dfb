// The tab shell over its tab screens: the selected tab's icon, raised above the bar, is drawn
// whole on every tab, never cut by the tab screen's background. Each tab's picture goes to
// "pictures/screens/tabs-<screen>.png".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/screens/MainView.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

class TabBarPicturesTest : public Testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::string error;
    window_ = PictureKit::OpenOffscreen(error);
    ASSERT_TRUE(window_) << error;
    camera_ = CreateObject("MainCamera")->AddComponent<QuarnEngine::Camera>();
    camera_->SetClearFlags(QuarnEngine::CameraClearFlags::SolidColor);
    camera_->SetBackgroundColor(kSky);
    MakeGameManager();
    auto& archive = Archive::Default();
    archive.currentLevelIndex = 12;  // every tab open
    archive.firstDateTime = System::DateTime::Now();
    archive.lastSignTime = System::DateTime::Now();
  }

  void TearDown() override {
    QuarnEngine::RenderSystem::Detach();
    window_.reset();
    ScreenTest::TearDown();
  }

  static inline const QuarnEngine::Color kSky{0.45f, 0.72f, 0.95f, 1};
  QuarnEngine::Ref<QuarnEngine::Camera> camera_;
  std::unique_ptr<QuarnEngine::Window> window_;
};

TEST_F(TabBarPicturesTest, TheRaisedTabIconIsDrawnWholeOnEveryTab) {
  auto shell = Open<MainView>();
  ASSERT_TRUE(shell);
  const auto& camera = manager_->uiCamera();
  const auto bar = Testing::BoxOnScreen(*shell->transform()->Find("Tabs/Bar"), camera);
  for (int tab = 0; tab < MainView::TabCount; ++tab) {
    const std::string screen = MainView::TabScreen(tab);
    shell->OnClick_SelectTab(tab);
    StepFrames(30);  // the icon rises over 0.3 s
    const auto withScreen = QuarnEngine::RenderSystem::ReadPixels();
    withScreen.WritePng(PictureKit::Path("screens", "tabs-" + screen));
    auto icon = shell->btnTabs[static_cast<size_t>(tab)]->transform()->Find("ImgIcon");
    ASSERT_TRUE(icon);
    const auto box = Testing::BoxOnScreen(*icon, camera);
    ASSERT_GT(box.y1, bar.y1 + 10) << screen << ": the selected icon stands above the bar";

    // The same icon with the tab screen closed, over two skies: where it draws the same over
    // both it covers the sky whole, and the tab screen's picture must show it there as well.
    manager_->Close(screen);
    const auto over = [&](const QuarnEngine::Color& sky) {
      camera_->SetBackgroundColor(sky);
      StepFrames(2);
      return QuarnEngine::RenderSystem::ReadPixels();
    };
    const auto alone = over(QuarnEngine::Color(0.9f, 0.2f, 0.3f, 1));
    const auto other = over(kSky);
    const auto near = [](const QuarnEngine::Color32& a, const QuarnEngine::Color32& b, int most) {
      return std::abs(a.r - b.r) <= most && std::abs(a.g - b.g) <= most &&
             std::abs(a.b - b.b) <= most;
    };
    int covered = 0, same = 0;
    for (int y = static_cast<int>(bar.y1) + 1; y < static_cast<int>(box.y1); ++y)
      for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x) {
        if (!near(alone.At(x, y), other.At(x, y), 4)) continue;
        ++covered;
        same += near(alone.At(x, y), withScreen.At(x, y), 12);
      }
    ASSERT_GT(covered, 30) << screen << ": the raised icon draws above the bar";
    EXPECT_GT(same, covered * 9 / 10)
        << screen << ": " << covered - same << " of the raised icon's " << covered
        << " pixels above the bar are hidden";
    manager_->Open(screen);
  }
}

}  // namespace
}  // namespace Game
