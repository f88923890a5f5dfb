/*
 * Answers down, held and up queries for one named control and keeps its bindings in PlayerPrefs.
 * Construction fills in the defaults, then Init builds the store keys and loads saved values
 * through the same setters that later rebinding uses, so a changed binding is written out at once.
 * Keyboard key and mouse button exclude each other; the gamepad button stands beside them. Queries
 * go through Poll, which picks the device and hands the code to InputKit.
 */
#include "framework/extras/Input/InputKeyControl.h"

#include "engine/storage/PlayerPrefs.h"

namespace TansyFrameWork {

using Pad = QuarnEngine::GamepadButton;
using Kb = QuarnEngine::Key;
using QuarnEngine::PlayerPrefs;
using Mouse = TansyFrameWork::MouseButton;

namespace {

constexpr int kNothingStored = -1;

void Store(const std::string& key, int value) {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}

}  // namespace

std::string ToString(MouseButton button) {
  switch (button) {
    case MouseButton::None:
      return "None";
    case MouseButton::LeftButton:
      return "LeftButton";
    case MouseButton::MiddleButton:
      return "MiddleButton";
    case MouseButton::RightButton:
      return "RightButton";
    case MouseButton::ForwardButton:
      return "ForwardButton";
    case MouseButton::BackButton:
      return "BackButton";
    case MouseButton::Scroll:
      return "Scroll";
    case MouseButton::ClickCount:
      return "ClickCount";
  }
  // Reached for values without an enumerator, which Init can produce by casting a stored number;
  // the result is then the plain number as text.
  return std::to_string(static_cast<int>(button));
}

InputKeyControl::InputKeyControl(TypeName type, std::string name, Kb key, Mouse mouse, Pad pad,
                                 Kb defKey, Mouse defMouse, Pad defPad, bool gamepadOn)
    : typeName_(std::move(type.fullName)),
      name(std::move(name)),
      key(key),
      mouseButton(mouse),
      gamepadButton(pad),
      defaultKey(defKey),
      defaultMouseButton(defMouse),
      defaultGamepadButton(defPad) {
  Init();
  // Only raises the flag: Init may already have turned the gamepad on from a stored button, and
  // that must survive when gamepadOn is false.
  if (gamepadOn) isEnableGamepad = true;
}

// Without a gamepad default the pad fields still hold values, South as current and DpadUp as
// default, which polling and display ignore while isEnableGamepad is false.
InputKeyControl::InputKeyControl(TypeName type, std::string name, Kb defaultKey)
    : InputKeyControl(std::move(type), std::move(name), defaultKey, Mouse::None, Pad::South,
                      defaultKey, Mouse::None, Pad::DpadUp, false) {}
InputKeyControl::InputKeyControl(TypeName type, std::string name, Mouse defaultMouseButton)
    : InputKeyControl(std::move(type), std::move(name), Kb::None, defaultMouseButton, Pad::South,
                      Kb::None, defaultMouseButton, Pad::DpadUp, false) {}
InputKeyControl::InputKeyControl(TypeName type, std::string name, Pad defaultGamepadButton)
    : InputKeyControl(std::move(type), std::move(name), Kb::None, Mouse::None, defaultGamepadButton,
                      Kb::None, Mouse::None, defaultGamepadButton, true) {}
InputKeyControl::InputKeyControl(TypeName type, std::string name, Kb defaultKey,
                                 Pad defaultGamepadButton)
    : InputKeyControl(std::move(type), std::move(name), defaultKey, Mouse::None,
                      defaultGamepadButton, defaultKey, Mouse::None, defaultGamepadButton, true) {}
InputKeyControl::InputKeyControl(TypeName type, std::string name, Mouse defaultMouseButton,
                                 Pad defaultGamepadButton)
    : InputKeyControl(std::move(type), std::move(name), Kb::None, defaultMouseButton,
                      defaultGamepadButton, Kb::None, defaultMouseButton, defaultGamepadButton,
                      true) {}

// The public forms file their settings under kTypeName; a subclass passes its own TypeName so that
// equal control names do not share entries.
InputKeyControl::InputKeyControl(std::string name, Kb defaultKey)
    : InputKeyControl(TypeName{kTypeName}, std::move(name), defaultKey) {}
InputKeyControl::InputKeyControl(std::string name, Mouse defaultMouseButton)
    : InputKeyControl(TypeName{kTypeName}, std::move(name), defaultMouseButton) {}
InputKeyControl::InputKeyControl(std::string name, Pad defaultGamepadButton)
    : InputKeyControl(TypeName{kTypeName}, std::move(name), defaultGamepadButton) {}
InputKeyControl::InputKeyControl(std::string name, Kb defaultKey, Pad defaultGamepadButton)
    : InputKeyControl(TypeName{kTypeName}, std::move(name), defaultKey, defaultGamepadButton) {}
InputKeyControl::InputKeyControl(std::string name, Mouse defaultMouseButton,
                                 Pad defaultGamepadButton)
    : InputKeyControl(TypeName{kTypeName}, std::move(name), defaultMouseButton,
                      defaultGamepadButton) {}

void InputKeyControl::Init() {
  // The store keys must be built before loading, because the setters below write through them.
  // Control "Jump" of the base type gets "TansyFrameWork.InputKeyControl:Jump_Keyboard". An absent
  // entry, read as -1, leaves the current binding alone.
  prefsKey_Keyboard = typeName_ + ":" + name + "_Keyboard";
  prefsKey_Mouse = typeName_ + ":" + name + "_Mouse";
  prefsKey_Gamepad = typeName_ + ":" + name + "_Gamepad";
  // Loading goes through the setters, so a stored value that differs is written back and a
  // stored mouse button clears a default key (and the other way round).
  if (int stored = PlayerPrefs::GetInt(prefsKey_Keyboard, kNothingStored); stored != kNothingStored)
    SetKey(static_cast<Kb>(stored));
  if (int stored = PlayerPrefs::GetInt(prefsKey_Mouse, kNothingStored); stored != kNothingStored)
    SetMouseButton(static_cast<Mouse>(stored));
  if (int stored = PlayerPrefs::GetInt(prefsKey_Gamepad, kNothingStored); stored != kNothingStored)
    SetGamepadButton(static_cast<Pad>(stored));
}

void InputKeyControl::SetName(std::string value) {
  // Bindings without an entry under the new keys carry over from the old name and are not stored
  // by the rename.
  name = std::move(value);
  Init();
}

void InputKeyControl::SetKey(Kb value) {
  if (value == key) return;
  // SetKey and SetMouseButton call each other, but only with None, so the recursion ends after one
  // step. With LeftButton bound, SetKey(Space) sets the key, clears the mouse button, stores the
  // mouse entry and then the keyboard entry.
  key = value;
  if (value != Kb::None) SetMouseButton(Mouse::None);
  Store(prefsKey_Keyboard, static_cast<int>(value));
}

void InputKeyControl::SetMouseButton(Mouse value) {
  if (value == mouseButton) return;
  mouseButton = value;
  if (value != Mouse::None) SetKey(Kb::None);
  Store(prefsKey_Mouse, static_cast<int>(value));
}

void InputKeyControl::SetGamepadButton(Pad value) {
  // An equal value returns before the flag and the store are touched. The key and mouse button are
  // left alone in either case.
  if (value == gamepadButton) return;
  gamepadButton = value;
  isEnableGamepad = true;
  Store(prefsKey_Gamepad, static_cast<int>(value));
}

std::shared_ptr<QuarnEngine::Keyboard> InputKeyControl::GetKeyboard() const {
  // A pinned device wins; otherwise the current one is looked up on each call, so a change of
  // current device is followed.
  return keyboard ? keyboard : QuarnEngine::Keyboard::current();
}
std::shared_ptr<QuarnEngine::Mouse> InputKeyControl::GetMouse() const {
  return mouse ? mouse : QuarnEngine::Mouse::current();
}
std::shared_ptr<QuarnEngine::Gamepad> InputKeyControl::GetGamepad() const {
  return gamepad ? gamepad : QuarnEngine::Gamepad::current();
}

template <class Query>
bool InputKeyControl::Poll(Query query) const {
  // The first bound kind with a device present gives the final answer, even if it is false: with
  // Space and South bound, South is read only when there is no keyboard.
  if (key != Kb::None) {
    if (auto device = GetKeyboard()) return query(key, device.get());
  }
  if (mouseButton != Mouse::None) {
    if (auto device = GetMouse()) return query(mouseButton, device.get());
  }
  if (isEnableGamepad) {
    auto device = GetGamepad();
    return device && query(gamepadButton, device.get());
  }
  return false;
}

bool InputKeyControl::GetKeyDown() const {
  return Poll([](auto code, const auto* device) { return InputKit::GetKeyDown(code, device); });
}
bool InputKeyControl::GetKey() const {
  return Poll([](auto code, const auto* device) { return InputKit::GetKey(code, device); });
}
bool InputKeyControl::GetKeyUp() const {
  return Poll([](auto code, const auto* device) { return InputKit::GetKeyUp(code, device); });
}

// Tells whether a binding of that kind exists, not whether such a device is connected.
bool InputKeyControl::IsCanControl(InputDeviceType inputDeviceType) const {
  switch (inputDeviceType) {
    case InputDeviceType::Gamepad:
      return isEnableGamepad;
    case InputDeviceType::Keyboard:
      return key != Kb::None;
    case InputDeviceType::Mouse:
      return mouseButton != Mouse::None;
    default:
      return false;
  }
}

std::string InputKeyControl::GetDisplayName(InputDeviceType inputDeviceType) const {
  const std::string keyName = key != Kb::None ? QuarnEngine::ToString(key) : std::string();
  const std::string mouseName = mouseButton != Mouse::None ? ToString(mouseButton) : std::string();
  const std::string padName =
      isEnableGamepad ? QuarnEngine::ToString(gamepadButton) : std::string();
  switch (inputDeviceType) {
    case InputDeviceType::Keyboard:
      // Falls back to the other bindings: asked for Keyboard with only LeftButton bound, it
      // returns "LeftButton".
      return !keyName.empty() ? keyName : !mouseName.empty() ? mouseName : padName;
    case InputDeviceType::Mouse:
      return !mouseName.empty() ? mouseName : !keyName.empty() ? keyName : padName;
    case InputDeviceType::Gamepad: {
      if (!isEnableGamepad) return !keyName.empty() ? keyName : mouseName;
      auto switchPath = [](const std::shared_ptr<QuarnEngine::Gamepad>& pad) {
        return pad && pad->path().find("Switch") != std::string::npos;
      };
      // Switch pads have A on the right and B at the bottom, hence the names for East and South
      // below. Either the pinned or the current pad can trigger this.
      const bool nintendoLayout =
          switchPath(gamepad) || switchPath(QuarnEngine::Gamepad::current());
      if (nintendoLayout && gamepadButton == Pad::East) return "A";
      if (nintendoLayout && gamepadButton == Pad::South) return "B";
      return padName;
    }
    default:
      return {};
  }
}

void InputKeyControl::Reset() {
  // No constructor sets both a key and a mouse default, so at most one of the first two calls
  // runs, and its setter clears the other kind. With default Space and LeftButton bound now,
  // SetKey(Space) also sets the mouse button to None.
  if (defaultKey != Kb::None) SetKey(defaultKey);
  if (defaultMouseButton != Mouse::None) SetMouseButton(defaultMouseButton);
  if (isEnableGamepad) SetGamepadButton(defaultGamepadButton);
}

}  // namespace TansyFrameWork
