// LayoutGroup: base of the layout groups that place their active children (padding, child
// alignment, the collected child list and the placement helpers).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace QuarnEngine::UI {

// A group lays out the active children of its object that are RectTransforms and do not ignore
// layout. It takes over the children's anchors (top left), sizes (when it controls them) and
// positions. Changes are applied at the next canvas update (after LateUpdate): the settings'
// setters, enabling, disabling, children added, removed, re-ordered or (de)activated, a child's
// size or the group's own size changing all queue the group's layout root. Main thread.
class LayoutGroup : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutGroup {
 public:
  ~LayoutGroup() override;

  const RectOffset& padding() const noexcept { return padding_; }
  void SetPadding(const RectOffset& value);
  TextAnchor childAlignment() const noexcept { return childAlignment_; }
  void SetChildAlignment(TextAnchor value);

  // ---- ILayoutElement ----
  // Collects the children (the base); groups add their size computation.
  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMinSize_.x; }
  float preferredWidth() const override { return totalPreferredSize_.x; }
  float flexibleWidth() const override { return totalFlexibleSize_.x; }
  float minHeight() const override { return totalMinSize_.y; }
  float preferredHeight() const override { return totalPreferredSize_.y; }
  float flexibleHeight() const override { return totalFlexibleSize_.y; }
  int layoutPriority() const override { return 0; }

  // The children laid out in the current pass.
  const std::vector<RectTransform*>& rectChildren() const noexcept { return rectChildren_; }

  // Queues this group's layout root for the next canvas update.
  void SetDirty();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformChildrenChanged() override;
  void OnTransformParentChanged() override;

  // ---- Engine use (canvas update) ----
  // True when the children or the group's rectangle changed since the last layout.
  bool ChildrenChangedSinceLayout() const;
  void RecordLayoutState();

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup& other);

  float GetTotalMinSize(int axis) const { return axis == 0 ? totalMinSize_.x : totalMinSize_.y; }
  float GetTotalPreferredSize(int axis) const {
    return axis == 0 ? totalPreferredSize_.x : totalPreferredSize_.y;
  }
  float GetTotalFlexibleSize(int axis) const {
    return axis == 0 ? totalFlexibleSize_.x : totalFlexibleSize_.y;
  }
  // Where content of `requiredSpaceWithoutPadding` starts on an axis under the child alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1 along the axis (for the vertical axis measured downwards).
  float GetAlignmentOnAxis(int axis) const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Anchors the child to the top-left corner and places it `pos` from the left (axis 0) or top
  // (axis 1) edge; with a size also sets its size on that axis.
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
    SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
  }
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
  }
  void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos,
                                  float scaleFactor) const;
  void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                  float scaleFactor) const;

  template <class T>
  void SetProperty(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

  RectTransform* ownRect() const { return rectTransformPtr(); }

 private:
  uint64_t ComputeState() const;

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;
  Vector2 totalMinSize_;
  Vector2 totalPreferredSize_;
  Vector2 totalFlexibleSize_;
  uint64_t layoutState_ = 0;
  bool registered_ = false;
};

}  // namespace QuarnEngine::UI
