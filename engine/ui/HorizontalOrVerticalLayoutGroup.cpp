// HorizontalOrVerticalLayoutGroup: sizes along and across the main axis and child placement.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/ui/LayoutUtility.h"

namespace QuarnEngine::UI {

// Lays out a row or a column with the same code, told apart by the axis and isVertical.
// CalcAlongAxis first combines the children's sizes into totals for the group;
// SetChildrenAlongAxis later reads those totals back and divides the real size among the children.
// Both get child sizes from this one method with the same settings, so what is handed out matches
// what was asked for. For each axis the totals must therefore be computed before the children are
// set.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis,
                                                    bool controlSize, bool childForceExpand,
                                                    float& min, float& preferred,
                                                    float& flexible) const {
  if (!controlSize) {
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
  }
  if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding =
      static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  const bool controlSize = axis == 0 ? controlWidth_ : controlHeight_;
  const bool useScale = axis == 0 ? scaleWidth_ : scaleHeight_;
  const bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;

  float totalMin = combinedPadding;
  float totalPreferred = combinedPadding;
  float totalFlexible = 0.0f;
  // True when the axis runs across the layout: height in a row, width in a column.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float min;
    float preferred;
    float flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    // Scaled sizes are summed because they are the room the child really covers.
    if (useScale) {
      const float s = child->localScale()[axis];
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    if (alongOtherAxis) {
      // Across the layout the largest child decides, while along it the sizes add up.
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop adds one spacing per child, one more than there are gaps. Three children of 50 with
  // spacing 10 and padding 20 give 20 + 180 - 10 = 190. Without children only the padding remains.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  // Keeps preferred from falling below minimum, which the interpolation in SetChildrenAlongAxis
  // relies on.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* own = ownRect();
  if (!own) return;
  const Rect ownRectangle = own->rect();
  const float size = axis == 0 ? ownRectangle.width() : ownRectangle.height();
  const bool controlSize = axis == 0 ? controlWidth_ : controlHeight_;
  const bool useScale = axis == 0 ? scaleWidth_ : scaleHeight_;
  const bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  const int count = static_cast<int>(children.size());
  // Without children the reversed loop starts at -1, which is also its end, so it does not run.
  const int start = reverse_ ? count - 1 : 0;
  const int end = reverse_ ? -1 : count;
  const int step = reverse_ ? -1 : 1;

  if (alongOtherAxis) {
    const float innerSize =
        size - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    for (int i = start; i != end; i += step) {
      RectTransform* child = children[static_cast<size_t>(i)];
      float min;
      float preferred;
      float flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      const float scaleFactor = useScale ? child->localScale()[axis] : 1.0f;
      // With an inner size of 200, a child with minimum 50 and preferred 120 gets 120, and a
      // flexible one gets the full 200. A minimum above the inner size wins, and the child then
      // overflows.
      const float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
      const float startOffset = GetStartOffset(axis, required * scaleFactor);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, startOffset, required, scaleFactor);
      } else {
        // The child keeps its own size and is aligned inside the room reserved for it: 80 wide in
        // 200 at alignment 0.5 moves it by 60.
        const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxisWithScale(child, axis, startOffset + offsetInCell, scaleFactor);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float itemFlexibleMultiplier = 0.0f;
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0.0f) {
    // Nobody wants the extra room, so the children are aligned as one block. The padding is taken
    // off because GetStartOffset is given content sizes without it, as in the branch above.
    if (GetTotalFlexibleSize(axis) == 0.0f) {
      pos = GetStartOffset(
          axis, GetTotalPreferredSize(axis) -
                    static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical()));
    } else if (GetTotalFlexibleSize(axis) > 0.0f) {
      // Room per unit of flexible size: a surplus of 100 over a total of 2 gives 50 to a child
      // with flexible size 1.
      itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
  }
  float minMaxLerp = 0.0f;
  // Equal totals would divide by zero.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
    // A size of 200 between a minimum of 100 and a preferred 300 gives 0.5, so a child ranging
    // from 20 to 60 gets 40. Below the total minimum the factor stops at 0 and the children
    // overflow rather than shrink further.
    minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  }
  for (int i = start; i != end; i += step) {
    RectTransform* child = children[static_cast<size_t>(i)];
    float min;
    float preferred;
    float flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    const float scaleFactor = useScale ? child->localScale()[axis] : 1.0f;
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
    // The multiplier is above zero only when the group is larger than its preferred size, so this
    // never competes with the interpolation.
    childSize += flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scaleFactor);
    } else {
      const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scaleFactor);
    }
    // Advances by the reserved room, not by the child's own size, so uncontrolled children keep
    // even cells.
    pos += childSize * scaleFactor + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base call comes before the totals and is not repeated in the vertical pass, which uses the
  // child list as it is by then.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  // A row's height comes from its tallest child, since axis 1 runs across it.
  CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  // A column's width comes from its widest child.
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
  // The main axis of a column: here spacing and flexible sizes share out the height.
  SetChildrenAlongAxis(1, true);
}

}  // namespace QuarnEngine::UI
