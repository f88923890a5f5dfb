// Collider: the base's flags, material, lifecycle, and the shape geometry in world units
// (bounds and closest point) shared by every collider kind.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/PhysicsFiles.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace QuarnEngine {

using PhysicsInternal::PhysicsScene;
using PhysicsInternal::ShapeDesc;
using PhysicsInternal::ShapeKind;

// Links the file registrations into every program that uses this component.
[[maybe_unused]] const bool kFileTypes = RegisterPhysicsFileTypes();

// Turns the local shape from DescribeLocalShape into world units and answers bounds and
// closest-point queries from that description, which is rebuilt for each query. The enable,
// disable and destroy callbacks enter the collider in the PhysicsScene and take it out, with
// record_ guarding removals and updates. A shape edit only raises a version number, while a
// trigger change is passed to the scene at once. The material is shared until material() swaps in
// a private copy.
Collider::Collider() = default;

// The scene record and ownsMaterial_ are left out: the record belongs to the source, and after
// copying both colliders refer to the same material.
Collider::Collider(const Collider& other)
    : Component(other),
      enabled_(other.enabled_),
      isTrigger_(other.isTrigger_),
      sharedMaterial_(other.sharedMaterial_) {}

Collider::~Collider() {
  if (record_) {
    // Find() can return null, unlike the use of Get() in the callbacks, so a collider that
    // outlives the scene skips the removal.
    if (PhysicsScene* s = PhysicsScene::Find()) s->RemoveCollider(*this);
  }
}

void Collider::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  RefreshEnabledState();
}

void Collider::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  if (record_) PhysicsScene::Get().ColliderChanged(*this);
}

void Collider::SetSharedMaterial(Ref<PhysicMaterial> material) {
  sharedMaterial_ = std::move(material);
  // The new material may be in use elsewhere, so the next material() call must copy it rather than
  // hand it out for editing.
  ownsMaterial_ = false;
}

Ref<PhysicMaterial> Collider::material() {
  // Copies on first access and again if the owned reference has become empty; later calls return
  // the same instance. "Ice" becomes "Ice (Instance)", and no material at all becomes "Default
  // (Instance)".
  if (!ownsMaterial_ || !sharedMaterial_) {
    auto copy = sharedMaterial_ ? std::make_shared<PhysicMaterial>(*sharedMaterial_)
                                : std::make_shared<PhysicMaterial>();
    copy->SetName((sharedMaterial_ ? sharedMaterial_->name() : std::string("Default")) +
                  " (Instance)");
    sharedMaterial_ = Ref<PhysicMaterial>(copy);
    ownsMaterial_ = true;
  }
  return sharedMaterial_;
}

Ref<Rigidbody> Collider::attachedRigidbody() const {
  const GameObject* go = gameObjectPtr();
  return go ? go->GetComponentInParent<Rigidbody>() : Ref<Rigidbody>();
}

bool Collider::IsInScene() const {
  const GameObject* go = gameObjectPtr();
  return enabled_ && !IsDestroyed() && go && !go->IsDestroyed() && go->activeInHierarchy();
}

void Collider::MarkShapeChanged() {
  ++shapeVersion_;
}

void Collider::OnComponentEnable() {
  PhysicsScene::Get().AddCollider(*this);
}
void Collider::OnComponentDisable() {
  if (record_) PhysicsScene::Get().RemoveCollider(*this);
}
void Collider::OnComponentDestroy() {
  if (record_) PhysicsScene::Get().RemoveCollider(*this);
}

ShapeDesc Collider::DescribeWorldShape() const {
  ShapeDesc d;
  DescribeLocalShape(d);
  const GameObject* go = gameObjectPtr();
  // Without a game object there is no transform, so the local values are returned unscaled.
  if (!go) return d;
  const Transform& tr = *go->transformPtr();
  Vector3 s = tr.lossyScale();
  // Mirroring gives negative scale, which would turn radii and half extents negative. Meshes take
  // the signed scale instead, so their vertices really are mirrored.
  Vector3 a(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
  switch (d.kind) {
    case ShapeKind::Sphere:
      // A sphere must stay round, so the largest axis wins: radius 0.5 under scale (1, 3, 2)
      // becomes 1.5.
      d.radius *= std::max({a.x, a.y, a.z});
      break;
    case ShapeKind::Box:
      d.halfExtents = Vector3::Scale(d.halfExtents, a);
      break;
    case ShapeKind::Capsule: {
      int axis = d.direction >= 0 && d.direction <= 2 ? d.direction : 1;
      // The checked axis is written back because CapsuleSegment uses it as a vector index. For
      // axis 1, scale (2, 3, 1) turns radius 0.5 and height 2 into radius 1 and height 6.
      d.direction = axis;
      float other = axis == 0   ? std::max(a.y, a.z)
                    : axis == 1 ? std::max(a.x, a.z)
                                : std::max(a.x, a.y);
      d.radius *= other;
      d.height *= a[axis];
      break;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::ConcaveMesh:
      d.meshScale = s;
      break;
    case ShapeKind::Empty:
      break;
  }
  d.center = tr.TransformPoint(d.center);
  d.rotation = tr.rotation();
  return d;
}

namespace {

// Ends of a capsule's inner segment.
void CapsuleSegment(const ShapeDesc& d, Vector3& a, Vector3& b) {
  Vector3 axis;
  axis[d.direction] = 1.0f;
  // Height 2 and radius 0.5 leave 0.5 on each side of the centre. Uneven scale can push the radius
  // past half the height, and the floor of 0 then makes the capsule a sphere instead of swapping
  // its ends.
  float half = std::max(0.0f, d.height * 0.5f - d.radius);
  Vector3 offset = d.rotation * (axis * half);
  a = d.center + offset;
  b = d.center - offset;
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  // A capsule shrunk to a sphere has equal ends; returning here avoids dividing by zero.
  if (len2 <= 0.0f) return a;
  float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Closest point of triangle abc to p (region test over the triangle's Voronoi regions).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  // Corners are tested before edges, and the interior is what remains. Here p lies behind a along
  // both edges, so a is nearest.
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // The fraction along the edge comes from the projections at its two ends: d1 = 1 and d3 = -3
  // give 0.25, a quarter of the way from a to b.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // No corner or edge claimed p, so its projection lies inside; va, vb and vc divided by their sum
  // are the weights of a, b and c.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

Vector3 MeshVertex(const ShapeDesc& d, const Vector3& v) {
  // Scale comes before rotation because it applies along the mesh's own axes.
  return d.center + d.rotation * Vector3::Scale(v, d.meshScale);
}

}  // namespace

Bounds Collider::bounds() const {
  if (!IsInScene()) return Bounds();
  ShapeDesc d = DescribeWorldShape();
  switch (d.kind) {
    case ShapeKind::Empty:
      return Bounds(d.center, Vector3::zero());
    case ShapeKind::Sphere:
      return Bounds(d.center, Vector3::one() * (2.0f * d.radius));
    case ShapeKind::Box: {
      // Extents of a turned box: |R| · h per axis.
      Vector3 ex = d.rotation * Vector3(d.halfExtents.x, 0, 0);
      Vector3 ey = d.rotation * Vector3(0, d.halfExtents.y, 0);
      Vector3 ez = d.rotation * Vector3(0, 0, d.halfExtents.z);
      // Half extents (2, 1, 1) turned 90 degrees about z give (1, 2, 1).
      Vector3 e(std::fabs(ex.x) + std::fabs(ey.x) + std::fabs(ez.x),
                std::fabs(ex.y) + std::fabs(ey.y) + std::fabs(ez.y),
                std::fabs(ex.z) + std::fabs(ey.z) + std::fabs(ez.z));
      return Bounds(d.center, e * 2.0f);
    }
    case ShapeKind::Capsule: {
      Vector3 a, b;
      CapsuleSegment(d, a, b);
      Bounds result;
      Vector3 r = Vector3::one() * d.radius;
      // The box around both end spheres also encloses the cylinder between them.
      result.SetMinMax(Vector3::Min(a, b) - r, Vector3::Max(a, b) + r);
      return result;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::ConcaveMesh: {
      if (!d.mesh || d.mesh->vertices().empty()) return Bounds(d.center, Vector3::zero());
      // Starting from the infinities lets the first vertex set both corners; the empty mesh has
      // already returned, so they never reach the result.
      Vector3 mn = Vector3::positiveInfinity(), mx = Vector3::negativeInfinity();
      for (const Vector3& v : d.mesh->vertices()) {
        Vector3 w = MeshVertex(d, v);
        mn = Vector3::Min(mn, w);
        mx = Vector3::Max(mx, w);
      }
      Bounds result;
      result.SetMinMax(mn, mx);
      return result;
    }
  }
  return Bounds();
}

// Has no IsInScene test, unlike bounds(). For solid shapes with their own formula here, a point
// inside comes back unchanged.
Vector3 Collider::ClosestPoint(const Vector3& position) const {
  ShapeDesc d = DescribeWorldShape();
  switch (d.kind) {
    case ShapeKind::Empty:
      return position;
    case ShapeKind::Sphere: {
      Vector3 off = position - d.center;
      float len = off.magnitude();
      if (len <= d.radius) return position;
      // With radius 1 and a point 4 away, the offset shrinks to a quarter and ends on the surface.
      return d.center + off * (d.radius / len);
    }
    case ShapeKind::Box: {
      // In the box's own axes the nearest point is a separate clamp per axis.
      Vector3 local = Quaternion::Inverse(d.rotation) * (position - d.center);
      Vector3 clamped(std::clamp(local.x, -d.halfExtents.x, d.halfExtents.x),
                      std::clamp(local.y, -d.halfExtents.y, d.halfExtents.y),
                      std::clamp(local.z, -d.halfExtents.z, d.halfExtents.z));
      // Returning the input spares an inside point the rounding of a rotation there and back.
      if (clamped.Equals(local)) return position;
      return d.center + d.rotation * clamped;
    }
    case ShapeKind::Capsule: {
      Vector3 a, b;
      CapsuleSegment(d, a, b);
      Vector3 q = ClosestOnSegment(position, a, b);
      Vector3 off = position - q;
      float len = off.magnitude();
      if (len <= d.radius) return position;
      return q + off * (d.radius / len);
    }
    case ShapeKind::ConvexMesh:
      return PhysicsScene::Get().ClosestPointOnConvexHull(*this, position);
    case ShapeKind::ConcaveMesh: {
      if (!d.mesh) return position;
      const auto& v = d.mesh->vertices();
      const auto& t = d.mesh->triangles();
      Vector3 best = position;
      float bestDistance = Mathf::Infinity;
      // Stops before an incomplete last triangle: 7 indices give two triangles. The triangles are
      // treated as a surface, so a point enclosed by them still moves to the nearest one.
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 q = ClosestOnTriangle(position, MeshVertex(d, v[t[i]]), MeshVertex(d, v[t[i + 1]]),
                                      MeshVertex(d, v[t[i + 2]]));
        // Squared distance orders the candidates the same way and saves a square root.
        float dist = (q - position).sqrMagnitude();
        if (dist < bestDistance) {
          bestDistance = dist;
          best = q;
        }
      }
      return best;
    }
  }
  return position;
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& position) const {
  // Outside the scene, bounds() is a default Bounds, and the answer is measured against that.
  return bounds().ClosestPoint(position);
}

}  // namespace QuarnEngine
