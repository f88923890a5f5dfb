// Slider: a value between a minimum and a maximum shown by a fill rectangle and a handle, set
// by code or by pressing and dragging along its axis.
#pragma once

#include "engine/core/QuarnEvent.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace QuarnEngine::UI {

// The fill rectangle's anchors (or its image's fill amount, for a filled image) and the handle's
// anchors follow the normalised value along the direction. A copy keeps the data listeners only.
class Slider : public Selectable,
               public EventSystems::IDragHandler,
               public EventSystems::IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  using SliderEvent = QuarnEvent<float>;

  Slider() = default;
  Slider(const Slider& other);

  const Ref<RectTransform>& fillRect() const noexcept { return fillRect_; }
  void SetFillRect(Ref<RectTransform> value);
  const Ref<RectTransform>& handleRect() const noexcept { return handleRect_; }
  void SetHandleRect(Ref<RectTransform> value);
  Direction direction() const noexcept { return direction_; }
  void SetDirection(Direction value);
  float minValue() const noexcept { return minValue_; }
  void SetMinValue(float value);
  float maxValue() const noexcept { return maxValue_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const noexcept { return wholeNumbers_; }
  void SetWholeNumbers(bool value);

  float value() const;
  // Clamped to min..max (rounded with wholeNumbers); a change raises onValueChanged.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float value);

  SliderEvent& onValueChanged() noexcept { return onValueChanged_; }

  void OnPointerDown(EventSystems::PointerEventData& eventData) override;
  void OnDrag(EventSystems::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(EventSystems::PointerEventData& eventData) override;
  void OnMove(EventSystems::AxisEventData& eventData) override;

  void OnEnable() override;

 protected:
  void RemapReferences(const CloneMap& map) override;

 private:
  int axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
  }
  bool reverseValue() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }
  float ClampValue(float input) const;
  void Set(float input, bool sendCallback);
  void UpdateVisuals();
  void UpdateDrag(const EventSystems::PointerEventData& eventData, Camera* cam);
  bool MayDrag(const EventSystems::PointerEventData& eventData) const;
  float stepSize() const;

  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Vector2 offset_;
  SliderEvent onValueChanged_;
};

}  // namespace QuarnEngine::UI
