// Collision2D and ContactPoint2D: the record handed to OnCollisionEnter2D/Stay2D/Exit2D and the
// contact points that Rigidbody2D::GetContacts and Collider2D::GetContacts report.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

// One contact point as seen by the receiver (the object whose message or query it is):
// collider() is the other collider, otherCollider() the receiver's own; normal() points from the
// other collider towards the receiver's (a ball resting on the ground sees (0, 1)).
class ContactPoint2D {
 public:
  ContactPoint2D() = default;
  ContactPoint2D(const Vector2& point, const Vector2& normal, float separation, float normalImpulse,
                 float tangentImpulse, const Vector2& relativeVelocity, Ref<Collider2D> collider,
                 Ref<Collider2D> otherCollider, Ref<Rigidbody2D> rigidbody,
                 Ref<Rigidbody2D> otherRigidbody)
      : point_(point),
        normal_(normal),
        relativeVelocity_(relativeVelocity),
        separation_(separation),
        normalImpulse_(normalImpulse),
        tangentImpulse_(tangentImpulse),
        collider_(std::move(collider)),
        otherCollider_(std::move(otherCollider)),
        rigidbody_(std::move(rigidbody)),
        otherRigidbody_(std::move(otherRigidbody)) {}

  const Vector2& point() const noexcept { return point_; }
  const Vector2& normal() const noexcept { return normal_; }
  // Distance between the surfaces at the point (negative while overlapping).
  float separation() const noexcept { return separation_; }
  float normalImpulse() const noexcept { return normalImpulse_; }
  float tangentImpulse() const noexcept { return tangentImpulse_; }
  // Velocity of the other body relative to the receiver's.
  const Vector2& relativeVelocity() const noexcept { return relativeVelocity_; }
  const Ref<Collider2D>& collider() const noexcept { return collider_; }
  const Ref<Collider2D>& otherCollider() const noexcept { return otherCollider_; }
  const Ref<Rigidbody2D>& rigidbody() const noexcept { return rigidbody_; }
  const Ref<Rigidbody2D>& otherRigidbody() const noexcept { return otherRigidbody_; }

 private:
  Vector2 point_;
  Vector2 normal_;
  Vector2 relativeVelocity_;
  float separation_ = 0.0f;
  float normalImpulse_ = 0.0f;
  float tangentImpulse_ = 0.0f;
  Ref<Collider2D> collider_;
  Ref<Collider2D> otherCollider_;
  Ref<Rigidbody2D> rigidbody_;
  Ref<Rigidbody2D> otherRigidbody_;
};

// The record of one touching 2D collider pair for one side: collider()/rigidbody() are the
// other side's, otherCollider()/otherRigidbody() the receiver's. An exit record has no points.
class Collision2D {
 public:
  Collision2D() = default;
  Collision2D(Ref<Collider2D> collider, Ref<Collider2D> otherCollider, Ref<Rigidbody2D> rigidbody,
              Ref<Rigidbody2D> otherRigidbody, const Vector2& relativeVelocity,
              std::vector<ContactPoint2D> contacts)
      : collider_(std::move(collider)),
        otherCollider_(std::move(otherCollider)),
        rigidbody_(std::move(rigidbody)),
        otherRigidbody_(std::move(otherRigidbody)),
        relativeVelocity_(relativeVelocity),
        contacts_(std::move(contacts)) {}

  const Ref<Collider2D>& collider() const noexcept { return collider_; }
  const Ref<Collider2D>& otherCollider() const noexcept { return otherCollider_; }
  const Ref<Rigidbody2D>& rigidbody() const noexcept { return rigidbody_; }
  const Ref<Rigidbody2D>& otherRigidbody() const noexcept { return otherRigidbody_; }
  // The other collider's object (null once destroyed) and the other body's (else collider's)
  // transform.
  Ref<GameObject> gameObject() const;
  Ref<Transform> transform() const;
  // Velocity of the other body relative to the receiver's at the time of the step.
  const Vector2& relativeVelocity() const noexcept { return relativeVelocity_; }

  int contactCount() const noexcept { return static_cast<int>(contacts_.size()); }
  const std::vector<ContactPoint2D>& contacts() const noexcept { return contacts_; }
  // Throws System::ArgumentOutOfRangeException outside 0..contactCount()-1.
  ContactPoint2D GetContact(int index) const;
  // Copies the points into `out` (resized) and returns the count.
  int GetContacts(std::vector<ContactPoint2D>& out) const;

 private:
  Ref<Collider2D> collider_;
  Ref<Collider2D> otherCollider_;
  Ref<Rigidbody2D> rigidbody_;
  Ref<Rigidbody2D> otherRigidbody_;
  Vector2 relativeVelocity_;
  std::vector<ContactPoint2D> contacts_;
};

}  // namespace QuarnEngine
