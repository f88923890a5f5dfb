// Collider2D: flags, material, lifecycle, bounds from the world shape, and the reads that go
// through the scene (closest point, point test, contacts).
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2DFiles.h"
#include "engine/physics2d/Physics2DScene.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/Shape2D.h"

namespace QuarnEngine {

using Physics2DInternal::Physics2DScene;

// Links the file registrations into every program that uses this component.
[[maybe_unused]] const bool kFileTypes = RegisterPhysics2DFileTypes();

// Ties a 2D collider to the physics scene and answers questions about it. The enable hook hands
// the collider to the scene; the disable and destroy hooks and the destructor take it out again if
// record_ is set. Point and contact reads go through the scene and give a neutral answer without a
// record, whereas bounds() works from the object's state and the derived class's shape. Geometry
// changes raise a version counter, while a trigger change is reported to the scene directly.
Collider2D::Collider2D() = default;

// record_ and shapeVersion_ keep their defaults, null and 1, so a copy does not share the
// original's scene record.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      enabled_(other.enabled_),
      isTrigger_(other.isTrigger_),
      usedByEffector_(other.usedByEffector_),
      offset_(other.offset_),
      sharedMaterial_(other.sharedMaterial_) {}

Collider2D::~Collider2D() {
  if (record_) {
    if (Physics2DScene* s = Physics2DScene::Find()) s->RemoveCollider(*this);
  }
}

void Collider2D::SetEnabled(bool value) {
  if (value == enabled_) return;
  // Must be stored before the refresh, because IsEnabledForLifecycle() reports this field.
  enabled_ = value;
  RefreshEnabledState();
}

void Collider2D::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  if (record_) Physics2DScene::Get().ColliderChanged(*this);
}

void Collider2D::SetOffset(const Vector2& value) {
  offset_ = value;
  MarkShapeChanged();
}

void Collider2D::SetSharedMaterial(Ref<PhysicsMaterial2D> material) {
  sharedMaterial_ = std::move(material);
}

float Collider2D::friction() const {
  return sharedMaterial_ ? sharedMaterial_->friction() : 0.4f;
}
float Collider2D::bounciness() const {
  return sharedMaterial_ ? sharedMaterial_->bounciness() : 0.0f;
}

Ref<Rigidbody2D> Collider2D::attachedRigidbody() const {
  // Searched on each call and not cached, so the answer follows changes in the hierarchy.
  const GameObject* go = gameObjectPtr();
  return go ? go->GetComponentInParent<Rigidbody2D>() : Ref<Rigidbody2D>();
}

bool Collider2D::IsInScene() const {
  const GameObject* go = gameObjectPtr();
  return enabled_ && !IsDestroyed() && go && !go->IsDestroyed() && go->activeInHierarchy();
}

void Collider2D::OnComponentEnable() {
  Physics2DScene::Get().AddCollider(*this);
}
void Collider2D::OnComponentDisable() {
  if (record_) Physics2DScene::Get().RemoveCollider(*this);
}
void Collider2D::OnComponentDestroy() {
  if (record_) Physics2DScene::Get().RemoveCollider(*this);
}

Bounds Collider2D::bounds() const {
  if (!IsInScene()) return Bounds();
  Vector2 boxMin, boxMax;
  // Shapes that can give their box directly avoid building the pieces, which allocates.
  if (BuildWorldBox(boxMin, boxMax)) {
    const float depth = gameObjectPtr()->transformPtr()->position().z;
    Bounds result;
    result.SetMinMax(Vector3(boxMin.x, boxMin.y, depth), Vector3(boxMax.x, boxMax.y, depth));
    return result;
  }
  Physics2DInternal::ShapeSet2D shape;
  BuildWorldShape(shape);
  // Starts inside out, so the first point or circle added sets both corners.
  Vector2 mn(Mathf::Infinity, Mathf::Infinity), mx(-Mathf::Infinity, -Mathf::Infinity);
  auto add = [&](const Vector2& p, float r) {
    mn = Vector2(std::min(mn.x, p.x - r), std::min(mn.y, p.y - r));
    mx = Vector2(std::max(mx.x, p.x + r), std::max(mx.y, p.y + r));
  };
  for (const auto& piece : shape.pieces) {
    if (piece.kind == Physics2DInternal::ShapePiece2D::Kind::Circle) {
      add(piece.center, piece.radius);
    } else {
      for (const Vector2& p : piece.points) add(p, 0.0f);
    }
  }
  // Still inside out means the shape had no pieces, as with a polygon of two points; the result is
  // then a zero-size box at the transform, not an infinite one.
  if (mn.x > mx.x) {
    const GameObject* go = gameObjectPtr();
    return Bounds(go->transformPtr()->position(), Vector3::zero());
  }
  Bounds result;
  result.SetMinMax(Vector3(mn.x, mn.y, shape.depth), Vector3(mx.x, mx.y, shape.depth));
  return result;
}

Vector2 Collider2D::ClosestPoint(const Vector2& position) const {
  // Without a scene record there is nothing to search, so the input comes back unchanged.
  if (!record_) return position;
  return Physics2DScene::Get().ClosestPoint(this, nullptr, position);
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
  return record_ && Physics2DScene::Get().ColliderOverlapsPoint(*this, point);
}

int Collider2D::GetContacts(std::span<ContactPoint2D> contacts) const {
  return record_ ? Physics2DScene::Get().ColliderContacts(*this, contacts) : 0;
}

}  // namespace QuarnEngine
