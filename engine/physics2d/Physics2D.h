// Physics2D: global settings of the 2D physics scene (gravity, trigger queries, layer matrix)
// and its queries (ray, line, circle, box and capsule casts; point, circle, box, area and
// capsule overlaps), in plain, non-allocating and contact-filter forms.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/ContactFilter2D.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace QuarnEngine {

// Declares a purely static front to the 2D scene: there is no object to create, and settings
// changed here apply to later calls from anywhere. The query families share a pattern of endings:
// a single result, in some families a vector, a caller's buffer with a layer mask, and a caller's
// buffer with a ContactFilter2D. Mask forms go through MaskFilter, so they reach the scene as
// filter queries too. Choose a buffer form for frequent queries, and use the returned count to
// know how much of the buffer is valid.
class Collider2D;

// Queries see the scene as it is at the call (moved transforms and changed colliders are
// brought in first). The layer-mask forms report trigger colliders as queriesHitTriggers()
// says and colliders whose transform z lies in [minDepth, maxDepth]; the filter forms follow
// the ContactFilter2D alone. Casts and ray casts report, when queriesStartInColliders() is set,
// the colliders that contain their start (distance 0, normal −direction). Results come nearest
// first for casts; buffers receive at most their size. Main thread only.
class Physics2D {
 public:
  // A mask with bit 2 set, value 4, and not a layer index. Functions that take a layer number,
  // such as IgnoreLayerCollision, would read it as layer 4.
  static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
  // Every bit but bit 2, which is -5 as a signed value. As the default of the mask forms, it makes
  // them skip layer 2 unless the caller passes another mask.
  static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  // All 32 bits set, so layer 2 is included, in contrast to the default mask.
  static constexpr int32_t AllLayers = -1;

  // ---- Settings (reset with the engine) ----
  static Vector2 gravity();  // default (0, -9.81)
  // Replaces the whole vector; to change one axis, read gravity(), edit it and set it back.
  static void SetGravity(const Vector2& value);
  static bool queriesHitTriggers();  // default true
  // Affects the layer-mask forms, whose filter copies the setting at the call. A ContactFilter2D
  // that already exists keeps its own useTriggers value.
  static void SetQueriesHitTriggers(bool value);
  static bool queriesStartInColliders();  // default true
  // Matters to casts that begin inside a collider, for example a ray fired from the centre of a
  // character that has one: turn it off to stop such a ray reporting that collider at distance 0.
  static void SetQueriesStartInColliders(bool value);
  // The 2D layer collision matrix (kept by the engine core's layer settings).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  // True means the pair does not collide, the reverse of the mask's sense: after ignoring layers 3
  // and 5, this returns true for them and the mask of layer 3 has bit 5 clear.
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Bit i set when `layer` collides with layer i.
  static int32_t GetLayerCollisionMask(int layer);
  // Brings moved transforms into the scene on demand. A query does this by itself, so no call is
  // needed just before one.
  static void SyncTransforms();

  // ---- Ray and line casts ----
  static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction,
                              float distance = Mathf::Infinity,
                              int32_t layerMask = DefaultRaycastLayers,
                              float minDepth = -Mathf::Infinity, float maxDepth = Mathf::Infinity);
  // Returns a fresh vector in nearest-first order, empty on a miss; prefer the buffer forms in
  // code that runs often.
  static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                              float distance = Mathf::Infinity,
                                              int32_t layerMask = DefaultRaycastLayers,
                                              float minDepth = -Mathf::Infinity,
                                              float maxDepth = Mathf::Infinity);
  // The distance sits between the buffer and the mask. A mask passed right after the buffer would
  // convert silently to a float distance, so spell out the distance first.
  static int RaycastNonAlloc(const Vector2& origin, const Vector2& direction,
                             std::span<RaycastHit2D> results, float distance = Mathf::Infinity,
                             int32_t layerMask = DefaultRaycastLayers,
                             float minDepth = -Mathf::Infinity, float maxDepth = Mathf::Infinity);
  // Trigger handling, layers and depth all come from the filter, so the default layer mask does
  // not apply here.
  static int Raycast(const Vector2& origin, const Vector2& direction, const ContactFilter2D& filter,
                     std::span<RaycastHit2D> results, float distance = Mathf::Infinity);
  // The reach is the length from start to end, so there is no distance argument and the mask
  // follows the end point directly.
  static RaycastHit2D Linecast(const Vector2& start, const Vector2& end,
                               int32_t layerMask = DefaultRaycastLayers,
                               float minDepth = -Mathf::Infinity, float maxDepth = Mathf::Infinity);
  // Unlike RaycastNonAlloc, the mask comes right after the buffer. Returns how many hits were
  // written, nearest to start first.
  static int LinecastNonAlloc(const Vector2& start, const Vector2& end,
                              std::span<RaycastHit2D> results,
                              int32_t layerMask = DefaultRaycastLayers,
                              float minDepth = -Mathf::Infinity, float maxDepth = Mathf::Infinity);
  // An empty buffer returns 0 even if something lies on the line, so give it at least one slot
  // when testing for a hit.
  static int Linecast(const Vector2& start, const Vector2& end, const ContactFilter2D& filter,
                      std::span<RaycastHit2D> results);

  // ---- Shape casts (the shape swept from `origin` along `direction`) ----
  static RaycastHit2D CircleCast(const Vector2& origin, float radius, const Vector2& direction,
                                 float distance = Mathf::Infinity,
                                 int32_t layerMask = DefaultRaycastLayers,
                                 float minDepth = -Mathf::Infinity,
                                 float maxDepth = Mathf::Infinity);
  // Here the distance measures how far the circle's centre travels, not the reach of its edge:
  // radius 1 over distance 5 touches things up to 6 ahead.
  static std::vector<RaycastHit2D> CircleCastAll(const Vector2& origin, float radius,
                                                 const Vector2& direction,
                                                 float distance = Mathf::Infinity,
                                                 int32_t layerMask = DefaultRaycastLayers,
                                                 float minDepth = -Mathf::Infinity,
                                                 float maxDepth = Mathf::Infinity);
  // A return equal to the buffer's size may mean that more hits existed; use a larger buffer if
  // all of them matter.
  static int CircleCastNonAlloc(const Vector2& origin, float radius, const Vector2& direction,
                                std::span<RaycastHit2D> results, float distance = Mathf::Infinity,
                                int32_t layerMask = DefaultRaycastLayers,
                                float minDepth = -Mathf::Infinity,
                                float maxDepth = Mathf::Infinity);
  // The filter precedes the buffer and the distance comes last, so the distance can be left at
  // infinity.
  static int CircleCast(const Vector2& origin, float radius, const Vector2& direction,
                        const ContactFilter2D& filter, std::span<RaycastHit2D> results,
                        float distance = Mathf::Infinity);
  // `size` is the box's full size, `angle` its rotation in degrees.
  static RaycastHit2D BoxCast(const Vector2& origin, const Vector2& size, float angle,
                              const Vector2& direction, float distance = Mathf::Infinity,
                              int32_t layerMask = DefaultRaycastLayers,
                              float minDepth = -Mathf::Infinity, float maxDepth = Mathf::Infinity);
  // The angle comes before the direction and has no default; pass 0 for an upright box.
  static int BoxCastNonAlloc(const Vector2& origin, const Vector2& size, float angle,
                             const Vector2& direction, std::span<RaycastHit2D> results,
                             float distance = Mathf::Infinity,
                             int32_t layerMask = DefaultRaycastLayers,
                             float minDepth = -Mathf::Infinity, float maxDepth = Mathf::Infinity);
  // Slots past the returned count are not cleared, so a reused buffer can still show hits from an
  // earlier call.
  static int BoxCast(const Vector2& origin, const Vector2& size, float angle,
                     const Vector2& direction, const ContactFilter2D& filter,
                     std::span<RaycastHit2D> results, float distance = Mathf::Infinity);
  // The size is the capsule's full extent before rotation, and capsuleDirection picks its long
  // axis. A miss returns a default RaycastHit2D.
  static RaycastHit2D CapsuleCast(const Vector2& origin, const Vector2& size,
                                  CapsuleDirection2D capsuleDirection, float angle,
                                  const Vector2& direction, float distance = Mathf::Infinity,
                                  int32_t layerMask = DefaultRaycastLayers,
                                  float minDepth = -Mathf::Infinity,
                                  float maxDepth = Mathf::Infinity);
  // Takes both an orientation enum and a travel vector, with the angle between them; the enum has
  // no effect on where the capsule goes.
  static int CapsuleCastNonAlloc(const Vector2& origin, const Vector2& size,
                                 CapsuleDirection2D capsuleDirection, float angle,
                                 const Vector2& direction, std::span<RaycastHit2D> results,
                                 float distance = Mathf::Infinity,
                                 int32_t layerMask = DefaultRaycastLayers,
                                 float minDepth = -Mathf::Infinity,
                                 float maxDepth = Mathf::Infinity);
  // Has no mask or depth arguments: set them on the filter before the call.
  static int CapsuleCast(const Vector2& origin, const Vector2& size,
                         CapsuleDirection2D capsuleDirection, float angle, const Vector2& direction,
                         const ContactFilter2D& filter, std::span<RaycastHit2D> results,
                         float distance = Mathf::Infinity);

  // ---- Overlaps (the first collider found, every one, or into a buffer) ----
  static Ref<Collider2D> OverlapPoint(const Vector2& point,
                                      int32_t layerMask = DefaultRaycastLayers,
                                      float minDepth = -Mathf::Infinity,
                                      float maxDepth = Mathf::Infinity);
  // Gives all colliders at the point in a vector of the caller's own, without a promised order.
  static std::vector<Ref<Collider2D>> OverlapPointAll(const Vector2& point,
                                                      int32_t layerMask = DefaultRaycastLayers,
                                                      float minDepth = -Mathf::Infinity,
                                                      float maxDepth = Mathf::Infinity);
  // With a buffer of 2 and three colliders at the point, two are written and 2 is returned; which
  // one is left out depends on the scene's order.
  static int OverlapPointNonAlloc(const Vector2& point, std::span<Ref<Collider2D>> results,
                                  int32_t layerMask = DefaultRaycastLayers,
                                  float minDepth = -Mathf::Infinity,
                                  float maxDepth = Mathf::Infinity);
  // Use this form to decide on triggers for one call without changing the global setting.
  static int OverlapPoint(const Vector2& point, const ContactFilter2D& filter,
                          std::span<Ref<Collider2D>> results);

  // Returns an empty Ref when nothing is touched. With several matches the choice is not by
  // distance, so compare positions yourself to find the closest.
  static Ref<Collider2D> OverlapCircle(const Vector2& point, float radius,
                                       int32_t layerMask = DefaultRaycastLayers,
                                       float minDepth = -Mathf::Infinity,
                                       float maxDepth = Mathf::Infinity);
  // The radius has no default and comes before the mask, so both it and the centre must be given.
  static std::vector<Ref<Collider2D>> OverlapCircleAll(const Vector2& point, float radius,
                                                       int32_t layerMask = DefaultRaycastLayers,
                                                       float minDepth = -Mathf::Infinity,
                                                       float maxDepth = Mathf::Infinity);
  // No distance argument stands between the buffer and the mask here, unlike the cast forms.
  static int OverlapCircleNonAlloc(const Vector2& point, float radius,
                                   std::span<Ref<Collider2D>> results,
                                   int32_t layerMask = DefaultRaycastLayers,
                                   float minDepth = -Mathf::Infinity,
                                   float maxDepth = Mathf::Infinity);
  // The filter replaces the mask and both depth bounds, and the buffer comes last.
  static int OverlapCircle(const Vector2& point, float radius, const ContactFilter2D& filter,
                           std::span<Ref<Collider2D>> results);

  // Size is full width and height around the centre: (4, 2) at the origin with angle 0 covers x
  // from -2 to 2 and y from -1 to 1.
  static Ref<Collider2D> OverlapBox(const Vector2& point, const Vector2& size, float angle,
                                    int32_t layerMask = DefaultRaycastLayers,
                                    float minDepth = -Mathf::Infinity,
                                    float maxDepth = Mathf::Infinity);
  // Both depth bounds follow the mask, so a depth range can be given only with an explicit mask.
  static std::vector<Ref<Collider2D>> OverlapBoxAll(const Vector2& point, const Vector2& size,
                                                    float angle,
                                                    int32_t layerMask = DefaultRaycastLayers,
                                                    float minDepth = -Mathf::Infinity,
                                                    float maxDepth = Mathf::Infinity);
  // The same buffer can serve call after call, since the count returned by each one tells which
  // slots are current.
  static int OverlapBoxNonAlloc(const Vector2& point, const Vector2& size, float angle,
                                std::span<Ref<Collider2D>> results,
                                int32_t layerMask = DefaultRaycastLayers,
                                float minDepth = -Mathf::Infinity,
                                float maxDepth = Mathf::Infinity);
  // The angle is in degrees, as for the box casts, and turns the box about its centre.
  static int OverlapBox(const Vector2& point, const Vector2& size, float angle,
                        const ContactFilter2D& filter, std::span<Ref<Collider2D>> results);

  // The axis-aligned rectangle between two corners.
  static Ref<Collider2D> OverlapArea(const Vector2& pointA, const Vector2& pointB,
                                     int32_t layerMask = DefaultRaycastLayers,
                                     float minDepth = -Mathf::Infinity,
                                     float maxDepth = Mathf::Infinity);
  // Corners (0, 0) and (4, 2) ask the same question as OverlapBoxAll with centre (2, 1), size (4,
  // 2) and angle 0.
  static std::vector<Ref<Collider2D>> OverlapAreaAll(const Vector2& pointA, const Vector2& pointB,
                                                     int32_t layerMask = DefaultRaycastLayers,
                                                     float minDepth = -Mathf::Infinity,
                                                     float maxDepth = Mathf::Infinity);
  // Any two opposite corners will do, in either order; the second argument is a corner, not a
  // size.
  static int OverlapAreaNonAlloc(const Vector2& pointA, const Vector2& pointB,
                                 std::span<Ref<Collider2D>> results,
                                 int32_t layerMask = DefaultRaycastLayers,
                                 float minDepth = -Mathf::Infinity,
                                 float maxDepth = Mathf::Infinity);
  // For a rotated rectangle use OverlapBox, since an area takes no angle.
  static int OverlapArea(const Vector2& pointA, const Vector2& pointB,
                         const ContactFilter2D& filter, std::span<Ref<Collider2D>> results);

  // The direction names the capsule's long axis, and the angle then rotates the whole shape about
  // the point.
  static Ref<Collider2D> OverlapCapsule(const Vector2& point, const Vector2& size,
                                        CapsuleDirection2D direction, float angle,
                                        int32_t layerMask = DefaultRaycastLayers,
                                        float minDepth = -Mathf::Infinity,
                                        float maxDepth = Mathf::Infinity);
  // The vector is independent of the scene's buffer, so it can be walked while further queries
  // run.
  static std::vector<Ref<Collider2D>> OverlapCapsuleAll(const Vector2& point, const Vector2& size,
                                                        CapsuleDirection2D direction, float angle,
                                                        int32_t layerMask = DefaultRaycastLayers,
                                                        float minDepth = -Mathf::Infinity,
                                                        float maxDepth = Mathf::Infinity);
  // Zero means nothing was written, either because nothing overlapped or because the buffer had no
  // room.
  static int OverlapCapsuleNonAlloc(const Vector2& point, const Vector2& size,
                                    CapsuleDirection2D direction, float angle,
                                    std::span<Ref<Collider2D>> results,
                                    int32_t layerMask = DefaultRaycastLayers,
                                    float minDepth = -Mathf::Infinity,
                                    float maxDepth = Mathf::Infinity);
  // Takes its arguments in the order shape, filter, buffer, like the other filter overlaps.
  static int OverlapCapsule(const Vector2& point, const Vector2& size, CapsuleDirection2D direction,
                            float angle, const ContactFilter2D& filter,
                            std::span<Ref<Collider2D>> results);

  // The filter the layer-mask forms use.
  static ContactFilter2D MaskFilter(int32_t layerMask, float minDepth, float maxDepth);
};

}  // namespace QuarnEngine
