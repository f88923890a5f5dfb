// Event data of the UI event system: BaseEventData (selection, "used"), PointerEventData (one
// pointer's position, press, drag and hover state), AxisEventData (navigation moves), and
// RaycastResult (one object under a pointer).
#pragma once

#include <climits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {
class Camera;
}

namespace QuarnEngine::EventSystems {

class EventSystem;
class BaseRaycaster;
class BaseInputModule;

// What a ray caster found under a pointer, and the ray caster that found it.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<BaseRaycaster> module;
  float distance = 0.0f;
  float index = 0.0f;
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  int displayIndex = 0;

  // A ray caster and a live object.
  bool isValid() const;
  void Clear() { *this = RaycastResult(); }
};

// Data handed to every handler. Main thread; the event system owns it and reuses it between
// frames, so handlers copy what they keep.
class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}
  virtual ~BaseEventData() = default;

  // Marks the event as handled (modules stop sending it further where they check).
  void Use() noexcept { used_ = true; }
  bool used() const noexcept { return used_; }
  void Reset() noexcept { used_ = false; }

  EventSystem* eventSystem() const noexcept { return eventSystem_; }
  BaseInputModule* currentInputModule() const;
  // The event system's selected object.
  Ref<GameObject> selectedObject() const;
  void SetSelectedObject(const Ref<GameObject>& value);

 private:
  EventSystem* eventSystem_ = nullptr;
  bool used_ = false;
};

// One pointer: the mouse (ids -1 left, -2 right, -3 middle) or a finger (its finger id).
class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

  explicit PointerEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}

  // The object the pointer is over (the first ray cast hit's object).
  const Ref<GameObject>& pointerEnter() const noexcept { return pointerEnter_; }
  void SetPointerEnter(Ref<GameObject> value) { pointerEnter_ = std::move(value); }
  // The object that received the last press (its press handler or click handler).
  const Ref<GameObject>& pointerPress() const noexcept { return pointerPress_; }
  // Setting remembers the previous press as lastPress.
  void SetPointerPress(Ref<GameObject> value);
  const Ref<GameObject>& lastPress() const noexcept { return lastPress_; }
  // The object under the pointer when it was pressed (whether it handles presses or not).
  const Ref<GameObject>& rawPointerPress() const noexcept { return rawPointerPress_; }
  void SetRawPointerPress(Ref<GameObject> value) { rawPointerPress_ = std::move(value); }
  // The object receiving drag events of this press.
  const Ref<GameObject>& pointerDrag() const noexcept { return pointerDrag_; }
  void SetPointerDrag(Ref<GameObject> value) { pointerDrag_ = std::move(value); }
  // The object that will get the click of this press.
  const Ref<GameObject>& pointerClick() const noexcept { return pointerClick_; }
  void SetPointerClick(Ref<GameObject> value) { pointerClick_ = std::move(value); }

  const RaycastResult& pointerCurrentRaycast() const noexcept { return currentRaycast_; }
  void SetPointerCurrentRaycast(const RaycastResult& value) { currentRaycast_ = value; }
  const RaycastResult& pointerPressRaycast() const noexcept { return pressRaycast_; }
  void SetPointerPressRaycast(const RaycastResult& value) { pressRaycast_ = value; }
  // The camera of the current / press ray cast's module (null for overlay canvases).
  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;

  bool eligibleForClick() const noexcept { return eligibleForClick_; }
  void SetEligibleForClick(bool value) noexcept { eligibleForClick_ = value; }
  int pointerId() const noexcept { return pointerId_; }
  void SetPointerId(int value) noexcept { pointerId_ = value; }
  // Screen pixels, origin bottom left.
  const Vector2& position() const noexcept { return position_; }
  void SetPosition(const Vector2& value) noexcept { position_ = value; }
  // Movement since the last frame.
  const Vector2& delta() const noexcept { return delta_; }
  void SetDelta(const Vector2& value) noexcept { delta_ = value; }
  const Vector2& pressPosition() const noexcept { return pressPosition_; }
  void SetPressPosition(const Vector2& value) noexcept { pressPosition_ = value; }
  // Unscaled time of the last press, and the number of presses in a row (a press within 0.3 s
  // of the previous one on the same object counts up).
  float clickTime() const noexcept { return clickTime_; }
  void SetClickTime(float value) noexcept { clickTime_ = value; }
  int clickCount() const noexcept { return clickCount_; }
  void SetClickCount(int value) noexcept { clickCount_ = value; }
  const Vector2& scrollDelta() const noexcept { return scrollDelta_; }
  void SetScrollDelta(const Vector2& value) noexcept { scrollDelta_ = value; }
  // Whether a drag starts only after the pointer moved the event system's drag threshold.
  bool useDragThreshold() const noexcept { return useDragThreshold_; }
  void SetUseDragThreshold(bool value) noexcept { useDragThreshold_ = value; }
  bool dragging() const noexcept { return dragging_; }
  void SetDragging(bool value) noexcept { dragging_ = value; }
  InputButton button() const noexcept { return button_; }
  void SetButton(InputButton value) noexcept { button_ = value; }

  bool IsPointerMoving() const { return delta_.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta_.sqrMagnitude() > 0.0f; }

  // Objects the pointer is inside, innermost first (those that got an enter).
  std::vector<Ref<GameObject>> hovered;

 private:
  Ref<GameObject> pointerEnter_;
  Ref<GameObject> pointerPress_;
  Ref<GameObject> lastPress_;
  Ref<GameObject> rawPointerPress_;
  Ref<GameObject> pointerDrag_;
  Ref<GameObject> pointerClick_;
  RaycastResult currentRaycast_;
  RaycastResult pressRaycast_;
  bool eligibleForClick_ = false;
  int pointerId_ = -1;
  Vector2 position_;
  Vector2 delta_;
  Vector2 pressPosition_;
  float clickTime_ = 0.0f;
  int clickCount_ = 0;
  Vector2 scrollDelta_;
  bool useDragThreshold_ = true;
  bool dragging_ = false;
  InputButton button_ = InputButton::Left;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

// A navigation move (arrow keys).
class AxisEventData : public BaseEventData {
 public:
  explicit AxisEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace QuarnEngine::EventSystems
