// GraphicRaycaster: finds the UI graphics of its canvas under a pointer, top-most first, with
// canvas groups and masks filtering and optional blocking by colliders in front.
#pragma once

#include <cstdint>

#include "engine/ui/raycast/BaseRaycaster.h"

namespace QuarnEngine {
class Canvas;
}

namespace QuarnEngine::UI {

// Needs a Canvas on its object and casts against the graphics that belong to that canvas (a
// nested canvas needs its own caster). A graphic is hit when it is a ray-cast target, drawn
// (its canvas has updated since it was enabled), the point lies in its rectangle and no filter
// on it or above it refuses (Graphic::Raycast). Results go in draw order, top-most first
// (sibling order is draw order: later siblings and children are on top).
class GraphicRaycaster : public EventSystems::BaseRaycaster {
 public:
  enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

  GraphicRaycaster() = default;
  GraphicRaycaster(const GraphicRaycaster& other) = default;

  // Skips graphics facing away from the camera. Default true.
  bool ignoreReversedGraphics() const noexcept { return ignoreReversedGraphics_; }
  void SetIgnoreReversedGraphics(bool value) noexcept { ignoreReversedGraphics_ = value; }
  // Colliders between the camera and the canvas that hide it from the pointer (camera canvases
  // only). Default None.
  BlockingObjects blockingObjects() const noexcept { return blockingObjects_; }
  void SetBlockingObjects(BlockingObjects value) noexcept { blockingObjects_ = value; }
  int32_t blockingMask() const noexcept { return blockingMask_; }
  void SetBlockingMask(int32_t value) noexcept { blockingMask_ = value; }

  void Raycast(EventSystems::PointerEventData& eventData,
               std::vector<EventSystems::RaycastResult>& resultAppendList) override;
  Camera* eventCamera() const override;
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;

  Canvas* canvasPtr() const;

 private:
  bool ignoreReversedGraphics_ = true;
  BlockingObjects blockingObjects_ = BlockingObjects::None;
  int32_t blockingMask_ = -1;
};

}  // namespace QuarnEngine::UI
