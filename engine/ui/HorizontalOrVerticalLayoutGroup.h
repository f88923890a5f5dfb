// HorizontalOrVerticalLayoutGroup, HorizontalLayoutGroup, VerticalLayoutGroup: children in a
// row or a column with spacing, optional control of their sizes and flexible expansion.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace QuarnEngine::UI {

// Along the main axis children take their minimum size, growing towards their preferred size
// as room allows and then sharing the rest by flexible size (childForceExpand makes every
// flexible size at least 1); across it they fill the inner height/width up to their preferred
// size (or all of it when flexible). Without child control the children keep their own sizes.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const noexcept { return spacing_; }
  void SetSpacing(float value) { SetProperty(spacing_, value); }
  bool childForceExpandWidth() const noexcept { return forceExpandWidth_; }
  void SetChildForceExpandWidth(bool value) { SetProperty(forceExpandWidth_, value); }
  bool childForceExpandHeight() const noexcept { return forceExpandHeight_; }
  void SetChildForceExpandHeight(bool value) { SetProperty(forceExpandHeight_, value); }
  bool childControlWidth() const noexcept { return controlWidth_; }
  void SetChildControlWidth(bool value) { SetProperty(controlWidth_, value); }
  bool childControlHeight() const noexcept { return controlHeight_; }
  void SetChildControlHeight(bool value) { SetProperty(controlHeight_, value); }
  bool childScaleWidth() const noexcept { return scaleWidth_; }
  void SetChildScaleWidth(bool value) { SetProperty(scaleWidth_, value); }
  bool childScaleHeight() const noexcept { return scaleHeight_; }
  void SetChildScaleHeight(bool value) { SetProperty(scaleHeight_, value); }
  // Lays the children out last to first.
  bool reverseArrangement() const noexcept { return reverse_; }
  void SetReverseArrangement(bool value) { SetProperty(reverse_, value); }

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& other) = default;

  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool childForceExpand,
                     float& min, float& preferred, float& flexible) const;

  float spacing_ = 0.0f;
  bool forceExpandWidth_ = true;
  bool forceExpandHeight_ = true;
  bool controlWidth_ = true;
  bool controlHeight_ = true;
  bool scaleWidth_ = false;
  bool scaleHeight_ = false;
  bool reverse_ = false;
};

// Children left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() = default;
  HorizontalLayoutGroup(const HorizontalLayoutGroup& other) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

// Children top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() = default;
  VerticalLayoutGroup(const VerticalLayoutGroup& other) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace QuarnEngine::UI
