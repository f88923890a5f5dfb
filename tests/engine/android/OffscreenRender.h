// OffscreenRender: an engine test with an offscreen window of a phone-like size (SDL's offscreen
// video driver) and the renderer attached; frames are stepped with a fixed delta, read back and
// written as PNG files into the test's working folder (the build folder) for looking at.
#pragma once

#include <memory>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine::Testing {

class OffscreenRender : public EngineTest {
 protected:
  void OpenWindow(int width, int height) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    window_ = Window::Open(options, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(RenderSystem::Attach(*window_));
    // A plain game behind the overlays: a camera clearing to a light blue.
    auto go = CreateObject("Camera");
    auto camera = go->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0.55f, 0.75f, 0.95f, 1.0f));
  }
  void TearDown() override {
    if (window_) RenderSystem::Detach();
    window_.reset();
    EngineTest::TearDown();
  }
  FrameImage Render(int frames = 1, float deltaTime = kFrame) {
    StepFrames(frames, deltaTime);
    return RenderSystem::ReadPixels();
  }
  // Image rows run bottom first; this takes y from the top, as screen rectangles do.
  static Color32 AtTop(const FrameImage& image, int x, int y) {
    return image.At(x, image.height - 1 - y);
  }
  static int Luma(const Color32& c) { return c.r + c.g + c.b; }
  // Pixels of [x0, x1) x [y0, y1) (y from the top) brighter than `luma`.
  static int CountBright(const FrameImage& image, int x0, int y0, int x1, int y1, int luma) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Luma(AtTop(image, x, y)) > luma ? 1 : 0;
    return n;
  }

  std::unique_ptr<Window> window_;
};

}  // namespace QuarnEngine::Testing
