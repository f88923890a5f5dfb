// Benchmark: one frame of a level in play, headless: three live levels of road with their coins,
// checkpoints and hazards (turning drums, moving platforms, hammers, launchers, bumpers), the
// player ball steered by a held drag, and the game controller running. One iteration is one
// engine frame of 0.02 s (one physics step); beside it, the physics scene's step alone on the
// same scene, the floor the game's components add to.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/play/BallController.h"
#include "game/play/LevelProps.h"
#include "game/play/MovingGround.h"
#include "game/play/Pickups.h"
#include "game/play/PlayRegistry.h"
#include "game/play/Traps.h"

namespace Game {
namespace {

using namespace QuarnEngine;

constexpr float kStep = 0.02f;
constexpr float kLevelLength = 120;

Ref<GameObject> Box(const std::string& name, const Ref<Transform>& parent, const Vector3& position,
                    const Vector3& size, const std::string& tag = "Collision_path") {
  Ref<GameObject> box = GameObject::Create(name);
  box->transform()->SetParent(parent, false);
  box->transform()->SetLocalPosition(position);
  box->SetTag(tag);
  box->AddComponent<BoxCollider>()->SetSize(size);
  return box;
}

void BuildLevel(int index) {
  Ref<GameObject> level = GameObject::Create("Level" + std::to_string(index));
  Ref<Transform> root = level->transform();
  root->SetPosition(Vector3(0, -index * 6.0f, index * kLevelLength));
  for (int piece = 0; piece < 12; ++piece) {
    Box("Road", root, Vector3(0, -0.5f, piece * 10.0f + 5), Vector3(8, 1, 10));
  }
  for (int i = 0; i < 20; ++i) {
    Ref<GameObject> coin = GameObject::Create("Prop_Coin");
    coin->transform()->SetParent(root, false);
    coin->transform()->SetLocalPosition(Vector3((i % 3) - 1.0f, 0.8f, 6.0f + i * 5));
    GameObject::Create("Coin")->transform()->SetParent(coin->transform(), false);
    auto trigger = coin->AddComponent<SphereCollider>();
    trigger->SetIsTrigger(true);
    coin->AddComponent<Prop_Coin>();
  }
  Ref<GameObject> resets = GameObject::Create("ResetRoot");
  resets->transform()->SetParent(root, false);
  for (int i = 0; i < 3; ++i) {
    Ref<GameObject> point = GameObject::Create("Reset" + std::to_string(i));
    point->transform()->SetParent(resets->transform(), false);
    point->transform()->SetLocalPosition(Vector3(0, 0.5f, 30.0f + i * 30));
    Ref<GameObject> pickup = GameObject::Create("Obj_ResetObj(Clone)");
    pickup->transform()->SetParent(point->transform(), false);
    pickup->AddComponent<SphereCollider>()->SetIsTrigger(true);
    pickup->AddComponent<Prop_LifeBall>();
  }
  for (int i = 0; i < 3; ++i) {
    Ref<GameObject> drum = Box("Drum", root, Vector3(4.5f, 0.5f, 20.0f + i * 30), Vector3(1, 1, 4),
                               "Collision_obstacle");
    drum->AddComponent<Cylinder>();
    Ref<GameObject> platform =
        Box("Platform", root, Vector3(-4.5f, -0.3f, 25.0f + i * 30), Vector3(2, 0.4f, 2));
    auto moving = platform->AddComponent<MovingPlatform>();
    moving->moveOffset = Vector3(0, 0, 6);
    moving->speed = 2;
    Ref<GameObject> hammer = GameObject::Create("Hammer");
    hammer->transform()->SetParent(root, false);
    hammer->transform()->SetLocalPosition(Vector3(-3, 1, 35.0f + i * 30));
    Box("Head", hammer->transform(), Vector3(0, 0, 1), Vector3(0.5f, 0.5f, 2),
        "Collision_obstacle");
    hammer->AddComponent<Hammer>();
    Ref<GameObject> launcher = GameObject::Create("PowerLaunch");
    launcher->transform()->SetParent(root, false);
    launcher->transform()->SetLocalPosition(Vector3(3.5f, 0.5f, 40.0f + i * 30));
    Box("BumperBase", launcher->transform(), Vector3::zero(), Vector3(1, 0.2f, 1),
        "Collision_obstacle");
    Box("BumperContainer", launcher->transform(), Vector3::zero(), Vector3(1, 1, 0.3f),
        "Collision_obstacle");
    Ref<GameObject> leg = GameObject::Create("Leg");
    leg->transform()->SetParent(launcher->transform(), false);
    GameObject::Create("Piston")->transform()->SetParent(leg->transform(), false);
    for (int c = 0; c < 6; ++c) {
      GameObject::Create("Coil_0" + std::to_string(c))
          ->transform()
          ->SetParent(leg->transform(), false);
    }
    launcher->AddComponent<PowerLaunch>();
    Ref<GameObject> bumper = GameObject::Create("Bumper");
    bumper->transform()->SetParent(root, false);
    Ref<GameObject> holder = GameObject::Create("Holder");
    holder->transform()->SetParent(bumper->transform(), false);
    Box("Spring", holder->transform(), Vector3(-2, 0.5f, 45.0f + i * 30), Vector3(1, 1, 1),
        "Collision_obstacle")
        ->AddComponent<Spring>()
        ->speed = 10;
  }
}

// A level scene in play: the game controller running, the camera rig, three levels and the ball
// steered forward by a drag that never ends.
struct PlayScene {
  PlayScene() {
    Engine::Initialize();
    RegisterPlayComponents();
    TansyFrameWork::Audio::AudioKit::Init(std::make_shared<SoundManager::SoundLoaderPools>());
    Time::SetFixedDeltaTime(kStep);
    GameObject::Create("GameManager")->AddComponent<GameManager>()->isGameRunning = true;
    Ref<GameObject> rig = GameObject::Create("Virtual Camera");
    rig->SetTag(VirtualCamera::kTag);
    rig->AddComponent<VirtualCamera>();
    for (int i = 0; i < 3; ++i) BuildLevel(i);
    Ref<GameObject> ballRoot = GameObject::Create("BallRoot");
    GameObject::Create("CameraFollowPos")->transform()->SetParent(ballRoot->transform(), false);
    Ref<GameObject> ball = GameObject::Create("Rigidbody");
    ball->transform()->SetParent(ballRoot->transform(), false);
    ball->transform()->SetPosition(Vector3(0, 0.6f, 2));
    ball->SetTag("Player");
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<Rigidbody>()->SetMass(10);
    controller = ball->AddComponent<BallController>();
    auto script = std::make_shared<ScriptedInputSource>();
    script->Press(0, Vector2(400, 300));
    // Zig-zag the finger forward for a long time, so that the ball keeps steering.
    for (int f = 1; f < 200000; f += 2) {
      script->MoveTo(f, Vector2(400 + (f % 40), 300 + 8 * ((f / 2) % 2)));
    }
    Input::SetSource(script);
    for (int i = 0; i < 50; ++i) Engine::Step(kStep);  // settle: Start, first contacts
  }
  // Puts the ball back at the start of the first level, so it is always rolling on a road.
  void Restart() { controller->ResetBallPositionAndRotation(Vector3(0, 0.6f, 2), 1, false); }

  Ref<BallController> controller;

  ~PlayScene() {
    Input::SetSource(nullptr);
    Engine::Shutdown();
  }
};

void BM_LevelFrame_Play(benchmark::State& state) {
  PlayScene scene;
  int frames = 0;
  for (auto _ : state) {
    if (++frames % 200 == 0) {
      state.PauseTiming();
      scene.Restart();
      state.ResumeTiming();
    }
    Engine::Step(kStep);
  }
}
BENCHMARK(BM_LevelFrame_Play)->Unit(benchmark::kMicrosecond);

void BM_LevelFrame_PhysicsStepOnly(benchmark::State& state) {
  PlayScene scene;
  auto& physics = PhysicsInternal::PhysicsScene::Get();
  for (auto _ : state) physics.Step(kStep);
}
BENCHMARK(BM_LevelFrame_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Game
