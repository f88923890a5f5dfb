// The screens in windows of other shapes than the phone they are drawn for: the portrait layout
// stays whole. On the home screen every button and label keeps clear of the others it clears in
// portrait and stays on the screen; each shape's picture goes to "pictures/screens/home-WxH.png".
// Every other screen, and the drop-ball board with its own camera, keeps on the screen each
// control it shows on the phone ("pictures/screens/shapes/<ViewName>-WxH.png"). The loading
// screen's full-screen picture keeps its proportions ("pictures/screens/loading-WxH.png").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/modes/MiniGameDropBall.h"
#include "game/screens/LoadingView.h"
#include "game/screens/MainView.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

using QuarnEngine::Ref;

struct Box : Testing::ScreenBox {
  std::string path;
  const QuarnEngine::Transform* transform;
};

struct Shape {
  int width, height;
};

std::string PathOf(const QuarnEngine::Transform* t) {
  std::string path = t->gameObject()->name();
  for (auto p = t->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

bool IsAncestor(const QuarnEngine::Transform* a, const QuarnEngine::Transform* b) {
  for (auto p = b->parent(); p; p = p->parent())
    if (p.Get() == a) return true;
  return false;
}

// Shares of the screen, so that shapes of different sizes compare.
bool Overlap(const Box& a, const Box& b, float w, float h) {
  return a.Overlaps(b, 0.004f * w, 0.004f * h);
}

class WindowShapesTest : public Testing::ScreenTest, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    camera_ = CreateObject("MainCamera")->AddComponent<QuarnEngine::Camera>();
    camera_->SetClearFlags(QuarnEngine::CameraClearFlags::SolidColor);
    camera_->SetBackgroundColor(QuarnEngine::Color(0.45f, 0.72f, 0.95f, 1));
    AddSceneLight();
    MakeGameManager()->BaseCamera = camera_;  // screens stack their 3D cameras on it
    auto& archive = Archive::Default();
    archive.firstDateTime = System::DateTime::Now();
    archive.lastSignTime = System::DateTime::Now();
    uiCamera_ = root_->transform()->Find("UICamera")->GetComponent<QuarnEngine::Camera>();
  }

  void TearDown() override {
    if (window_) QuarnEngine::RenderSystem::Detach();
    window_.reset();
    ScreenTest::TearDown();
  }

  // The screen rectangles of the home screen's shown buttons and labels.
  std::vector<Box> HomeBoxes() {
    manager_->CloseAll();
    manager_->CloseAll();
    Open<MainView>();
    StepFrames(3);
    std::vector<Box> boxes;
    auto add = [&](const QuarnEngine::Transform* t) {
      boxes.push_back({Testing::BoxOnScreen(*t, uiCamera_), PathOf(t), t});
    };
    for (const auto& view : manager_->Views()) {
      if (!view->IsShow()) continue;
      for (const auto& button : view->GetComponentsInChildren<QuarnEngine::UI::Button>())
        add(button->transform().Get());
      for (const auto& text : view->GetComponentsInChildren<QuarnEngine::UI::Text>())
        if (!text->text().empty() && text->GetDrawColor().a > 0.05f) add(text->transform().Get());
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return a.path < b.path; });
    return boxes;
  }

  // The screen rectangles of every shown button and label on a screen-space canvas of the
  // scene (the board of the drop-ball screen has one of its own, drawn by its camera), by path.
  static std::vector<Box> ControlBoxes() {
    std::vector<Box> boxes;
    auto add = [&](const QuarnEngine::Component& control) {
      auto canvas = control.GetComponentInParent<QuarnEngine::Canvas>();
      if (!canvas) return;
      auto root = canvas->rootCanvas();
      if (root->renderMode() != QuarnEngine::RenderMode::ScreenSpaceCamera) return;
      const auto t = control.transform().Get();
      boxes.push_back({Testing::BoxOnScreen(*t, root->worldCamera()), PathOf(t), t});
    };
    for (const auto& button : QuarnEngine::Object::FindObjectsOfType<QuarnEngine::UI::Button>())
      add(*button);
    for (const auto& text : QuarnEngine::Object::FindObjectsOfType<QuarnEngine::UI::Text>())
      if (!text->text().empty() && text->GetDrawColor().a > 0.05f) add(*text);
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return a.path < b.path; });
    return boxes;
  }

  // Opens the screen alone and steps half a second of it; with a window, its picture goes to
  // "pictures/screens/shapes/<name>-<shape>.png".
  std::vector<Box> ScreenBoxes(const std::string& name, const std::string& shape = "") {
    // Twice: closing the drop-ball host opens the tab shell.
    manager_->CloseAll();
    manager_->CloseAll();
    StepFrames(2);
    manager_->Open(name);
    StepFrames(30);
    if (!shape.empty())
      QuarnEngine::RenderSystem::ReadPixels().WritePng(
          PictureKit::Path("screens/shapes", name + "-" + shape));
    return ControlBoxes();
  }

  Ref<QuarnEngine::Camera> camera_, uiCamera_;
  std::unique_ptr<QuarnEngine::Window> window_;
};

// The screens that fill the window: their controls seen on the phone stay on any screen.
const char* const kFullScreens[] = {
    "MenuView",       "GameView",      "GameWinView",  "DropBallView", "GameLoseView",
    "SpecialWinView", "OpenBoxView",   "ShopView",     "ThemeView",    "BallSkinView",
    "RaceView",       "RacesGameView", "RacesEndView", "SnowGameView", "CardModeView",
    "BigBoxView",     "PauseView",     "SignView",     "SettingView"};

TEST_P(WindowShapesTest, TheHomeScreenKeepsItsPortraitLayout) {
  const Shape shape = GetParam();
  // The layout as drawn: the phone shape of the design.
  QuarnEngine::Screen::SetResolution(1080, 1920, false);
  const auto portrait = HomeBoxes();
  ASSERT_GT(portrait.size(), 10u);

  std::string error;
  window_ = PictureKit::OpenOffscreen(error, shape.width, shape.height);
  ASSERT_TRUE(window_) << error;
  const auto boxes = HomeBoxes();
  const std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  QuarnEngine::RenderSystem::ReadPixels().WritePng(PictureKit::Path("screens", "home-" + name));
  ASSERT_EQ(boxes.size(), portrait.size());

  const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i];
    const Box& pa = portrait[i];
    ASSERT_EQ(a.path, pa.path);
    const bool wasOnScreen = pa.x0 >= -1 && pa.y0 >= -1 && pa.x1 <= 1081 && pa.y1 <= 1921;
    if (wasOnScreen) {
      EXPECT_TRUE(a.x0 >= -1 && a.y0 >= -1 && a.x1 <= w + 1 && a.y1 <= h + 1)
          << name << ": " << a.path << " leaves the screen";
    }
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& b = boxes[j];
      if (IsAncestor(a.transform, b.transform) || IsAncestor(b.transform, a.transform)) continue;
      if (Overlap(pa, portrait[j], 1080, 1920)) continue;
      EXPECT_FALSE(Overlap(a, b, w, h)) << name << ": " << a.path << " overlaps " << b.path;
    }
  }
}

// Each full-screen view (the drop-ball board's own interface too) in a wide, a narrow and a square
// window: what it shows on the phone is shown, all of it on the screen.
TEST_F(WindowShapesTest, EveryScreenKeepsItsControlsOnTheScreen) {
  QuarnEngine::Screen::SetResolution(1080, 1920, false);
  std::map<std::string, std::vector<Box>> portrait;
  for (const char* name : kFullScreens) portrait[name] = ScreenBoxes(name);

  for (const Shape shape : {Shape{1280, 720}, Shape{400, 1200}, Shape{400, 400}}) {
    if (window_) QuarnEngine::RenderSystem::Detach();
    std::string error;
    window_ = PictureKit::OpenOffscreen(error, shape.width, shape.height);
    ASSERT_TRUE(window_) << error;
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    for (const char* name : kFullScreens) {
      const auto boxes = ScreenBoxes(name, size);
      std::map<std::string, const Box*> byPath;
      for (const auto& box : boxes) byPath[box.path] = &box;
      int onPhone = 0;
      for (const auto& pa : portrait[name]) {
        if (!(pa.x0 >= -1 && pa.y0 >= -1 && pa.x1 <= 1081 && pa.y1 <= 1921)) continue;
        ++onPhone;
        auto it = byPath.find(pa.path);
        if (it == byPath.end()) {
          ADD_FAILURE() << name << " " << size << ": " << pa.path << " is not shown";
          continue;
        }
        const Box& a = *it->second;
        EXPECT_TRUE(a.x0 >= -1 && a.y0 >= -1 && a.x1 <= w + 1 && a.y1 <= h + 1)
            << name << " " << size << ": " << a.path << " leaves the screen (" << a.x0 << ", "
            << a.y0 << ") to (" << a.x1 << ", " << a.y1 << ")";
      }
      EXPECT_GT(onPhone, 0) << name << " shows no control on the phone";
    }
  }
}

// The drop-ball board and its interface are drawn by the board's camera in any window: each
// slot's value stands under its slot, and the board stays whole on the screen.
TEST_P(WindowShapesTest, TheDropBallSlotValuesStandUnderTheirSlots) {
  const Shape shape = GetParam();
  std::string error;
  window_ = PictureKit::OpenOffscreen(error, shape.width, shape.height);
  ASSERT_TRUE(window_) << error;
  ScreenBoxes("DropBallView");
  auto board = QuarnEngine::Object::FindObjectOfType<MiniGame_DropBall>();
  ASSERT_TRUE(board);
  auto eye = board->camera3D();
  ASSERT_TRUE(eye);
  auto slots = board->transform()->Find("Trigger");
  auto values = board->transform()->Find("GUI/Bottom");
  ASSERT_TRUE(slots && values);
  const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  for (int i = 0; i < slots->childCount(); ++i) {
    auto slot = slots->GetChild(i);
    const auto centre = slot->position();
    const auto half = slot->lossyScale() * 0.5f;
    const auto left = eye->WorldToScreenPoint(centre - QuarnEngine::Vector3(half.x, half.y, 0));
    const auto right = eye->WorldToScreenPoint(centre + QuarnEngine::Vector3(half.x, half.y, 0));
    auto value = values->Find("Slot_" + std::to_string(i) + "/Value");
    ASSERT_TRUE(value) << i;
    const auto box = Testing::BoxOnScreen(*value, eye);
    const float middle = (box.x0 + box.x1) / 2;
    EXPECT_TRUE(middle > left.x && middle < right.x)
        << size << ": the value of slot " << i << " stands at x " << middle << ", the slot from "
        << left.x << " to " << right.x;
    EXPECT_LT(box.y1, right.y + 0.05f * static_cast<float>(shape.height))
        << size << ": the value of slot " << i << " stands above its slot";
    EXPECT_TRUE(left.x >= 0 && right.x <= static_cast<float>(shape.width) && left.y >= 0)
        << size << ": slot " << i << " leaves the screen";
  }
}

// The loading screen's picture covers every shape of window at its own proportions, cropped and
// never squashed: the ball drawn into it stays round (its pink blob about as wide as tall) and
// whole (clear of the picture's edges).
TEST_P(WindowShapesTest, TheLoadingPictureKeepsItsBallRound) {
  const Shape shape = GetParam();
  std::string error;
  window_ = PictureKit::OpenOffscreen(error, shape.width, shape.height);
  ASSERT_TRUE(window_) << error;
  manager_->CloseAll();
  auto view = Open<LoadingView>();
  ASSERT_TRUE(view && view->bg);
  view->bg->SetSprite(view->defaultLoadBg);  // normal play's picture, as in the game scene
  view->UpdateProgress(0);
  StepFrames(3);
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  const std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  frame.WritePng(PictureKit::Path("screens", "loading-" + name));
  int x0 = frame.width, y0 = frame.height, x1 = -1, y1 = -1;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const auto p = frame.At(x, y);
      if (p.r > 180 && p.r - p.g > 80 && p.b > 80 && p.b < 200) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  ASSERT_GE(x1, 0) << name << ": no ball in the picture";
  EXPECT_GT(x0, 0) << name;
  EXPECT_GT(y0, 0) << name;
  EXPECT_LT(x1, frame.width - 1) << name;
  EXPECT_LT(y1, frame.height - 1) << name;
  const float ratio = static_cast<float>(x1 - x0 + 1) / static_cast<float>(y1 - y0 + 1);
  EXPECT_NEAR(ratio, 1.0f, 0.1f) << name << ": the ball is " << x1 - x0 + 1 << " by " << y1 - y0 + 1
                                 << " pixels";
}

// The white labels under the home screen's buttons stand over the 3D world: on the palest
// theme's sand most of each label's box is dark (its backing), so the letters stand out.
TEST_F(WindowShapesTest, TheHomeLabelsReadOnPaleSand) {
  camera_->SetBackgroundColor(QuarnEngine::Color(0.93f, 0.82f, 0.58f, 1));
  std::string error;
  window_ = PictureKit::OpenOffscreen(error);
  ASSERT_TRUE(window_) << error;
  HomeBoxes();
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  frame.WritePng(PictureKit::Path("screens", "home-pale-sand"));
  for (const char* path : {"MenuView/SignBtn/Label", "MenuView/BtnAddCoin/TxtAddCoinNum",
                           "MenuView/MiniGameBtn/Label", "MainView/Tabs/BtnLevel/Caption"}) {
    auto label = root_->transform()->Find(path);
    ASSERT_TRUE(label) << path;
    const auto box = Testing::BoxOnScreen(*label, uiCamera_);
    std::vector<int> lum;
    for (int y = std::max(0, static_cast<int>(box.y0 + 2));
         y < std::min(960, static_cast<int>(box.y1 - 2)); ++y)
      for (int x = std::max(0, static_cast<int>(box.x0 + 2));
           x < std::min(540, static_cast<int>(box.x1 - 2)); ++x) {
        const auto p = frame.At(x, y);
        lum.push_back((p.r * 3 + p.g * 6 + p.b) / 10);
      }
    ASSERT_FALSE(lum.empty()) << path;
    std::nth_element(lum.begin(), lum.begin() + lum.size() / 2, lum.end());
    EXPECT_LT(lum[lum.size() / 2], 130) << path << ": the middle brightness of its box";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapesTest,
                         ::testing::Values(Shape{1280, 720}, Shape{720, 1280}, Shape{1080, 2400},
                                           Shape{400, 400}, Shape{400, 1200}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Game
