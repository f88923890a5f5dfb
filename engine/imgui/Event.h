// Event: the input event the immediate-mode GUI pass is handling (mouse, keys, scroll, or a
// repaint when nothing happened), in GUI coordinates.
#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

enum class EventType {
  MouseDown = 0,
  MouseUp = 1,
  MouseMove = 2,
  MouseDrag = 3,
  KeyDown = 4,
  KeyUp = 5,
  ScrollWheel = 6,
  Repaint = 7,
  Layout = 8,
  Ignore = 11,
  Used = 12
};

enum class EventModifiers { None = 0, Shift = 1, Control = 2, Alt = 4 };

// One event per GUI pass, built from the frame's input: a press, else a release, a key going
// down or up, a drag (moving with a button held), a move, a scroll, otherwise Repaint.
// Positions are GUI points: pixels from the top-left corner of the screen, y downwards.
class Event {
 public:
  // The event of the running GUI pass (a Repaint outside it).
  static Event& current();

  EventType type() const noexcept { return type_; }
  void SetType(EventType value) noexcept { type_ = value; }
  // The type before Use().
  EventType rawType() const noexcept { return rawType_; }
  int button() const noexcept { return button_; }
  const Vector2& mousePosition() const noexcept { return mousePosition_; }
  const Vector2& delta() const noexcept { return delta_; }
  KeyCode keyCode() const noexcept { return keyCode_; }
  char32_t character() const noexcept { return character_; }
  int clickCount() const noexcept { return clickCount_; }
  int modifiers() const noexcept { return modifiers_; }
  bool shift() const noexcept {
    return (modifiers_ & static_cast<int>(EventModifiers::Shift)) != 0;
  }
  bool control() const noexcept {
    return (modifiers_ & static_cast<int>(EventModifiers::Control)) != 0;
  }
  bool alt() const noexcept { return (modifiers_ & static_cast<int>(EventModifiers::Alt)) != 0; }
  bool isMouse() const noexcept;
  bool isKey() const noexcept { return type_ == EventType::KeyDown || type_ == EventType::KeyUp; }
  bool isScrollWheel() const noexcept { return type_ == EventType::ScrollWheel; }
  // Marks the event as handled: its type becomes Used.
  void Use() noexcept { type_ = EventType::Used; }

  // ---- Engine use ----
  // Rebuilds current() from this frame's input (the GUI pass calls it once per frame).
  static void UpdateFromInput();

 private:
  EventType type_ = EventType::Repaint;
  EventType rawType_ = EventType::Repaint;
  int button_ = 0;
  Vector2 mousePosition_;
  Vector2 delta_;
  KeyCode keyCode_ = KeyCode::None;
  char32_t character_ = 0;
  int clickCount_ = 0;
  int modifiers_ = 0;
};

}  // namespace QuarnEngine
