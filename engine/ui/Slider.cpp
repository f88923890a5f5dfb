// Slider: clamping, visuals and pointer dragging.
#include "engine/ui/Slider.h"
#include "engine/ui/detail/FastCast.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"

namespace QuarnEngine::UI {

using EventSystems::PointerEventData;

// Maps a value between two limits to a 0..1 position and back, showing it through a fill, a handle
// or both. Pointer input is turned into a fraction of the track by UpdateDrag, and move events add
// or subtract stepSize. Set clamps and optionally rounds the value, stores it, redraws and then
// notifies. A press must precede dragging, as it fixes the grab offset that later drag events
// reuse.
Slider::Slider(const Slider& other)
    : Selectable(other),
      fillRect_(other.fillRect_),
      handleRect_(other.handleRect_),
      direction_(other.direction_),
      minValue_(other.minValue_),
      maxValue_(other.maxValue_),
      wholeNumbers_(other.wholeNumbers_),
      value_(other.value_),
      onValueChanged_(other.onValueChanged_) {
  onValueChanged_.RemoveAllListeners();
}

void Slider::SetFillRect(Ref<RectTransform> value) {
  fillRect_ = std::move(value);
  UpdateVisuals();
}
void Slider::SetHandleRect(Ref<RectTransform> value) {
  handleRect_ = std::move(value);
  UpdateVisuals();
}
void Slider::SetDirection(Direction value) {
  direction_ = value;
  UpdateVisuals();
}
void Slider::SetMinValue(float value) {
  minValue_ = value;
  // Brings the stored value into the new range and notifies if that changes it.
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  Set(value_, true);
  // Needed even when Set finds no change, because the position depends on the limits: value 5 is
  // halfway in 0..10 but a quarter along in 0..20.
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  // Switching rounding on can move the stored value, for example from 2.6 to 3, and listeners are
  // then told.
  Set(value_, true);
  UpdateVisuals();
}

float Slider::ClampValue(float input) const {
  float v = Mathf::Clamp(input, minValue_, maxValue_);
  if (wholeNumbers_) v = static_cast<float>(Mathf::RoundToInt(v));
  return v;
}

float Slider::value() const {
  return wholeNumbers_ ? std::round(value_) : value_;
}

float Slider::normalizedValue() const {
  // A range without width would divide by zero, so the position is fixed at 0.
  if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}

// The inverse of normalizedValue: 0.3 in the range 10..20 becomes 13.
void Slider::SetNormalizedValue(float v) {
  SetValue(Mathf::Lerp(minValue_, maxValue_, v));
}

void Slider::Set(float input, bool sendCallback) {
  // Compared after clamping and rounding, so dragging past an end or within one whole number
  // doesn't notify again.
  const float next = ClampValue(input);
  if (value_ == next) return;
  value_ = next;
  // Redraws before the callback, so listeners find the visuals already in step with the value.
  UpdateVisuals();
  if (sendCallback) onValueChanged_.Invoke(next);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  if (fillRect_) {
    Image* fillImage = nullptr;
    if (auto img = fillRect_->GetComponent<Image>(); img && img->type() == Image::Type::Filled)
      fillImage = img.Get();
    if (fillImage) {
      // A filled image shows the position by its fill amount, and its rect is left alone.
      fillImage->SetFillAmount(n);
    } else {
      Vector2 anchorMin = Vector2::zero();
      Vector2 anchorMax = Vector2::one();
      // At position 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
      if (reverseValue()) {
        anchorMin[a] = 1.0f - n;
      } else {
        anchorMax[a] = n;
      }
      fillRect_->SetAnchorMin(anchorMin);
      fillRect_->SetAnchorMax(anchorMax);
    }
  }
  if (handleRect_) {
    Vector2 anchorMin = Vector2::zero();
    Vector2 anchorMax = Vector2::one();
    // Both anchors meet at one point, 0.25 or 0.75 when reversed, so the handle moves without
    // being stretched along the axis.
    anchorMin[a] = anchorMax[a] = reverseValue() ? 1.0f - n : n;
    handleRect_->SetAnchorMin(anchorMin);
    handleRect_->SetAnchorMax(anchorMax);
  }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
  return IsActive() && IsInteractable() &&
         eventData.button() == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, Camera* cam) {
  RectTransform* clickRect = nullptr;
  // The handle's parent serves as the track; the fill's parent is used only when that gives none.
  if (handleRect_) clickRect = UIDetail::FastCast<RectTransform>(handleRect_->parentPtr());
  if (!clickRect && fillRect_)
    clickRect = UIDetail::FastCast<RectTransform>(fillRect_->parentPtr());
  if (!clickRect) return;
  const Rect r = clickRect->rect();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData.position(),
                                                                cam, local))
    return;
  // Measures from the rect's corner instead of its pivot.
  local -= r.position();
  const int a = axis();
  const float extent = a == 0 ? r.width() : r.height();
  if (extent <= 0.0f) return;
  // On a track 200 long, a pointer at 60 grabbed with offset 10 gives 50 / 200 = 0.25. Positions
  // beyond the ends are held at 0 or 1.
  const float v = Mathf::Clamp01((local - offset_)[a] / extent);
  SetNormalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  // Reset first, so the offset of an earlier press can't shift this one.
  offset_ = Vector2::zero();
  if (handleRect_ && RectTransformUtility::RectangleContainsScreenPoint(
                         handleRect_.Get(), eventData.position(), eventData.enterEventCamera())) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
            handleRect_.Get(), eventData.position(), eventData.pressEventCamera(), local)) {
      // A press on the handle only records the grab point and leaves the value as it is; a press
      // elsewhere on the slider moves the value there at once.
      offset_ = local;
    }
  } else {
    UpdateDrag(eventData, eventData.pressEventCamera());
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.SetUseDragThreshold(false);
}

float Slider::stepSize() const {
  // Whole numbers need a full step: a tenth of the range 0..3 is 0.3, which would round back to
  // the same value. Otherwise 0..10 gives steps of 1.
  return wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
}

// A move along the slider's axis changes the value only if there is no neighbour to go to on that
// side; otherwise, and across the axis, it navigates as in the base class.
void Slider::OnMove(EventSystems::AxisEventData& eventData) {
  if (!IsActive() || !IsInteractable()) {
    Selectable::OnMove(eventData);
    return;
  }
  using EventSystems::MoveDirection;
  const bool horizontal = axis() == 0;
  const float step = stepSize();
  switch (eventData.moveDir) {
    case MoveDirection::Left:
      if (horizontal && !FindSelectableOnLeft()) {
        // Reversed sliders grow towards the left, so a left move adds the step there.
        SetValue(reverseValue() ? value() + step : value() - step);
      } else {
        Selectable::OnMove(eventData);
      }
      break;
    case MoveDirection::Right:
      if (horizontal && !FindSelectableOnRight()) {
        SetValue(reverseValue() ? value() - step : value() + step);
      } else {
        Selectable::OnMove(eventData);
      }
      break;
    case MoveDirection::Up:
      if (!horizontal && !FindSelectableOnUp()) {
        // A reversed vertical slider has its minimum at the top, so moving up subtracts.
        SetValue(reverseValue() ? value() - step : value() + step);
      } else {
        Selectable::OnMove(eventData);
      }
      break;
    case MoveDirection::Down:
      if (!horizontal && !FindSelectableOnDown()) {
        SetValue(reverseValue() ? value() + step : value() - step);
      } else {
        Selectable::OnMove(eventData);
      }
      break;
    case MoveDirection::None:
      break;
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the stored value within the limits silently, so enabling a slider doesn't reach
  // listeners.
  Set(value_, false);
  // Set skips the redraw for an unchanged value, hence the explicit call.
  UpdateVisuals();
}

// The base call covers the target graphic and navigation links; the fill and handle are added
// here.
void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(fillRect_);
  map.Remap(handleRect_);
}

}  // namespace QuarnEngine::UI
