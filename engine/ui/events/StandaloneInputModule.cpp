// StandaloneInputModule: touch and mouse pointers, presses, clicks, drags, scrolling and
// keyboard navigation of the selected object.
#include "engine/ui/events/StandaloneInputModule.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/detail/FastCast.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/raycast/GraphicRaycaster.h"

namespace QuarnEngine::EventSystems {

namespace {
using FramePressState = PointerEventData::FramePressState;

// A quick click can go down and up within one frame; it needs its own state so that neither half
// is lost.
FramePressState StateForMouseButton(int button) {
  const bool pressed = Input::GetMouseButtonDown(button);
  const bool released = Input::GetMouseButtonUp(button);
  if (pressed && released) return FramePressState::PressedAndReleased;
  if (pressed) return FramePressState::Pressed;
  if (released) return FramePressState::Released;
  return FramePressState::NotChanged;
}

// True when every ray caster is a graphic ray caster that no physics object blocks: what they
// hit then changes only with the UI itself (see UIInternal::RaycastStateVersion).
bool OnlyGraphicRaycasters() {
  // One caster of another kind, or one with blocking objects set, is enough to answer false. An
  // empty registry answers true.
  for (BaseRaycaster* caster : UIInternal::Raycasters().items()) {
    auto* graphic = UIDetail::FastCast<UI::GraphicRaycaster>(caster);
    if (!graphic || graphic->blockingObjects() != UI::GraphicRaycaster::BlockingObjects::None)
      return false;
  }
  return true;
}

bool ShouldStartDrag(const Vector2& pressPos, const Vector2& currentPos, float threshold,
                     bool useDragThreshold) {
  if (!useDragThreshold) return true;
  // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 and
  // starts the drag, while (6, 7) gives 85 and does not.
  return (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}

// The press itself, shared by touches and mouse buttons: sends the pointer down (the click handler
// takes the press when nothing handles it), counts repeated clicks on the same object within 0.3 s
// of unscaled time, and finds the drag handler, telling it a drag may start.
void PressOn(PointerEventData& pointerEvent, const Ref<GameObject>& currentOverGo) {
  // The handler found may be a parent of the object hit; it is the one that will get the pointer
  // up.
  Ref<GameObject> newPressed = ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent,
                                                               &IPointerDownHandler::OnPointerDown);
  const Ref<GameObject> newClick =
      ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
  if (!newPressed) newPressed = newClick;
  const float time = Time::unscaledTime();
  // Compares with lastPress because the release has emptied pointerPress by now. With presses on
  // one object at 1.0, 1.2 and 1.6 s, the count goes 1, 2 and back to 1, since the last gap of 0.4
  // s is too long.
  if (newPressed && newPressed.Get() == pointerEvent.lastPress().Get()) {
    const float diff = time - pointerEvent.clickTime();
    pointerEvent.SetClickCount(diff < 0.3f ? pointerEvent.clickCount() + 1 : 1);
  } else {
    pointerEvent.SetClickCount(1);
  }
  // Must follow the comparison above, as this call overwrites lastPress.
  pointerEvent.SetPointerPress(newPressed);
  pointerEvent.SetRawPointerPress(currentOverGo);
  pointerEvent.SetPointerClick(newClick);
  pointerEvent.SetClickTime(time);
  // Looked up separately from the press, so the drag may belong to another object, such as a
  // parent of the pressed one. ProcessDrag deals with that case.
  pointerEvent.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
  if (pointerEvent.pointerDrag()) {
    ExecuteEvents::Execute(pointerEvent.pointerDrag(), pointerEvent,
                           &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
}

// The release, shared likewise: sends the pointer up, the click when the press started on the
// click handler of what the pointer is over now, and the drop and end of a running drag, then
// forgets the press and the drag. What the pointer has entered is left to the caller.
void ReleaseOn(PointerEventData& pointerEvent, const Ref<GameObject>& currentOverGo) {
  // Sent while the press, click and drag fields are still filled in, so the handler can read them.
  // With no pressed object the call does nothing.
  ExecuteEvents::Execute(pointerEvent.pointerPress(), pointerEvent,
                         &IPointerUpHandler::OnPointerUp);
  const Ref<GameObject> clickHandler =
      ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
  // Compares handlers rather than the objects hit: pressing on one child and releasing on another
  // still clicks if both lead to the same handler. ProcessDrag clears the eligibility when another
  // object takes the drag.
  if (pointerEvent.pointerClick() && pointerEvent.pointerClick().Get() == clickHandler.Get() &&
      pointerEvent.eligibleForClick()) {
    ExecuteEvents::Execute(pointerEvent.pointerClick(), pointerEvent,
                           &IPointerClickHandler::OnPointerClick);
  }
  // The drop goes out before the end of the drag, while pointerDrag and dragging are still set, so
  // the receiver can tell what was dropped.
  if (pointerEvent.pointerDrag() && pointerEvent.dragging()) {
    ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, &IDropHandler::OnDrop);
  }
  pointerEvent.SetEligibleForClick(false);
  // Emptying the press moves the object into lastPress, which PressOn needs for counting clicks.
  pointerEvent.SetPointerPress(Ref<GameObject>());
  pointerEvent.SetRawPointerPress(Ref<GameObject>());
  pointerEvent.SetPointerClick(Ref<GameObject>());
  if (pointerEvent.pointerDrag() && pointerEvent.dragging()) {
    ExecuteEvents::Execute(pointerEvent.pointerDrag(), pointerEvent, &IEndDragHandler::OnEndDrag);
  }
  // Cleared only after OnEndDrag, so that handler still sees the drag as running.
  pointerEvent.SetDragging(false);
  pointerEvent.SetPointerDrag(Ref<GameObject>());
}

}  // namespace

bool StandaloneInputModule::ButtonFrame::Pressed() const {
  return state == FramePressState::Pressed || state == FramePressState::PressedAndReleased;
}
bool StandaloneInputModule::ButtonFrame::Released() const {
  return state == FramePressState::Released || state == FramePressState::PressedAndReleased;
}

StandaloneInputModule::StandaloneInputModule() = default;
// Only the two repeat settings are copied. Pointers and repeat timing belong to the running
// module, so a copy starts without them.
StandaloneInputModule::StandaloneInputModule(const StandaloneInputModule& other)
    : BaseInputModule(other),
      inputActionsPerSecond_(other.inputActionsPerSecond_),
      repeatDelay_(other.repeatDelay_) {}
StandaloneInputModule::~StandaloneInputModule() = default;

// Returns true only when the entry was made by this call, which callers use to spot a pointer's
// first frame. With create false, an unknown id gives null.
bool StandaloneInputModule::GetPointerData(int id, PointerEventData*& data, bool create) {
  auto it = pointerData_.find(id);
  if (it == pointerData_.end() && create) {
    auto fresh = std::make_unique<PointerEventData>(eventSystem());
    fresh->SetPointerId(id);
    // The map owns the data through a unique_ptr, so this address stays valid while other pointers
    // are added, until the entry is erased.
    data = fresh.get();
    pointerData_.emplace(id, std::move(fresh));
    return true;
  }
  data = it == pointerData_.end() ? nullptr : it->second.get();
  return false;
}

// Frees the data itself, so the caller must not touch it afterwards.
void StandaloneInputModule::RemovePointerData(const PointerEventData* data) {
  if (data) pointerData_.erase(data->pointerId());
}

const PointerEventData* StandaloneInputModule::GetLastPointerEventData(int pointerId) const {
  auto it = pointerData_.find(pointerId);
  return it == pointerData_.end() ? nullptr : it->second.get();
}

// An unknown id gives false. That includes a lifted finger, whose data is removed in the frame of
// its release.
bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* last = GetLastPointerEventData(pointerId);
  return last && static_cast<bool>(last->pointerEnter());
}

void StandaloneInputModule::ClearSelection() {
  BaseEventData& base = GetBaseEventData();
  // The exits have to go out before the map is cleared, since they need each pointer's data. A
  // press or drag in progress is forgotten along with it.
  for (auto& [id, data] : pointerData_) HandlePointerExitAndEnter(*data, Ref<GameObject>());
  pointerData_.clear();
  if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(Ref<GameObject>(), base);
}

// Keeps an existing selection and otherwise falls back to the first selected object. If the object
// is already selected, SetSelectedGameObject returns early and no OnSelect is sent.
void StandaloneInputModule::ActivateModule() {
  EventSystem* es = eventSystem();
  if (!es) return;
  Ref<GameObject> toSelect = es->currentSelectedGameObject();
  if (!toSelect) toSelect = es->firstSelectedGameObject();
  es->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule() {
  // This also empties the selection, so the next activation starts from the first selected object
  // unless something is selected in between.
  ClearSelection();
}

// Only deselects; selecting the pressed object is left to its own handlers. Pressing empty space
// finds no select handler, so it clears an existing selection. It has to run before PressOn, or it
// could undo a selection made by a pointer down handler.
void StandaloneInputModule::DeselectIfSelectionChanged(const Ref<GameObject>& currentOverGo,
                                                       BaseEventData& pointerEvent) {
  EventSystem* es = eventSystem();
  if (!es) return;
  const Ref<GameObject> selectHandler =
      ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
  if (selectHandler.Get() != es->currentSelectedGameObject().Get())
    es->SetSelectedGameObject(Ref<GameObject>(), pointerEvent);
}

// The selected object gets its update first. If it uses the event, arrows and submit are withheld
// for this frame, though pointers are still handled.
void StandaloneInputModule::Process() {
  EventSystem* es = eventSystem();
  if (!es) return;
  bool usedEvent = SendUpdateEventToSelectedObject();
  // Fingers come first: a phone's first finger also moves the emulated mouse.
  if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
  if (es->sendNavigationEvents()) {
    // A move that was used also holds back submit and cancel, so one frame gives the selected
    // object at most one used navigation event.
    if (!usedEvent) usedEvent |= SendMoveEventToSelectedObject();
    if (!usedEvent) SendSubmitEventToSelectedObject();
  }
}

// ---- Touches ----

bool StandaloneInputModule::ProcessTouchEvents() {
  EventSystem* es = eventSystem();
  const int count = Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const Touch touch = Input::GetTouch(i);
    // Indirect touches drive no pointer here, but they still count in the return value.
    if (touch.type == TouchType::Indirect) continue;
    PointerEventData* data = nullptr;
    const bool created = GetPointerData(touch.fingerId, data, true);
    data->Reset();
    // A finger seen for the first time counts as pressed even if its Began phase was not observed,
    // so the press fields are filled in before any drag or release.
    const bool pressed = created || touch.phase == TouchPhase::Began;
    const bool released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
    if (created) data->SetPosition(touch.position);
    // Must be computed before the new position is stored: going from (100, 50) to (104, 50) gives
    // (4, 0).
    data->SetDelta(pressed ? Vector2::zero() : touch.position - data->position());
    data->SetPosition(touch.position);
    data->SetButton(PointerEventData::InputButton::Left);
    // A canceled touch is treated as being over nothing. ReleaseOn then still sends the pointer up
    // and the end of a drag, but finds no click handler and no drop target.
    if (touch.phase == TouchPhase::Canceled) {
      data->SetPointerCurrentRaycast(RaycastResult());
    } else {
      es->RaycastAll(*data, raycastResultCache_);
      data->SetPointerCurrentRaycast(FindFirstRaycast(raycastResultCache_));
      raycastResultCache_.clear();
    }
    // Runs before the move and drag steps, so a new press already has its drag handler when
    // ProcessDrag looks for it.
    ProcessTouchPress(*data, pressed, released);
    if (!released) {
      ProcessMove(*data);
      ProcessDrag(*data);
    } else {
      // Finger ids can be reused, so the next touch with this id must start from fresh data. The
      // pointer is dead after this call.
      RemovePointerData(data);
    }
  }
  // Any touch at all, even an indirect one, keeps Process from handling the mouse in this frame.
  return count > 0;
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData& pointerEvent, bool pressed,
                                              bool released) {
  const Ref<GameObject> currentOverGo = pointerEvent.pointerCurrentRaycast().gameObject;
  // Press and release are tested separately, so a touch first seen in its Ended phase goes through
  // both in one call.
  if (pressed) {
    pointerEvent.SetEligibleForClick(true);
    pointerEvent.SetDelta(Vector2::zero());
    pointerEvent.SetDragging(false);
    pointerEvent.SetUseDragThreshold(true);
    pointerEvent.SetPressPosition(pointerEvent.position());
    // Kept apart from the current cast, which changes as the finger moves; pressEventCamera reads
    // this one.
    pointerEvent.SetPointerPressRaycast(pointerEvent.pointerCurrentRaycast());
    DeselectIfSelectionChanged(currentOverGo, pointerEvent);
    // The enter goes out before PressOn, so an object hears that the finger is over it before it
    // hears the pointer down.
    if (pointerEvent.pointerEnter().Get() != currentOverGo.Get()) {
      HandlePointerExitAndEnter(pointerEvent, currentOverGo);
      pointerEvent.SetPointerEnter(currentOverGo);
    }
    PressOn(pointerEvent, currentOverGo);
  }
  if (released) {
    ReleaseOn(pointerEvent, currentOverGo);
    // A lifted finger leaves whatever it was over.
    ExecuteEvents::ExecuteHierarchy(pointerEvent.pointerEnter(), pointerEvent,
                                    &IPointerExitHandler::OnPointerExit);
    pointerEvent.SetPointerEnter(Ref<GameObject>());
  }
}

// ---- Mouse ----

void StandaloneInputModule::ProcessMouseEvent() {
  EventSystem* es = eventSystem();
  PointerEventData* left = nullptr;
  const bool created = GetPointerData(kMouseLeftId, left, true);
  left->Reset();
  const Vector3 mp = Input::mousePosition();
  const Vector2 pos(mp.x, mp.y);
  // On the first frame the position is set before the delta is taken, so the delta is zero instead
  // of a jump from the default position.
  if (created) left->SetPosition(pos);
  left->SetDelta(pos - left->position());
  left->SetPosition(pos);
  left->SetScrollDelta(Input::mouseScrollDelta());
  left->SetButton(PointerEventData::InputButton::Left);
  const FramePressState states[3] = {StateForMouseButton(0), StateForMouseButton(1),
                                     StateForMouseButton(2)};
  // A mouse that did not move, press, release or scroll over a UI that did not change hits what
  // it hit last frame: the cast is skipped.
  const uint64_t uiState = UIInternal::RaycastStateVersion();
  // The pointer's first frame never counts as still, since there is no earlier hit to reuse.
  const bool still =
      !created && left->delta() == Vector2::zero() && left->scrollDelta() == Vector2::zero() &&
      states[0] == FramePressState::NotChanged && states[1] == FramePressState::NotChanged &&
      states[2] == FramePressState::NotChanged;
  // The version stored was read before the cast, so a UI change during the cast itself makes the
  // next frame cast again.
  if (!still || uiState != mouseCastState_ || !OnlyGraphicRaycasters()) {
    es->RaycastAll(*left, raycastResultCache_);
    left->SetPointerCurrentRaycast(FindFirstRaycast(raycastResultCache_));
    raycastResultCache_.clear();
    mouseCastState_ = uiState;
  }

  PointerEventData* right = nullptr;
  PointerEventData* middle = nullptr;
  // Right and middle keep data of their own because each button has its own press and drag.
  // Position, hit and hover are shared and copied from the left button below.
  GetPointerData(kMouseRightId, right, true);
  GetPointerData(kMouseMiddleId, middle, true);
  for (auto [data, button] : {std::pair{right, PointerEventData::InputButton::Right},
                              std::pair{middle, PointerEventData::InputButton::Middle}}) {
    data->Reset();
    data->SetPosition(left->position());
    data->SetDelta(left->delta());
    data->SetScrollDelta(left->scrollDelta());
    data->SetPointerCurrentRaycast(left->pointerCurrentRaycast());
    // Only the left pointer goes through ProcessMove, so the other two borrow what it has entered.
    data->SetPointerEnter(left->pointerEnter());
    data->SetButton(button);
  }

  const ButtonFrame leftButton{left, states[0]};
  // For each button the press step comes before the drag step: a press sets the drag handler that
  // ProcessDrag needs, and a release clears it so that no OnDrag follows OnEndDrag.
  ProcessMousePress(leftButton);
  ProcessMove(*left);
  ProcessDrag(*left);
  ProcessMousePress(ButtonFrame{right, states[1]});
  ProcessDrag(*right);
  ProcessMousePress(ButtonFrame{middle, states[2]});
  ProcessDrag(*middle);

  // Scrolling goes to the nearest scroll handler at or above the object hit. With none, the
  // reference is empty and ExecuteHierarchy returns at once.
  if (!Mathf::Approximately(left->scrollDelta().sqrMagnitude(), 0.0f)) {
    const Ref<GameObject> scrollHandler =
        ExecuteEvents::GetEventHandler<IScrollHandler>(left->pointerCurrentRaycast().gameObject);
    ExecuteEvents::ExecuteHierarchy(scrollHandler, *left, &IScrollHandler::OnScroll);
  }
}

void StandaloneInputModule::ProcessMousePress(const ButtonFrame& button) {
  PointerEventData& pointerEvent = *button.data;
  const Ref<GameObject> currentOverGo = pointerEvent.pointerCurrentRaycast().gameObject;
  // For PressedAndReleased both this block and the release block run, in that order, so a click
  // that fits in one frame is complete.
  if (button.Pressed()) {
    pointerEvent.SetEligibleForClick(true);
    pointerEvent.SetDelta(Vector2::zero());
    pointerEvent.SetDragging(false);
    pointerEvent.SetUseDragThreshold(true);
    pointerEvent.SetPressPosition(pointerEvent.position());
    pointerEvent.SetPointerPressRaycast(pointerEvent.pointerCurrentRaycast());
    DeselectIfSelectionChanged(currentOverGo, pointerEvent);
    PressOn(pointerEvent, currentOverGo);
  }
  if (button.Released()) {
    ReleaseOn(pointerEvent, currentOverGo);
    // Objects passed over while another one held the press get their enter now.
    if (currentOverGo.Get() != pointerEvent.pointerEnter().Get()) {
      // Leaving everything first makes the second call start from an empty hover state, so the
      // object now under the pointer is entered afresh.
      HandlePointerExitAndEnter(pointerEvent, Ref<GameObject>());
      HandlePointerExitAndEnter(pointerEvent, currentOverGo);
    }
  }
}

// ---- Shared steps ----

void StandaloneInputModule::ProcessMove(PointerEventData& pointerEvent) {
  // When nothing was hit the target is empty, and the pointer leaves what it was over.
  HandlePointerExitAndEnter(pointerEvent, pointerEvent.pointerCurrentRaycast().gameObject);
}

void StandaloneInputModule::ProcessDrag(PointerEventData& pointerEvent) {
  // PressOn sets the drag handler and ReleaseOn clears it, so this step acts only between a press
  // and its release.
  if (!pointerEvent.IsPointerMoving() || !pointerEvent.pointerDrag()) return;
  EventSystem* es = eventSystem();
  const float threshold = es ? static_cast<float>(es->pixelDragThreshold()) : 10.0f;
  if (!pointerEvent.dragging() &&
      ShouldStartDrag(pointerEvent.pressPosition(), pointerEvent.position(), threshold,
                      pointerEvent.useDragThreshold())) {
    // dragging() is still false inside OnBeginDrag. The first OnDrag follows in the same frame,
    // through the block below.
    ExecuteEvents::Execute(pointerEvent.pointerDrag(), pointerEvent,
                           &IBeginDragHandler::OnBeginDrag);
    pointerEvent.SetDragging(true);
  }
  if (pointerEvent.dragging()) {
    // A drag taken by another object cancels the press (no click will follow).
    if (pointerEvent.pointerPress().Get() != pointerEvent.pointerDrag().Get()) {
      // The pressed object gets its pointer up now because the press is emptied here and the later
      // release will not reach it. On the following frames pointerPress is already empty, so this
      // call does nothing.
      ExecuteEvents::Execute(pointerEvent.pointerPress(), pointerEvent,
                             &IPointerUpHandler::OnPointerUp);
      pointerEvent.SetEligibleForClick(false);
      pointerEvent.SetPointerPress(Ref<GameObject>());
      pointerEvent.SetRawPointerPress(Ref<GameObject>());
    }
    ExecuteEvents::Execute(pointerEvent.pointerDrag(), pointerEvent, &IDragHandler::OnDrag);
  }
}

// ---- Selected object ----

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* es = eventSystem();
  const Ref<GameObject> selected = es ? es->currentSelectedGameObject() : Ref<GameObject>();
  if (!selected) return false;
  BaseEventData& data = GetBaseEventData();
  ExecuteEvents::Execute(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
  // True when a handler marked the event as used; Process then skips navigation.
  return data.used();
}

bool StandaloneInputModule::SendMoveEventToSelectedObject() {
  EventSystem* es = eventSystem();
  const float time = Time::unscaledTime();
  // Opposite keys cancel out: right and left together give 0, the same as no key.
  const float x = (Input::GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f) -
                  (Input::GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f);
  const float y = (Input::GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) -
                  (Input::GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f);
  const Vector2 movement(x, y);
  if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f)) {
    // Letting go ends the run of repeats, so the next move counts as the first again.
    consecutiveMoveCount_ = 0;
    return false;
  }
  const bool pressedThisFrame =
      Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::LeftArrow) ||
      Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::DownArrow);
  // A positive dot product means roughly the same way: right (1, 0) then up-right (1, 1) gives 1
  // and is similar, while right then up gives 0 and is not.
  const bool similarDir = Vector2::Dot(movement, lastMoveVector_) > 0.0f;
  // A key that went down this frame moves at once; the waits apply only to held keys.
  if (!pressedThisFrame) {
    if (similarDir && consecutiveMoveCount_ == 1) {
      // The first repeat waits for the longer delay, later ones for the rate. With a delay of 0.5
      // s and 10 actions per second, a key held from time 0 moves at 0, just after 0.5, and then
      // about every 0.1 s, as frames allow.
      if (time <= prevActionTime_ + repeatDelay_) return false;
    } else if (time <= prevActionTime_ + 1.0f / inputActionsPerSecond_) {
      return false;
    }
  }
  AxisEventData& axis = GetAxisEventData(movement.x, movement.y, 0.6f);
  if (axis.moveDir != MoveDirection::None && es) {
    ExecuteEvents::Execute(es->currentSelectedGameObject(), axis, &IMoveHandler::OnMove);
    // A change of direction restarts the count, so the increment below makes it 1 and the next
    // repeat waits for the full delay again.
    if (!similarDir) consecutiveMoveCount_ = 0;
    ++consecutiveMoveCount_;
    // The timing advances even when nothing is selected or no handler took the move, so holding a
    // key keeps the same rhythm.
    prevActionTime_ = time;
    lastMoveVector_ = movement;
  } else {
    consecutiveMoveCount_ = 0;
  }
  return axis.used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
  EventSystem* es = eventSystem();
  // Held for the whole method: if OnSubmit changes the selection, a cancel in the same frame still
  // goes to the object selected at the start.
  const Ref<GameObject> selected = es ? es->currentSelectedGameObject() : Ref<GameObject>();
  if (!selected) return false;
  BaseEventData& data = GetBaseEventData();
  // Reacts to the key going down, so holding it submits once rather than repeatedly.
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    ExecuteEvents::Execute(selected, data, &ISubmitHandler::OnSubmit);
  }
  if (Input::GetKeyDown(KeyCode::Escape))
    ExecuteEvents::Execute(selected, data, &ICancelHandler::OnCancel);
  // Submit and cancel share one event, so the result is true if either of them was used.
  return data.used();
}

}  // namespace QuarnEngine::EventSystems
