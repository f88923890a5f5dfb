// The play tests' fixture: a fresh engine with the shipped tables, the game controller, the
// camera rig and a player ball rig ("BallRoot" with "Rigidbody" and "CameraFollowPos").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/EngineFixture.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/play/PlayRegistry.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/WorkerReads.h"

namespace Game::Testing {

using namespace QuarnEngine;

// Counts the emissions of one event type while alive, keeping the values.
template <class T>
class EventProbe {
 public:
  EventProbe() { Brace::Event::EventKit::On<T>(this, &EventProbe::OnEvent); }
  ~EventProbe() { Brace::Event::EventKit::Off<T>(this, &EventProbe::OnEvent); }
  EventProbe(const EventProbe&) = delete;
  EventProbe& operator=(const EventProbe&) = delete;

  int count() const { return static_cast<int>(values.size()); }
  std::vector<std::optional<T>> values;

 private:
  void OnEvent(std::optional<T> value) { values.push_back(std::move(value)); }
};

class PlayTest : public QuarnEngine::Testing::EngineTest {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    EngineTest::SetUp();
    Resources::SetContentRoot(std::string(QUARN_SOURCE_DIR) + "/content");
    TableManager::Reset();
    Archive::ResetDefault();
    Brace::Event::EventKit::Clear();
    RegisterPlayComponents();
    Time::SetFixedDeltaTime(kStep);
    // The game controller only as the holder of the play flags: its start-up and frame step
    // stay off and its event handlers are dropped, so the tests see the play components alone.
    game = CreateWithComponent<GameManager>("GameManager");
    game->SetEnabled(false);
    Brace::Event::EventKit::Clear();
    game->isGameRunning = true;
    Ref<GameObject> rig = CreateObject("Virtual Camera");
    rig->SetTag(VirtualCamera::kTag);
    camera = rig->AddComponent<VirtualCamera>();
  }

  void TearDown() override {
    Input::SetSource(nullptr);
    Brace::Event::EventKit::Clear();
    EngineTest::TearDown();
    TableManager::Reset();
    Archive::ResetDefault();
    Resources::SetContentRoot("content");
  }

  // A ball of `mass` at `position`, gravity as asked, its controller of type T (added last, so
  // that its set-up finds the body).
  template <class T>
  Ref<T> MakeBall(const Vector3& position, float mass = 1, bool gravity = true) {
    Ref<GameObject> root = CreateObject("BallRoot");
    CreateObject("CameraFollowPos", root);
    Ref<GameObject> ball = CreateObject("Rigidbody", root);
    ball->SetTag("Player");
    ball->transform()->SetPosition(position);
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    body = ball->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(gravity);
    return ball->AddComponent<T>();
  }

  // A static box tagged `tag` whose top face is at `topY`.
  Ref<GameObject> MakeGround(float topY, const std::string& tag = "Collision_path",
                             const Vector3& size = Vector3(200, 1, 200)) {
    Ref<GameObject> ground = CreateObject("Ground");
    ground->SetTag(tag);
    ground->transform()->SetPosition(Vector3(0, topY - size.y / 2, 0));
    ground->AddComponent<BoxCollider>()->SetSize(size);
    return ground;
  }

  std::shared_ptr<ScriptedInputSource> UseScript() {
    auto script = std::make_shared<ScriptedInputSource>();
    Input::SetSource(script);
    return script;
  }

  void StepSteps(int count) { StepFrames(count, kStep); }

  Ref<GameManager> game;
  Ref<VirtualCamera> camera;
  Ref<Rigidbody> body;

 private:
  WorkerReads workerReads_;
};

}  // namespace Game::Testing
