// InputSystem: the registry of the input-action package's devices (add, remove, enable, the
// device-change event), the queue through which platforms and tests feed control values, and
// the per-frame update that applies them and drives actions and rebinding operations.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/EngineEvent.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

class ButtonControl;

enum class InputDeviceChange {
  Added = 0,
  Removed = 1,
  Disconnected = 2,
  Reconnected = 3,
  Enabled = 4,
  Disabled = 5,
  UsageChanged = 6,
  ConfigurationChanged = 7,
};

// Main thread only. The engine's input phase runs Update once per frame (after the polling
// API's update); Engine::Reset removes every device and forgets actions and operations. No
// device exists until one is added: a windowed platform adds its keyboard, mouse and
// touchscreen, tests add what they need.
class InputSystem {
 public:
  using DeviceChangeEvent = EngineEvent<const std::shared_ptr<InputDevice>&, InputDeviceChange>;

  // Added devices in the order they were added (the platform's device order).
  static const std::vector<std::shared_ptr<InputDevice>>& devices();

  // Makes a device of kind T, adds it (raising Added) and makes it current. An empty name uses
  // the layout name; a name already in use gets a number appended ("Gamepad1").
  template <class T>
  requires std::is_base_of_v<InputDevice, T>
  static std::shared_ptr<T> AddDevice(std::string name = {}) {
    auto device = std::make_shared<T>();
    AddDeviceInstance(device, std::move(name));
    return device;
  }
  // Removes the device (raising Removed); nothing for a device that is not added.
  static void RemoveDevice(const std::shared_ptr<InputDevice>& device);
  // A disabled device keeps its controls at rest and is skipped by bindings (raises Disabled /
  // Enabled on change).
  static void EnableDevice(const std::shared_ptr<InputDevice>& device);
  static void DisableDevice(const std::shared_ptr<InputDevice>& device);
  // The added device with that name, or null.
  static std::shared_ptr<InputDevice> GetDevice(std::string_view name);

  // Raised on every device change, with the device and what happened.
  static DeviceChangeEvent& onDeviceChange();

  // ---- Feeding values (platform layers and tests) ----
  // The control takes the value at the next Update. Levels persist (a pressed button stays
  // pressed); delta controls fall back to zero after one update. Values for a control of a
  // device that is no longer added are dropped.
  static void QueueValue(InputControl& control, float value);
  static void QueueValue(InputControl& control, const Vector2& value);
  static void Press(ButtonControl& button) { QueueValue(button, 1.0f); }
  static void Release(ButtonControl& button) { QueueValue(button, 0.0f); }

  // Applies queued values (every control's previous value becomes the value before), then runs
  // started rebinding operations, then enabled actions (phase callbacks). The engine calls it
  // each frame; tests that step by hand may call it directly.
  static void Update();
  // Number of Update calls since the last reset.
  static int updateCount();

  static void AddDeviceInstance(const std::shared_ptr<InputDevice>& device, std::string name);
  // Removes every device (without events), disables every action, drops operations and
  // device-change handlers (engine reset).
  static void ResetAll();
};

}  // namespace QuarnEngine
