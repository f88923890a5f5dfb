// The stand-in device's ad placeholder drawn offscreen: the game dimmed behind a card naming the
// ad, and nothing of it once the showing is over.
#include <gtest/gtest.h>

#include "engine/android/StandInAdPlaceholder.h"
#include "tests/engine/android/OffscreenRender.h"

namespace QuarnEngine::Testing {
namespace {

using Android::StandInAdPlaceholder;

class StandInAdPlaceholderRenderTest : public OffscreenRender {};

TEST_F(StandInAdPlaceholderRenderTest, DimsTheGameBehindACardWithItsTexts) {
  OpenWindow(540, 960);
  const FrameImage before = Render();
  const Color32 sky = AtTop(before, 20, 20);

  StandInAdPlaceholder::Show("Rewarded video", "revive", "Ends with a reward", 0.0f, 2.0f);
  const FrameImage frame = Render(2);
  frame.WritePng("standin-ad-placeholder.png");
  // Outside the card the game shows through, darker.
  const Color32 dimmed = AtTop(frame, 20, 20);
  EXPECT_LT(Luma(dimmed), Luma(sky) / 2);
  EXPECT_GT(Luma(dimmed), 0);
  // The card sits in the middle, with light title glyphs in its upper part and the amber
  // countdown in its lower part.
  const int cardLeft = 270 - 226, cardRight = 270 + 226;  // 0.84 of the width
  const int cardTop = 480 - 127, cardBottom = 480 + 127;
  EXPECT_GT(CountBright(frame, cardLeft, cardTop + 20, cardRight, cardTop + 100, 600), 100);
  int amber = 0;
  for (int y = cardBottom - 70; y < cardBottom - 10; ++y)
    for (int x = cardLeft; x < cardRight; ++x) {
      const Color32 c = AtTop(frame, x, y);
      amber += c.r > 200 && c.g > 140 && c.b < 100 ? 1 : 0;
    }
  EXPECT_GT(amber, 50);

  const FrameImage after = Render(130);
  EXPECT_FALSE(StandInAdPlaceholder::Current()->IsShowing());
  EXPECT_EQ(Luma(AtTop(after, 20, 20)), Luma(sky));
}

}  // namespace
}  // namespace QuarnEngine::Testing
