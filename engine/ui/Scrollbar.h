// Scrollbar: a handle of relative size moving along a track for a value 0..1 (scroll views use
// it), dragged by its handle or stepped by pressing the track.
#pragma once

#include "engine/core/QuarnEvent.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace QuarnEngine::UI {

// A copy keeps the data listeners only.
class Scrollbar : public Selectable,
                  public EventSystems::IBeginDragHandler,
                  public EventSystems::IDragHandler,
                  public EventSystems::IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  using ScrollEvent = QuarnEvent<float>;

  Scrollbar() = default;
  Scrollbar(const Scrollbar& other);

  const Ref<RectTransform>& handleRect() const noexcept { return handleRect_; }
  void SetHandleRect(Ref<RectTransform> value);
  Direction direction() const noexcept { return direction_; }
  void SetDirection(Direction value);
  // Clamped to 0..1; with numberOfSteps > 1 rounded to the steps. A change notifies.
  float value() const;
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // The handle's share of the track, 0..1.
  float size() const noexcept { return size_; }
  void SetSize(float value);
  int numberOfSteps() const noexcept { return numberOfSteps_; }
  void SetNumberOfSteps(int value);

  ScrollEvent& onValueChanged() noexcept { return onValueChanged_; }

  void OnPointerDown(EventSystems::PointerEventData& eventData) override;
  void OnPointerUp(EventSystems::PointerEventData& eventData) override;
  void OnBeginDrag(EventSystems::PointerEventData& eventData) override;
  void OnDrag(EventSystems::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(EventSystems::PointerEventData& eventData) override;

  void OnEnable() override;
  // While the track (not the handle) is held, the value steps by size() towards the pointer
  // every frame.
  void Update() override;

 protected:
  void RemapReferences(const CloneMap& map) override;

 private:
  int axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
  }
  bool reverseValue() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }
  void Set(float input, bool sendCallback);
  void UpdateVisuals();
  void UpdateDrag(const EventSystems::PointerEventData& eventData);
  RectTransform* containerRect() const;

  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0.0f;
  float size_ = 0.2f;
  int numberOfSteps_ = 0;
  Vector2 offset_;
  bool isPointerDownAndNotDragging_ = false;
  Vector2 pressPosition_;
  Ref<Camera> pressCamera_;
  ScrollEvent onValueChanged_;
};

}  // namespace QuarnEngine::UI
