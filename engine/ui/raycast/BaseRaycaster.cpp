// BaseRaycaster: registration with the event system's caster list.
#include "engine/ui/raycast/BaseRaycaster.h"
#include "engine/ui/detail/FastCast.h"

#include "engine/core/Transform.h"
#include "engine/ui/UIModule.h"

namespace QuarnEngine::EventSystems {

// Keeps a caster in the shared caster list while it is enabled and finds the outermost active
// caster above it. OnEnable and OnDisable add and remove it and record that in registered_, which
// the destructor reads to take out a caster still listed at its end. A copy starts unregistered,
// since the flag is not copied.
BaseRaycaster::BaseRaycaster(const BaseRaycaster& other) : UIBehaviour(other) {}

BaseRaycaster::~BaseRaycaster() {
  if (registered_) UIInternal::Raycasters().Remove(this);
}

void BaseRaycaster::OnEnable() {
  UIBehaviour::OnEnable();
  UIInternal::Raycasters().Add(this);
  registered_ = true;
}

void BaseRaycaster::OnDisable() {
  UIInternal::Raycasters().Remove(this);
  registered_ = false;
}

BaseRaycaster* BaseRaycaster::rootRaycaster() const {
  const BaseRaycaster* root = this;
  GameObject* go = gameObjectPtr();
  // The walk starts at the parent and overwrites root at each active caster, so the one farthest
  // up wins.
  for (Transform* t = go && go->transformPtr() ? go->transformPtr()->parentPtr() : nullptr; t;
       t = t->parentPtr()) {
    GameObject* p = t->gameObjectPtr();
    if (!p) break;
    for (const auto& c : p->components()) {
      if (auto* r = UIDetail::FastCast<BaseRaycaster>(c.get());
          r && !r->IsDestroyed() && r->IsActive())
        root = r;
    }
  }
  return const_cast<BaseRaycaster*>(root);
}

}  // namespace QuarnEngine::EventSystems
