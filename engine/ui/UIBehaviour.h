// UIBehaviour: base of the UI components (graphics, controls, layout, event system parts).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"

namespace QuarnEngine::EventSystems {

// A MonoBehaviour with the UI's conveniences. Subclasses that override Awake, OnEnable,
// OnDisable, OnDestroy or OnCanvasGroupChanged call the base version first (the UI parts
// register and unregister themselves there), as subclasses of the engine's UI components do.
class UIBehaviour : public MonoBehaviour {
 public:
  // Enabled and on an active object.
  bool IsActive() const { return isActiveAndEnabled(); }
  // The object's RectTransform, or null when it has a plain Transform.
  RectTransform* rectTransformPtr() const;
  Ref<RectTransform> rectTransform() const;

  void OnEnable() override;

 protected:
  UIBehaviour() = default;
  UIBehaviour(const UIBehaviour& other) = default;
  // Gives the object a RectTransform when it has a plain Transform (UI components need one).
  void EnsureRectTransform();
};

}  // namespace QuarnEngine::EventSystems
