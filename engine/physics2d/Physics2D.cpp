// Physics2D: settings and the query forms, built on the scene's general cast and overlap.
#include "engine/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DScene.h"

namespace QuarnEngine {

using Physics2DInternal::Physics2DScene;
using Physics2DInternal::QueryShape2D;

namespace {

// Turns the public query forms into one pipeline: a builder makes a shape around its own origin,
// CastInto or OverlapInto runs it through the single Physics2DScene, and First, FirstCollider,
// CopyInto or a plain vector return hands the answer over by value. Layer-mask forms build their
// filter with MaskFilter, while filter forms pass the caller's straight through. Ray casts and
// point overlaps share the default shape built here. Results pass through scratch buffers owned by
// the scene, so they must be copied out before another query of the same kind runs. Settings are
// forwarded to the scene or to the layer collision matrix.
QueryShape2D RayShape() {
  return QueryShape2D{};
}

// The circle is centred on the shape's origin, so no points are set; the position passed to
// CastInto or OverlapInto places it in the world.
QueryShape2D CircleShape(float radius) {
  QueryShape2D q;
  q.kind = QueryShape2D::Kind::Circle;
  q.radius = radius;
  return q;
}

// Corners run counter-clockwise from the lower left, relative to the box centre. A size of (4, 2)
// gives half extents (2, 1) and corners (-2, -1), (2, -1), (2, 1), (-2, 1). Rotation is not baked
// in; the angle goes to the scene separately.
QueryShape2D BoxShape(const Vector2& size) {
  QueryShape2D q;
  q.kind = QueryShape2D::Kind::Polygon;
  // The absolute value makes a size of (-4, 2) the same box as (4, 2). Without it, one negative
  // axis would mirror the corners and reverse their winding.
  Vector2 h(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f);
  q.points = {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)};
  q.pointCount = 4;
  return q;
}

// A capsule is handed over as two points and a radius. The direction enum is used up here, so the
// scene sees just the resulting pieces plus the query's angle.
QueryShape2D CapsuleShape(const Vector2& size, CapsuleDirection2D direction) {
  QueryShape2D q;
  q.kind = QueryShape2D::Kind::Capsule;
  Vector2 a, b;
  // Writes a, b and q.radius through its reference arguments, so it has to run before the two
  // points are stored. The rule that splits a size into pieces belongs to CapsuleCollider2D and is
  // not repeated here.
  CapsuleCollider2D::LocalPieces(size, direction, a, b, q.radius);
  q.points[0] = a;
  q.points[1] = b;
  q.pointCount = 2;
  return q;
}

// Serves the buffer forms of both casts and overlaps, with T as RaycastHit2D or Ref<Collider2D>.
// The result order is kept, so a short buffer receives the front of the list: for casts, the
// nearest hits.
template <class T>
int CopyInto(const std::vector<T>& from, std::span<T> to) {
  // Five hits and a buffer of three copy three and return 3; two hits and a buffer of eight return
  // 2 and leave the last six slots with their old contents. Callers must therefore read only the
  // returned count.
  size_t n = std::min(from.size(), to.size());
  std::copy_n(from.begin(), n, to.begin());
  return static_cast<int>(n);
}

// Relies on the scene listing cast hits nearest first. A miss gives a default RaycastHit2D, and
// the copy stays valid after the scratch buffer is used again.
RaycastHit2D First(const std::vector<RaycastHit2D>& hits) {
  return hits.empty() ? RaycastHit2D() : hits.front();
}

// Runs a cast into the scene's reusable buffer.
std::vector<RaycastHit2D>& CastInto(const QueryShape2D& shape, const Vector2& origin, float angle,
                                    const Vector2& direction, float distance,
                                    const ContactFilter2D& filter) {
  auto& scene = Physics2DScene::Get();
  // Taken by reference: a plain auto here would copy the buffer and lose the benefit of reusing
  // its storage between casts.
  auto& hits = scene.HitScratch();
  scene.Cast(shape, origin, angle, direction, distance, filter, hits);
  // The reference points at shared storage that the next cast also writes, so callers copy from it
  // at once and never keep it. This sharing is also one reason queries cannot run on several
  // threads.
  return hits;
}

// The overlap counterpart of CastInto, with a position in place of a path. It fills the collider
// scratch buffer rather than the hit buffer, and the same rule holds: copy the result out before
// the next overlap.
std::vector<Ref<Collider2D>>& OverlapInto(const QueryShape2D& shape, const Vector2& position,
                                          float angle, const ContactFilter2D& filter) {
  auto& scene = Physics2DScene::Get();
  auto& found = scene.ColliderScratch();
  scene.Overlap(shape, position, angle, filter, found);
  return found;
}

// Reduces a rectangle given by two opposite corners to a box and its centre. The centre comes back
// through the out parameter because the shape itself is built around the origin; callers must pass
// it on as the query position.
QueryShape2D AreaShape(const Vector2& a, const Vector2& b, Vector2& center) {
  // Sorting per axis lets the corners come in any order. For a = (3, 1) and b = (1, 5), mn is (1,
  // 1) and mx is (3, 5), which gives centre (2, 3) and size (2, 4).
  Vector2 mn(std::min(a.x, b.x), std::min(a.y, b.y)), mx(std::max(a.x, b.x), std::max(a.y, b.y));
  center = (mn + mx) * 0.5f;
  return BoxShape(mx - mn);
}

}  // namespace

// ---- Settings ----
Vector2 Physics2D::gravity() {
  return Physics2DScene::Get().gravity();
}
void Physics2D::SetGravity(const Vector2& value) {
  // The value lives on the scene, and this class keeps no copy, so gravity() reads back whatever
  // the scene holds.
  Physics2DScene::Get().SetGravity(value);
}
bool Physics2D::queriesHitTriggers() {
  // MaskFilter reads this on each call, so a change takes effect from the next layer-mask query.
  // Filter forms do not read it here; their own useTriggers decides.
  return Physics2DScene::Get().queriesHitTriggers();
}
void Physics2D::SetQueriesHitTriggers(bool value) {
  Physics2DScene::Get().SetQueriesHitTriggers(value);
}
bool Physics2D::queriesStartInColliders() {
  // Unlike the trigger setting, this never enters a ContactFilter2D. The scene holds it, so it
  // governs casts made with a caller's filter as well.
  return Physics2DScene::Get().queriesStartInColliders();
}
void Physics2D::SetQueriesStartInColliders(bool value) {
  Physics2DScene::Get().SetQueriesStartInColliders(value);
}
void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // Layer pairs are kept in the 2D matrix of LayerCollisionMatrix, not on the scene. The layer
  // masks of the queries are separate: ignoring a pair here does not alter a query's mask.
  LayerCollisionMatrix::Get2D().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  return LayerCollisionMatrix::Get2D().GetIgnoreLayerCollision(layer1, layer2);
}
int32_t Physics2D::GetLayerCollisionMask(int layer) {
  // Layer 31 lands on the sign bit, so a mask that includes it is negative. Test single bits with
  // & rather than comparing the result with zero.
  return static_cast<int32_t>(LayerCollisionMatrix::Get2D().GetCollisionMask(layer));
}
void Physics2D::SyncTransforms() {
  Physics2DScene::Get().Sync();
}

// Translates the plain arguments of the layer-mask forms into the filter that the scene takes, so
// both kinds of form share one path through CastInto and OverlapInto.
ContactFilter2D Physics2D::MaskFilter(int32_t layerMask, float minDepth, float maxDepth) {
  ContactFilter2D f;
  f.useTriggers = queriesHitTriggers();
  f.SetLayerMask(layerMask);
  // With both default infinities the depth range is left unset, so no depth test is requested. One
  // finite bound is enough to set it: a minDepth of -1 with the default maxDepth passes the range
  // from -1 to infinity.
  if (minDepth > -Mathf::Infinity || maxDepth < Mathf::Infinity) f.SetDepth(minDepth, maxDepth);
  return f;
}

// ---- Ray and line casts ----
RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                int32_t layerMask, float minDepth, float maxDepth) {
  // The filter is built before the cast runs, and the full hit list is gathered even though one
  // hit is returned.
  return First(CastInto(RayShape(), origin, 0, direction, distance,
                        MaskFilter(layerMask, minDepth, maxDepth)));
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance, int32_t layerMask, float minDepth,
                                                float maxDepth) {
  // Returning the scratch reference as a vector copies it. Moving it out instead would strip the
  // scene of the storage it reuses.
  return CastInto(RayShape(), origin, 0, direction, distance,
                  MaskFilter(layerMask, minDepth, maxDepth));
}
int Physics2D::RaycastNonAlloc(const Vector2& origin, const Vector2& direction,
                               std::span<RaycastHit2D> results, float distance, int32_t layerMask,
                               float minDepth, float maxDepth) {
  return CopyInto(CastInto(RayShape(), origin, 0, direction, distance,
                           MaskFilter(layerMask, minDepth, maxDepth)),
                  results);
}
int Physics2D::Raycast(const Vector2& origin, const Vector2& direction,
                       const ContactFilter2D& filter, std::span<RaycastHit2D> results,
                       float distance) {
  // The caller's filter goes through as it is: no layer mask, depth range or trigger setting is
  // added on the way.
  return CopyInto(CastInto(RayShape(), origin, 0, direction, distance, filter), results);
}
RaycastHit2D Physics2D::Linecast(const Vector2& start, const Vector2& end, int32_t layerMask,
                                 float minDepth, float maxDepth) {
  // One difference vector gives both the direction and the reach. From (1, 1) to (4, 5), d is (3,
  // 4) and the distance is 5, so the cast ends at the end point. d is passed at full length, not
  // normalized.
  Vector2 d = end - start;
  return First(
      CastInto(RayShape(), start, 0, d, d.magnitude(), MaskFilter(layerMask, minDepth, maxDepth)));
}
int Physics2D::LinecastNonAlloc(const Vector2& start, const Vector2& end,
                                std::span<RaycastHit2D> results, int32_t layerMask, float minDepth,
                                float maxDepth) {
  // If start and end coincide, both the direction and the distance handed to the scene are zero.
  Vector2 d = end - start;
  return CopyInto(
      CastInto(RayShape(), start, 0, d, d.magnitude(), MaskFilter(layerMask, minDepth, maxDepth)),
      results);
}
int Physics2D::Linecast(const Vector2& start, const Vector2& end, const ContactFilter2D& filter,
                        std::span<RaycastHit2D> results) {
  // The reach must be taken from d here too, since this form has no distance argument and the
  // filter does not carry one.
  Vector2 d = end - start;
  return CopyInto(CastInto(RayShape(), start, 0, d, d.magnitude(), filter), results);
}

// ---- Shape casts ----
RaycastHit2D Physics2D::CircleCast(const Vector2& origin, float radius, const Vector2& direction,
                                   float distance, int32_t layerMask, float minDepth,
                                   float maxDepth) {
  // The origin is where the circle's centre starts, so its leading edge begins one radius further
  // along the path.
  return First(CastInto(CircleShape(radius), origin, 0, direction, distance,
                        MaskFilter(layerMask, minDepth, maxDepth)));
}
std::vector<RaycastHit2D> Physics2D::CircleCastAll(const Vector2& origin, float radius,
                                                   const Vector2& direction, float distance,
                                                   int32_t layerMask, float minDepth,
                                                   float maxDepth) {
  // The caller gets its own copy of the hits and may keep it across later casts.
  return CastInto(CircleShape(radius), origin, 0, direction, distance,
                  MaskFilter(layerMask, minDepth, maxDepth));
}
int Physics2D::CircleCastNonAlloc(const Vector2& origin, float radius, const Vector2& direction,
                                  std::span<RaycastHit2D> results, float distance,
                                  int32_t layerMask, float minDepth, float maxDepth) {
  return CopyInto(CastInto(CircleShape(radius), origin, 0, direction, distance,
                           MaskFilter(layerMask, minDepth, maxDepth)),
                  results);
}
int Physics2D::CircleCast(const Vector2& origin, float radius, const Vector2& direction,
                          const ContactFilter2D& filter, std::span<RaycastHit2D> results,
                          float distance) {
  // The shape is a temporary, which is enough because CastInto finishes the query before the full
  // expression ends.
  return CopyInto(CastInto(CircleShape(radius), origin, 0, direction, distance, filter), results);
}
RaycastHit2D Physics2D::BoxCast(const Vector2& origin, const Vector2& size, float angle,
                                const Vector2& direction, float distance, int32_t layerMask,
                                float minDepth, float maxDepth) {
  // The angle turns the box about its centre, while direction alone sets where it travels; the two
  // are independent.
  return First(CastInto(BoxShape(size), origin, angle, direction, distance,
                        MaskFilter(layerMask, minDepth, maxDepth)));
}
int Physics2D::BoxCastNonAlloc(const Vector2& origin, const Vector2& size, float angle,
                               const Vector2& direction, std::span<RaycastHit2D> results,
                               float distance, int32_t layerMask, float minDepth, float maxDepth) {
  return CopyInto(CastInto(BoxShape(size), origin, angle, direction, distance,
                           MaskFilter(layerMask, minDepth, maxDepth)),
                  results);
}
int Physics2D::BoxCast(const Vector2& origin, const Vector2& size, float angle,
                       const Vector2& direction, const ContactFilter2D& filter,
                       std::span<RaycastHit2D> results, float distance) {
  // CopyInto drops hits from the far end of the list when the buffer is short, so the closest
  // contacts survive.
  return CopyInto(CastInto(BoxShape(size), origin, angle, direction, distance, filter), results);
}
RaycastHit2D Physics2D::CapsuleCast(const Vector2& origin, const Vector2& size,
                                    CapsuleDirection2D capsuleDirection, float angle,
                                    const Vector2& direction, float distance, int32_t layerMask,
                                    float minDepth, float maxDepth) {
  // Two directions meet here: capsuleDirection shapes the capsule before the angle is applied, and
  // direction is the path of the sweep.
  return First(CastInto(CapsuleShape(size, capsuleDirection), origin, angle, direction, distance,
                        MaskFilter(layerMask, minDepth, maxDepth)));
}
int Physics2D::CapsuleCastNonAlloc(const Vector2& origin, const Vector2& size,
                                   CapsuleDirection2D capsuleDirection, float angle,
                                   const Vector2& direction, std::span<RaycastHit2D> results,
                                   float distance, int32_t layerMask, float minDepth,
                                   float maxDepth) {
  // The sweep's cost does not shrink with the buffer: the scene collects its hits first, and the
  // copy is cut to size afterwards.
  return CopyInto(CastInto(CapsuleShape(size, capsuleDirection), origin, angle, direction, distance,
                           MaskFilter(layerMask, minDepth, maxDepth)),
                  results);
}
int Physics2D::CapsuleCast(const Vector2& origin, const Vector2& size,
                           CapsuleDirection2D capsuleDirection, float angle,
                           const Vector2& direction, const ContactFilter2D& filter,
                           std::span<RaycastHit2D> results, float distance) {
  return CopyInto(
      CastInto(CapsuleShape(size, capsuleDirection), origin, angle, direction, distance, filter),
      results);
}

// ---- Overlaps ----
namespace {
// An empty Ref stands for no overlap. The front element is simply the first one the scene
// reported, with no promise that it is the closest.
Ref<Collider2D> FirstCollider(const std::vector<Ref<Collider2D>>& found) {
  return found.empty() ? Ref<Collider2D>() : found.front();
}
}  // namespace

Ref<Collider2D> Physics2D::OverlapPoint(const Vector2& point, int32_t layerMask, float minDepth,
                                        float maxDepth) {
  // A point test is the default shape used in an overlap instead of a cast; the angle is 0 because
  // a point has nothing to rotate.
  return FirstCollider(
      OverlapInto(RayShape(), point, 0, MaskFilter(layerMask, minDepth, maxDepth)));
}
std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(const Vector2& point, int32_t layerMask,
                                                        float minDepth, float maxDepth) {
  // Copies the shared buffer into a vector of the caller's, which is empty when nothing contains
  // the point.
  return OverlapInto(RayShape(), point, 0, MaskFilter(layerMask, minDepth, maxDepth));
}
int Physics2D::OverlapPointNonAlloc(const Vector2& point, std::span<Ref<Collider2D>> results,
                                    int32_t layerMask, float minDepth, float maxDepth) {
  return CopyInto(OverlapInto(RayShape(), point, 0, MaskFilter(layerMask, minDepth, maxDepth)),
                  results);
}
int Physics2D::OverlapPoint(const Vector2& point, const ContactFilter2D& filter,
                            std::span<Ref<Collider2D>> results) {
  return CopyInto(OverlapInto(RayShape(), point, 0, filter), results);
}

Ref<Collider2D> Physics2D::OverlapCircle(const Vector2& point, float radius, int32_t layerMask,
                                         float minDepth, float maxDepth) {
  // Here the point is the circle's centre, handed to the scene as the position.
  return FirstCollider(
      OverlapInto(CircleShape(radius), point, 0, MaskFilter(layerMask, minDepth, maxDepth)));
}
std::vector<Ref<Collider2D>> Physics2D::OverlapCircleAll(const Vector2& point, float radius,
                                                         int32_t layerMask, float minDepth,
                                                         float maxDepth) {
  return OverlapInto(CircleShape(radius), point, 0, MaskFilter(layerMask, minDepth, maxDepth));
}
int Physics2D::OverlapCircleNonAlloc(const Vector2& point, float radius,
                                     std::span<Ref<Collider2D>> results, int32_t layerMask,
                                     float minDepth, float maxDepth) {
  return CopyInto(
      OverlapInto(CircleShape(radius), point, 0, MaskFilter(layerMask, minDepth, maxDepth)),
      results);
}
int Physics2D::OverlapCircle(const Vector2& point, float radius, const ContactFilter2D& filter,
                             std::span<Ref<Collider2D>> results) {
  // The same circle builder as the casts is used, so a radius means the same in both kinds of
  // query.
  return CopyInto(OverlapInto(CircleShape(radius), point, 0, filter), results);
}

Ref<Collider2D> Physics2D::OverlapBox(const Vector2& point, const Vector2& size, float angle,
                                      int32_t layerMask, float minDepth, float maxDepth) {
  // The point is the box's centre, not a corner; for corners, OverlapArea does the conversion.
  return FirstCollider(
      OverlapInto(BoxShape(size), point, angle, MaskFilter(layerMask, minDepth, maxDepth)));
}
std::vector<Ref<Collider2D>> Physics2D::OverlapBoxAll(const Vector2& point, const Vector2& size,
                                                      float angle, int32_t layerMask,
                                                      float minDepth, float maxDepth) {
  return OverlapInto(BoxShape(size), point, angle, MaskFilter(layerMask, minDepth, maxDepth));
}
int Physics2D::OverlapBoxNonAlloc(const Vector2& point, const Vector2& size, float angle,
                                  std::span<Ref<Collider2D>> results, int32_t layerMask,
                                  float minDepth, float maxDepth) {
  return CopyInto(
      OverlapInto(BoxShape(size), point, angle, MaskFilter(layerMask, minDepth, maxDepth)),
      results);
}
int Physics2D::OverlapBox(const Vector2& point, const Vector2& size, float angle,
                          const ContactFilter2D& filter, std::span<Ref<Collider2D>> results) {
  return CopyInto(OverlapInto(BoxShape(size), point, angle, filter), results);
}

Ref<Collider2D> Physics2D::OverlapArea(const Vector2& pointA, const Vector2& pointB,
                                       int32_t layerMask, float minDepth, float maxDepth) {
  Vector2 c;
  // AreaShape fills c as well as returning the box, so this line must come before c is passed on.
  QueryShape2D q = AreaShape(pointA, pointB, c);
  return FirstCollider(OverlapInto(q, c, 0, MaskFilter(layerMask, minDepth, maxDepth)));
}
std::vector<Ref<Collider2D>> Physics2D::OverlapAreaAll(const Vector2& pointA, const Vector2& pointB,
                                                       int32_t layerMask, float minDepth,
                                                       float maxDepth) {
  Vector2 c;
  QueryShape2D q = AreaShape(pointA, pointB, c);
  // An area stays axis-aligned because the angle is fixed at 0.
  return OverlapInto(q, c, 0, MaskFilter(layerMask, minDepth, maxDepth));
}
int Physics2D::OverlapAreaNonAlloc(const Vector2& pointA, const Vector2& pointB,
                                   std::span<Ref<Collider2D>> results, int32_t layerMask,
                                   float minDepth, float maxDepth) {
  Vector2 c;
  QueryShape2D q = AreaShape(pointA, pointB, c);
  return CopyInto(OverlapInto(q, c, 0, MaskFilter(layerMask, minDepth, maxDepth)), results);
}
int Physics2D::OverlapArea(const Vector2& pointA, const Vector2& pointB,
                           const ContactFilter2D& filter, std::span<Ref<Collider2D>> results) {
  Vector2 c;
  QueryShape2D q = AreaShape(pointA, pointB, c);
  // Corners may be given in either order, since AreaShape has already sorted them.
  return CopyInto(OverlapInto(q, c, 0, filter), results);
}

Ref<Collider2D> Physics2D::OverlapCapsule(const Vector2& point, const Vector2& size,
                                          CapsuleDirection2D direction, float angle,
                                          int32_t layerMask, float minDepth, float maxDepth) {
  // The direction is the capsule's orientation, not a path; an overlap does not move.
  return FirstCollider(OverlapInto(CapsuleShape(size, direction), point, angle,
                                   MaskFilter(layerMask, minDepth, maxDepth)));
}
std::vector<Ref<Collider2D>> Physics2D::OverlapCapsuleAll(const Vector2& point, const Vector2& size,
                                                          CapsuleDirection2D direction, float angle,
                                                          int32_t layerMask, float minDepth,
                                                          float maxDepth) {
  return OverlapInto(CapsuleShape(size, direction), point, angle,
                     MaskFilter(layerMask, minDepth, maxDepth));
}
int Physics2D::OverlapCapsuleNonAlloc(const Vector2& point, const Vector2& size,
                                      CapsuleDirection2D direction, float angle,
                                      std::span<Ref<Collider2D>> results, int32_t layerMask,
                                      float minDepth, float maxDepth) {
  return CopyInto(OverlapInto(CapsuleShape(size, direction), point, angle,
                              MaskFilter(layerMask, minDepth, maxDepth)),
                  results);
}
int Physics2D::OverlapCapsule(const Vector2& point, const Vector2& size,
                              CapsuleDirection2D direction, float angle,
                              const ContactFilter2D& filter, std::span<Ref<Collider2D>> results) {
  // As in the other filter forms, the return is the number copied, which may be below the number
  // found.
  return CopyInto(OverlapInto(CapsuleShape(size, direction), point, angle, filter), results);
}

}  // namespace QuarnEngine
