// Transform: hierarchy edits (parent, siblings, find), local/world placement through the cached
// local-to-world matrix, motion helpers and space conversions.
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/SceneRegistry.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {
namespace {

// Edits the object tree and converts between local and world placement. A parent's children_ list
// owns its child objects and SceneRegistry owns the roots, while parent_ is a plain back pointer.
// The local position, rotation and scale are the stored values; the world matrix is a cache that
// MarkChanged invalidates for a whole subtree and UpdateMatrix rebuilds on demand. World setters
// convert into the parent's space before storing. SetParent moves ownership, relinks, restores the
// world placement if asked, and only then notifies behaviours.
Vector3 DivideSafe(const Vector3& a, const Vector3& b) {
  auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
  return Vector3(d(a.x, b.x), d(a.y, b.y), d(a.z, b.z));
}

void NotifyParentChanged(GameObject& root) {
  root.VisitHierarchy(true, [](const GameObject& go) {
    go.ForEachMonoBehaviour([](MonoBehaviour& b) { b.OnTransformParentChanged(); });
    return false;
  });
}

void NotifyChildrenChanged(GameObject* go) {
  // Null when the object was or becomes a root. The parent may also have been destroyed by
  // callbacks that ran earlier in the same move.
  if (!go || go->IsDestroyed()) return;
  go->ForEachMonoBehaviour([](MonoBehaviour& b) { b.OnTransformChildrenChanged(); });
}

}  // namespace

Transform::Transform()
    : localPosition_(Vector3::zero()),
      localRotation_(Quaternion::identity()),
      localScale_(Vector3::one()) {}

// Only the local placement is copied. The parent and children are left out, because the copy has
// no place in the source's hierarchy.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
  for (const auto& child : children_) {
    // A child object can outlive this transform through other owners, so its back pointer is
    // cleared before it dangles. A child already linked to another parent is left alone.
    if (child->transform_ && child->transform_->parent_ == this)
      child->transform_->parent_ = nullptr;
  }
}

// ---- Hierarchy ----

Ref<Transform> Transform::parent() const {
  return RefOf(parent_);
}

void Transform::SetParent(const Ref<Transform>& parent, bool worldPositionStays) {
  SetParent(parent ? parent.Get() : nullptr, worldPositionStays);
}

// Removes the object from whichever list owns it and hands that ownership to the caller. It leaves
// parent_ untouched, so the caller must relink at once. An object found in neither list yields a
// new shared pointer to itself.
std::shared_ptr<GameObject> Transform::TakeFromCurrentOwner() {
  GameObject* go = gameObjectPtr();
  if (parent_) {
    for (auto it = parent_->children_.begin(); it != parent_->children_.end(); ++it) {
      if (it->get() == go) {
        // Moved out before the erase, which could otherwise drop the last reference and destroy
        // the object.
        auto owned = std::move(*it);
        parent_->children_.erase(it);
        return owned;
      }
    }
  } else if (auto owned = SceneRegistry::RemoveRoot(go->sceneHandle_, go)) {
    return owned;
  }
  return std::static_pointer_cast<GameObject>(go->shared_from_this());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* go = gameObjectPtr();
  if (!go || IsDestroyed() || go->IsDestroyed()) return;
  // A destroyed parent, or one without an object, counts as null, so the object becomes a root.
  if (parent && (parent->IsDestroyed() || !parent->gameObjectPtr())) parent = nullptr;
  // Setting the same parent again changes nothing: no callbacks run and the sibling order stays.
  if (parent == parent_) return;
  // A cycle would make the walks up parent_, as in IsChildOf and root, run forever.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Debug::LogError("Cannot make '" + go->name() +
                    "' a child of itself or of its own descendants; pick another parent.");
    return;
  }
  // World values are read before relinking, since they are computed through parent_ and would
  // afterwards describe the new chain.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  GameObject* oldParentGo = parent_ ? parent_->gameObjectPtr() : nullptr;
  const int oldScene = go->sceneHandle_;
  // This local keeps the object alive while it is in neither the old list nor the new one.
  auto owned = TakeFromCurrentOwner();
  parent_ = parent;
  const int newScene = parent ? parent->gameObjectPtr()->sceneHandle_ : oldScene;
  if (newScene != oldScene) {
    // Each object stores its own scene handle, so the descendants must be updated along with the
    // moved object.
    go->VisitHierarchy(true, [&](const GameObject& node) {
      const_cast<GameObject&>(node).sceneHandle_ = newScene;
      return false;
    });
  }
  if (parent) {
    parent->children_.push_back(std::move(owned));
  } else {
    SceneRegistry::AddRoot(newScene, std::move(owned));
  }
  // Solves for local values that give the old world placement. An object at world x 5 with scale
  // 1, put under an unrotated parent at x 3 with scale 2, gets local x (5 - 3) / 2 = 1 and local
  // scale 0.5. Without this the local values stay and the object may jump.
  if (worldPositionStays) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(worldPos);
      localRotation_ = Quaternion::Inverse(parent->rotation()) * worldRot;
      localScale_ = DivideSafe(worldScale, parent->lossyScale());
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkChanged();
  OnParentChangedInternal();
  ObjectLifecycle::RefreshSubtree(*go);
  // The refresh can end with the object destroyed, in which case no parent or child notifications
  // are sent.
  if (go->IsDestroyed()) return;
  NotifyParentChanged(*go);
  NotifyChildrenChanged(oldParentGo);
  if (parent) NotifyChildrenChanged(parent->gameObjectPtr());
}

Ref<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    throw System::ArgumentOutOfRangeException("index", "Transform child out of bounds");
  }
  return RefOf(children_[static_cast<size_t>(index)]->transform_);
}

int Transform::GetSiblingIndex() const {
  GameObject* go = gameObjectPtr();
  if (!go) return 0;
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i) {
      if (parent_->children_[i].get() == go) return static_cast<int>(i);
    }
    return 0;
  }
  // An index below zero from the registry is reported as 0, matching the fallback of the parented
  // branch.
  return std::max(0, SceneRegistry::RootIndex(go->sceneHandle_, go));
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObjectPtr();
  if (!go || IsDestroyed()) return;
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == go; });
    if (it == list.end()) return;
    auto owned = std::move(*it);
    list.erase(it);
    // Clamped after the erase, against the shortened list. With four children, index 10 becomes 3,
    // the end of the three that remain; clamping earlier could allow an insert past the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(owned));
    NotifyChildrenChanged(parent_->gameObjectPtr());
  } else {
    SceneRegistry::MoveRoot(go->sceneHandle_, go, index);
  }
}

void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

void Transform::SetAsLastSibling() {
  const int count = parent_ ? parent_->childCount()
                            : (gameObjectPtr() ? gameObjectPtr()->scene().rootCount() : 1);
  // The last slot counts this object too: among four siblings it is index 3.
  SetSiblingIndex(count - 1);
}

// Walks one name per level through direct children: "Arm/Hand" looks for "Arm" here, then "Hand"
// under it. The first living match is taken without backtracking, so if two children are called
// "Arm" and only the second has a "Hand", the result is null.
Ref<Transform> Transform::Find(std::string_view path) const {
  const Transform* current = this;
  size_t start = 0;
  while (current) {
    size_t end = path.find('/', start);
    std::string_view part =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const Transform* next = nullptr;
    for (const auto& child : current->children_) {
      if (!child->IsDestroyed() && child->name() == part) {
        next = child->transform_;
        break;
      }
    }
    current = next;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return current ? RefOf(const_cast<Transform*>(current)) : Ref<Transform>();
}

bool Transform::IsChildOf(const Ref<Transform>& parent) const {
  return IsChildOf(parent.Get());
}

bool Transform::IsChildOf(const Transform* parent) const {
  if (!parent) return false;
  // The walk starts at this transform, so a transform counts as a child of itself. SetParent also
  // refuses descendants through this walk.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == parent) return true;
  }
  return false;
}

Ref<Transform> Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return RefOf(const_cast<Transform*>(t));
}

void Transform::DetachChildren() {
  // Iterates over a copy, because each SetParent call erases an entry from children_.
  auto children = children_;
  for (const auto& child : children) {
    if (child->transform_) child->transform_->SetParent(static_cast<Transform*>(nullptr), true);
  }
}

void Transform::RemoveChildEntry(const GameObject* child) {
  std::erase_if(children_, [&](const auto& p) { return p.get() == child; });
}

// Lets this transform take over the place of another one. The parent's list holds game objects
// rather than transforms, so it needs no edit, but the children's back pointers must be redirected
// here.
void Transform::AdoptPlacementFrom(Transform& old) {
  localPosition_ = old.localPosition_;
  localRotation_ = old.localRotation_;
  localScale_ = old.localScale_;
  parent_ = old.parent_;
  children_ = std::move(old.children_);
  // Leaves the old transform with no links, so its destructor has no children to unlink.
  old.children_.clear();
  old.parent_ = nullptr;
  for (const auto& child : children_) {
    if (child->transform_) child->transform_->parent_ = this;
  }
  MarkChanged();
  OnParentChangedInternal();
}

// ---- Placement ----

uint64_t Transform::NextChangeVersion() noexcept {
  // One counter serves all transforms, so no two changes share a version and a later change has
  // the higher number.
  static uint64_t last = 0;  // main thread, as every placement change
  return ++last;
}

// There is no early exit for a transform that is already dirty: each change must still give the
// whole subtree new versions and set hasChanged_.
void Transform::MarkChanged() {
  // Depth first over the subtree; recursion instead of a stack vector keeps a move free of
  // allocations.
  matrixDirty_ = true;
  hasChanged_ = true;
  changeVersion_ = NextChangeVersion();
  for (const auto& child : children_) {
    if (child->transform_) child->transform_->MarkChanged();
  }
}

void Transform::UpdateMatrix() const {
  if (!matrixDirty_) return;
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  // Asking the parent for its matrix first refreshes any dirty ancestors. The parent stands on the
  // left, so the local placement is applied first.
  localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  matrixDirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateMatrix();
  return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  // Inverted anew on each call; only the forward matrix is cached.
  return localToWorldMatrix().inverse();
}

void Transform::SetLocalPosition(const Vector3& value) {
  localPosition_ = value;
  MarkChanged();
  // Called after MarkChanged, so world values read from the hook are already up to date. Setters
  // that change only rotation or scale do not call it.
  OnLocalPositionWritten();
}

void Transform::SetLocalRotation(const Quaternion& value) {
  localRotation_ = value;
  MarkChanged();
}

Vector3 Transform::localEulerAngles() const {
  return localRotation_.eulerAngles();
}
void Transform::SetLocalEulerAngles(const Vector3& value) {
  SetLocalRotation(Quaternion::Euler(value));
}

void Transform::SetLocalScale(const Vector3& value) {
  localScale_ = value;
  MarkChanged();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  localPosition_ = position;
  localRotation_ = rotation;
  MarkChanged();
  OnLocalPositionWritten();
}

Vector3 Transform::position() const {
  return localToWorldMatrix().GetPosition();
}

void Transform::SetPosition(const Vector3& value) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(value) : value;
  MarkChanged();
  OnLocalPositionWritten();
}

Quaternion Transform::rotation() const {
  // Multiplies the rotations up the chain instead of reading the matrix, so scale cannot distort
  // the result.
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& value) {
  // Cancels the parent's turn first: with the parent at 90 degrees about y, a world turn of 120
  // about y is stored as 30.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * value : value;
  MarkChanged();
}

Vector3 Transform::eulerAngles() const {
  return rotation().eulerAngles();
}
void Transform::SetEulerAngles(const Vector3& value) {
  SetRotation(Quaternion::Euler(value));
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  // Either order gives the same result, because the stored position depends on the parent and not
  // on this transform's own rotation.
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::lossyScale() const {
  // A component-wise product that ignores rotation: parent (2, 1, 1) and child (3, 1, 1) give (6,
  // 1, 1). For a rotated child under uneven scale it is only an approximation.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::forward() const {
  return rotation() * Vector3::forward();
}
Vector3 Transform::right() const {
  return rotation() * Vector3::right();
}
Vector3 Transform::up() const {
  return rotation() * Vector3::up();
}
void Transform::SetForward(const Vector3& value) {
  SetRotation(Quaternion::LookRotation(value));
}
void Transform::SetRight(const Vector3& value) {
  // Starts from the world axis and not from the current rotation, so any earlier roll about the
  // new direction is lost.
  SetRotation(Quaternion::FromToRotation(Vector3::right(), value));
}
void Transform::SetUp(const Vector3& value) {
  SetRotation(Quaternion::FromToRotation(Vector3::up(), value));
}

// ---- Motion ----

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  // The self-relative move is rotated but not scaled: (0, 0, 2) on an object with scale 3 still
  // moves 2 world units.
  if (relativeTo == Space::World)
    SetPosition(position() + translation);
  else
    SetPosition(position() + TransformDirection(translation));
}

void Transform::Translate(float x, float y, float z, Space relativeTo) {
  Translate(Vector3(x, y, z), relativeTo);
}

void Transform::Translate(const Vector3& translation, const Ref<Transform>& relativeTo) {
  // A null reference falls back to world axes.
  if (relativeTo)
    SetPosition(position() + relativeTo->TransformDirection(translation));
  else
    SetPosition(position() + translation);
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  const Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, and on the left about the world
  // axes.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) {
  Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else
    SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  const Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Rotates the offset from the pivot: position (3, 0, 0) turned 180 degrees about y around (1, 0,
  // 0) lands at (-1, 0, 0). The rotation set next turns the object by the same angle, so it keeps
  // the same side towards the pivot.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 dir = worldPosition - position();
  // The limit is on the squared length, so a target closer than 1e-6 units gives no usable
  // direction and the rotation is kept.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Ref<Transform>& target, const Vector3& worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

// ---- Space conversion ----

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return localToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Undo the chain level by level (exact for any TRS chain, no general matrix inverse).
  const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  // Reverses the TRS order: subtract the position, undo the rotation, then divide by the scale.
  // Without rotation, 7 with position 3 and scale 2 gives 2. An axis with scale 0 gives 0 instead
  // of infinity.
  return DivideSafe(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
  // Rotation only, so the length of the direction is preserved.
  return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return Quaternion::Inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
  // Applies rotation and scale but no translation, as suits an offset between two points.
  return localToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  const Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  // The same steps as InverseTransformPoint without subtracting the position, since an offset does
  // not depend on the origin.
  return DivideSafe(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

}  // namespace QuarnEngine
