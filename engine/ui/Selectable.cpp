// Selectable: state evaluation, transitions, selection and navigation.
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/events/EventSystem.h"

namespace QuarnEngine::UI {

using EventSystems::EventSystem;
using EventSystems::PointerEventData;

// Reduces a control's pointer, selection and interactability inputs to one visual state and shows
// it on the target graphic. Event handlers set the three flags, currentSelectionState ranks them,
// and DoStateTransition applies the tint or sprite. OnEnable enters the control in a shared
// registry, which FindSelectable scans to choose the neighbour for a move event; OnDisable, or
// failing that the destructor, takes it out again. Setters that alter the look reapply the current
// state themselves.
Selectable::Selectable() = default;

// Pointer flags, selection and registration are left at their defaults, so a copy made from a
// pressed or selected control starts neutral and enters the registry only through its own
// OnEnable.
Selectable::Selectable(const Selectable& other)
    : UIBehaviour(other),
      navigation_(other.navigation_),
      transition_(other.transition_),
      colors_(other.colors_),
      spriteState_(other.spriteState_),
      animationTriggers_(other.animationTriggers_),
      targetGraphic_(other.targetGraphic_),
      interactable_(other.interactable_) {}

Selectable::~Selectable() {
  // The registry holds raw pointers, so a control destroyed while still registered must take
  // itself out or navigation would follow a dangling pointer.
  if (registered_) UIInternal::Selectables().Remove(this);
}

// Returns a separate list, so callers can enable or disable controls while walking it. Entries
// already marked destroyed but not yet removed are left out.
std::vector<Ref<Selectable>> Selectable::allSelectablesArray() {
  std::vector<Ref<Selectable>> out;
  for (Selectable* s : UIInternal::Selectables().items()) {
    if (!s->IsDestroyed()) out.push_back(RefOf(s));
  }
  return out;
}

int Selectable::allSelectableCount() {
  // Counts through the filtered list so that both functions agree; each call therefore builds the
  // whole vector.
  return static_cast<int>(allSelectablesArray().size());
}

void Selectable::SetTransition(Transition value) {
  if (transition_ == value) return;
  transition_ = value;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::SetColors(const ColorBlock& value) {
  colors_ = value;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::SetSpriteState(const SpriteState& value) {
  spriteState_ = value;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::SetTargetGraphic(Ref<Graphic> value) {
  if (targetGraphic_ == value) return;
  targetGraphic_ = std::move(value);
  // Instant, so a newly assigned graphic takes on the current look without a visible fade.
  DoStateTransition(currentSelectionState(), true);
}

Ref<Image> Selectable::image() const {
  return RefCast<Image>(targetGraphic_);
}

void Selectable::SetImage(const Ref<Image>& value) {
  SetTargetGraphic(Ref<Graphic>(value));
}

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  // Set before the deselection below, so code running during it already finds the control
  // non-interactable.
  interactable_ = value;
  if (!interactable_) {
    if (auto es = EventSystem::current();
        es && gameObjectPtr() && es->currentSelectedGameObject().Get() == gameObjectPtr()) {
      es->SetSelectedGameObject(Ref<GameObject>());
    }
  }
  // Called directly because EvaluateAndTransitionToSelectionState returns early for a
  // non-interactable control and would not show the Disabled look.
  DoStateTransition(currentSelectionState(), false);
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  GameObject* go = gameObjectPtr();
  return CanvasGroup::GroupsAllowInteraction(go ? go->transformPtr() : nullptr);
}

// The order of the tests is the priority. A left press usually leaves a control pressed, selected
// and hovered at once: it shows Pressed, then Selected after release, and Highlighted only once
// the selection has gone elsewhere.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

bool Selectable::IsHighlighted() const {
  // Excludes the pressed and selected cases to match the ranking in currentSelectionState.
  return IsActive() && IsInteractable() && isPointerInside_ && !isPointerDown_ && !hasSelection_;
}

bool Selectable::IsPressed() const {
  return IsActive() && IsInteractable() && isPointerDown_;
}

// Looks up both the tint and the sprite for the state, then uses the one that transition_ calls
// for.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
  GameObject* go = gameObjectPtr();
  // An inactive object is skipped; OnEnable applies the state when it comes back.
  if (!go || !go->activeInHierarchy()) return;
  Color tint;
  Ref<Sprite> sprite;
  switch (state) {
    case SelectionState::Normal:
      // No sprite is chosen here, so SpriteSwap sets an empty override for the normal state.
      tint = colors_.normalColor;
      break;
    case SelectionState::Highlighted:
      tint = colors_.highlightedColor;
      sprite = spriteState_.highlightedSprite;
      break;
    case SelectionState::Pressed:
      tint = colors_.pressedColor;
      sprite = spriteState_.pressedSprite;
      break;
    case SelectionState::Selected:
      tint = colors_.selectedColor;
      sprite = spriteState_.selectedSprite;
      break;
    case SelectionState::Disabled:
      tint = colors_.disabledColor;
      sprite = spriteState_.disabledSprite;
      break;
  }
  switch (transition_) {
    case Transition::ColorTint:
      if (targetGraphic_) {
        targetGraphic_->CrossFadeColor(tint * colors_.colorMultiplier,
                                       instant ? 0.0f : colors_.fadeDuration, true, true);
      }
      break;
    case Transition::SpriteSwap:
      if (auto img = image()) img->SetOverrideSprite(sprite);
      break;
    case Transition::None:
    case Transition::Animation:
      break;
  }
}

// Works on the graphic directly instead of through DoStateTransition, which would return without
// effect if the object is already inactive when OnDisable runs. The tint goes to plain white, not
// to normalColor.
void Selectable::InstantClearState() {
  isPointerInside_ = false;
  isPointerDown_ = false;
  hasSelection_ = false;
  switch (transition_) {
    case Transition::ColorTint:
      if (targetGraphic_) targetGraphic_->CrossFadeColor(Color::white(), 0.0f, true, true);
      break;
    case Transition::SpriteSwap:
      if (auto img = image()) img->SetOverrideSprite(Ref<Sprite>());
      break;
    default:
      break;
  }
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  // The handlers update their flags before this check, so a control that becomes interactable
  // later shows the right state from input that arrived meanwhile.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(currentSelectionState(), false);
}

// ---- Navigation ----

namespace {
// Finds the local point where a direction from the centre meets the rect's border. Dividing by the
// larger component brings that one to 1 or -1: (0.5, 0.25) becomes (1, 0.5), and on a 100 by 40
// rect the point lies (50, 10) from the centre. A zero direction gives the centre and skips the
// division.
Vector3 PointOnRectEdge(const RectTransform* rect, Vector2 dir) {
  if (!rect) return Vector3::zero();
  if (!(dir == Vector2::zero())) dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
  const Rect r = rect->rect();
  const Vector2 p = r.center() + Vector2::Scale(r.size(), dir * 0.5f);
  return Vector3(p.x, p.y, 0.0f);
}
}  // namespace

// Takes a world-space direction and scores each candidate by the vector from this control's edge
// to the candidate's centre. Starting at the edge keeps a wide control's own size from distorting
// the distances.
Ref<Selectable> Selectable::FindSelectable(const Vector3& direction) const {
  Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
  if (!t) return Ref<Selectable>();
  const Vector3 dir = direction.normalized();
  // The edge point is computed in local space, so the direction is rotated back first.
  const Vector3 localDir = Quaternion::Inverse(t->rotation()) * dir;
  const Vector3 pos =
      t->TransformPoint(PointOnRectEdge(rectTransformPtr(), Vector2(localDir.x, localDir.y)));
  // Wrapping applies only to the single-axis modes; Automatic and Explicit ignore the flag.
  const bool wantsWrap =
      navigation_.wrapAround && (navigation_.mode == Navigation::Mode::Vertical ||
                                 navigation_.mode == Navigation::Mode::Horizontal);
  float maxScore = -INFINITY;
  float maxFurthest = -INFINITY;
  Selectable* best = nullptr;
  Selectable* bestFurthest = nullptr;
  for (Selectable* sel : UIInternal::Selectables().items()) {
    if (sel == this || sel->IsDestroyed()) continue;
    if (!sel->IsInteractable() || sel->navigation().mode == Navigation::Mode::None) continue;
    RectTransform* selRect = sel->rectTransformPtr();
    const Vector3 centre =
        selRect ? Vector3(selRect->rect().center().x, selRect->rect().center().y, 0.0f)
                : Vector3::zero();
    Transform* st = sel->gameObjectPtr()->transformPtr();
    const Vector3 v = st->TransformPoint(centre) - pos;
    const float dot = Vector3::Dot(dir, v);
    if (wantsWrap && dot < 0.0f) {
      // Behind the control the score grows with distance, so the farthest one wins. At 10 units
      // straight back it is 10 * 100 = 1000, at 20 units 20 * 400 = 8000.
      const float score = -dot * v.sqrMagnitude();
      if (score > maxFurthest) {
        maxFurthest = score;
        bestFurthest = sel;
      }
      continue;
    }
    // Drops candidates beside or behind, and also one centred exactly on the start point, whose
    // zero length would otherwise be a divisor below.
    if (dot <= 0.0f) continue;
    // Favours near and well-aligned controls. Straight ahead at 10 units scores 10 / 100 = 0.1; at
    // 20 units, or at 10 ahead and 10 sideways, it is 0.05. On a tie the control registered
    // earlier stays.
    const float score = dot / v.sqrMagnitude();
    if (score > maxScore) {
      maxScore = score;
      best = sel;
    }
  }
  // The wrapped candidate counts only when nothing lies ahead.
  if (wantsWrap && !best) return RefOf(bestFurthest);
  return RefOf(best);
}

namespace {
// Mode values work as bits, 1 for horizontal and 2 for vertical, so Automatic with value 3 answers
// to both and None to neither.
bool HasFlag(Navigation::Mode mode, int flag) {
  const int m = static_cast<int>(mode);
  return m != static_cast<int>(Navigation::Mode::Explicit) && (m & flag) != 0;
}
}  // namespace

Ref<Selectable> Selectable::FindSelectableOnLeft() const {
  // An explicit link is returned even when unset; no search takes its place.
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnLeft;
  if (HasFlag(navigation_.mode, 1)) {
    Transform* t = gameObjectPtr()->transformPtr();
    // Rotated by the control's own transform, so left follows a rotated control and not the
    // screen.
    return FindSelectable(t->rotation() * Vector3::left());
  }
  return Ref<Selectable>();
}

Ref<Selectable> Selectable::FindSelectableOnRight() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnRight;
  if (HasFlag(navigation_.mode, 1)) {
    Transform* t = gameObjectPtr()->transformPtr();
    return FindSelectable(t->rotation() * Vector3::right());
  }
  return Ref<Selectable>();
}

Ref<Selectable> Selectable::FindSelectableOnUp() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnUp;
  if (HasFlag(navigation_.mode, 2)) {
    Transform* t = gameObjectPtr()->transformPtr();
    return FindSelectable(t->rotation() * Vector3::up());
  }
  return Ref<Selectable>();
}

Ref<Selectable> Selectable::FindSelectableOnDown() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnDown;
  if (HasFlag(navigation_.mode, 2)) {
    Transform* t = gameObjectPtr()->transformPtr();
    return FindSelectable(t->rotation() * Vector3::down());
  }
  return Ref<Selectable>();
}

void Selectable::Navigate(EventSystems::AxisEventData& eventData, const Ref<Selectable>& target) {
  // A missing or inactive target leaves the event's selection unchanged; no other neighbour is
  // tried.
  if (target && target->IsActive()) eventData.SetSelectedObject(target->gameObject());
}

// Goes through the virtual finders, so a subclass can redirect a single direction by overriding
// one of them.
void Selectable::OnMove(EventSystems::AxisEventData& eventData) {
  switch (eventData.moveDir) {
    case EventSystems::MoveDirection::Right:
      Navigate(eventData, FindSelectableOnRight());
      break;
    case EventSystems::MoveDirection::Up:
      Navigate(eventData, FindSelectableOnUp());
      break;
    case EventSystems::MoveDirection::Left:
      Navigate(eventData, FindSelectableOnLeft());
      break;
    case EventSystems::MoveDirection::Down:
      Navigate(eventData, FindSelectableOnDown());
      break;
    case EventSystems::MoveDirection::None:
      break;
  }
}

// ---- Pointer and selection ----

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  if (IsInteractable() && navigation_.mode != Navigation::Mode::None) {
    // Selecting comes before the pressed flag, so the evaluation at the end takes both into
    // account and settles on Pressed.
    if (auto es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), eventData);
  }
  isPointerDown_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  isPointerDown_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData& eventData) {
  (void)eventData;
  // Recorded even while the control is disabled, so it can show Highlighted as soon as it is
  // interactable again under the pointer.
  isPointerInside_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData& eventData) {
  (void)eventData;
  isPointerInside_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(EventSystems::BaseEventData& eventData) {
  (void)eventData;
  hasSelection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(EventSystems::BaseEventData& eventData) {
  (void)eventData;
  hasSelection_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::Select() {
  auto es = EventSystem::current();
  // A call made while the event system is in the middle of changing its selection is dropped, not
  // queued.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

// ---- Lifecycle ----

void Selectable::Awake() {
  UIBehaviour::Awake();
  EnsureRectTransform();
  // Fills in a default only, so a graphic assigned earlier is kept.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UIBehaviour::OnEnable();
  UIInternal::Selectables().Add(this);
  registered_ = true;
  // InstantClearState dropped the flag on disabling, so it is restored if the event system still
  // has this object selected.
  if (auto es = EventSystem::current();
      es && es->currentSelectedGameObject().Get() == gameObjectPtr()) {
    hasSelection_ = true;
  }
  // A press from before disabling must not carry over, since its release may never have arrived.
  isPointerDown_ = false;
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  UIInternal::Selectables().Remove(this);
  // Tells the destructor that the entry is already gone.
  registered_ = false;
  InstantClearState();
}

void Selectable::OnCanvasGroupChanged() {
  UIBehaviour::OnCanvasGroupChanged();
  // A group change can turn IsInteractable either way, so the state is applied directly to let
  // Disabled show too.
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnTransformParentChanged() {
  UIBehaviour::OnTransformParentChanged();
  // A new parent can bring different canvas groups above the control, with the same effect as a
  // group change.
  DoStateTransition(currentSelectionState(), false);
}

// Passes the target graphic and the explicit navigation links through the clone map; the sprites
// in spriteState_ are not passed.
void Selectable::RemapReferences(const CloneMap& map) {
  UIBehaviour::RemapReferences(map);
  map.Remap(targetGraphic_);
  map.Remap(navigation_.selectOnUp);
  map.Remap(navigation_.selectOnDown);
  map.Remap(navigation_.selectOnLeft);
  map.Remap(navigation_.selectOnRight);
}

}  // namespace QuarnEngine::UI
