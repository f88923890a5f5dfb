// LayoutUtility: the effective minimum, preferred and flexible sizes of a rectangle from the
// layout elements on its object.
#pragma once

#include <functional>

#include "engine/core/RectTransform.h"

namespace QuarnEngine::UI {

class ILayoutElement;

class LayoutUtility {
 public:
  // axis 0: horizontal, 1: vertical.
  static float GetMinSize(const RectTransform* rect, int axis);
  // The larger of the minimum and the preferred size.
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);
  static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
  static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
  static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
  static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }

  // Minimum, preferred (at least the minimum) and flexible size on one axis in one pass over the
  // object's layout elements (what a layout group asks of each child).
  static void GetSizes(const RectTransform* rect, int axis, float& min, float& preferred,
                       float& flexible);

  // The value of `property` from the enabled layout elements on rect's object: the element of
  // the highest priority that sets it (a value >= 0) wins, the largest value among equal
  // priorities; `defaultValue` when none sets it.
  static float GetLayoutProperty(const RectTransform* rect,
                                 const std::function<float(const ILayoutElement&)>& property,
                                 float defaultValue);
};

}  // namespace QuarnEngine::UI
