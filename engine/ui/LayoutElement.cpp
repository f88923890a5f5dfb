// LayoutElement: hand-set layout sizes.
#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"

namespace QuarnEngine::UI {

void LayoutElement::SetIgnoreLayout(bool value) {
  if (ignoreLayout_ == value) return;
  ignoreLayout_ = value;
  SetDirty();
}

void LayoutElement::SetLayoutPriority(int value) {
  if (layoutPriority_ == value) return;
  layoutPriority_ = value;
  SetDirty();
}

void LayoutElement::Set(float& field, float value) {
  if (field == value) return;
  field = value;
  SetDirty();
}

void LayoutElement::SetDirty() {
  // An inactive element requests no rebuild; OnEnable makes up for changes set meanwhile.
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransformPtr());
}

void LayoutElement::OnEnable() {
  UIBehaviour::OnEnable();
  SetDirty();
}

void LayoutElement::OnDisable() {
  // Calls the rebuilder directly, because SetDirty does nothing once the element counts as
  // inactive, and the layout would keep the sizes it no longer provides.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransformPtr());
}

void LayoutElement::OnTransformParentChanged() {
  SetDirty();
}

}  // namespace QuarnEngine::UI
