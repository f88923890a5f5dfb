// InputKit: a static facade over the engine's input devices. Device lists by kind (rebuilt on
// every device change and reused in place), held / pressed / released queries over one device
// or every device of a kind, any-key detection, dead-zoned unit stick directions, the mouse
// position and timed gamepad rumble. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/InputControl.h"
#include "engine/input/Key.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/math/Vector2.h"

namespace TansyFrameWork {

enum class MouseButton {
  None = 0,
  LeftButton = 1,
  MiddleButton = 2,
  RightButton = 3,
  ForwardButton = 4,
  BackButton = 5,
  Scroll = 6,
  ClickCount = 7
};

enum class InputDeviceType { None = 0, Gamepad = 1, Keyboard = 2, Mouse = 3, Pointer = 4 };

class InputKit {
 public:
  using Key = QuarnEngine::Key;
  using GamepadButton = QuarnEngine::GamepadButton;
  using Gamepad = QuarnEngine::Gamepad;
  using Keyboard = QuarnEngine::Keyboard;
  using Mouse = QuarnEngine::Mouse;
  using Pointer = QuarnEngine::Pointer;
  using InputControl = QuarnEngine::InputControl;
  using ButtonControl = QuarnEngine::ButtonControl;
  template <class T>
  using List = std::vector<std::shared_ptr<T>>;

  InputKit() = delete;

  // Start-up: forgets the lists and subscribes the device-change handler exactly once. It runs
  // by itself once per engine life, before the device lists are first built.
  static void InitInputKit();

  static const List<Gamepad>& AllGamepads();
  static const List<Keyboard>& AllKeyboards();
  static const List<Mouse>& AllMouses();
  static const List<Pointer>& AllPointers();
  static QuarnEngine::Vector2 MousePosition();

  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool GetKey(GamepadButton button);
  static bool GetKeyDown(GamepadButton button);
  static bool GetKeyUp(GamepadButton button);
  static bool GetKey(MouseButton button);
  static bool GetKeyDown(MouseButton button);
  static bool GetKeyUp(MouseButton button);
  static bool GetKey(Key key, const Keyboard* keyboard);
  static bool GetKeyDown(Key key, const Keyboard* keyboard);
  static bool GetKeyUp(Key key, const Keyboard* keyboard);
  static bool GetKey(MouseButton button, const Mouse* mouse);
  static bool GetKeyDown(MouseButton button, const Mouse* mouse);
  static bool GetKeyUp(MouseButton button, const Mouse* mouse);
  static bool GetKey(GamepadButton button, const Gamepad* gamepad);
  static bool GetKeyDown(GamepadButton button, const Gamepad* gamepad);
  static bool GetKeyUp(GamepadButton button, const Gamepad* gamepad);

  static InputControl* GetInputControl(Key key, const Keyboard* keyboard);
  static InputControl* GetInputControl(GamepadButton button, const Gamepad* gamepad);
  static InputControl* GetInputControl(MouseButton button, const Mouse* mouse);
  static InputControl* GetInputControl(Key key);
  static InputControl* GetInputControl(GamepadButton button);
  static InputControl* GetInputControl(MouseButton button);

  static bool AnyKeyDown(ButtonControl*& buttonControl, InputDeviceType& inputType);
  static bool AnyKeyUp(ButtonControl*& buttonControl, InputDeviceType& inputType);
  static bool AnyKeyDown();
  static bool AnyKeyUp();

  // 8 selects the left stick, 9 the right; a unit direction or (0, 0).
  static QuarnEngine::Vector2 GetStickValue(GamepadButton stick, const Gamepad* gamepad);
  static QuarnEngine::Vector2 GetStickValue(GamepadButton stick);

  static void GamepadVibrate(const std::shared_ptr<Gamepad>& gamepad, float low, float hight,
                             float time);
  static void GamepadVibrate(float low, float hight, float time);
  static void GamepadStopVibrate();
  static void GamepadStopVibrate(Gamepad* gamepad);

 private:
  static void EnsureStarted();
  static void UpdateInputDevice();
};

struct GamepadExtensions {
  // The button code whose control on the gamepad is buttonControl; South (6) when none is.
  static QuarnEngine::GamepadButton GetGamepadButton(
      const QuarnEngine::Gamepad* gamepad, const QuarnEngine::InputControl* buttonControl);
};

}  // namespace TansyFrameWork
