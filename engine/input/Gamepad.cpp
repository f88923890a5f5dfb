// Gamepad: button table, sticks, rumble state and the current/all gamepads.
#include "engine/input/Gamepad.h"

#include "engine/input/InputSystem.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {

// Builds a gamepad's controls from one button table and tracks which gamepad is current. The
// constructor, ToString and AllGamepadButtons all read Rows(), so names, controls and order come
// from the same place. Button lookup goes through buttons_, indexed by enum value. MakeCurrent and
// OnRemoved maintain the shared weak pointer that current() reads.
struct ButtonRow {
  GamepadButton button;
  const char* enumName;
  const char* control;
  const char* display;
};

// Distinct values only, ascending: aliases share a row with their first name.
const std::vector<ButtonRow>& Rows() {
  // Row order is also the order in which controls are created. A button value above RightTrigger
  // needs a larger buttons_ in the constructor, which would otherwise be written past its end.
  static const std::vector<ButtonRow> rows = {
      {GamepadButton::DpadUp, "DpadUp", "dpad/up", "D-Pad Up"},
      {GamepadButton::DpadDown, "DpadDown", "dpad/down", "D-Pad Down"},
      {GamepadButton::DpadLeft, "DpadLeft", "dpad/left", "D-Pad Left"},
      {GamepadButton::DpadRight, "DpadRight", "dpad/right", "D-Pad Right"},
      {GamepadButton::North, "North", "buttonNorth", "Button North"},
      {GamepadButton::East, "East", "buttonEast", "Button East"},
      {GamepadButton::South, "South", "buttonSouth", "Button South"},
      {GamepadButton::West, "West", "buttonWest", "Button West"},
      {GamepadButton::LeftStick, "LeftStick", "leftStickPress", "Left Stick Press"},
      {GamepadButton::RightStick, "RightStick", "rightStickPress", "Right Stick Press"},
      {GamepadButton::LeftShoulder, "LeftShoulder", "leftShoulder", "Left Shoulder"},
      {GamepadButton::RightShoulder, "RightShoulder", "rightShoulder", "Right Shoulder"},
      {GamepadButton::Start, "Start", "start", "Start"},
      {GamepadButton::Select, "Select", "select", "Select"},
      {GamepadButton::LeftTrigger, "LeftTrigger", "leftTrigger", "Left Trigger"},
      {GamepadButton::RightTrigger, "RightTrigger", "rightTrigger", "Right Trigger"},
  };
  return rows;
}

// A weak pointer, so being current does not keep a gamepad alive.
std::weak_ptr<Gamepad>& Current() {
  static std::weak_ptr<Gamepad>* current = new std::weak_ptr<Gamepad>();
  return *current;
}

}  // namespace

// Aliases give the first name: GamepadButton::A has the value 6 and yields "South". The unlisted
// value 20 yields "20".
std::string ToString(GamepadButton button) {
  for (const auto& r : Rows()) {
    if (r.button == button) return r.enumName;
  }
  return std::to_string(static_cast<int>(button));
}

const std::vector<GamepadButton>& AllGamepadButtons() {
  static const std::vector<GamepadButton> all = [] {
    std::vector<GamepadButton> v;
    for (const auto& r : Rows()) v.push_back(r.button);
    return v;
  }();
  return all;
}

Gamepad::Gamepad() {
  // RightTrigger is 33, so there are 34 slots; 14 to 31 name no button and stay null.
  buttons_.assign(static_cast<size_t>(GamepadButton::RightTrigger) + 1, nullptr);
  for (const auto& r : Rows()) {
    buttons_[static_cast<size_t>(r.button)] =
        &AddControl<ButtonControl>(r.control, r.control, r.display);
  }
  leftStick_ = &AddControl<StickControl>("leftStick", "leftStick", "Left Stick");
  rightStick_ = &AddControl<StickControl>("rightStick", "rightStick", "Right Stick");
}

// Both kinds of unknown value give null: 40 fails the range test, while 20 passes it and hits an
// empty slot.
ButtonControl* Gamepad::TryGetButton(GamepadButton button) const {
  const int v = static_cast<int>(button);
  if (v < 0 || v >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<size_t>(v)];
}

ButtonControl& Gamepad::operator[](GamepadButton button) const {
  ButtonControl* c = TryGetButton(button);
  if (!c) {
    throw System::ArgumentOutOfRangeException(
        "button", "Gamepad button " + ToString(button) + " does not exist.");
  }
  return *c;
}

// Speeds are stored as given, without clamping, and the paused flag is left alone.
void Gamepad::SetMotorSpeeds(float lowFrequency, float highFrequency) {
  low_ = lowFrequency;
  high_ = highFrequency;
}
void Gamepad::PauseHaptics() {
  paused_ = true;
}
void Gamepad::ResumeHaptics() {
  paused_ = false;
}
void Gamepad::ResetHaptics() {
  low_ = high_ = 0.0f;
  paused_ = false;
}

// Null when no gamepad was made current or the current one no longer exists.
std::shared_ptr<Gamepad> Gamepad::current() {
  return Current().lock();
}

std::vector<std::shared_ptr<Gamepad>> Gamepad::all() {
  std::vector<std::shared_ptr<Gamepad>> result;
  for (const auto& d : InputSystem::devices()) {
    if (auto g = std::dynamic_pointer_cast<Gamepad>(d)) result.push_back(std::move(g));
  }
  return result;
}

void Gamepad::MakeCurrent() {
  // shared_from_this requires the gamepad to be owned by a shared_ptr, so this cannot be called
  // from the constructor.
  Current() = std::static_pointer_cast<Gamepad>(shared_from_this());
}

void Gamepad::OnRemoved() {
  // Removing another gamepad leaves the current one in place. No successor is picked here, so
  // current() is null until the next MakeCurrent.
  if (Current().lock().get() == this) Current().reset();
}

}  // namespace QuarnEngine
