/*
 * Answers input questions by polling the engine's devices rather than by handling key events. One
 * shared set of device lists is filled on first use and refilled in place whenever a device
 * changes, and an engine reset makes the next use subscribe and fill again. A held, pressed or
 * released query turns its code into a control and passes it through a single state test, for one
 * device or for each listed device of the kind. The any-key search, the mouse position and the
 * current-device look-ups skip the lists and ask the engine directly. Rumble is started here and
 * ended by a timer.
 */
#include "framework/extras/Input/InputKit.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "framework/extras/triggers/EasyTimer.h"

namespace TansyFrameWork {

using QuarnEngine::Vector2;

namespace {

enum class State { Held, Pressed, Released };

// Accepts the result of a look-up unchecked: null and controls that are not buttons count as
// false. The isButton test has to come before the static_cast, which checks nothing itself.
bool Reports(const QuarnEngine::InputControl* control, State state) {
  if (control == nullptr || !control->isButton()) return false;
  const auto* button = static_cast<const QuarnEngine::ButtonControl*>(control);
  switch (state) {
    case State::Held:
      return button->isPressed();
    case State::Pressed:
      return button->wasPressedThisFrame();
    case State::Released:
      return button->wasReleasedThisFrame();
  }
  return false;
}

// The built flag tells "not filled yet" from "filled, but no devices". Without it, a machine with
// no gamepad would refill on every query.
struct Lists {
  bool built = false;
  InputKit::List<QuarnEngine::Gamepad> gamepads;
  InputKit::List<QuarnEngine::Keyboard> keyboards;
  InputKit::List<QuarnEngine::Mouse> mouses;
  InputKit::List<QuarnEngine::Pointer> pointers;
};
Lists& Devices() {
  // Created on the first call, so start-up code in other source files can use it whatever the
  // initialisation order.
  static Lists lists;
  return lists;
}

// Fills the lists in place from the devices there are now.
void RefillLists() {
  Lists& lists = Devices();
  // Clearing keeps the same vector objects, so a reference handed out earlier stays valid.
  // Iterators and references to elements do not survive a refill.
  lists.gamepads.clear();
  lists.keyboards.clear();
  lists.mouses.clear();
  lists.pointers.clear();
  for (const auto& device : QuarnEngine::InputSystem::devices()) {
    if (!device) continue;
    // The first matching cast wins, so a device lands in at most one list. Pointer comes last: a
    // device that is both a Mouse and a Pointer is listed under mouses only.
    if (auto gamepad = std::dynamic_pointer_cast<QuarnEngine::Gamepad>(device)) {
      lists.gamepads.push_back(std::move(gamepad));
    } else if (auto keyboard = std::dynamic_pointer_cast<QuarnEngine::Keyboard>(device)) {
      lists.keyboards.push_back(std::move(keyboard));
    } else if (auto mouse = std::dynamic_pointer_cast<QuarnEngine::Mouse>(device)) {
      lists.mouses.push_back(std::move(mouse));
    } else if (auto pointer = std::dynamic_pointer_cast<QuarnEngine::Pointer>(device)) {
      lists.pointers.push_back(std::move(pointer));
    }
  }
  lists.built = true;
}

using ChangeHandler = QuarnEngine::InputSystem::DeviceChangeEvent::Handler;
// Keeps one handler object for the whole run, so that InitInputKit passes Remove the very handler
// it passed to Add.
const ChangeHandler& OnDeviceChange() {
  static const ChangeHandler handler(
      [](const std::shared_ptr<QuarnEngine::InputDevice>&, QuarnEngine::InputDeviceChange) {
        // Refilled in place at once: callers may hold a list and read it without asking again.
        RefillLists();
      });
  return handler;
}

// Borrows AllGamepads for its side effect: that call subscribes if needed and fills all four lists
// at once.
void EnsureLists() {
  if (!Devices().built) InputKit::AllGamepads();
}

template <class Device, class Query>
bool AnyDevice(const InputKit::List<Device>& devices, Query query) {
  for (const auto& device : devices)
    if (query(device.get())) return true;
  return false;
}

// Walks the devices in engine order and stops at the first control in the wanted state. Both
// outputs are written on every path, with null and None when nothing matches.
bool FindAny(State state, QuarnEngine::ButtonControl*& found, InputDeviceType& type) {
  for (const auto& device : QuarnEngine::InputSystem::devices()) {
    if (!device) continue;
    if (auto* keyboard = dynamic_cast<QuarnEngine::Keyboard*>(device.get())) {
      for (QuarnEngine::KeyControl* key : keyboard->allKeys()) {
        if (Reports(key, state)) {
          found = key;
          type = InputDeviceType::Keyboard;
          return true;
        }
      }
      // A keyboard has been fully searched through its keys, so it must not go on to the general
      // control walk.
      continue;
    }
    const bool gamepad = dynamic_cast<QuarnEngine::Gamepad*>(device.get()) != nullptr;
    const bool mouse = dynamic_cast<QuarnEngine::Mouse*>(device.get()) != nullptr;
    if (!gamepad && !mouse) continue;
    for (QuarnEngine::InputControl* control : device->allControls()) {
      if (Reports(control, state)) {
        // The cast holds because Reports returned true, which it does only for a control that
        // calls itself a button.
        found = static_cast<QuarnEngine::ButtonControl*>(control);
        type = gamepad ? InputDeviceType::Gamepad : InputDeviceType::Mouse;
        return true;
      }
    }
  }
  found = nullptr;
  type = InputDeviceType::None;
  return false;
}

}  // namespace

void InputKit::InitInputKit() {
  // Only the flag drops here; the old entries stay in the vectors until the next refill.
  Devices().built = false;
  auto& changes = QuarnEngine::InputSystem::onDeviceChange();
  // Removing first keeps a repeated call from leaving two subscriptions, which would refill the
  // lists twice per change.
  changes.Remove(OnDeviceChange());
  changes.Add(OnDeviceChange());
}

void InputKit::UpdateInputDevice() {
  RefillLists();
}

// The start-up runs once per engine life, before the lists are first built: an engine reset drops
// the device-change subscription along with the devices, so the next use subscribes again.
void InputKit::EnsureStarted() {
  // hooked stays true for the life of the process, so the reset hook is added once, while started
  // falls back at each reset. Both are static, which lets the captureless lambda reach started.
  static bool hooked = false;
  static bool started = false;
  if (!hooked) {
    hooked = true;
    QuarnEngine::Engine::AddResetHook([] {
      started = false;
      Devices().built = false;
    });
  }
  if (started) return;
  started = true;
  InitInputKit();
}

const InputKit::List<QuarnEngine::Gamepad>& InputKit::AllGamepads() {
  if (!Devices().built) {
    // Starting comes before filling because InitInputKit lowers the built flag. In the other order
    // the flag would end up lowered and the next call would fill the lists again.
    EnsureStarted();
    UpdateInputDevice();
  }
  return Devices().gamepads;
}
const InputKit::List<QuarnEngine::Keyboard>& InputKit::AllKeyboards() {
  EnsureLists();
  return Devices().keyboards;
}
const InputKit::List<QuarnEngine::Mouse>& InputKit::AllMouses() {
  EnsureLists();
  return Devices().mouses;
}
const InputKit::List<QuarnEngine::Pointer>& InputKit::AllPointers() {
  EnsureLists();
  return Devices().pointers;
}

// (0, 0) also stands for "no mouse", so a caller cannot tell that from a mouse at the origin.
Vector2 InputKit::MousePosition() {
  auto mouse = Mouse::current();
  return mouse ? mouse->position().ReadValue() : Vector2(0, 0);
}

// ---- control look-ups

InputKit::InputControl* InputKit::GetInputControl(Key key, const Keyboard* keyboard) {
  return keyboard ? keyboard->TryGetKey(key) : nullptr;
}
InputKit::InputControl* InputKit::GetInputControl(GamepadButton button, const Gamepad* gamepad) {
  return gamepad ? gamepad->TryGetButton(button) : nullptr;
}
// None and values outside the enum give null. Scroll and ClickCount do give controls, but a state
// query on them can be true only if the control reports itself as a button.
InputKit::InputControl* InputKit::GetInputControl(MouseButton button, const Mouse* mouse) {
  if (mouse == nullptr) return nullptr;
  switch (button) {
    case MouseButton::LeftButton:
      return &mouse->leftButton();
    case MouseButton::MiddleButton:
      return &mouse->middleButton();
    case MouseButton::RightButton:
      return &mouse->rightButton();
    case MouseButton::ForwardButton:
      return &mouse->forwardButton();
    case MouseButton::BackButton:
      return &mouse->backButton();
    case MouseButton::Scroll:
      return &mouse->scroll();
    case MouseButton::ClickCount:
      return &mouse->clickCount();
    default:
      return nullptr;
  }
}
// Without a device argument the look-up covers the current device alone, whereas GetKey(key) asks
// every listed keyboard. The result is a plain pointer and does not keep the device alive.
InputKit::InputControl* InputKit::GetInputControl(Key key) {
  return GetInputControl(key, Keyboard::current().get());
}
InputKit::InputControl* InputKit::GetInputControl(GamepadButton button) {
  return GetInputControl(button, Gamepad::current().get());
}
InputKit::InputControl* InputKit::GetInputControl(MouseButton button) {
  return GetInputControl(button, Mouse::current().get());
}

// ---- polled queries

#define QUARN_INPUT_QUERIES(Name, St)                                                   \
  bool InputKit::Name(Key key, const Keyboard* keyboard) {                              \
    return Reports(GetInputControl(key, keyboard), St);                                 \
  }                                                                                     \
  bool InputKit::Name(MouseButton button, const Mouse* mouse) {                         \
    return Reports(GetInputControl(button, mouse), St);                                 \
  }                                                                                     \
  bool InputKit::Name(GamepadButton button, const Gamepad* gamepad) {                   \
    return Reports(GetInputControl(button, gamepad), St);                               \
  }                                                                                     \
  bool InputKit::Name(Key key) {                                                        \
    return AnyDevice(AllKeyboards(), [&](const Keyboard* k) { return Name(key, k); });  \
  }                                                                                     \
  bool InputKit::Name(GamepadButton button) {                                           \
    return AnyDevice(AllGamepads(), [&](const Gamepad* g) { return Name(button, g); }); \
  }                                                                                     \
  bool InputKit::Name(MouseButton button) {                                             \
    return AnyDevice(AllMouses(), [&](const Mouse* m) { return Name(button, m); });     \
  }

// Each line defines six overloads: three for a given device and three that ask every listed device
// of the kind. With a button held on one pad and pressed this frame on another, GetKey and
// GetKeyDown are both true.
QUARN_INPUT_QUERIES(GetKey, State::Held)
QUARN_INPUT_QUERIES(GetKeyDown, State::Pressed)
QUARN_INPUT_QUERIES(GetKeyUp, State::Released)
#undef QUARN_INPUT_QUERIES

bool InputKit::AnyKeyDown(ButtonControl*& buttonControl, InputDeviceType& inputType) {
  return FindAny(State::Pressed, buttonControl, inputType);
}
bool InputKit::AnyKeyUp(ButtonControl*& buttonControl, InputDeviceType& inputType) {
  return FindAny(State::Released, buttonControl, inputType);
}
bool InputKit::AnyKeyDown() {
  // Left uninitialised because FindAny sets both before returning.
  ButtonControl* control;
  InputDeviceType type;
  return AnyKeyDown(control, type);
}
bool InputKit::AnyKeyUp() {
  ButtonControl* control;
  InputDeviceType type;
  return AnyKeyUp(control, type);
}

// ---- sticks

Vector2 InputKit::GetStickValue(GamepadButton stick, const Gamepad* gamepad) {
  if (gamepad == nullptr) return {0, 0};
  Vector2 v;
  if (stick == GamepadButton::LeftStick)
    v = gamepad->leftStick().ReadValue();
  else if (stick == GamepadButton::RightStick)
    v = gamepad->rightStick().ReadValue();
  else
    return {0, 0};
  // The limit is inclusive and applied before scaling: (0.01, 0.5) becomes (0, 0.5) and is
  // returned as (0, 1).
  if (std::fabs(v.x) <= 0.02f) v.x = 0;  // dead zone per axis
  if (std::fabs(v.y) <= 0.02f) v.y = 0;
  // Drops how far the stick is pushed and keeps the direction: (0.3, 0.4) has length 0.5 and gives
  // (0.6, 0.8). The length test avoids dividing by zero when both axes were cut to 0.
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length > 1e-5f) return {v.x / length, v.y / length};
  return {0, 0};
}

// The first pad in list order with its stick outside the dead zone decides; sticks are not added
// together. A single-pad result has length 1 or 0, so the tiny limit only tells those two apart.
Vector2 InputKit::GetStickValue(GamepadButton stick) {
  for (const auto& gamepad : AllGamepads()) {
    Vector2 v = GetStickValue(stick, gamepad.get());
    if (v.x * v.x + v.y * v.y >= 1e-10f) return v;
  }
  return {0, 0};
}

// ---- rumble

void InputKit::GamepadVibrate(const std::shared_ptr<Gamepad>& gamepad, float low, float hight,
                              float time) {
  if (!gamepad || !gamepad->enabled()) return;
  gamepad->SetMotorSpeeds(low, hight);
  gamepad->ResumeHaptics();
  // The timer holds a weak pointer, so a pending stop does not keep the gamepad alive; if it is
  // gone by then, nothing is done.
  std::weak_ptr<Gamepad> weak = gamepad;
  MonoAPIExtension::EasyTimerCore(time, {}, System::Action<>([weak] {
                                    if (auto pad = weak.lock()) {
                                      pad->SetMotorSpeeds(0, 0);
                                      pad->PauseHaptics();
                                    }
                                  }),
                                  false, false, nullptr);
}
void InputKit::GamepadVibrate(float low, float hight, float time) {
  GamepadVibrate(Gamepad::current(), low, hight, time);
}
void InputKit::GamepadStopVibrate() {
  GamepadStopVibrate(Gamepad::current().get());
}
void InputKit::GamepadStopVibrate(Gamepad* gamepad) {
  if (gamepad == nullptr) return;
  gamepad->SetMotorSpeeds(0, 0);
  gamepad->PauseHaptics();
}

// Reverse look-up by comparing control pointers, so the control must come from this same gamepad.
// A result of South may also mean "no match", which the caller has to rule out itself.
QuarnEngine::GamepadButton GamepadExtensions::GetGamepadButton(
    const QuarnEngine::Gamepad* gamepad, const QuarnEngine::InputControl* buttonControl) {
  if (gamepad != nullptr)
    for (QuarnEngine::GamepadButton button : QuarnEngine::AllGamepadButtons())
      if (gamepad->TryGetButton(button) == buttonControl) return button;
  return QuarnEngine::GamepadButton::South;
}

}  // namespace TansyFrameWork
