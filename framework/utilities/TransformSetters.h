// GameObjectExtension, transform setters: chainable placement, turning, scaling and
// re-parenting of a receiver's transform, the anchored-position setters of a UI layout
// transform, and value helpers that replace one component of a vector.
#pragma once

#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/utilities/GameObjectExtension.h"

// A receiver is a scene object (its transform is set) or any component (the transform of its
// scene object). Every setter returns its receiver. One-axis setters read the property twice
// (the other two components come from those reads) and write it whole through the whole-value
// setter; two-value forms set the third component to 0. Main thread.
namespace TansyFrameWork::GameObjectExtension {

using QuarnEngine::Quaternion;
using QuarnEngine::RectTransform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace Detail {
template <class R>
struct IsTransformReceiver : std::false_type {};
template <>
struct IsTransformReceiver<Ref<GameObject>> : std::true_type {};
template <ComponentType T>
struct IsTransformReceiver<Ref<T>> : std::true_type {};

template <class R>
Ref<Transform> TransformOf(const R& core) {
  if constexpr (std::is_same_v<R, Ref<GameObject>>) {
    return core->transform();
  } else {
    return core->gameObject()->transform();
  }
}
}  // namespace Detail

template <class R>
concept TransformReceiver = Detail::IsTransformReceiver<R>::value;

// Defines Set<Name>(core, value), the three one-axis setters, over one transform property.
#define TANSY_TRANSFORM_PROPERTY(Name, getter, setter)     \
  template <TransformReceiver R>                           \
  R Set##Name(const R& core, const Vector3& value) {       \
    Detail::TransformOf(core)->setter(value);              \
    return core;                                           \
  }                                                        \
  template <TransformReceiver R>                           \
  R Set##Name##X(const R& core, float x) {                 \
    const float y = Detail::TransformOf(core)->getter().y; \
    const float z = Detail::TransformOf(core)->getter().z; \
    return Set##Name(core, Vector3(x, y, z));              \
  }                                                        \
  template <TransformReceiver R>                           \
  R Set##Name##Y(const R& core, float y) {                 \
    const float x = Detail::TransformOf(core)->getter().x; \
    const float z = Detail::TransformOf(core)->getter().z; \
    return Set##Name(core, Vector3(x, y, z));              \
  }                                                        \
  template <TransformReceiver R>                           \
  R Set##Name##Z(const R& core, float z) {                 \
    const float x = Detail::TransformOf(core)->getter().x; \
    const float y = Detail::TransformOf(core)->getter().y; \
    return Set##Name(core, Vector3(x, y, z));              \
  }

TANSY_TRANSFORM_PROPERTY(Position, position, SetPosition)
TANSY_TRANSFORM_PROPERTY(LocalPosition, localPosition, SetLocalPosition)
TANSY_TRANSFORM_PROPERTY(LocalScale, localScale, SetLocalScale)
TANSY_TRANSFORM_PROPERTY(EulerAngles, eulerAngles, SetEulerAngles)
TANSY_TRANSFORM_PROPERTY(LocalEulerAngles, localEulerAngles, SetLocalEulerAngles)

#undef TANSY_TRANSFORM_PROPERTY

// ---- position
template <TransformReceiver R>
R SetPosition(const R& core, float x, float y, float z) {
  return SetPosition(core, Vector3(x, y, z));
}
template <TransformReceiver R>
R SetPosition(const R& core, float x, float y) {
  return SetPosition(core, x, y, 0.0f);
}
template <TransformReceiver R>
R SetPosition2D(const R& core, const Vector2& position) {
  return SetPosition(core, position.x, position.y, 0.0f);
}
template <TransformReceiver R>
R SetPositionIdentity(const R& core) {
  return SetPosition(core, Vector3::zero());
}

// ---- local position
template <TransformReceiver R>
R SetLocalPosition2D(const R& core, const Vector2& position) {
  return SetLocalPosition(core, Vector3(position.x, position.y, 0.0f));
}
template <TransformReceiver R>
R SetLocalPositionIdentity(const R& core) {
  return SetLocalPosition(core, Vector3::zero());
}

// ---- local scale
template <TransformReceiver R>
R SetLocalScaleIdentity(const R& core) {
  return SetLocalScale(core, Vector3::one());
}

// ---- Euler angles
template <TransformReceiver R>
R SetEulerAngles2D(const R& core, const Vector2& enlerAngles) {
  return SetEulerAngles(core, Vector3(enlerAngles.x, enlerAngles.y, 0.0f));
}
template <TransformReceiver R>
R SetLocalEulerAngles2D(const R& core, const Vector2& localEnlerAngles) {
  return SetLocalEulerAngles(core, Vector3(localEnlerAngles.x, localEnlerAngles.y, 0.0f));
}

// ---- rotations
template <TransformReceiver R>
R SetRotation(const R& core, const Quaternion& quaternion) {
  Detail::TransformOf(core)->SetRotation(quaternion);
  return core;
}
template <TransformReceiver R>
R SetRotationIdentity(const R& core) {
  return SetRotation(core, Quaternion::identity());
}
template <TransformReceiver R>
R SetLocalRotation(const R& core, const Quaternion& quaternion) {
  Detail::TransformOf(core)->SetLocalRotation(quaternion);
  return core;
}
template <TransformReceiver R>
R SetLocalRotationIdentity(const R& core) {
  return SetLocalRotation(core, Quaternion::identity());
}

// ---- combined resets
// Position zero, local scale one, rotation identity (in this order).
template <TransformReceiver R>
R ResetIdentity(const R& core) {
  SetPositionIdentity(core);
  SetLocalScaleIdentity(core);
  return SetRotationIdentity(core);
}
// Local position zero, local scale one, local rotation identity (in this order).
template <TransformReceiver R>
R ResetLocalIdentity(const R& core) {
  SetLocalPositionIdentity(core);
  SetLocalScaleIdentity(core);
  return SetLocalRotationIdentity(core);
}

// ---- hierarchy and turning
// Makes the receiver a child of parent's transform, keeping its world placement. parent is a
// scene object, a component or a transform.
template <TransformReceiver R, TransformReceiver P>
R SetParent(const R& core, const P& parent) {
  Detail::TransformOf(core)->SetParent(Detail::TransformOf(parent), true);
  return core;
}
template <TransformReceiver R>
R SetAsFirstSibling(const R& core) {
  Detail::TransformOf(core)->SetAsFirstSibling();
  return core;
}
template <TransformReceiver R>
R SetAsLastSibling(const R& core) {
  Detail::TransformOf(core)->SetAsLastSibling();
  return core;
}
// Turns by the Euler angles (degrees) about the transform's own axes.
template <TransformReceiver R>
R Rotate(const R& core, const Vector3& target) {
  Detail::TransformOf(core)->Rotate(target);
  return core;
}

// ---- anchored position of a UI layout transform
Ref<RectTransform> SetAnchoredPosition(const Ref<RectTransform>& core,
                                       const Vector2& anchoredPosition);
Ref<RectTransform> SetAnchoredPositionX(const Ref<RectTransform>& core, float x);
Ref<RectTransform> SetAnchoredPositionY(const Ref<RectTransform>& core, float y);
Ref<RectTransform> SetAnchoredPosition3D(const Ref<RectTransform>& core,
                                         const Vector3& anchoredPosition);
Ref<RectTransform> SetAnchoredPosition3DX(const Ref<RectTransform>& core, float x);
Ref<RectTransform> SetAnchoredPosition3DY(const Ref<RectTransform>& core, float y);
Ref<RectTransform> SetAnchoredPosition3DZ(const Ref<RectTransform>& core, float z);

// ---- vector values (a changed copy; the argument is left as it was)
inline Vector3 SetX(const Vector3& v, float x) {
  return Vector3(x, v.y, v.z);
}
inline Vector3 SetY(const Vector3& v, float y) {
  return Vector3(v.x, y, v.z);
}
inline Vector3 SetZ(const Vector3& v, float z) {
  return Vector3(v.x, v.y, z);
}
inline Vector2 SetX(const Vector2& v, float x) {
  return Vector2(x, v.y);
}
inline Vector2 SetY(const Vector2& v, float y) {
  return Vector2(v.x, y);
}

}  // namespace TansyFrameWork::GameObjectExtension
