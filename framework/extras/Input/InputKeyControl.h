// InputKeyControl: one named logical key bound to a keyboard key or a mouse button and,
// optionally, a gamepad button. The bindings live in the settings store under
// "{type}:{name}_Keyboard", "{type}:{name}_Mouse" and "{type}:{name}_Gamepad" ({type}: the full
// type name of the control's class), so a player's rebinding survives restarts. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/extras/Input/InputKit.h"

namespace TansyFrameWork {

class InputKeyControl {
 public:
  static constexpr const char* kTypeName = "TansyFrameWork.InputKeyControl";

  // Each constructor stores its values and then loads what the settings store holds; the forms
  // with a gamepad default turn the gamepad binding on afterwards.
  InputKeyControl(std::string name, QuarnEngine::Key defaultKey);
  InputKeyControl(std::string name, TansyFrameWork::MouseButton defaultMouseButton);
  InputKeyControl(std::string name, QuarnEngine::GamepadButton defaultGamepadButton);
  InputKeyControl(std::string name, QuarnEngine::Key defaultKey,
                  QuarnEngine::GamepadButton defaultGamepadButton);
  InputKeyControl(std::string name, TansyFrameWork::MouseButton defaultMouseButton,
                  QuarnEngine::GamepadButton defaultGamepadButton);
  virtual ~InputKeyControl() = default;
  InputKeyControl(const InputKeyControl&) = delete;
  InputKeyControl& operator=(const InputKeyControl&) = delete;

  const std::string& Name() const noexcept { return name; }
  // Renames the control: new settings keys, bindings reloaded from them (the entries under the
  // old keys stay in the store).
  void SetName(std::string value);

  QuarnEngine::Key Key() const noexcept { return key; }
  TansyFrameWork::MouseButton MouseButton() const noexcept { return mouseButton; }
  QuarnEngine::GamepadButton GamepadButton() const noexcept { return gamepadButton; }
  // Setting a non-zero key clears the mouse button and the other way round; every change is
  // stored and the store flushed. A new gamepad button also turns the gamepad binding on.
  void SetKey(QuarnEngine::Key value);
  void SetMouseButton(TansyFrameWork::MouseButton value);
  void SetGamepadButton(QuarnEngine::GamepadButton value);
  bool EnableGamepad() const noexcept { return isEnableGamepad; }

  const std::string& PrefsKey_Keyboard() const noexcept { return prefsKey_Keyboard; }
  const std::string& PrefsKey_Mouse() const noexcept { return prefsKey_Mouse; }
  const std::string& PrefsKey_Gamepad() const noexcept { return prefsKey_Gamepad; }

  // Pins the control to one device of the kind; null unpins (the current device is used).
  void SetInputDevice(std::shared_ptr<QuarnEngine::Keyboard> device) {
    keyboard = std::move(device);
  }
  void SetInputDevice(std::shared_ptr<QuarnEngine::Mouse> device) { mouse = std::move(device); }
  void SetInputDevice(std::shared_ptr<QuarnEngine::Gamepad> device) { gamepad = std::move(device); }
  std::shared_ptr<QuarnEngine::Keyboard> GetKeyboard() const;
  std::shared_ptr<QuarnEngine::Mouse> GetMouse() const;
  std::shared_ptr<QuarnEngine::Gamepad> GetGamepad() const;

  bool GetKeyDown() const;
  bool GetKey() const;
  bool GetKeyUp() const;

  bool IsCanControl(InputDeviceType inputDeviceType) const;
  // The binding's name for showing ("Space", "LeftButton", "South"; on a pad whose path holds
  // "Switch" the east and south face buttons show as "A" and "B"); empty when nothing fits.
  std::string GetDisplayName(InputDeviceType inputDeviceType) const;
  // Restores the construction defaults through the setters (each persists).
  void Reset();

 protected:
  // Subclasses pass their own full type name so that they keep settings entries of their own.
  // Inside a subclass the properties Key, MouseButton and GamepadButton hide the code types of
  // the same names: spell those QuarnEngine::Key and so on.
  struct TypeName {
    std::string fullName;
  };
  InputKeyControl(TypeName type, std::string name, QuarnEngine::Key defaultKey);
  InputKeyControl(TypeName type, std::string name, TansyFrameWork::MouseButton defaultMouseButton);
  InputKeyControl(TypeName type, std::string name, QuarnEngine::GamepadButton defaultGamepadButton);
  InputKeyControl(TypeName type, std::string name, QuarnEngine::Key defaultKey,
                  QuarnEngine::GamepadButton defaultGamepadButton);
  InputKeyControl(TypeName type, std::string name, TansyFrameWork::MouseButton defaultMouseButton,
                  QuarnEngine::GamepadButton defaultGamepadButton);

 private:
  InputKeyControl(TypeName type, std::string name, QuarnEngine::Key key,
                  TansyFrameWork::MouseButton mouse, QuarnEngine::GamepadButton pad,
                  QuarnEngine::Key defKey, TansyFrameWork::MouseButton defMouse,
                  QuarnEngine::GamepadButton defPad, bool gamepadOn);
  void Init();
  template <class Query>
  bool Poll(Query query) const;

  std::string typeName_;
  std::string name;
  QuarnEngine::Key key = QuarnEngine::Key::None;
  TansyFrameWork::MouseButton mouseButton = TansyFrameWork::MouseButton::None;
  QuarnEngine::GamepadButton gamepadButton = QuarnEngine::GamepadButton::South;
  bool isEnableGamepad = false;
  std::shared_ptr<QuarnEngine::Keyboard> keyboard;
  std::shared_ptr<QuarnEngine::Mouse> mouse;
  std::shared_ptr<QuarnEngine::Gamepad> gamepad;
  std::string prefsKey_Keyboard;
  std::string prefsKey_Mouse;
  std::string prefsKey_Gamepad;
  QuarnEngine::Key defaultKey = QuarnEngine::Key::None;
  TansyFrameWork::MouseButton defaultMouseButton = TansyFrameWork::MouseButton::None;
  QuarnEngine::GamepadButton defaultGamepadButton = QuarnEngine::GamepadButton::DpadUp;
};

// "LeftButton", "Scroll" … (the enumerator's name); the number for other values.
std::string ToString(MouseButton button);

}  // namespace TansyFrameWork
