// InputSystem: devices, value queue, the per-frame update of devices, rebinding operations and
// actions.
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/ControlPath.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionRebindingOperation.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputRegistry.h"

namespace QuarnEngine {

namespace {

// Holds the devices, enabled actions and running rebinding operations in one process-wide state,
// and advances them once per frame. QueueValue only stores a value in its control; Update then
// applies it, offers fresh button presses to the operations and lastly evaluates the actions, so
// all of them see the same device state. Callbacks may change these lists during an update, which
// is why the loops walk copies. ResetAll empties everything and restarts the counters.
struct SystemState {
  std::vector<std::shared_ptr<InputDevice>> devices;
  InputSystem::DeviceChangeEvent onChange;
  int nextDeviceId = 1;
  int updateCount = 0;
  std::vector<InputAction*> actions;  // enabled, in the order they were enabled
  std::vector<std::shared_ptr<InputActionRebindingOperation>> operations;
};

SystemState& S() {
  static SystemState* state = new SystemState();  // never destroyed (see Input.cpp)
  return *state;
}

void Raise(const std::shared_ptr<InputDevice>& device, InputDeviceChange change) {
  S().onChange.Invoke(device, change);
}

// The bare name if free, else the lowest free number from 1 up: with "Keyboard" and "Keyboard1"
// taken, the next is "Keyboard2". Case is ignored, as in GetDevice, so a look-up by name has one
// answer.
std::string UniqueName(std::string base) {
  auto taken = [](const std::string& n) {
    return std::any_of(S().devices.begin(), S().devices.end(), [&](const auto& d) {
      return InputInternal::EqualsIgnoreCase(d->name(), n);
    });
  };
  if (!taken(base)) return base;
  for (int i = 1;; ++i) {
    std::string candidate = base + std::to_string(i);
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace

namespace InputInternal {

void RegisterAction(InputAction* action) {
  EnsureInstalled();
  auto& a = S().actions;
  // A repeated registration keeps the action's first place and avoids evaluating it twice per
  // update.
  if (std::find(a.begin(), a.end(), action) == a.end()) a.push_back(action);
}

void UnregisterAction(InputAction* action) {
  std::erase(S().actions, action);
}

void RegisterOperation(std::shared_ptr<InputActionRebindingOperation> operation) {
  EnsureInstalled();
  auto& ops = S().operations;
  if (std::find(ops.begin(), ops.end(), operation) == ops.end())
    ops.push_back(std::move(operation));
}

void UnregisterOperation(const InputActionRebindingOperation* operation) {
  std::erase_if(S().operations, [&](const auto& o) { return o.get() == operation; });
}

void DisposeOperationsOf(const InputAction* action) {
  // Dispose erases the operation from the live list, so the loop needs a copy, which also keeps
  // each object alive during the call.
  const auto operations = S().operations;
  for (const auto& op : operations) {
    if (op->action() == action) op->Dispose();
  }
}

void UpdateDevicesAndActions() {
  InputSystem::Update();
}

void ResetDevicesAndActions() {
  InputSystem::ResetAll();
}

}  // namespace InputInternal

const std::vector<std::shared_ptr<InputDevice>>& InputSystem::devices() {
  return S().devices;
}

void InputSystem::AddDeviceInstance(const std::shared_ptr<InputDevice>& device, std::string name) {
  InputInternal::EnsureInstalled();
  if (!device || device->added_) return;
  device->name_ = UniqueName(name.empty() ? std::string(device->layout()) : std::move(name));
  device->deviceId_ = S().nextDeviceId++;
  device->added_ = true;
  S().devices.push_back(device);
  // Comes before the event, so handlers find the device listed, named and already current.
  device->MakeCurrent();
  Raise(device, InputDeviceChange::Added);
}

void InputSystem::RemoveDevice(const std::shared_ptr<InputDevice>& device) {
  if (!device || !device->added_) return;
  std::erase(S().devices, device);
  device->added_ = false;
  device->OnRemoved();
  Raise(device, InputDeviceChange::Removed);
}

void InputSystem::EnableDevice(const std::shared_ptr<InputDevice>& device) {
  if (!device || device->enabled_) return;
  device->enabled_ = true;
  // For a device not yet added only the flag changes and no event is raised.
  if (device->added_) Raise(device, InputDeviceChange::Enabled);
}

void InputSystem::DisableDevice(const std::shared_ptr<InputDevice>& device) {
  if (!device || !device->enabled_) return;
  device->enabled_ = false;
  if (device->added_) Raise(device, InputDeviceChange::Disabled);
}

std::shared_ptr<InputDevice> InputSystem::GetDevice(std::string_view name) {
  for (const auto& d : S().devices) {
    if (InputInternal::EqualsIgnoreCase(d->name(), name)) return d;
  }
  return nullptr;
}

InputSystem::DeviceChangeEvent& InputSystem::onDeviceChange() {
  InputInternal::EnsureInstalled();
  return S().onChange;
}

void InputSystem::QueueValue(InputControl& control, float value) {
  QueueValue(control, Vector2(value, 0.0f));
}

void InputSystem::QueueValue(InputControl& control, const Vector2& value) {
  InputInternal::EnsureInstalled();
  // There is one slot per control, so the last value before an update wins: queuing 1 and then 0
  // applies 0, and no press is seen.
  control.pending_ = value;
  control.hasPending_ = true;
}

int InputSystem::updateCount() {
  return S().updateCount;
}

void InputSystem::ResetAll() {
  auto& s = S();
  auto devices = s.devices;
  // Devices go in reverse order of adding. The copy keeps them alive while OnRemoved runs, and no
  // Removed event is raised.
  for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
    (*it)->added_ = false;
    (*it)->OnRemoved();
  }
  s.devices.clear();
  // No callbacks: the objects their handlers may reach are already gone.
  for (InputAction* a : std::vector<InputAction*>(s.actions)) a->DisableWithoutCallbacks();
  s.actions.clear();
  s.operations.clear();
  // Subscribers are dropped too and must subscribe again after a reset.
  s.onChange.Clear();
  s.nextDeviceId = 1;
  s.updateCount = 0;
}

void InputSystem::Update() {
  auto& s = S();
  ++s.updateCount;
  const double now = Time::unscaledTime();

  // 1. Devices: queued values become current, everything else keeps its level.
  const auto devices = s.devices;
  // A device added by a callback during this update is not in the copy and gets its first pass in
  // the next one.
  for (const auto& d : devices) {
    bool changed = false;
    for (InputControl* c : d->controls_) {
      // Saved for every control, changed or not, so a press lasts one update: 0 to 1 reads as
      // pressed this frame, then 1 to 1 no longer does.
      c->previous_ = c->value_;
      // A disabled device reads zero and loses queued values. A button held at that moment shows
      // as released in this update.
      if (!d->enabled_) {
        c->value_ = Vector2::zero();
        c->hasPending_ = false;
      } else if (c->hasPending_) {
        // A queued value takes precedence over the reset below: a delta of (3, 0) is readable for
        // one update and then returns to zero.
        c->value_ = c->pending_;
        c->hasPending_ = false;
      } else if (c->resetsEachUpdate_) {
        c->value_ = Vector2::zero();
      }
      changed = changed || c->value_ != c->previous_;
    }
    // Runs after the loop, so values copied here do not count towards `changed`.
    d->OnUpdated();
    if (changed) {
      d->lastUpdateTime_ = now;
      d->MakeCurrent();
    }
  }

  // 2. Rebinding operations get the buttons pressed in this update.
  if (!s.operations.empty()) {
    const auto operations = s.operations;
    for (const auto& op : operations) {
      // The handler of an earlier operation may have canceled or disposed this one.
      if (!op->started() || op->disposed()) continue;
      bool ended = false;
      for (const auto& d : devices) {
        // A handler may also have removed or disabled a device since the copy was made; its
        // presses are no longer offered.
        if (!d->added_ || !d->enabled_) continue;
        for (InputControl* c : d->controls_) {
          // The cast relies on button-kind controls being ButtonControl objects. Offer comes last
          // in the condition, so it sees fresh presses and not held buttons.
          if (c->isButton() && static_cast<ButtonControl*>(c)->wasPressedThisFrame() &&
              op->Offer(*c)) {
            ended = true;
            break;
          }
        }
        // Leaves the device loop as well, since the operation has ended. The next operation starts
        // again from the first device and may be offered the same press.
        if (ended) break;
      }
    }
  }

  // 3. Actions, in the order they were enabled; ones disabled by an earlier callback are skipped.
  const auto actions = s.actions;
  for (InputAction* a : actions) {
    // The copy holds raw pointers, so each is looked up in the live list before it is used; one
    // that was unregistered may no longer exist. An action first enabled during this loop waits
    // for the next update.
    if (std::find(s.actions.begin(), s.actions.end(), a) == s.actions.end()) continue;
    a->Evaluate(s.updateCount, now);
  }
}

}  // namespace QuarnEngine
