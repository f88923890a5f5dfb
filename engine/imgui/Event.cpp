// Event: the GUI pass's event from the frame's input.
#include "engine/imgui/Event.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/imgui/ImmediateGUI.h"
#include "engine/input/Input.h"

namespace QuarnEngine {

namespace {
Event& Storage() {
  static Event* event = new Event();
  return *event;
}
}  // namespace

Event& Event::current() {
  // Built once per frame on first use in the GUI pass.
  static int builtForFrame = -1;
  // Later calls in the same frame return the same event, so a type set by Use() stays visible to
  // the controls that follow.
  if (ImmediateGUI::IsInGUIPass() && Time::frameCount() != builtForFrame) {
    builtForFrame = Time::frameCount();
    UpdateFromInput();
  }
  return Storage();
}

bool Event::isMouse() const noexcept {
  return type_ == EventType::MouseDown || type_ == EventType::MouseUp ||
         type_ == EventType::MouseMove || type_ == EventType::MouseDrag;
}

void Event::UpdateFromInput() {
  Event& e = Storage();
  static Vector2 lastPosition;
  const float h = static_cast<float>(Screen::height());
  const Vector3 mp = Input::mousePosition();
  // Input measures y from the bottom and the GUI from the top: on a screen 1080 high, a mouse y of
  // 1000 becomes 80.
  const Vector2 position(mp.x, h - mp.y);
  // Assigning in place clears last frame's values while references from current() stay valid. The
  // last position lives outside the event and so survives this.
  e = Event();
  e.mousePosition_ = position;
  e.delta_ = position - lastPosition;
  lastPosition = position;
  if (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift))
    e.modifiers_ |= static_cast<int>(EventModifiers::Shift);
  if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl))
    e.modifiers_ |= static_cast<int>(EventModifiers::Control);
  if (Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt))
    e.modifiers_ |= static_cast<int>(EventModifiers::Alt);

  EventType type = EventType::Repaint;
  // The lowest pressed button wins and ends the search. Each later stage runs only while the type
  // is still Repaint, so a press hides a release in the same frame.
  for (int b = 0; b < 3 && type == EventType::Repaint; ++b) {
    if (Input::GetMouseButtonDown(b)) {
      type = EventType::MouseDown;
      e.button_ = b;
      e.clickCount_ = 1;
    }
  }
  for (int b = 0; b < 3 && type == EventType::Repaint; ++b) {
    if (Input::GetMouseButtonUp(b)) {
      type = EventType::MouseUp;
      e.button_ = b;
    }
  }
  if (type == EventType::Repaint) {
    // The lowest key code with a change wins, and going down is tested before going up for the
    // same key. The range stops before the mouse buttons, which were handled above.
    for (int k = 1; k < static_cast<int>(KeyCode::Mouse0); ++k) {
      const auto key = static_cast<KeyCode>(k);
      if (Input::GetKeyDown(key)) {
        type = EventType::KeyDown;
        e.keyCode_ = key;
        // Codes 32 to 126 serve directly as the character; other keys leave it 0.
        if (k >= 32 && k < 127) e.character_ = static_cast<char32_t>(k);
        break;
      }
      if (Input::GetKeyUp(key)) {
        type = EventType::KeyUp;
        e.keyCode_ = key;
        break;
      }
    }
  }
  if (type == EventType::Repaint && e.delta_.sqrMagnitude() > 0.0f) {
    const bool held =
        Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
    type = held ? EventType::MouseDrag : EventType::MouseMove;
    // With several buttons held, the drag reports the lowest one.
    if (held) e.button_ = Input::GetMouseButton(0) ? 0 : (Input::GetMouseButton(1) ? 1 : 2);
  }
  if (type == EventType::Repaint && Input::mouseScrollDelta().sqrMagnitude() > 0.0f) {
    type = EventType::ScrollWheel;
    // For a scroll, delta carries the wheel movement instead of the mouse movement, which is zero
    // when this stage is reached.
    e.delta_ = Input::mouseScrollDelta();
  }
  e.type_ = type;
  // Both types start equal; Use() and SetType() change only the first.
  e.rawType_ = type;
}

}  // namespace QuarnEngine
