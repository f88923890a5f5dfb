// Scrollbar: handle placement, dragging and track stepping.
#include "engine/ui/Scrollbar.h"
#include "engine/ui/detail/FastCast.h"

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransformUtility.h"

namespace QuarnEngine::UI {

using EventSystems::PointerEventData;

// Turns pointer input into a stored fraction and shows it by moving the handle's anchors inside
// its parent rect. Pressing the track records the press and lets Update step the value, while
// starting a drag ends that mode and hands over to UpdateDrag. Both routes end in Set, which
// clamps, redraws and then notifies. value_ holds the unrounded input; the visuals and listeners
// get value(), which applies the steps.
Scrollbar::Scrollbar(const Scrollbar& other)
    : Selectable(other),
      handleRect_(other.handleRect_),
      direction_(other.direction_),
      value_(other.value_),
      size_(other.size_),
      numberOfSteps_(other.numberOfSteps_),
      onValueChanged_(other.onValueChanged_) {
  onValueChanged_.RemoveAllListeners();
}

// The track is the handle's parent, so without a handle there is none, and the drag code treats
// null as nothing to drag along.
RectTransform* Scrollbar::containerRect() const {
  return handleRect_ ? UIDetail::FastCast<RectTransform>(handleRect_->parentPtr()) : nullptr;
}

void Scrollbar::SetHandleRect(Ref<RectTransform> value) {
  handleRect_ = std::move(value);
  UpdateVisuals();
}
void Scrollbar::SetDirection(Direction value) {
  direction_ = value;
  UpdateVisuals();
}
void Scrollbar::SetSize(float value) {
  // The clamp keeps 1 - size_ from going negative, which UpdateVisuals and UpdateDrag use as the
  // handle's free travel.
  size_ = Mathf::Clamp01(value);
  UpdateVisuals();
}
void Scrollbar::SetNumberOfSteps(int value) {
  numberOfSteps_ = std::max(0, value);
  Set(value_, true);
  UpdateVisuals();
}

float Scrollbar::value() const {
  float v = value_;
  if (numberOfSteps_ > 1)
    v = std::round(v * static_cast<float>(numberOfSteps_ - 1)) /
        static_cast<float>(numberOfSteps_ - 1);
  return v;
}

void Scrollbar::Set(float input, bool sendCallback) {
  const float old = value();
  value_ = Mathf::Clamp01(input);
  // Compares the snapped values, so with 5 steps a move from 0.25 to 0.3 is stored but neither
  // redraws nor notifies.
  if (old == value()) return;
  UpdateVisuals();
  if (sendCallback) onValueChanged_.Invoke(value());
}

void Scrollbar::UpdateVisuals() {
  if (!handleRect_) return;
  const int a = axis();
  Vector2 anchorMin = Vector2::zero();
  Vector2 anchorMax = Vector2::one();
  // The handle travels only over the part of the track it doesn't cover. Value 0.25 with size 0.2
  // gives 0.2, so the anchors are 0.2 to 0.4, or 0.6 to 0.8 when reversed. The other axis keeps 0
  // to 1.
  const float movement = Mathf::Clamp01(value()) * (1.0f - size_);
  if (reverseValue()) {
    anchorMin[a] = 1.0f - movement - size_;
    anchorMax[a] = 1.0f - movement;
  } else {
    anchorMin[a] = movement;
    anchorMax[a] = movement + size_;
  }
  handleRect_->SetAnchorMin(anchorMin);
  handleRect_->SetAnchorMax(anchorMax);
}

void Scrollbar::UpdateDrag(const PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  RectTransform* container = containerRect();
  if (!container) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
          container, eventData.position(), eventData.pressEventCamera(), local)) {
    return;
  }
  const Rect cr = container->rect();
  // Measured from the container's corner, with the grab offset removed so the handle doesn't jump
  // under the pointer.
  const Vector2 handleCorner = local - offset_ - cr.position();
  // Goes from the handle's centre to the start of its anchored span; size minus sizeDelta is that
  // span. On a track of 100 with size 0.2, a centre at 50 gives 50 - 10 = 40, and 40 of the
  // remaining 80 is value 0.5.
  const Vector2 handleCentreRelativeToCorner =
      handleCorner - (handleRect_->rect().size() - handleRect_->sizeDelta()) * 0.5f;
  const float parentSize = axis() == 0 ? cr.width() : cr.height();
  const float remaining = parentSize * (1.0f - size_);
  // A handle filling the track, or an empty track, has no travel to divide by.
  if (remaining <= 0.0f) return;
  switch (direction_) {
    case Direction::LeftToRight:
      SetValue(Mathf::Clamp01(handleCentreRelativeToCorner.x / remaining));
      break;
    case Direction::RightToLeft:
      SetValue(Mathf::Clamp01(1.0f - handleCentreRelativeToCorner.x / remaining));
      break;
    case Direction::BottomToTop:
      SetValue(Mathf::Clamp01(handleCentreRelativeToCorner.y / remaining));
      break;
    case Direction::TopToBottom:
      SetValue(Mathf::Clamp01(1.0f - handleCentreRelativeToCorner.y / remaining));
      break;
  }
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
  // Cleared before the checks, so Update stops stepping even if the drag itself is refused.
  isPointerDownAndNotDragging_ = false;
  if (!IsActive() || !IsInteractable() || eventData.button() != PointerEventData::InputButton::Left)
    return;
  if (!containerRect()) return;
  offset_ = Vector2::zero();
  if (RectTransformUtility::RectangleContainsScreenPoint(
          handleRect_.Get(), eventData.pressPosition(), eventData.enterEventCamera())) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
            handleRect_.Get(), eventData.pressPosition(), eventData.pressEventCamera(), local)) {
      // Remembers where the handle was grabbed, relative to its centre. A press outside the handle
      // leaves zero, so dragging then centres the handle on the pointer.
      offset_ = local - handleRect_->rect().center();
    }
  }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  if (!IsActive() || !IsInteractable() || eventData.button() != PointerEventData::InputButton::Left)
    return;
  if (containerRect()) UpdateDrag(eventData);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
  if (!IsActive() || !IsInteractable() || eventData.button() != PointerEventData::InputButton::Left)
    return;
  Selectable::OnPointerDown(eventData);
  isPointerDownAndNotDragging_ = true;
  // Update tests against this stored point, which later pointer moves don't change.
  pressPosition_ = eventData.position();
  pressCamera_ = RefOf(eventData.enterEventCamera());
}

void Scrollbar::OnPointerUp(PointerEventData& eventData) {
  Selectable::OnPointerUp(eventData);
  // Done without the checks of OnPointerDown, so stepping also ends if the control became
  // non-interactable during the press.
  isPointerDownAndNotDragging_ = false;
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.SetUseDragThreshold(false);
}

void Scrollbar::Update() {
  if (!isPointerDownAndNotDragging_ || !handleRect_) return;
  // Stepping pauses once the handle lies under the pressed point.
  if (RectTransformUtility::RectangleContainsScreenPoint(handleRect_.Get(), pressPosition_,
                                                         pressCamera_.Get()))
    return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(handleRect_.Get(), pressPosition_,
                                                                pressCamera_.Get(), local)) {
    return;
  }
  const float axisCoordinate = axis() == 0 ? local.x : local.y;
  // The sign flips for reversed directions, because there the value grows towards negative
  // coordinates. With size 0.2 and value 0.5, a press on the negative side gives 0.3, or 0.7 when
  // reversed.
  const float step = reverseValue() ? -size_ : size_;
  SetValue(axisCoordinate < 0.0f ? value() - step : value() + step);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
  // Set returns early when the value is unchanged, so the handle is placed explicitly.
  UpdateVisuals();
}

void Scrollbar::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(handleRect_);
}

}  // namespace QuarnEngine::UI
