// The demo: a ball rolling down a course past spinning coins, drawn lit and shadowed under a sky
// with fog in a window (or offscreen), or stepped headless; a routine reports every 60 frames.
// Loads content/Scenes/Demo.scene.json when the content folder has it, else builds a plain
// version of the scene in code. The SDK layer runs over the stand-in device (the phone's Java
// side in C++), so ads, analytics and remote configuration answer on the desktop too.
//   ballgame [--content <dir>] [--frames N] [--headless] [--screenshot FILE] [--size WxH]
//            [--device FILE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/android/StandInDevice.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/RenderSystem.h"
#include "sdk/PloverSdk.h"

namespace {

using namespace QuarnEngine;

void Say(const std::string& text) {
  std::printf("[frame %3d] %s\n", Time::frameCount(), text.c_str());
}

std::string Text(const Vector3& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buffer;
}

// Rolls its object down the slope under gravity (plain kinematics, no physics module yet): it
// accelerates with g * sin(slope angle) along the slope's downhill direction and stops where the
// slope ends.
class BallRoller : public MonoBehaviour {
 public:
  Ref<Transform> slope;
  float gravity = 9.81f;
  float speed = 0.0f;
  bool resting = false;

  void Start() override {
    Say("ball starts at " + Text(transform()->position()) +
        (slope ? " on " + slope->name() : std::string(" (no slope)")));
  }
  void Update() override {
    if (resting || !slope) return;
    Vector3 downhill = slope->right();
    if (downhill.y > 0.0f) downhill = downhill * -1.0f;
    speed += gravity * -downhill.y * Time::deltaTime();
    const Vector3 next = transform()->position() + downhill * (speed * Time::deltaTime());
    const float halfLength = slope->lossyScale().x * 0.5f;
    if (std::fabs(slope->InverseTransformPoint(next).x * slope->lossyScale().x) >= halfLength) {
      resting = true;
      Say("ball left the slope at " + Text(next) + ", speed " + std::to_string(speed) + " m/s");
    }
    transform()->SetPosition(next);
  }
};

// Spins its object about the vertical axis and reports every full turn.
class CoinSpinner : public MonoBehaviour {
 public:
  float degreesPerSecond = 180.0f;
  float turned = 0.0f;
  int turns = 0;

  void Update() override {
    const float step = degreesPerSecond * Time::deltaTime();
    transform()->Rotate(Vector3(0.0f, step, 0.0f));
    turned += step;
    if (turned >= 360.0f * static_cast<float>(turns + 1)) {
      ++turns;
      Say("coin finished turn " + std::to_string(turns));
    }
  }
};

// Reports where the watched objects are every `interval` frames, from a routine.
class FrameLogger : public MonoBehaviour {
 public:
  int interval = 60;
  std::vector<Ref<GameObject>> watched;

  void Start() override { StartCoroutine(Report()); }

 protected:
  void RemapReferences(const CloneMap& map) override { map.Remap(watched); }

 private:
  Routine Report() {
    while (true) {
      for (int i = 0; i < std::max(1, interval); ++i) co_yield nullptr;
      std::string line = "report:";
      for (const auto& go : watched) {
        line += go ? " " + go->name() + " at " + Text(go->transform()->position())
                   : std::string(" (gone)");
      }
      Say(line);
    }
  }
};

void RegisterComponents() {
  ComponentRegistry::Register<BallRoller>("BallRoller", Field("slope", &BallRoller::slope),
                                          Field("gravity", &BallRoller::gravity));
  ComponentRegistry::Register<CoinSpinner>(
      "CoinSpinner", Field("degreesPerSecond", &CoinSpinner::degreesPerSecond));
  ComponentRegistry::Register<FrameLogger>("FrameLogger", Field("interval", &FrameLogger::interval),
                                           Field("watched", &FrameLogger::watched));
}

// A plain version of content/Scenes/Demo.scene.json: the slope, the ball and a coin, a camera
// and the sun.
void BuildInCode() {
  auto paint = [](const Ref<GameObject>& go, const Color& color) {
    auto material = Material::Create("Standard");
    material->SetColor(color);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePrimitive(PrimitiveType::Cube));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  };
  auto slope = GameObject::Create("Slope");
  slope->transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, -15.0f));
  slope->transform()->SetLocalScale(Vector3(20.0f, 1.0f, 4.0f));
  paint(slope, Color(0.62f, 0.78f, 0.98f, 1.0f));
  auto ball = GameObject::Create("Ball");
  ball->SetTag("Player");
  ball->transform()->SetPosition(Vector3(-8.0f, 3.0f, 0.0f));
  ball->transform()->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  ball->AddComponent<BallRoller>()->slope = slope->transform();
  paint(ball, Color(0.95f, 0.32f, 0.28f, 1.0f));
  ball->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePrimitive(PrimitiveType::Sphere));
  auto coin = GameObject::Create("Coin");
  coin->transform()->SetPosition(Vector3(2.0f, 1.5f, 0.0f));
  coin->AddComponent<CoinSpinner>();
  auto logger = GameObject::Create("Reporter")->AddComponent<FrameLogger>();
  logger->watched = {ball, coin};
  auto camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform()->SetPosition(Vector3(0.0f, 5.0f, -16.0f));
  camera->transform()->SetRotation(Quaternion::Euler(15.0f, 0.0f, 0.0f));
  camera->AddComponent<Camera>();
  auto sun = GameObject::Create("Directional Light");
  sun->transform()->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
  sun->AddComponent<Light>()->SetShadows(LightShadows::Soft);
}

// Steps `frames` frames at 1/60 s (0: none); the last one takes the screenshot when asked.
void StepFixed(int frames, const std::string& screenshot) {
  for (int i = 0; i < frames && !Application::quitRequested(); ++i) {
    if (i == frames - 1 && !screenshot.empty()) ScreenCapture::CaptureScreenshot(screenshot);
    Engine::Step(1.0f / 60.0f);
  }
}

void Report() {
  auto ball = GameObject::Find("Ball");
  auto coin = GameObject::Find("Coin");
  std::fflush(stdout);
  std::printf(
      "after %d frames (%.2f s): ball %s, coin turned %s degrees\n", Time::frameCount(),
      Time::time(), ball ? Text(ball->transform()->position()).c_str() : "missing",
      coin && coin->GetComponent<CoinSpinner>()
          ? std::to_string(static_cast<int>(coin->GetComponent<CoinSpinner>()->turned)).c_str()
          : "-");
}

}  // namespace

int main(int argc, char** argv) {
  std::string content = "content";
  int frames = -1;
  bool headless = false;
  std::string screenshot;
  std::string size = "540x960";
  std::string deviceFile;
  CLI::App app{"The ball game demo: a window when a display is present, or --headless."};
  app.add_option("--content", content, "content folder (scenes, resources)");
  app.add_option("--frames", frames,
                 "frames to run (default: until the window closes; 300 headless)")
      ->check(CLI::Range(0, 1000000));
  app.add_flag("--headless", headless, "no window: step the game without drawing");
  app.add_option("--screenshot", screenshot, "write a PNG of the last frame to FILE");
  app.add_option("--size", size, "window size in pixels, WxH")->check([](const std::string& s) {
    int w = 0, h = 0;
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192
               ? std::string()
               : std::string("expected WxH, e.g. 540x960");
  });
  app.add_option("--device", deviceFile,
                 "the stand-in device's JSON configuration (ad availability and outcomes, "
                 "delays, remote configuration, network type...)")
      ->check(CLI::ExistingFile);
  CLI11_PARSE(app, argc, argv);

  EngineOptions options;
  options.initialSceneName = "Boot";
  Engine::Initialize(options);
  RegisterComponents();
  Render::RegisterFileTypes();
  Assets::Initialize(content);

  // The phone's Java side: the stand-in device, configured from --device when given (else from
  // standin_device.json in the persistent data folder when there is one). Then the SDK facade,
  // which binds the store adapter of the build's channel.
  if (!deviceFile.empty()) {
    auto device = Android::StandInDevice::Install();
    if (!device->LoadConfigFile(deviceFile)) {
      std::fprintf(stderr, "ballgame: %s is no JSON object\n", deviceFile.c_str());
      Engine::Shutdown();
      return 1;
    }
  }
  Plover::PloverSdk::Instance();

  // A window, or an offscreen one for a headless screenshot.
  std::unique_ptr<Window> window;
  if (!headless || !screenshot.empty()) {
    WindowOptions wo;
    std::sscanf(size.c_str(), "%dx%d", &wo.width, &wo.height);
    wo.offscreen = headless;
    std::string error;
    window = Window::Open(wo, &error);
    if (!window && !headless) {
      // No display: say so and play on without drawing, as --headless would.
      std::fprintf(stderr, "ballgame: %s\nballgame: running headless instead\n", error.c_str());
      headless = true;
    } else if (!window) {
      std::fprintf(stderr, "ballgame: %s\n", error.c_str());
      Engine::Shutdown();
      return 1;
    }
  }
  if (window) {
    if (!RenderSystem::Attach(*window)) {
      std::fprintf(stderr, "ballgame: the renderer could not start (see the log above)\n");
      Engine::Shutdown();
      return 1;
    }
    std::printf("drawing with the %s video driver at %dx%d\n", window->videoDriver().c_str(),
                window->pixelWidth(), window->pixelHeight());
  }

  const bool fromFile =
      std::filesystem::exists(std::filesystem::path(content) / "Scenes" / "Demo.scene.json");
  if (fromFile) {
    std::printf("loading scene Demo from %s\n", content.c_str());
    SceneManager::LoadScene("Demo");
  } else {
    std::printf("no Demo scene under %s: building it in code\n", content.c_str());
    BuildInCode();
  }

  if (window && !window->offscreen()) {
    // The windowed player: real time, paced at the target frame rate, until closed or done.
    FramePacer pacer;
    for (int i = 0;
         (frames < 0 || i < frames) && window->PumpEvents() && !Application::quitRequested(); ++i) {
      if (i == frames - 1 && !screenshot.empty()) ScreenCapture::CaptureScreenshot(screenshot);
      Engine::Step(pacer.WaitNextFrame());
      window->SwapBuffers();
    }
  } else {
    StepFixed(frames < 0 ? 300 : frames, screenshot);
  }
  if (!screenshot.empty() && std::filesystem::exists(screenshot)) {
    std::printf("screenshot written to %s\n", screenshot.c_str());
  }

  Report();
  RenderSystem::Detach();
  window.reset();
  Engine::Shutdown();
  return 0;
}
