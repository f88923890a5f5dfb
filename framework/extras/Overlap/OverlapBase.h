// Overlap detectors: components that check, a fixed number of times per second, which solid
// colliders lie inside a shape around their object, keep the latest hits with their closest
// points and raise an enter event for each new collider and an exit event for each one gone.
// Queries fill one shared buffer of 100 colliders per collider kind and allocate nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics2d/Collider2D.h"

namespace TansyFrameWork {

template <typename T>
struct OverlapHit {
  QuarnEngine::Ref<T> collider;
  QuarnEngine::Vector2 point;
};

enum class OverlapUpdateMode { Normal = 0, UnscaledTime = 1 };

template <typename T, typename Event>
class OverlapBase : public QuarnEngine::MonoBehaviour {
 public:
  using Hit = OverlapHit<T>;
  static constexpr int kBufferSize = 100;

  int32_t LayerMask() const { return layerMask; }
  void SetLayerMask(int32_t value) { layerMask = value; }
  float DetectionNumber() const { return detectionNumber; }
  void SetDetectionNumber(float value) { detectionNumber = std::clamp(value, 0.01f, 100.0f); }
  OverlapUpdateMode UpdateMode() const { return updateModel; }
  void SetUpdateMode(OverlapUpdateMode value) { updateModel = value; }
  bool Running() const { return isRunning; }
  void SetRunning(bool value) { isRunning = value; }
  void SetRunOnAwake(bool value) { runOnAwake = value; }

  std::vector<Hit> Results;
  Event onColliderEnter;
  Event onColliderExit;

  void Awake() override { isRunning = runOnAwake; }
  void Update() override {
    if (!isRunning) return;
    timer += updateModel == OverlapUpdateMode::Normal ? QuarnEngine::Time::deltaTime()
                                                      : QuarnEngine::Time::unscaledDeltaTime();
    if (timer > 1.0f / detectionNumber) {
      CheckOverlap();
      timer = 0;
    }
  }
  virtual void CheckOverlap() = 0;

 protected:
  // The query buffer shared by every detector of this collider kind.
  static std::span<QuarnEngine::Ref<T>> Buffer() {
    static std::array<QuarnEngine::Ref<T>, kBufferSize> results;
    return results;
  }

  void ClearResults() {
    last_results = Results;
    Results.clear();
  }
  static bool IsContains(const std::vector<Hit>& list, const QuarnEngine::Ref<T>& collider) {
    for (const Hit& hit : list)
      if (hit.collider == collider) return true;
    return false;
  }
  // Solid colliders only; one hit per collider per check; enter raised at once for a new one.
  void AddResults(const QuarnEngine::Ref<T>& collider, const QuarnEngine::Vector3& origin) {
    if (!collider || collider->isTrigger() || IsContains(Results, collider)) return;
    Hit hit{collider, ClosestPoint(*collider, origin)};
    Results.push_back(hit);
    if (!IsContains(last_results, collider)) onColliderEnter.Invoke(hit);
  }
  void AddBuffer(int count, const QuarnEngine::Vector3& origin) {
    auto buffer = Buffer();
    for (int i = 0; i < count && i < kBufferSize; ++i)
      AddResults(buffer[static_cast<size_t>(i)], origin);
  }
  void OverlapEnd() {
    for (const Hit& hit : last_results)
      if (!IsContains(Results, hit.collider)) onColliderExit.Invoke(hit);
  }

  int32_t layerMask = ~0;
  float detectionNumber = 10;
  float timer = 0;
  OverlapUpdateMode updateModel = OverlapUpdateMode::Normal;
  bool isRunning = false;
  bool runOnAwake = true;
  std::vector<Hit> last_results;

 private:
  static QuarnEngine::Vector2 ClosestPoint(const QuarnEngine::Collider2D& c,
                                           const QuarnEngine::Vector3& o) {
    return c.ClosestPoint(QuarnEngine::Vector2(o.x, o.y));
  }
  static QuarnEngine::Vector2 ClosestPoint(const QuarnEngine::Collider& c,
                                           const QuarnEngine::Vector3& o) {
    QuarnEngine::Vector3 p = c.ClosestPoint(o);
    return {p.x, p.y};
  }
};

using OverlapEvent2D = QuarnEngine::EngineEvent<const OverlapHit<QuarnEngine::Collider2D>&>;
using OverlapEvent3D = QuarnEngine::EngineEvent<const OverlapHit<QuarnEngine::Collider>&>;

// Default masks (Reset): every named layer that the detector's own layer collides with, from the
// 2D matrix for 2D detectors and from the 3D matrix for the 3D ones, whose queries that matrix
// governs.
class OverlapBase2D : public OverlapBase<QuarnEngine::Collider2D, OverlapEvent2D> {
 public:
  void Reset();
};
class OverlapBase3D : public OverlapBase<QuarnEngine::Collider, OverlapEvent3D> {
 public:
  void Reset();
};

}  // namespace TansyFrameWork
