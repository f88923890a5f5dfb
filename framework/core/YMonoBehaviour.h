// YMonoBehaviour: the framework's component base. At its creation it auto-wires its marked
// fields and builder operations (DynamicValue::Inject) and then raises onAwake.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/QuarnEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/core/IDynamicMonoBehaviour.h"

namespace TansyFrameWork {

// Creation step (Awake): DynamicValue::Inject(*this), then onAwake with the transform. A
// failure of the auto-wiring (a missing named child, a rule marker without a rule type) ends
// the step: the exception reaches the engine's log and onAwake is not raised.
// Derived classes that override Awake call YMonoBehaviour::Awake() first.
class YMonoBehaviour : public QuarnEngine::MonoBehaviour, public virtual IDynamicMonoBehaviour {
 public:
  YMonoBehaviour() = default;

  // Listeners are set up by scene and prefab files or by code; raised once at creation.
  QuarnEngine::QuarnEvent<QuarnEngine::Ref<QuarnEngine::Transform>> onAwake;

  QuarnEngine::Ref<QuarnEngine::Transform> transform() const override {
    return MonoBehaviour::transform();
  }
  QuarnEngine::Ref<QuarnEngine::GameObject> gameObject() const override {
    return MonoBehaviour::gameObject();
  }

  void Awake() override;
};

}  // namespace TansyFrameWork
