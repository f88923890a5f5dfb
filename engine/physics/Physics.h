// Physics: global settings of the 3D physics scene (gravity, trigger queries, layer matrix) and
// its queries (ray casts, sphere casts, overlaps).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace QuarnEngine {

class Collider;

// Whether a query reports trigger colliders: UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Queries see the scene as it is at the call: transforms moved since the last physics step and
// colliders added or changed are brought in first. Colliders of disabled components or
// inactive objects are never found. A layer mask has one bit per layer (bit n: layer n).
// Main thread only.
class Physics {
 public:
  static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
  static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int32_t AllLayers = -1;

  // ---- Settings (reset with the engine) ----
  // Acceleration applied to every body that uses gravity. Default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(const Vector3& value);
  // Whether queries with UseGlobal report trigger colliders. Default true.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  // The 3D layer collision matrix (kept by the engine core's layer settings): colliders on an
  // ignored pair of layers never touch or trigger each other.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Brings transform moves and collider changes into the scene now (queries do it themselves).
  static void SyncTransforms();

  // ---- Ray casts ----
  // True when the ray from `origin` along `direction` (need not be unit length) hits a
  // collider within maxDistance; hitInfo receives the closest hit. A ray starting inside a
  // collider does not hit that collider. A zero direction hits nothing.
  static bool Raycast(
      const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
      int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(
      const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
      float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(
      const Ray& ray, float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(
      const Ray& ray, RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
      int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first (one per collider).
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
      int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // The nearest hits written into `results` (at most its size); returns the count.
  static int RaycastNonAlloc(
      const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
      int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // Ray cast from `start` to `end`.
  static bool Linecast(
      const Vector3& start, const Vector3& end, RaycastHit& hitInfo,
      int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

  // ---- Sphere casts ----
  // Sweeps a sphere of `radius` from `origin` along `direction`; hitInfo receives the first
  // collider it touches (distance: how far the centre travelled). Colliders the sphere overlaps
  // at its start are not reported.
  static bool SphereCast(
      const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
      float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(
      const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
      int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(
      const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
      int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      const Vector3& origin, float radius, const Vector3& direction,
      float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

  // ---- Overlaps ----
  // Colliders touching or inside the sphere, in the scene's order (each once).
  static std::vector<Ref<Collider>> OverlapSphere(
      const Vector3& position, float radius, int32_t layerMask = AllLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // The same into the caller's buffer: at most results.size() colliders are written (the rest
  // are not seen); returns how many were written. Allocates nothing per call.
  static int OverlapSphereNonAlloc(
      const Vector3& position, float radius, std::span<Ref<Collider>> results,
      int32_t layerMask = AllLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the box of `halfExtents` at `center` turned by `orientation`.
  static std::vector<Ref<Collider>> OverlapBox(
      const Vector3& center, const Vector3& halfExtents,
      const Quaternion& orientation = Quaternion::identity(), int32_t layerMask = AllLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static int OverlapBoxNonAlloc(
      const Vector3& center, const Vector3& halfExtents, std::span<Ref<Collider>> results,
      const Quaternion& orientation = Quaternion::identity(), int32_t layerMask = AllLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // True when any collider touches the sphere.
  static bool CheckSphere(
      const Vector3& position, float radius, int32_t layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
};

}  // namespace QuarnEngine
