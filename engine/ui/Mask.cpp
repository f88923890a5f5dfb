// Mask and RectMask2D: hit-test filters and drawing flags.
#include "engine/ui/Mask.h"
#include "engine/ui/detail/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIModule.h"

namespace QuarnEngine::UI {

// Answers hit tests for both mask kinds and signals when their state changes what is drawn or can
// be hit. Mask looks up the graphic on its own object at each call and marks graphics in its
// hierarchy for a material update when it is switched on or off. RectMask2D needs no graphic and
// works from its rectangle and padding. Both report raycast state changes to the UI module on
// enabling and disabling.
Graphic* Mask::graphicPtr() const {
  GameObject* go = gameObjectPtr();
  if (!go) return nullptr;
  for (const auto& c : go->components()) {
    if (auto* g = UIDetail::FastCast<Graphic>(c.get()); g && !g->IsDestroyed()) return g;
  }
  return nullptr;
}

bool Mask::MaskEnabled() const {
  // Stricter than the hit test below, which does not ask for a graphic: an enabled mask without
  // one still limits hits to its rectangle.
  return IsActive() && graphicPtr() != nullptr;
}

void Mask::SetShowMaskGraphic(bool value) {
  if (showMaskGraphic_ == value) return;
  showMaskGraphic_ = value;
  // Only the mask's own graphic is marked, since the flag decides just whether that one is drawn.
  if (Graphic* g = graphicPtr()) g->SetMaterialDirty();
}

bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
  // True means "no objection", so a disabled mask must not block hits on what lies below it.
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransformPtr(), screenPoint,
                                                            eventCamera);
}

void Mask::Awake() {
  UIBehaviour::Awake();
  EnsureRectTransform();
}

// The graphics below are drawn through this mask's stencil, so their materials depend on whether
// it is enabled.
void Mask::MarkChildrenDirty() const {
  GameObject* go = gameObjectPtr();
  if (!go) return;
  go->VisitHierarchy(true, [](const GameObject& node) {
    for (const auto& c : node.components()) {
      if (auto* g = UIDetail::FastCast<Graphic>(c.get()); g && !g->IsDestroyed())
        g->SetMaterialDirty();
    }
    return false;
  });
}

void Mask::OnEnable() {
  UIBehaviour::OnEnable();
  MarkChildrenDirty();
  UIInternal::MarkRaycastStateChanged();
}

void Mask::OnDisable() {
  MarkChildrenDirty();
  UIInternal::MarkRaycastStateChanged();
}

Rect RectMask2D::clipRect() const {
  RectTransform* rt = rectTransformPtr();
  if (!rt) return Rect();
  const Rect r = rt->rect();
  // Padding is x left, y bottom, z right, w top. A rectangle from (-50, -20) to (50, 20) with
  // padding (10, 5, 10, 5) becomes (-40, -15) to (40, 15); negative padding enlarges it.
  return Rect::MinMaxRect(r.xMin() + padding_.x, r.yMin() + padding_.y, r.xMax() - padding_.z,
                          r.yMax() - padding_.w);
}

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransformPtr(), screenPoint,
                                                            eventCamera, padding_);
}

void RectMask2D::Awake() {
  UIBehaviour::Awake();
  EnsureRectTransform();
}

void RectMask2D::SetPadding(const Vector4& value) {
  padding_ = value;
  // Padding also shapes the hit area, so a change has to be reported. There is no equality test,
  // so setting the same value reports again.
  UIInternal::MarkRaycastStateChanged();
}

void RectMask2D::OnEnable() {
  UIBehaviour::OnEnable();
  UIInternal::MarkRaycastStateChanged();
}

void RectMask2D::OnDisable() {
  UIBehaviour::OnDisable();
  UIInternal::MarkRaycastStateChanged();
}

}  // namespace QuarnEngine::UI
