// IDynamicMonoBehaviour: what the auto-wiring needs of its target (its transform and scene
// object). The builder markers live beside the wiring (DynamicValue.h).
#pragma once

#include "engine/core/Ref.h"

namespace QuarnEngine {
class GameObject;
class Transform;
}  // namespace QuarnEngine

namespace TansyFrameWork {

// Everything that can be auto-wired implements it. The wiring finds the target's run-time type
// through the type registry, so a wired class registers itself (SYSTEM_TYPE) with its marked
// fields and its "Builder" methods.
class IDynamicMonoBehaviour {
 public:
  virtual ~IDynamicMonoBehaviour() = default;
  virtual QuarnEngine::Ref<QuarnEngine::Transform> transform() const = 0;
  virtual QuarnEngine::Ref<QuarnEngine::GameObject> gameObject() const = 0;
};

}  // namespace TansyFrameWork
