// BaseRaycaster: base of the components that find the objects under a pointer for the event
// system (UI graphics of a canvas, 3D colliders, 2D colliders).
#pragma once

#include <climits>
#include <vector>

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventData.h"

namespace QuarnEngine::EventSystems {

// Enabled ray casters take part in every EventSystem::RaycastAll. Main thread.
class BaseRaycaster : public UIBehaviour {
 public:
  ~BaseRaycaster() override;

  // Appends the objects under eventData.position() (unsorted order is the caster's own).
  virtual void Raycast(PointerEventData& eventData,
                       std::vector<RaycastResult>& resultAppendList) = 0;
  // The camera the casts are made through (null for overlay canvases).
  virtual Camera* eventCamera() const = 0;
  // Ordering between casters (higher first): overlay canvases by their sorting order.
  virtual int sortOrderPriority() const { return INT_MIN; }
  virtual int renderOrderPriority() const { return INT_MIN; }
  // The top-most ray caster in this one's parents (itself when none): results of casters with
  // the same root compare by draw depth.
  BaseRaycaster* rootRaycaster() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  BaseRaycaster() = default;
  BaseRaycaster(const BaseRaycaster& other);

 private:
  bool registered_ = false;
};

}  // namespace QuarnEngine::EventSystems
