// PhysicsRaycaster and Physics2DRaycaster: let the event system's pointer events reach objects
// with 3D or 2D colliders, seen through the camera on the caster's object.
#pragma once

#include <cstdint>

#include "engine/math/Ray.h"
#include "engine/ui/raycast/BaseRaycaster.h"

namespace QuarnEngine::EventSystems {

// Put on a camera's object (without one it uses Camera::main()). Every collider the pointer's
// ray meets within the camera's clip range is a result, nearest first, for the layers of
// eventMask that the camera sees.
class PhysicsRaycaster : public BaseRaycaster {
 public:
  PhysicsRaycaster() = default;
  PhysicsRaycaster(const PhysicsRaycaster& other) = default;

  int32_t eventMask() const noexcept { return eventMask_; }
  void SetEventMask(int32_t value) noexcept { eventMask_ = value; }
  // The camera's culling mask and eventMask.
  int32_t finalEventMask() const;
  // At most this many hits are reported (0: all).
  int maxRayIntersections() const noexcept { return maxRayIntersections_; }
  void SetMaxRayIntersections(int value) noexcept { maxRayIntersections_ = value < 0 ? 0 : value; }

  Camera* eventCamera() const override;
  void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;

 protected:
  // False when the pointer lies outside the camera's viewport.
  bool ComputeRayAndDistance(const PointerEventData& eventData, Ray& ray, float& distance) const;

 private:
  int32_t eventMask_ = -1;
  int maxRayIntersections_ = 0;
};

// The same for 2D colliders; results carry the sorting order of a sprite renderer on the hit
// object.
class Physics2DRaycaster : public PhysicsRaycaster {
 public:
  Physics2DRaycaster() = default;
  Physics2DRaycaster(const Physics2DRaycaster& other) = default;
  void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
};

}  // namespace QuarnEngine::EventSystems
