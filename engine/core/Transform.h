// Transform: position, rotation and scale of a GameObject and its place in the hierarchy
// (parent, ordered children), with a cached local-to-world matrix.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

enum class Space { World = 0, Self = 1 };

// Every GameObject has exactly one Transform (components()[0]); it cannot be destroyed alone.
// The Transform owns its child objects (in sibling order); the parent link is non-owning and is
// cleared when the parent goes away. World values are derived from the local ones through a
// local-to-world matrix cached per transform and invalidated (with all descendants) on change.
class Transform : public Component {
 public:
  Transform();
  // Copies the local placement only (Instantiate): no parent, no children.
  Transform(const Transform& other);
  ~Transform() override;

  // ---- Hierarchy ----
  Ref<Transform> parent() const;
  Transform* parentPtr() const noexcept { return parent_; }
  // Makes this a child of `parent` (null: a root of its scene), appended as last sibling. With
  // worldPositionStays the world position, rotation and scale are kept; else the local ones.
  // A parent that is this transform or one of its descendants is refused with an error log.
  // Raises OnTransformParentChanged on this subtree and OnTransformChildrenChanged on the old and
  // new parents; active-in-hierarchy changes run OnEnable/OnDisable.
  void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const noexcept { return static_cast<int>(children_.size()); }
  // Child at `index`; throws System::ArgumentOutOfRangeException ("Transform child out of
  // bounds") outside 0..childCount-1.
  Ref<Transform> GetChild(int index) const;
  int GetSiblingIndex() const;
  // Clamped to the valid range.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  // Direct-child path "a/b/c" (inactive children included); null when a step is missing.
  Ref<Transform> Find(std::string_view path) const;
  bool IsChildOf(const Ref<Transform>& parent) const;
  bool IsChildOf(const Transform* parent) const;
  Ref<Transform> root() const;
  // Unparents every child (keeping their world placement); they become roots of this scene.
  void DetachChildren();
  // Children in sibling order (owning pointers to their objects).
  const std::vector<std::shared_ptr<GameObject>>& childObjects() const noexcept {
    return children_;
  }

  // ---- Local placement ----
  const Vector3& localPosition() const noexcept { return localPosition_; }
  void SetLocalPosition(const Vector3& value);
  const Quaternion& localRotation() const noexcept { return localRotation_; }
  void SetLocalRotation(const Quaternion& value);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& value);
  const Vector3& localScale() const noexcept { return localScale_; }
  void SetLocalScale(const Vector3& value);
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  // ---- World placement ----
  Vector3 position() const;
  void SetPosition(const Vector3& value);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& value);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& value);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  // World scale as a vector (exact without rotated non-uniform scales in the parents).
  Vector3 lossyScale() const;

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  void SetForward(const Vector3& value);
  void SetRight(const Vector3& value);
  void SetUp(const Vector3& value);

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  // ---- Motion ----
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Translate(float x, float y, float z, Space relativeTo = Space::Self);
  void Translate(const Vector3& translation, const Ref<Transform>& relativeTo);
  // Euler angles in degrees, applied z, x, y (as Quaternion::Euler).
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void LookAt(const Ref<Transform>& target, const Vector3& worldUp = Vector3::up());

  // ---- Space conversion ----
  Vector3 TransformPoint(const Vector3& position) const;
  Vector3 InverseTransformPoint(const Vector3& position) const;
  // Rotation only.
  Vector3 TransformDirection(const Vector3& direction) const;
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  // Rotation and scale, no translation.
  Vector3 TransformVector(const Vector3& vector) const;
  Vector3 InverseTransformVector(const Vector3& vector) const;

  // ---- Change tracking (physics sync) ----
  // Set whenever this transform's world placement changes (also through a parent); the reader
  // clears it. changeVersion() increases on every such change and is never reset; its values are
  // drawn from one counter for all transforms, so a value names one transform in one placement
  // (a cache keyed by it alone cannot mistake another transform, even one at the same address).
  bool hasChanged() const noexcept { return hasChanged_; }
  void SetHasChanged(bool value) noexcept { hasChanged_ = value; }
  uint64_t changeVersion() const noexcept { return changeVersion_; }

 protected:
  // Hooks for RectTransform: local position written through the public API / parent changed /
  // this transform was placed as a replacement of another one.
  virtual void OnLocalPositionWritten() {}
  virtual void OnParentChangedInternal() {}
  // Local placement changed: invalidates the cached matrices of this subtree.
  void MarkChanged();
  // Writes the local position without the OnLocalPositionWritten hook (layout use).
  void SetLocalPositionInternal(const Vector3& value) {
    localPosition_ = value;
    MarkChanged();
  }

 private:
  friend class GameObject;
  friend class Object;
  friend class ObjectLifecycle;
  friend class SceneManager;

  void AdoptPlacementFrom(Transform& old);  // RectTransform replacing a Transform
  void RemoveChildEntry(const GameObject* child);
  std::shared_ptr<GameObject> TakeFromCurrentOwner();
  void UpdateMatrix() const;
  static uint64_t NextChangeVersion() noexcept;

  Transform* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_;
  mutable Matrix4x4 localToWorld_;
  mutable bool matrixDirty_ = true;
  bool hasChanged_ = true;
  uint64_t changeVersion_ = NextChangeVersion();
};

}  // namespace QuarnEngine
