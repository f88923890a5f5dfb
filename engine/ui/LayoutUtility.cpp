// LayoutUtility: layout properties by priority.
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace QuarnEngine::UI {

float LayoutUtility::GetLayoutProperty(const RectTransform* rect,
                                       const std::function<float(const ILayoutElement&)>& property,
                                       float defaultValue) {
  if (!rect) return 0.0f;
  GameObject* go = rect->gameObjectPtr();
  if (!go) return defaultValue;
  int maxPriority = INT_MIN;
  float result = defaultValue;
  for (const auto& c : go->components()) {
    if (c->IsDestroyed()) continue;
    auto* element = dynamic_cast<const ILayoutElement*>(c.get());
    if (!element) continue;
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
    const int priority = element->layoutPriority();
    if (priority < maxPriority) continue;
    const float value = property(*element);
    if (value < 0.0f) continue;
    if (priority > maxPriority) {
      result = value;
      maxPriority = priority;
    } else if (value > result) {
      result = value;
    }
  }
  return result;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  if (axis == 0) return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f);
  return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  if (axis == 0) {
    return std::max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f),
                    GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f));
  }
  return std::max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f),
                  GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  if (axis == 0) return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f);
  return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

}  // namespace QuarnEngine::UI
