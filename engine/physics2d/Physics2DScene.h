// Physics2DScene: the module's private link between the 2D components and the simulation (kept
// in Physics2DScene.cpp, which alone sees the physics library). Not for use outside the module.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/ContactFilter2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace QuarnEngine {

class Collider2D;

namespace Physics2DInternal {

// A query shape in its own frame (centred at the query position, turned by its angle):
// a point (ray), a circle, a convex polygon or a capsule (segment a–b with a radius).
struct QueryShape2D {
  enum class Kind { Point, Circle, Polygon, Capsule } kind = Kind::Point;
  float radius = 0.0f;
  // Polygon corners (a convex quad), or the capsule's two segment ends; held in place so that a
  // query allocates nothing.
  std::array<Vector2, 4> points{};
  int pointCount = 0;
};

// The one 2D physics scene of the process; made on first use, which registers the frame hooks
// (step in FixedStep, messages in AfterFixedStep) and the reset hook. Main thread only.
class Physics2DScene {
 public:
  static Physics2DScene& Get();
  static Physics2DScene* Find();
  Physics2DScene(const Physics2DScene&) = delete;
  Physics2DScene& operator=(const Physics2DScene&) = delete;
  ~Physics2DScene();

  // ---- Component lifecycle ----
  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  // A body setting changed: applied at once.
  void BodyChanged(Rigidbody2D& body);
  void ColliderChanged(Collider2D& collider);

  // ---- Live body state (record_ set) ----
  Vector2 Velocity(const Rigidbody2D& body) const;
  void SetVelocity(Rigidbody2D& body, const Vector2& value);
  float AngularVelocity(const Rigidbody2D& body) const;  // degrees per second
  void SetAngularVelocity(Rigidbody2D& body, float degreesPerSecond);
  Vector2 Position(const Rigidbody2D& body) const;
  float Rotation(const Rigidbody2D& body) const;  // degrees
  void Teleport(Rigidbody2D& body, const Vector2* position, const float* degrees);
  void MovePosition(Rigidbody2D& body, const Vector2& position);
  void MoveRotation(Rigidbody2D& body, float degrees);
  void AddForce(Rigidbody2D& body, const Vector2& force, ForceMode2D mode);
  void AddForceAtPosition(Rigidbody2D& body, const Vector2& force, const Vector2& position,
                          ForceMode2D mode);
  void AddTorque(Rigidbody2D& body, float torque, ForceMode2D mode);
  Vector2 LocalCenterOfMass(const Rigidbody2D& body) const;
  Vector2 WorldCenterOfMass(const Rigidbody2D& body) const;
  float Inertia(const Rigidbody2D& body) const;
  bool IsSleeping(const Rigidbody2D& body) const;
  void Sleep(Rigidbody2D& body);
  void WakeUp(Rigidbody2D& body);
  int BodyContacts(const Rigidbody2D& body, std::span<ContactPoint2D> out);
  int AttachedColliders(const Rigidbody2D& body, std::span<Ref<Collider2D>> out,
                        std::vector<Ref<Collider2D>>* grown);

  // ---- Collider state ----
  int ColliderContacts(const Collider2D& collider, std::span<ContactPoint2D> out);
  Vector2 ClosestPoint(const Collider2D* collider, const Rigidbody2D* body,
                       const Vector2& position);
  bool ColliderOverlapsPoint(const Collider2D& collider, const Vector2& point);

  // ---- Settings ----
  Vector2 gravity() const;
  void SetGravity(const Vector2& value);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
  bool queriesStartInColliders() const { return queriesStartInColliders_; }
  void SetQueriesStartInColliders(bool value) { queriesStartInColliders_ = value; }

  // ---- Queries (sync first). Results go to `out` (cleared), nearest first for casts. ----
  void Cast(const QueryShape2D& shape, const Vector2& origin, float angleDegrees,
            const Vector2& direction, float distance, const ContactFilter2D& filter,
            std::vector<RaycastHit2D>& out);
  void Overlap(const QueryShape2D& shape, const Vector2& position, float angleDegrees,
               const ContactFilter2D& filter, std::vector<Ref<Collider2D>>& out);
  // Reusable result buffers for the non-allocating query forms.
  std::vector<RaycastHit2D>& HitScratch() { return hitScratch_; }
  std::vector<Ref<Collider2D>>& ColliderScratch() { return colliderScratch_; }

  // ---- Stepping ----
  void Sync();
  void Step(float dt);
  void DispatchMessages();
  void Clear();

  struct Impl;

 private:
  Physics2DScene();
  std::unique_ptr<Impl> impl_;
  bool queriesHitTriggers_ = true;
  bool queriesStartInColliders_ = true;
  std::vector<RaycastHit2D> hitScratch_;
  std::vector<Ref<Collider2D>> colliderScratch_;
};

}  // namespace Physics2DInternal
}  // namespace QuarnEngine
