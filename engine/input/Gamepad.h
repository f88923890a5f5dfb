// Gamepad: face, shoulder, stick and menu buttons, d-pad, two sticks and triggers, and the two
// rumble motors (recorded only when headless).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputDevice.h"

namespace QuarnEngine {

// Button codes. The face buttons are named by compass position; the aliases name them as
// the common controllers label them.
enum class GamepadButton : int {
  DpadUp = 0,
  DpadDown = 1,
  DpadLeft = 2,
  DpadRight = 3,
  North = 4,
  East = 5,
  South = 6,
  West = 7,
  LeftStick = 8,
  RightStick = 9,
  LeftShoulder = 10,
  RightShoulder = 11,
  Start = 12,
  Select = 13,
  LeftTrigger = 32,
  RightTrigger = 33,
  Y = North,
  B = East,
  A = South,
  X = West,
  Triangle = North,
  Circle = East,
  Cross = South,
  Square = West,
};

// "DpadUp", "East", "South" … (the first name of each value); the number for unknown values.
std::string ToString(GamepadButton button);
// The distinct button values in ascending order.
const std::vector<GamepadButton>& AllGamepadButtons();

// Controls in order: dpad up/down/left/right, buttonNorth/East/South/West, leftStickPress,
// rightStickPress, leftShoulder, rightShoulder, start, select, leftTrigger, rightTrigger,
// leftStick, rightStick.
class Gamepad final : public InputDevice {
 public:
  Gamepad();

  const char* layout() const override { return "Gamepad"; }
  // The button's control; null for values that name no button.
  ButtonControl* TryGetButton(GamepadButton button) const;
  // Throws System::ArgumentOutOfRangeException for values that name no button.
  ButtonControl& operator[](GamepadButton button) const;

  ButtonControl& buttonSouth() const { return (*this)[GamepadButton::South]; }
  ButtonControl& buttonEast() const { return (*this)[GamepadButton::East]; }
  ButtonControl& buttonNorth() const { return (*this)[GamepadButton::North]; }
  ButtonControl& buttonWest() const { return (*this)[GamepadButton::West]; }
  ButtonControl& startButton() const { return (*this)[GamepadButton::Start]; }
  ButtonControl& selectButton() const { return (*this)[GamepadButton::Select]; }
  ButtonControl& leftTrigger() const { return (*this)[GamepadButton::LeftTrigger]; }
  ButtonControl& rightTrigger() const { return (*this)[GamepadButton::RightTrigger]; }
  StickControl& leftStick() const noexcept { return *leftStick_; }
  StickControl& rightStick() const noexcept { return *rightStick_; }

  // ---- Rumble: no motor exists headless; the values are kept for inspection ----
  void SetMotorSpeeds(float lowFrequency, float highFrequency);
  void PauseHaptics();
  void ResumeHaptics();
  // Motors to 0 and haptics resumed.
  void ResetHaptics();
  float lowFrequencyMotorSpeed() const noexcept { return low_; }
  float highFrequencyMotorSpeed() const noexcept { return high_; }
  bool hapticsPaused() const noexcept { return paused_; }

  static std::shared_ptr<Gamepad> current();
  // Every added gamepad in the order they were added.
  static std::vector<std::shared_ptr<Gamepad>> all();
  void MakeCurrent() override;

 protected:
  void OnRemoved() override;

 private:
  std::vector<ButtonControl*> buttons_;  // by button value (gaps hold null)
  StickControl* leftStick_;
  StickControl* rightStick_;
  float low_ = 0.0f;
  float high_ = 0.0f;
  bool paused_ = false;
};

}  // namespace QuarnEngine
