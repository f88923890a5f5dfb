// Benchmark: one frame of a level in play, headless: the three live levels of the chain (levels
// 137, 138 and 139, each a start, its mid pieces and an end from the shipped templates, laid end
// to end) with their coins, keys, tickets, launchers, hammers, mines and boxes, the player ball
// steered forward by a finger that keeps moving, the game controller's play flags on and the
// audio kit playing the rolling and impact sounds. One iteration is one engine frame of 0.02 s
// (one physics step); beside it, the physics scene's step alone on the same scene, the floor the
// game's components add to.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/play/BallController.h"
#include "game/play/PlayRegistry.h"
#include "kits/event/EventKit.h"

namespace Game {
namespace {

using namespace QuarnEngine;

constexpr float kStep = 0.02f;

// A finger held down that moves forward and a little from side to side every frame.
class ForwardFinger final : public InputSource {
 public:
  void Poll(InputSnapshot& state) override {
    ++frame_;
    pointer_ = Vector2(pointer_.x + (frame_ % 2 == 0 ? 10.0f : -10.0f), pointer_.y + 40);
    state.mousePosition = pointer_;
    state.mouseButtons[0] = true;
    state.touches = {RawTouch{0, pointer_}};
  }

 private:
  Vector2 pointer_{400, 300};
  int frame_ = 0;
};

Ref<GameObject> LoadPiece(const std::string& address, const Vector3& at) {
  auto handle = Addressables::LoadAssetAsync<GameObject>(address);
  for (int i = 0; i < 100 && !handle.IsDone(); ++i) {
    Addressables::WaitForPendingReads();
    Engine::Step(kStep);
  }
  if (handle.Status() != AsyncOperationStatus::Succeeded) return {};
  return Object::Instantiate(handle.Result(), at, Quaternion::identity());
}

struct PlayScene {
  PlayScene() {
    const std::string content = std::string(QUARN_SOURCE_DIR) + "/content";
    Engine::Initialize();
    Resources::SetContentRoot(content);
    Assets::Initialize(content);
    RegisterPlayComponents();
    TansyFrameWork::Audio::AudioKit::Init(std::make_shared<SoundManager::SoundLoaderPools>());
    Time::SetFixedDeltaTime(kStep);
    auto game = GameObject::Create("GameManager")->AddComponent<GameManager>();
    game->SetEnabled(false);  // its start-up and frame step stay off; the flags are used
    Brace::Event::EventKit::Clear();
    game->isGameRunning = true;
    Ref<GameObject> rig = GameObject::Create("Virtual Camera");
    rig->SetTag(VirtualCamera::kTag);
    rig->AddComponent<VirtualCamera>();

    Vector3 at = Vector3::zero();
    const std::string folder = content + "/LevelPrefabs/";
    for (int level : {137, 138, 139}) {
      const std::string name = fmt::format("LevelNormal_{:03d}", level);
      std::vector<std::string> pieces{name + "_Start"};
      for (int m = 1; m <= 5; ++m) {
        const std::string mid = fmt::format("{}_Mid{:02d}", name, m);
        if (std::filesystem::exists(folder + mid + ".prefab.json")) pieces.push_back(mid);
      }
      pieces.push_back(name + "_End");
      for (const auto& piece : pieces) {
        Ref<GameObject> object = LoadPiece("LevelPrefabs/" + piece, at);
        if (!object) continue;
        if (Ref<Transform> finish = object->transform()->Find("Marker_Finish"))
          at = finish->position();
      }
    }

    Ref<GameObject> ballRoot = GameObject::Create("BallRoot");
    GameObject::Create("CameraFollowPos")->transform()->SetParent(ballRoot->transform(), false);
    Ref<GameObject> ball = GameObject::Create("Rigidbody");
    ball->transform()->SetParent(ballRoot->transform(), false);
    ball->SetTag("Player");
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto body = ball->AddComponent<Rigidbody>();
    body->SetMass(100);
    body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    controller = ball->AddComponent<BallController>();
    Restart();
    Input::SetSource(std::make_shared<ForwardFinger>());
    for (int i = 0; i < 50; ++i) Engine::Step(kStep);  // settle: Start, first contacts, clips
  }
  ~PlayScene() {
    Input::SetSource(nullptr);
    Engine::Shutdown();
  }

  // Back to the start of the first level, so the ball is always rolling through the levels.
  void Restart() {
    controller->ResetBallPositionAndRotation(Vector3(0, 0.6f, 5), 1, false);
    if (auto body = controller->Rigidbody()) body->SetIsKinematic(false);
  }

  Ref<BallController> controller;
};

void BM_LevelFrame_Play(benchmark::State& state) {
  PlayScene scene;
  int frames = 0;
  for (auto _ : state) {
    if (++frames % 300 == 0) {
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
