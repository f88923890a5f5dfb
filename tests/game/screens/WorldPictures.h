// The game scene drawn offscreen with its real screens, for the picture tests that judge what a
// player sees of the 3D world: the fixture with its window, and the brightness figures of the
// pixels inside a box (mean, spread, share clipped to white, share of the commonest colour).
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/screens/ScreensRegistration.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/play/SceneTestKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game::Testing {

// The shipped game scene with the view manager's screens, drawn into a phone-shaped offscreen
// window (skipped where none opens); the save is at `level` before the scene loads.
class WorldPicturesTest : public GameContentTest {
 protected:
  explicit WorldPicturesTest(int32_t level) : level_(level) {}
  void SetUp() override {
    GameContentTest::SetUp();
    Screens::RegisterFileTypes();
    Screens::UseViewManagerForGameViews();
    std::string error;
    window_ = PictureKit::OpenOffscreen(error);
    if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
    SaveAtLevel(level_);
  }
  void TearDown() override {
    if (window_) QuarnEngine::RenderSystem::Detach();
    window_.reset();
    GameContentTest::TearDown();
  }

  std::unique_ptr<QuarnEngine::Window> window_;

 private:
  int32_t level_;
};

// Brightness figures of the frame's pixels inside a box (clipped to the frame).
struct Tones {
  int count = 0;
  double mean = 0, spread = 0;  // of the brightness
  double clipped = 0;           // share with two channels or more at 250 or above
  double commonest = 0;         // share of the commonest colour (in steps of 8)
};

inline Tones Measure(const QuarnEngine::FrameImage& frame, const ScreenBox& box) {
  Tones t;
  double sum = 0, square = 0;
  int clipped = 0;
  std::map<int, int> colours;
  ForEachPixelIn(frame, box, [&](const QuarnEngine::Color32& p) {
    const double l = (p.r * 3 + p.g * 6 + p.b) / 10.0;
    sum += l, square += l * l, ++t.count;
    clipped += (p.r >= 250) + (p.g >= 250) + (p.b >= 250) >= 2;
    ++colours[(p.r / 8) * 1024 + (p.g / 8) * 32 + p.b / 8];
  });
  if (t.count == 0) return t;
  t.mean = sum / t.count;
  t.spread = std::sqrt(std::max(0.0, square / t.count - t.mean * t.mean));
  t.clipped = static_cast<double>(clipped) / t.count;
  int most = 0;
  for (const auto& [colour, n] : colours) most = std::max(most, n);
  t.commonest = static_cast<double>(most) / t.count;
  return t;
}

}  // namespace Game::Testing
