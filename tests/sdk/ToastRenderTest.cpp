// The toast drawn offscreen: a dark panel centred on the screen with the white text centred in
// it, over everything else, and gone when its time is up.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "sdk/ToastGUI.h"
#include "tests/engine/android/OffscreenRender.h"

namespace Plover::Testing {
namespace {

class ToastRenderTest : public QuarnEngine::Testing::OffscreenRender {};

TEST_F(ToastRenderTest, DrawsTheTextCentredOnItsPanelUntilItsTimeIsUp) {
  OpenWindow(1000, 700);
  const auto sky = AtTop(Render(), 20, 20);
  auto toast = ToastGUI::Instance();
  toast->ShowToast("No video right now, try again later", 1.5f);
  const auto frame = Render(2);
  frame.WritePng("sdk-toast.png");

  const ToastRect bg = toast->RectBg, label = toast->RectLabel;
  EXPECT_FLOAT_EQ(bg.width, 800.0f);
  EXPECT_LT(label.width, 640.0f);
  // The panel is dark where there is no text (its left margin), the game unchanged around it.
  const auto margin =
      AtTop(frame, static_cast<int>(bg.x) + 8, static_cast<int>(bg.y + bg.height / 2));
  EXPECT_LT(Luma(margin), Luma(sky) / 2);
  EXPECT_EQ(Luma(AtTop(frame, 20, 20)), Luma(sky));
  EXPECT_EQ(Luma(AtTop(frame, static_cast<int>(bg.x) - 4, 350)), Luma(sky));
  // White glyphs inside the label's rectangle, none of them above or below the panel.
  const int x0 = static_cast<int>(label.x), y0 = static_cast<int>(label.y);
  const int x1 = static_cast<int>(label.x + label.width),
            y1 = static_cast<int>(label.y + label.height);
  EXPECT_GT(CountBright(frame, x0, y0, x1, y1, 700), 300);
  EXPECT_EQ(CountBright(frame, x0, 0, x1, static_cast<int>(bg.y) - 2, 700), 0);
  // Left and right halves of the text carry glyphs alike: the text is centred.
  const int mid = (x0 + x1) / 2;
  const int left = CountBright(frame, x0, y0, mid, y1, 700);
  const int right = CountBright(frame, mid, y0, x1, y1, 700);
  EXPECT_GT(left, right / 2);
  EXPECT_GT(right, left / 2);

  // In real time, also while paused.
  QuarnEngine::Time::SetTimeScale(0.0f);
  const auto after = Render(100);
  QuarnEngine::Time::SetTimeScale(1.0f);
  EXPECT_FALSE(toast->IsPlaying);
  EXPECT_EQ(CountBright(after, x0, y0, x1, y1, 700), 0);
}

}  // namespace
}  // namespace Plover::Testing

namespace Plover::Testing {
namespace {

TEST_F(ToastRenderTest, OnANarrowScreenThePanelSpansTheWidth) {
  OpenWindow(540, 960);
  Render();
  auto toast = ToastGUI::Instance();
  toast->ShowToast("NO AD", 1.5f);
  const auto frame = Render(2);
  frame.WritePng("sdk-toast-narrow.png");
  // The panel is at least 600 wide, so on 540 pixels it runs from edge to edge.
  EXPECT_FLOAT_EQ(toast->RectBg.width, 600.0f);
  const int middle = static_cast<int>(toast->RectBg.y + toast->RectBg.height / 2);
  EXPECT_LT(Luma(AtTop(frame, 1, middle)), 300);
  EXPECT_LT(Luma(AtTop(frame, 538, middle)), 300);
  EXPECT_GT(CountBright(frame, 200, middle - 40, 340, middle + 40, 700), 100);
}

}  // namespace
}  // namespace Plover::Testing
