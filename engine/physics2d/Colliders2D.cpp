// The 2D collider kinds: their values and world shapes (box, circle, capsule, polygon, edge).
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Shape2D.h"

namespace QuarnEngine {

using Physics2DInternal::ShapePiece2D;
using Physics2DInternal::ShapeSet2D;

namespace {

// Turns the local values of each 2D collider kind into world-space circles, polygons and chains.
// Setters store the values and mark the shape changed; the build methods later read them with the
// object's current transform. Box, circle and capsule can also compute their world box directly by
// growing an inside-out box, and that box has to agree with the pieces they build. Without a
// transform, the build methods leave the output untouched and the box methods return false.
const Transform* TransformOf(const Component& c) {
  const GameObject* go = c.gameObjectPtr();
  return go ? go->transformPtr() : nullptr;
}

Vector2 World(const Transform& tr, const Vector2& local) {
  return Vector2(tr.TransformPoint(Vector3(local.x, local.y, 0)));
}

// Adds one piece with the points in their given order. The offset is added before the transform,
// so it is rotated and scaled along with the points.
void AddPolygon(ShapeSet2D& out, const Transform& tr, const Vector2& offset,
                const std::vector<Vector2>& points, ShapePiece2D::Kind kind) {
  ShapePiece2D piece;
  piece.kind = kind;
  piece.points.reserve(points.size());
  for (const Vector2& p : points) piece.points.push_back(World(tr, offset + p));
  out.pieces.push_back(std::move(piece));
}

// Grows [min, max] by a point, or by a circle around it.
void Grow(Vector2& min, Vector2& max, const Vector2& p, float r) {
  min = Vector2(std::min(min.x, p.x - r), std::min(min.y, p.y - r));
  max = Vector2(std::max(max.x, p.x + r), std::max(max.y, p.y + r));
}

// An inside-out box: any finite point is below the minimum and above the maximum, so the first
// Grow sets both corners.
const Vector2 kEmptyMin(Mathf::Infinity, Mathf::Infinity);
const Vector2 kEmptyMax(-Mathf::Infinity, -Mathf::Infinity);

}  // namespace

// ---- BoxCollider2D ----
void BoxCollider2D::SetSize(const Vector2& value) {
  // Absolute values keep the half extents non-negative, so the corners built from them stay in
  // anticlockwise local order.
  size_ = Vector2(std::fabs(value.x), std::fabs(value.y));
  MarkShapeChanged();
}

void BoxCollider2D::BuildWorldShape(ShapeSet2D& out) const {
  const Transform* tr = TransformOf(*this);
  if (!tr) return;
  out.depth = tr->position().z;
  Vector2 h = size_ * 0.5f;
  AddPolygon(out, *tr, offset(),
             {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)},
             ShapePiece2D::Kind::Polygon);
}

bool BoxCollider2D::BuildWorldBox(Vector2& min, Vector2& max) const {
  const Transform* tr = TransformOf(*this);
  if (!tr) return false;
  const Vector2 h = size_ * 0.5f;
  min = kEmptyMin, max = kEmptyMax;
  // All four corners are transformed, since under rotation any of them can be the extreme one. A
  // unit box turned by 45 degrees reaches about 0.707 from its centre on both axes, not 0.5.
  for (const Vector2& corner :
       {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
    Grow(min, max, World(*tr, offset() + corner), 0.0f);
  return true;
}

// ---- CircleCollider2D ----
void CircleCollider2D::SetRadius(float value) {
  // The comparison is false for NaN too, so NaN is stored as 0 like a negative value.
  radius_ = value >= 0.0f ? value : 0.0f;
  MarkShapeChanged();
}

void CircleCollider2D::BuildWorldShape(ShapeSet2D& out) const {
  const Transform* tr = TransformOf(*this);
  if (!tr) return;
  out.depth = tr->position().z;
  Vector3 s = tr->lossyScale();
  ShapePiece2D piece;
  piece.kind = ShapePiece2D::Kind::Circle;
  piece.center = World(*tr, offset());
  // Uneven scale keeps the shape a circle, sized by the larger axis: radius 0.5 under scale (2,
  // -3) becomes 1.5. BuildWorldBox uses the same formula.
  piece.radius = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
  out.pieces.push_back(piece);
}

bool CircleCollider2D::BuildWorldBox(Vector2& min, Vector2& max) const {
  const Transform* tr = TransformOf(*this);
  if (!tr) return false;
  const Vector3 s = tr->lossyScale();
  min = kEmptyMin, max = kEmptyMax;
  Grow(min, max, World(*tr, offset()), radius_ * std::max(std::fabs(s.x), std::fabs(s.y)));
  return true;
}

// ---- CapsuleCollider2D ----
void CapsuleCollider2D::SetSize(const Vector2& value) {
  size_ = Vector2(std::fabs(value.x), std::fabs(value.y));
  MarkShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D value) {
  direction_ = value;
  MarkShapeChanged();
}

void CapsuleCollider2D::LocalPieces(const Vector2& size, CapsuleDirection2D direction,
                                    Vector2& capA, Vector2& capB, float& radius) {
  // Repeated here because this static method can be given a size that did not pass through
  // SetSize.
  Vector2 s(std::fabs(size.x), std::fabs(size.y));
  bool vertical = direction == CapsuleDirection2D::Vertical;
  float across = vertical ? s.x : s.y;
  float along = vertical ? s.y : s.x;
  // Never larger than its size: a capsule no longer than it is wide is a circle of its length.
  radius = std::min(across, along) * 0.5f;
  // Distance from the middle to each cap centre. A vertical 0.5 by 1 capsule gets radius 0.25 and
  // caps at y = 0.25 and -0.25, so it ends at 0.5 and -0.5. A vertical 2 by 1 gets radius 0.5 and
  // half 0, so both caps fall on the origin.
  float half = std::max(0.0f, along * 0.5f - radius);
  capA = vertical ? Vector2(0, half) : Vector2(half, 0);
  capB = vertical ? Vector2(0, -half) : Vector2(-half, 0);
}

void CapsuleCollider2D::BuildWorldShape(ShapeSet2D& out) const {
  const Transform* tr = TransformOf(*this);
  if (!tr) return;
  out.depth = tr->position().z;
  Vector2 wa, wb;
  float rw;
  WorldPieces(*tr, wa, wb, rw);
  ShapePiece2D cap;
  cap.kind = ShapePiece2D::Kind::Circle;
  cap.radius = rw;
  cap.center = wa;
  out.pieces.push_back(cap);
  Vector2 d = wb - wa;
  // The limit is on the squared length, so caps closer than about 0.00001 units count as one
  // circle. This also keeps a near-zero vector away from the normalisation below. BuildWorldBox
  // repeats the same test and must stay in step with it.
  if (d.sqrMagnitude() > 1e-10f && rw > 0.0f) {
    cap.center = wb;
    out.pieces.push_back(cap);
    // Perpendicular to the axis and one radius long, so the rectangle's long sides touch both
    // circles. With caps at (0, 0.25) and (0, -0.25) and radius 0.25, n is (0.25, 0) and the
    // corners run anticlockwise from (-0.25, 0.25).
    Vector2 n = Vector2(-d.y, d.x).normalized() * rw;
    ShapePiece2D box;
    box.kind = ShapePiece2D::Kind::Polygon;
    box.points = {wa - n, wb - n, wb + n, wa + n};
    out.pieces.push_back(box);
  }
}

void CapsuleCollider2D::WorldPieces(const Transform& tr, Vector2& wa, Vector2& wb,
                                    float& rw) const {
  Vector2 a, b;
  float r;
  LocalPieces(size_, direction_, a, b, r);
  Vector3 s = tr.lossyScale();
  // The radius follows the scale across the capsule, while scale along it just moves the cap
  // centres. A vertical 0.5 by 1 capsule under scale (2, 3) gets radius 0.5 and caps 0.75 from the
  // middle, 2.5 high in all.
  float across = direction_ == CapsuleDirection2D::Vertical ? std::fabs(s.x) : std::fabs(s.y);
  if (a == b) across = std::max(std::fabs(s.x), std::fabs(s.y));  // a circle
  rw = r * across;
  wa = World(tr, offset() + a);
  wb = World(tr, offset() + b);
}

bool CapsuleCollider2D::BuildWorldBox(Vector2& min, Vector2& max) const {
  const Transform* tr = TransformOf(*this);
  if (!tr) return false;
  Vector2 wa, wb;
  float rw;
  WorldPieces(*tr, wa, wb, rw);
  min = kEmptyMin, max = kEmptyMax;
  Grow(min, max, wa, rw);
  // The second cap and the box between them only exist for a capsule with length and width.
  if ((wb - wa).sqrMagnitude() > 1e-10f && rw > 0.0f) Grow(min, max, wb, rw);
  return true;
}

// ---- PolygonCollider2D ----
PolygonCollider2D::PolygonCollider2D()
    : points_{Vector2(-0.5f, -0.5f), Vector2(0.5f, -0.5f), Vector2(0.5f, 0.5f),
              Vector2(-0.5f, 0.5f)} {}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  // The point count is not checked here; a list too short to form a shape is skipped when the
  // shape is built.
  points_ = std::move(points);
  MarkShapeChanged();
}

void PolygonCollider2D::BuildWorldShape(ShapeSet2D& out) const {
  const Transform* tr = TransformOf(*this);
  if (!tr) return;
  out.depth = tr->position().z;
  // Fewer than three points enclose no area, so no piece is added, though the depth is already
  // set.
  if (points_.size() < 3) return;
  AddPolygon(out, *tr, offset(), points_, ShapePiece2D::Kind::Polygon);
}

// ---- EdgeCollider2D ----
EdgeCollider2D::EdgeCollider2D() : points_{Vector2(-0.5f, 0), Vector2(0.5f, 0)} {}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  MarkShapeChanged();
}

void EdgeCollider2D::BuildWorldShape(ShapeSet2D& out) const {
  const Transform* tr = TransformOf(*this);
  if (!tr) return;
  out.depth = tr->position().z;
  // A chain needs two points to have a segment; with fewer, the output gets a depth but no piece.
  if (points_.size() < 2) return;
  AddPolygon(out, *tr, offset(), points_, ShapePiece2D::Kind::Chain);
}

}  // namespace QuarnEngine
