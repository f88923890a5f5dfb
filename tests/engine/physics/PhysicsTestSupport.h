// Shared pieces of the 3D physics tests: a message recorder behaviour and scene builders.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine::PhysicsTests {

// Records every trigger and collision message its object receives.
class Recorder : public MonoBehaviour {
 public:
  struct Entry {
    std::string kind;  // "TriggerEnter", "CollisionStay", ...
    Ref<Collider> other;
    Collision collision;
  };
  std::vector<Entry> entries;

  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : entries) n += e.kind == kind;
    return n;
  }
  const Entry* First(const std::string& kind) const {
    for (const auto& e : entries)
      if (e.kind == kind) return &e;
    return nullptr;
  }

  void OnTriggerEnter(const Ref<Collider>& other) override {
    entries.push_back({"TriggerEnter", other, {}});
  }
  void OnTriggerStay(const Ref<Collider>& other) override {
    entries.push_back({"TriggerStay", other, {}});
  }
  void OnTriggerExit(const Ref<Collider>& other) override {
    entries.push_back({"TriggerExit", other, {}});
  }
  void OnCollisionEnter(const Collision& c) override {
    entries.push_back({"CollisionEnter", c.collider(), c});
  }
  void OnCollisionStay(const Collision& c) override {
    entries.push_back({"CollisionStay", c.collider(), c});
  }
  void OnCollisionExit(const Collision& c) override {
    entries.push_back({"CollisionExit", c.collider(), c});
  }
};

class PhysicsTest : public Testing::EngineTest {
 protected:
  static constexpr float kStep = 0.02f;  // the fixed step; one frame of it runs one physics step

  // Steps whole physics steps (frames of exactly the fixed delta).
  void Steps(int count) {
    for (int i = 0; i < count; ++i) StepFrame(kStep);
  }

  Ref<BoxCollider> Box(const std::string& name, const Vector3& position, const Vector3& size,
                       const Quaternion& rotation = Quaternion::identity()) {
    auto go = CreateObject(name);
    go->transform()->SetPositionAndRotation(position, rotation);
    auto box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  // A static floor whose top face is at y = 0.
  Ref<BoxCollider> Floor(const std::string& name = "Floor") {
    return Box(name, Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
  }
  Ref<Rigidbody> Ball(const std::string& name, const Vector3& position, float radius = 0.5f) {
    auto go = CreateObject(name);
    go->transform()->SetPosition(position);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    return go->AddComponent<Rigidbody>();
  }
};

}  // namespace QuarnEngine::PhysicsTests
