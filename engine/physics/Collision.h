// Collision and ContactPoint: the record handed to OnCollisionEnter/Stay/Exit, describing the
// other collider of a touching pair and the contact points between them.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of contact as seen by the receiver: `normal` points from the other collider
// towards this one (a ball resting on a floor sees (0, 1, 0)).
class ContactPoint {
 public:
  ContactPoint() = default;
  ContactPoint(const Vector3& point, const Vector3& normal, float separation,
               const Vector3& impulse, Ref<Collider> thisCollider, Ref<Collider> otherCollider)
      : point_(point),
        normal_(normal),
        impulse_(impulse),
        separation_(separation),
        thisCollider_(std::move(thisCollider)),
        otherCollider_(std::move(otherCollider)) {}

  const Vector3& point() const noexcept { return point_; }
  const Vector3& normal() const noexcept { return normal_; }
  // Impulse the solver applied to this collider at the point during the step (N·s).
  const Vector3& impulse() const noexcept { return impulse_; }
  // Distance between the surfaces at the point; negative while they overlap.
  float separation() const noexcept { return separation_; }
  const Ref<Collider>& thisCollider() const noexcept { return thisCollider_; }
  const Ref<Collider>& otherCollider() const noexcept { return otherCollider_; }

 private:
  Vector3 point_;
  Vector3 normal_;
  Vector3 impulse_;
  float separation_ = 0.0f;
  Ref<Collider> thisCollider_;
  Ref<Collider> otherCollider_;
};

// The record of one touching collider pair for one of its two sides. An exit record has no
// contact points. The record is a value: keep it as long as needed.
class Collision {
 public:
  Collision() = default;
  Collision(Ref<Collider> collider, Ref<Rigidbody> rigidbody, const Vector3& relativeVelocity,
            const Vector3& impulse, std::vector<ContactPoint> contacts)
      : collider_(std::move(collider)),
        rigidbody_(std::move(rigidbody)),
        relativeVelocity_(relativeVelocity),
        impulse_(impulse),
        contacts_(std::move(contacts)) {}

  // The other collider of the pair.
  const Ref<Collider>& collider() const noexcept { return collider_; }
  // The other collider's object (null once it is destroyed).
  Ref<GameObject> gameObject() const;
  // The other collider's body; null for a static collider.
  const Ref<Rigidbody>& rigidbody() const noexcept { return rigidbody_; }
  // The other body's transform, else the other collider's.
  Ref<Transform> transform() const;

  // Velocity of the other body relative to this one at the time of the step (m/s).
  const Vector3& relativeVelocity() const noexcept { return relativeVelocity_; }
  // Total impulse applied to this side over the pair's contact points in the step (N·s).
  const Vector3& impulse() const noexcept { return impulse_; }

  int contactCount() const noexcept { return static_cast<int>(contacts_.size()); }
  const std::vector<ContactPoint>& contacts() const noexcept { return contacts_; }
  // Throws System::ArgumentOutOfRangeException outside 0..contactCount()-1.
  ContactPoint GetContact(int index) const;
  // Copies the points into `out` (resized to contactCount()) and returns the count.
  int GetContacts(std::vector<ContactPoint>& out) const;

 private:
  Ref<Collider> collider_;
  Ref<Rigidbody> rigidbody_;
  Vector3 relativeVelocity_;
  Vector3 impulse_;
  std::vector<ContactPoint> contacts_;
};

}  // namespace QuarnEngine
