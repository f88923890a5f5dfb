// CanvasGroup: alpha, interactability and ray-cast blocking for a UI subtree; every change tells
// the behaviours of the subtree through OnCanvasGroupChanged.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/raycast/ICanvasRaycastFilter.h"

namespace QuarnEngine {

class Transform;

// Groups nest: the effective alpha is the product of the enabled groups up to the first one that
// ignores its parents; any enabled group on the way that is not interactable (or does not block
// ray casts) switches that off for the whole subtree. A changed value (or enabling/disabling
// the group) calls OnCanvasGroupChanged on every enabled MonoBehaviour of the group's object
// and its active descendants, at once. Main thread.
class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup& other) = default;

  // Clamped to 0..1. Default 1.
  float alpha() const noexcept { return alpha_; }
  void SetAlpha(float value);
  bool interactable() const noexcept { return interactable_; }
  void SetInteractable(bool value);
  bool blocksRaycasts() const noexcept { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value);
  bool ignoreParentGroups() const noexcept { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value);

  // Answers blocksRaycasts (the point is not consulted).
  bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

  // ---- Effective values for a transform (walks its parents) ----
  // Product of the alphas of the enabled groups on `t` and its parents (stopping after a group
  // that ignores parent groups).
  static float GetEffectiveAlpha(const Transform* t);
  // False when an enabled group on the way is not interactable.
  static bool GroupsAllowInteraction(const Transform* t);
  // False when an enabled group on the way does not block ray casts.
  static bool GroupsAllowRaycasts(const Transform* t);

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;

 private:
  void NotifyChanged();

  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace QuarnEngine
