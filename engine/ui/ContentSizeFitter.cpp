// ContentSizeFitter: own size from the content's layout sizes.
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace QuarnEngine::UI {

// Fits a rectangle to its content's minimum or preferred size, separately per axis. Setters and
// enabling only request a layout rebuild; the size is written later, when the layout pass calls
// SetLayoutHorizontal and SetLayoutVertical, which both lead to Fit.
void ContentSizeFitter::SetHorizontalFit(FitMode value) {
  if (horizontalFit_ == value) return;
  horizontalFit_ = value;
  SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode value) {
  if (verticalFit_ == value) return;
  verticalFit_ = value;
  SetDirty();
}

void ContentSizeFitter::SetDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransformPtr());
}

void ContentSizeFitter::Awake() {
  UIBehaviour::Awake();
  EnsureRectTransform();
}

void ContentSizeFitter::OnEnable() {
  UIBehaviour::OnEnable();
  SetDirty();
}

// Calls the rebuilder directly, so the request does not depend on IsActive as it would through
// SetDirty.
void ContentSizeFitter::OnDisable() {
  LayoutRebuilder::MarkLayoutForRebuild(rectTransformPtr());
}

void ContentSizeFitter::Fit(int axis) {
  RectTransform* rt = rectTransformPtr();
  if (!rt) return;
  const FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
  // An unconstrained axis is left untouched, so its size stays under the control of whatever else
  // sets it.
  if (mode == FitMode::Unconstrained) return;
  const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                              : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(
      axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace QuarnEngine::UI
