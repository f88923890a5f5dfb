// UIBehaviour: RectTransform access and module installation.
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/detail/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIModule.h"

namespace QuarnEngine::EventSystems {

// Finds a component's RectTransform through its object, installs the UI's hooks when it is enabled
// and can add a RectTransform.
RectTransform* UIBehaviour::rectTransformPtr() const {
  GameObject* go = gameObjectPtr();
  return go ? UIDetail::FastCast<RectTransform>(go->transformPtr()) : nullptr;
}

Ref<RectTransform> UIBehaviour::rectTransform() const {
  return RefOf(rectTransformPtr());
}

void UIBehaviour::OnEnable() {
  UIInternal::EnsureInstalled();
}

// Does nothing without an object or when a RectTransform is already there, so it can be called
// repeatedly.
void UIBehaviour::EnsureRectTransform() {
  GameObject* go = gameObjectPtr();
  if (go && !UIDetail::FastCast<RectTransform>(go->transformPtr()))
    go->AddComponent<RectTransform>();
}

}  // namespace QuarnEngine::EventSystems
