// Measures of the 3D world in a drawn frame: the screen box of what a scene object draws, and the
// brightness figures of the pixels inside a box (mean, spread, share clipped to white, share of
// the commonest colour), for the picture tests that judge what a player sees.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game::Testing {

// The screen box of everything `root` draws, as `camera` sees it.
inline ScreenBox DrawnBox(const QuarnEngine::Ref<QuarnEngine::Transform>& root,
                          QuarnEngine::Camera& camera) {
  ScreenBox b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto& r : root->GetComponentsInChildren<QuarnEngine::Renderer>()) {
    const auto bounds = r->bounds();
    for (int c = 0; c < 8; ++c) {
      const QuarnEngine::Vector3 corner((c & 1 ? bounds.max() : bounds.min()).x,
                                        (c & 2 ? bounds.max() : bounds.min()).y,
                                        (c & 4 ? bounds.max() : bounds.min()).z);
      const auto p = camera.WorldToScreenPoint(corner);
      b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
  }
  return b;
}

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
