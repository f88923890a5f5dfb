// Collision2D and RaycastHit2D: accessors that reach through the colliders.
#include "engine/physics2d/Collision2D.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

// Resolves objects, bodies and transforms from the collider and body references held by a
// collision or ray hit, giving an empty reference when the collider is gone. Both transform()
// methods prefer the body's transform to the collider's.
Ref<GameObject> Collision2D::gameObject() const {
  return collider_.Get() ? collider_->gameObject() : Ref<GameObject>();
}

Ref<Transform> Collision2D::transform() const {
  if (rigidbody_.Get()) return rigidbody_->transform();
  return collider_.Get() ? collider_->transform() : Ref<Transform>();
}

ContactPoint2D Collision2D::GetContact(int index) const {
  // Checked before indexing, since the vector's own operator does no range check; an exit record
  // without points throws for any index.
  if (index < 0 || index >= contactCount()) {
    throw System::ArgumentOutOfRangeException(
        "index", "Index " + std::to_string(index) + " is out of range: the collision has " +
                     std::to_string(contactCount()) + " contact points.");
  }
  return contacts_[index];
}

int Collision2D::GetContacts(std::vector<ContactPoint2D>& out) const {
  // Replaces whatever the caller's vector held.
  out = contacts_;
  return contactCount();
}

Ref<Rigidbody2D> RaycastHit2D::rigidbody() const {
  // Looked up at call time, so it reflects the hierarchy now, not when the ray hit.
  return collider_.Get() ? collider_->attachedRigidbody() : Ref<Rigidbody2D>();
}

Ref<Transform> RaycastHit2D::transform() const {
  Ref<Rigidbody2D> body = rigidbody();
  if (body) return body->transform();
  return collider_.Get() ? collider_->transform() : Ref<Transform>();
}

}  // namespace QuarnEngine
