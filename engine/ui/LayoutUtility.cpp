// LayoutUtility: layout properties by priority.
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/detail/FastCast.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace QuarnEngine::UI {

// Settles which value counts when several layout elements on one object report a size. Destroyed
// and disabled components are passed over, negative values mean "not set", higher priority wins
// and equal priority takes the larger value. GetLayoutProperty applies this rule to one property
// through a callback, while GetSizes applies it to three properties in a single walk through Pick,
// so a change to the rule has to be made in both places. Nothing is cached: each call reads what
// the elements report at that moment, so their Calculate methods must have run before.
float LayoutUtility::GetLayoutProperty(const RectTransform* rect,
                                       const std::function<float(const ILayoutElement&)>& property,
                                       float defaultValue) {
  // A null rectangle yields 0 whatever defaultValue is; only a missing object or the lack of a
  // usable value yields the default.
  if (!rect) return 0.0f;
  GameObject* go = rect->gameObjectPtr();
  if (!go) return defaultValue;
  int maxPriority = INT_MIN;
  float result = defaultValue;
  for (const auto& c : go->components()) {
    if (c->IsDestroyed()) continue;
    auto* element = UIDetail::FastCast<const ILayoutElement>(c.get());
    if (!element) continue;
    if (auto* b = UIDetail::FastCast<const Behaviour>(c.get()); b && !b->isActiveAndEnabled())
      continue;
    const int priority = element->layoutPriority();
    // Tested before the callback runs, so elements that cannot win are not queried.
    if (priority < maxPriority) continue;
    const float value = property(*element);
    // Leaves maxPriority alone, so an unset value does not hide lower priorities. Priority 0 with
    // 50 and priority 1 with -1 gives 50; if priority 1 reports 30, the result is 30 although it
    // is smaller.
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

namespace {
// One property's winner by the priority rule of GetLayoutProperty.
struct Pick {
  // Starts at the lowest int, so the first non-negative offer with a higher priority replaces the
  // fallback even when it is smaller.
  int priority = INT_MIN;
  float value;
  explicit Pick(float fallback) : value(fallback) {}
  // The outcome does not depend on the order of offers: a higher priority replaces the value, an
  // equal one can only raise it, and a negative value changes nothing.
  void Offer(int p, float v) {
    if (p < priority || v < 0.0f) return;
    if (p > priority) {
      value = v;
      priority = p;
    } else if (v > value) {
      value = v;
    }
  }
};
}  // namespace

void LayoutUtility::GetSizes(const RectTransform* rect, int axis, float& min, float& preferred,
                             float& flexible) {
  // Each property keeps its own priority, so the minimum may come from one component and the
  // preferred size from another.
  Pick pmin(0.0f);
  Pick ppref(0.0f);
  Pick pflex(0.0f);
  GameObject* go = rect ? rect->gameObjectPtr() : nullptr;
  if (go) {
    for (const auto& c : go->components()) {
      if (c->IsDestroyed()) continue;
      const auto* element = UIDetail::FastCast<const ILayoutElement>(c.get());
      if (!element) continue;
      if (auto* b = UIDetail::FastCast<const Behaviour>(c.get()); b && !b->isActiveAndEnabled())
        continue;
      const int p = element->layoutPriority();
      // Axis 0 is horizontal; other values are treated as vertical.
      if (axis == 0) {
        pmin.Offer(p, element->minWidth());
        ppref.Offer(p, element->preferredWidth());
        pflex.Offer(p, element->flexibleWidth());
      } else {
        pmin.Offer(p, element->minHeight());
        ppref.Offer(p, element->preferredHeight());
        pflex.Offer(p, element->flexibleHeight());
      }
    }
  }
  // Without a rectangle or object the picks keep their fallbacks, so all three outputs are still
  // written, as 0.
  min = pmin.value;
  // Keeps the preferred size from falling below the minimum: 80 and 50 give 80. Groups can then
  // rely on min <= preferred.
  preferred = std::max(pmin.value, ppref.value);
  flexible = pflex.value;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  if (axis == 0)
    return GetLayoutProperty(
        rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f);
  return GetLayoutProperty(
      rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  // The two properties are resolved separately before the larger is taken, so this matches the
  // preferred value from GetSizes at the cost of two walks over the components.
  if (axis == 0) {
    return std::max(GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f),
                    GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f));
  }
  return std::max(GetLayoutProperty(
                      rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f),
                  GetLayoutProperty(
                      rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  if (axis == 0)
    return GetLayoutProperty(
        rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f);
  return GetLayoutProperty(
      rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

}  // namespace QuarnEngine::UI
