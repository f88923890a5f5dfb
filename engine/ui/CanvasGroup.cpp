// CanvasGroup: effective values over nested groups and the change notification.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/detail/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UIModule.h"

namespace QuarnEngine {

// Stores a UI subtree's group settings and works out what nested groups add up to. Setters ignore
// unchanged values; real changes, enabling and disabling go through NotifyChanged, which marks
// ray-cast state as changed and then calls the subtree's behaviours. The static queries share
// WalkGroups, which climbs from a transform towards the root and reads the groups afresh, so no
// effective value is cached.
void CanvasGroup::SetAlpha(float value) {
  value = Mathf::Clamp01(value);
  if (value == alpha_) return;
  alpha_ = value;
  NotifyChanged();
}

void CanvasGroup::SetInteractable(bool value) {
  if (value == interactable_) return;
  interactable_ = value;
  NotifyChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
  if (value == blocksRaycasts_) return;
  blocksRaycasts_ = value;
  NotifyChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
  if (value == ignoreParentGroups_) return;
  ignoreParentGroups_ = value;
  NotifyChanged();
}

bool CanvasGroup::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
  (void)screenPoint;
  (void)eventCamera;
  return blocksRaycasts_;
}

void CanvasGroup::OnComponentEnable() {
  UIInternal::EnsureInstalled();
  NotifyChanged();
}

void CanvasGroup::OnComponentDisable() {
  NotifyChanged();
}

// The ray-cast mark comes before the early return, so it is set even when the object is missing or
// inactive and no handler runs.
void CanvasGroup::NotifyChanged() {
  UIInternal::MarkRaycastStateChanged();
  GameObject* go = gameObjectPtr();
  if (!go || !go->activeInHierarchy()) return;
  auto self = go->shared_from_this();  // keeps the object alive while handlers run
  go->VisitHierarchy(false, [](const GameObject& node) {
    node.ForEachMonoBehaviour([](MonoBehaviour& b) { b.OnCanvasGroupChanged(); });
    return false;
  });
}

namespace {
// Returns false as soon as a test fails. A group that ignores its parents still counts itself, and
// so do other groups on its object; the climb ends only after that object.
template <class Test>
bool WalkGroups(const Transform* t, Test test) {
  for (; t; t = t->parentPtr()) {
    GameObject* go = t->gameObjectPtr();
    if (!go) break;
    bool stop = false;
    for (const auto& c : go->components()) {
      auto* group = UIDetail::FastCast<CanvasGroup>(c.get());
      if (!group || group->IsDestroyed() || !group->enabled()) continue;
      if (!test(*group)) return false;
      if (group->ignoreParentGroups()) stop = true;
    }
    if (stop) break;
  }
  return true;
}
}  // namespace

// Groups of 0.5 on a child and 0.5 on its parent give 0.25, or 0.5 if the child's ignores parent
// groups. With no groups, or a null transform, the result is 1.
float CanvasGroup::GetEffectiveAlpha(const Transform* t) {
  float alpha = 1.0f;
  WalkGroups(t, [&](const CanvasGroup& g) {
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const Transform* t) {
  return WalkGroups(t, [](const CanvasGroup& g) { return g.interactable(); });
}

bool CanvasGroup::GroupsAllowRaycasts(const Transform* t) {
  return WalkGroups(t, [](const CanvasGroup& g) { return g.blocksRaycasts(); });
}

}  // namespace QuarnEngine
