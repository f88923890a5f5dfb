// The headless demo: a ball rolling down a slope, a spinning coin and a routine that reports
// every 60 frames, stepped at 1/60 s; prints what happened. Loads content/Scenes/Demo.scene.json
// when the content folder has it, else builds the same scene in code.
//   ballgame [--content <dir>] [--frames N]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The same scene as content/Scenes/Demo.scene.json.
void BuildInCode() {
  auto slope = GameObject::Create("Slope");
  slope->transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, -15.0f));
  slope->transform()->SetLocalScale(Vector3(20.0f, 1.0f, 4.0f));
  auto ball = GameObject::Create("Ball");
  ball->SetTag("Player");
  ball->transform()->SetPosition(Vector3(-8.0f, 3.0f, 0.0f));
  ball->transform()->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  ball->AddComponent<BallRoller>()->slope = slope->transform();
  auto coin = GameObject::Create("Coin");
  coin->transform()->SetPosition(Vector3(2.0f, 1.5f, 0.0f));
  coin->AddComponent<CoinSpinner>();
  auto logger = GameObject::Create("Reporter")->AddComponent<FrameLogger>();
  logger->watched = {ball, coin};
}

int Usage() {
  std::fprintf(stderr, "usage: ballgame [--content <dir>] [--frames N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string content = "content";
  int frames = 300;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--content" && i + 1 < argc) {
      content = argv[++i];
    } else if (arg == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || n < 0 || n > 1000000) return Usage();
      frames = static_cast<int>(n);
    } else {
      return Usage();
    }
  }

  EngineOptions options;
  options.initialSceneName = "Boot";
  Engine::Initialize(options);
  RegisterComponents();
  Assets::Initialize(content);

  const bool fromFile =
      std::filesystem::exists(std::filesystem::path(content) / "Scenes" / "Demo.scene.json");
  if (fromFile) {
    std::printf("loading scene Demo from %s\n", content.c_str());
    SceneManager::LoadScene("Demo");
  } else {
    std::printf("no Demo scene under %s: building it in code\n", content.c_str());
    BuildInCode();
  }

  for (int i = 0; i < frames && !Application::quitRequested(); ++i) Engine::Step(1.0f / 60.0f);

  auto ball = GameObject::Find("Ball");
  auto coin = GameObject::Find("Coin");
  std::fflush(stdout);
  std::printf(
      "after %d frames (%.2f s): ball %s, coin turned %s degrees\n", Time::frameCount(),
      Time::time(), ball ? Text(ball->transform()->position()).c_str() : "missing",
      coin && coin->GetComponent<CoinSpinner>()
          ? std::to_string(static_cast<int>(coin->GetComponent<CoinSpinner>()->turned)).c_str()
          : "-");
  Engine::Shutdown();
  return 0;
}
