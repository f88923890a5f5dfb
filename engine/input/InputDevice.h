// InputDevice: base of the input-action package's devices (keyboard, mouse, touchscreen,
// gamepad): name, layouts, enabled state and its controls in a fixed order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.h"

namespace QuarnEngine {

// Devices are made and added by InputSystem::AddDevice<T>() and held by std::shared_ptr; a
// removed device object stays valid (added() false) while references to it remain.
class InputDevice : public std::enable_shared_from_this<InputDevice> {
 public:
  virtual ~InputDevice();
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // Unique among added devices ("Keyboard", "Keyboard1", or the name given to AddDevice).
  const std::string& name() const noexcept { return name_; }
  // "/<name>": the control path root. A device added under a product name ("SwitchProController")
  // carries that name in its path.
  std::string path() const { return "/" + name_; }
  // The kind's layout name ("Keyboard", "Mouse", "Touchscreen", "Gamepad").
  virtual const char* layout() const = 0;
  // True when a binding path's "<layout>" selects this device (its layout, base layouts such as
  // "Pointer", or its own name).
  virtual bool MatchesLayout(std::string_view layoutName) const;

  int deviceId() const noexcept { return deviceId_; }
  bool added() const noexcept { return added_; }
  bool enabled() const noexcept { return enabled_; }
  // Time (unscaled seconds) of the last update that changed one of its controls.
  double lastUpdateTime() const noexcept { return lastUpdateTime_; }

  // Every control in the device's fixed order (the order any-key searches walk).
  const std::vector<InputControl*>& allControls() const noexcept { return controls_; }
  // The control at `controlPath` ("space", "primaryTouch/press"), or null. Case-insensitive.
  InputControl* TryGetChildControl(std::string_view controlPath) const;

  // Makes this the current device of its kind (Keyboard::current() ...). The input system does
  // it when a device is added and whenever one of its controls changes.
  virtual void MakeCurrent() {}

 protected:
  InputDevice();
  template <class C, class... A>
  C& AddControl(A&&... args) {
    auto c = std::make_unique<C>(this, std::forward<A>(args)...);
    C& ref = *c;
    Register(std::move(c));
    return ref;
  }
  void Register(std::unique_ptr<InputControl> control);
  void MarkResetsEachUpdate(InputControl& control) { control.resetsEachUpdate_ = true; }
  // Called when the device is removed (current pointers are cleared).
  virtual void OnRemoved() {}
  // Called by each update after queued values were applied (mirrored controls copy here).
  virtual void OnUpdated() {}
  // Gives `to` the value and previous value of `from`.
  static void CopyState(InputControl& to, const InputControl& from) {
    to.value_ = from.value_;
    to.previous_ = from.previous_;
  }

 private:
  friend class InputSystem;

  std::string name_;
  int deviceId_ = 0;
  bool added_ = false;
  bool enabled_ = true;
  double lastUpdateTime_ = 0.0;
  std::vector<std::unique_ptr<InputControl>> owned_;
  std::vector<InputControl*> controls_;
};

}  // namespace QuarnEngine
