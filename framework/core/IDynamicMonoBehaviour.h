// IDynamicMonoBehaviour: what the auto-wiring needs of its target (its transform and scene
// object), and the builder markers IDynamicBuilder / IDynamicBuilderOf<T1..T14>.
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

// Marks a type that has builder operations (registered methods named exactly "Builder").
class IDynamicBuilder : public virtual IDynamicMonoBehaviour {};

// A builder with one to fourteen parameters (parameter names authoring, or authoring1 ...
// authoring14). Parameters are handles (QuarnEngine::Ref<T>) of the wanted components.
template <typename... TAuthoring>
class IDynamicBuilderOf : public virtual IDynamicBuilder {
    static_assert(sizeof...(TAuthoring) >= 1 && sizeof...(TAuthoring) <= 14, "a builder takes 1 to 14 parameters");

public:
    virtual void Builder(TAuthoring... authoring) = 0;
};

}  // namespace TansyFrameWork
