// Collision and RaycastHit: accessors that reach through the hit collider.
#include "engine/physics/Collision.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

// Answers questions about a stored hit by going through the collider it holds, and yields an empty
// Ref when that collider no longer resolves. Both transform accessors prefer the body's transform
// over the collider's. Collision reads the body stored with it, while RaycastHit looks it up
// through the collider at each call.
Ref<GameObject> Collision::gameObject() const {
  return collider_.Get() ? collider_->gameObject() : Ref<GameObject>();
}

Ref<Transform> Collision::transform() const {
  if (rigidbody_.Get()) return rigidbody_->transform();
  return collider_.Get() ? collider_->transform() : Ref<Transform>();
}

ContactPoint Collision::GetContact(int index) const {
  // With 3 contacts, indexes 0 to 2 pass; an exit record has none, so every index throws.
  if (index < 0 || index >= contactCount()) {
    throw System::ArgumentOutOfRangeException(
        "index", "Index " + std::to_string(index) + " is out of range: the collision has " +
                     std::to_string(contactCount()) + " contact points.");
  }
  return contacts_[index];
}

int Collision::GetContacts(std::vector<ContactPoint>& out) const {
  // Assignment replaces whatever the caller's vector held, so nothing from an earlier call
  // remains.
  out = contacts_;
  return contactCount();
}

Ref<Rigidbody> RaycastHit::rigidbody() const {
  return collider_.Get() ? collider_->attachedRigidbody() : Ref<Rigidbody>();
}

Ref<Transform> RaycastHit::transform() const {
  Ref<Rigidbody> body = rigidbody();
  if (body) return body->transform();
  return collider_.Get() ? collider_->transform() : Ref<Transform>();
}

}  // namespace QuarnEngine
