// RenderTest: the engine test fixture with an offscreen window (SDL's offscreen video driver, no
// display needed) and the renderer attached; frames are stepped with a fixed delta and the
// drawn pixels read back.
#pragma once

#include <memory>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"

namespace QuarnEngine::Testing {

class RenderTest : public EngineTest {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    EngineTest::SetUp();
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    window_ = Window::Open(options, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(RenderSystem::Attach(*window_));
  }

  void TearDown() override {
    RenderSystem::Detach();
    window_.reset();
    EngineTest::TearDown();
  }

  // Steps `frames` frames (each drawn) and reads the last one back.
  FrameImage RenderFrames(int frames = 1) {
    StepFrames(frames);
    return RenderSystem::ReadPixels();
  }

  // A camera at `position` looking along +z (or turned by `euler`), clearing to `background`.
  Ref<Camera> MakeCamera(const Vector3& position, const Color& background = Color::black(),
                         const Vector3& euler = Vector3::zero()) {
    auto go = CreateObject("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
    auto cam = go->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(background);
    return cam;
  }

  Ref<Light> MakeSun(const Vector3& euler, LightShadows shadows = LightShadows::None) {
    auto go = CreateObject("Sun");
    go->transform()->SetRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
    auto light = go->AddComponent<Light>();
    light->SetShadows(shadows);
    return light;
  }

  Ref<GameObject> MakePrimitive(PrimitiveType type, const Vector3& position, const Color& color,
                                const std::string& shader = "Standard") {
    auto material = Material::Create(shader);
    material->SetColor(color);
    auto go = CreateObject("Primitive");
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePrimitive(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    go->transform()->SetPosition(position);
    return go;
  }

  // Brightness 0..765 of a pixel.
  static int Luma(const Color32& c) { return c.r + c.g + c.b; }
  static bool Near(const Color32& c, int r, int g, int b, int tolerance = 12) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
  }

  // Saves the frame next to the test's temporary files (kept for looking at when a test fails).
  void Save(const FrameImage& image, const std::string& name) {
    image.WritePng(std::string("/tmp/quarn-render-") + name + ".png");
  }

  std::unique_ptr<Window> window_;
};

}  // namespace QuarnEngine::Testing
