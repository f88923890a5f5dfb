// InputControl and its kinds (axis, button, key, 2D vector, stick, integer): the readable parts
// of an input device, with the frame's value and the pressed/released-this-frame states.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

class InputDevice;

// A control belongs to one device, which owns it; pointers to controls stay valid while the
// device object lives (devices are held by shared_ptr, also after removal). Values change only
// in InputSystem::Update (once per frame, in the input phase): a value queued for a control
// (InputSystem::QueueValue) becomes its value at the next update. Main thread only.
class InputControl {
 public:
  enum class Kind { Axis, Button, Vector2, Integer };

  virtual ~InputControl() = default;
  InputControl(const InputControl&) = delete;
  InputControl& operator=(const InputControl&) = delete;

  Kind kind() const noexcept { return kind_; }
  // Name within its parent ("space", "press"); the path within the device joins the names of
  // nested controls with '/' ("primaryTouch/press").
  const std::string& name() const noexcept { return name_; }
  const std::string& controlPath() const noexcept { return controlPath_; }
  const std::string& displayName() const noexcept { return displayName_; }
  // "/<device name>/<control path>", e.g. "/Keyboard/space".
  std::string path() const;
  InputDevice* device() const noexcept { return device_; }
  bool isButton() const noexcept { return kind_ == Kind::Button; }
  // Delta controls (pointer delta, scroll) fall back to zero at every update unless a new value
  // is queued.
  bool resetsEachUpdate() const noexcept { return resetsEachUpdate_; }

  // How strongly the control is actuated: |value| for axes and buttons, the length for vectors.
  float EvaluateMagnitude() const;
  bool IsActuated(float threshold = 0.0f) const { return EvaluateMagnitude() > threshold; }

  // Raw values (the kinds below offer typed readers).
  Vector2 RawValue() const noexcept { return value_; }
  Vector2 RawPreviousValue() const noexcept { return previous_; }

 protected:
  InputControl(InputDevice* device, Kind kind, std::string name, std::string controlPath,
               std::string displayName);

 private:
  friend class InputDevice;
  friend class InputSystem;

  InputDevice* device_;
  Kind kind_;
  std::string name_;
  std::string controlPath_;
  std::string displayName_;
  bool resetsEachUpdate_ = false;
  Vector2 value_;     // scalar kinds use x
  Vector2 previous_;  // value before the last update
  Vector2 pending_;   // value the next update applies
  bool hasPending_ = false;
};

// A float value (triggers, stick axes).
class AxisControl : public InputControl {
 public:
  float ReadValue() const noexcept { return RawValue().x; }
  float ReadPreviousValue() const noexcept { return RawPreviousValue().x; }

 protected:
  using InputControl::InputControl;
};

// A button: pressed while its value is at least the press point (0.5).
class ButtonControl : public AxisControl {
 public:
  static constexpr float kPressPoint = 0.5f;
  bool isPressed() const noexcept { return ReadValue() >= kPressPoint; }
  // The last update took the button from released to pressed / pressed to released.
  bool wasPressedThisFrame() const noexcept {
    return ReadValue() >= kPressPoint && ReadPreviousValue() < kPressPoint;
  }
  bool wasReleasedThisFrame() const noexcept {
    return ReadValue() < kPressPoint && ReadPreviousValue() >= kPressPoint;
  }

  ButtonControl(InputDevice* device, std::string name, std::string controlPath,
                std::string displayName)
      : AxisControl(device, Kind::Button, std::move(name), std::move(controlPath),
                    std::move(displayName)) {}
};

// A keyboard key.
class KeyControl final : public ButtonControl {
 public:
  KeyControl(InputDevice* device, Key key);
  Key keyCode() const noexcept { return key_; }

 private:
  Key key_;
};

// A two-dimensional value (stick, pointer position and delta, scroll).
class Vector2Control : public InputControl {
 public:
  Vector2 ReadValue() const noexcept { return RawValue(); }
  Vector2 ReadPreviousValue() const noexcept { return RawPreviousValue(); }

  Vector2Control(InputDevice* device, std::string name, std::string controlPath,
                 std::string displayName)
      : InputControl(device, Kind::Vector2, std::move(name), std::move(controlPath),
                     std::move(displayName)) {}
};

// A gamepad stick: a 2D value, x and y in -1..1.
class StickControl final : public Vector2Control {
 public:
  using Vector2Control::Vector2Control;
};

// A whole number (mouse click count, touch id).
class IntegerControl final : public InputControl {
 public:
  int ReadValue() const noexcept { return static_cast<int>(RawValue().x); }

  IntegerControl(InputDevice* device, std::string name, std::string controlPath,
                 std::string displayName)
      : InputControl(device, Kind::Integer, std::move(name), std::move(controlPath),
                     std::move(displayName)) {}
};

// An axis control that is not a button.
class AnalogControl final : public AxisControl {
 public:
  AnalogControl(InputDevice* device, std::string name, std::string controlPath,
                std::string displayName)
      : AxisControl(device, Kind::Axis, std::move(name), std::move(controlPath),
                    std::move(displayName)) {}
};

}  // namespace QuarnEngine
