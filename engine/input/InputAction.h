// InputAction: a named input action with bindings and composite bindings, enable/disable,
// phases with started/performed/canceled callbacks, polled reads, binding overrides (saved and
// loaded as JSON) and interactive rebinding.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/EngineEvent.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

class InputActionMap;
class InputActionRebindingOperation;

// Button: started and performed when actuation reaches the press point (0.5), canceled when it
// falls below. Value: started and performed when actuation leaves zero, performed on every
// change while actuated, canceled back at zero. PassThrough: performed on every change.
enum class InputActionType { Value = 0, Button = 1, PassThrough = 2 };
enum class InputActionPhase { Disabled = 0, Waiting = 1, Started = 2, Performed = 3, Canceled = 4 };

// Held by std::shared_ptr (InputActionMap hands them out so); the input system keeps a plain
// pointer to each enabled action and drops it on Disable or destruction. Values come from the
// bound controls of added, enabled devices; among several actuated controls the most strongly
// actuated one drives the action. Main thread only.
class InputAction {
 public:
  // What a phase callback receives; valid during the callback.
  struct CallbackContext {
    InputAction* action = nullptr;
    InputControl* control = nullptr;  // the driving control (a composite's part), may be null
    InputActionPhase phase = InputActionPhase::Waiting;
    double time = 0.0;
    Vector2 value;  // scalar values in x

    bool started() const noexcept { return phase == InputActionPhase::Started; }
    bool performed() const noexcept { return phase == InputActionPhase::Performed; }
    bool canceled() const noexcept { return phase == InputActionPhase::Canceled; }
    template <class T>
    T ReadValue() const {
      return InputAction::Convert<T>(value);
    }
  };
  using Callback = EngineEvent<const CallbackContext&>;

  explicit InputAction(std::string name = {}, InputActionType type = InputActionType::Value,
                       std::string binding = {});
  ~InputAction();
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const noexcept { return name_; }
  InputActionType type() const noexcept { return type_; }
  InputActionMap* actionMap() const noexcept { return map_; }

  // ---- Bindings ----
  const std::vector<InputBinding>& bindings() const noexcept { return bindings_; }
  // Appends a binding; returns its index.
  int AddBinding(std::string path, std::string interactions = {}, std::string processors = {},
                 std::string groups = {});
  // Appends a composite ("2DVector", "Dpad", "1DAxis"); add its parts with With().
  class CompositeSyntax {
   public:
    CompositeSyntax& With(std::string part, std::string path, std::string groups = {});
    int bindingIndex() const noexcept { return index_; }

   private:
    friend class InputAction;
    CompositeSyntax(InputAction* action, int index) : action_(action), index_(index) {}
    InputAction* action_;
    int index_;
  };
  CompositeSyntax AddCompositeBinding(std::string composite);

  // Overrides replace a binding's path until removed. An index outside the bindings throws
  // System::ArgumentOutOfRangeException.
  void ApplyBindingOverride(int bindingIndex, std::string path);
  void RemoveBindingOverride(int bindingIndex);
  void RemoveAllBindingOverrides();
  // {"bindings":[{"action":..., "id":..., "path":..., "interactions":..., "processors":...}]}
  // with one entry per overridden binding ("{\"bindings\":[]}" when there is none).
  std::string SaveBindingOverridesAsJson() const;
  // Applies overrides saved by SaveBindingOverridesAsJson (matched by binding id; entries for
  // other actions or unknown ids are ignored). With removeExisting, overrides not in the text
  // are removed first. Text that is not such JSON throws System::ArgumentException and leaves
  // the overrides as they were.
  void LoadBindingOverridesFromJson(std::string_view json, bool removeExisting = true);
  // Display text of one binding (a composite's parts joined with '/'), or of every binding
  // joined with " | " when bindingIndex is -1.
  std::string GetBindingDisplayString(int bindingIndex = -1) const;

  // ---- Enabling ----
  void Enable();
  void Disable();
  bool enabled() const noexcept { return enabled_; }
  // Disables the action and drops every phase callback.
  void Dispose();

  // ---- Reading ----
  InputActionPhase phase() const noexcept { return phase_; }
  // The action's current value: float, Vector2, bool (pressed) or int. Zero when disabled.
  template <class T>
  T ReadValue() const {
    return Convert<T>(value_);
  }
  float GetControlMagnitude() const noexcept { return magnitude_; }
  bool IsPressed() const noexcept;
  bool WasPressedThisFrame() const noexcept;
  bool WasReleasedThisFrame() const noexcept;
  bool WasPerformedThisFrame() const noexcept;
  bool triggered() const noexcept { return WasPerformedThisFrame(); }
  bool inProgress() const noexcept {
    return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  }
  InputControl* activeControl() const noexcept { return activeControl_; }
  // The controls the bindings resolve to now (composite parts included).
  std::vector<InputControl*> controls() const;

  Callback started;
  Callback performed;
  Callback canceled;

  // ---- Rebinding ----
  // An operation that, once started, waits for the next pressed button and binds it to the
  // binding at bindingIndex (-1: the first binding that is not a composite) as an override.
  // The action must be disabled: an enabled action throws System::InvalidOperationException.
  std::shared_ptr<InputActionRebindingOperation> PerformInteractiveRebinding(int bindingIndex = -1);

  template <class T>
  static T Convert(const Vector2& v) {
    if constexpr (std::is_same_v<T, Vector2>) {
      return v;
    } else if constexpr (std::is_same_v<T, bool>) {
      return v.magnitude() >= 0.5f;
    } else if constexpr (std::is_same_v<T, int>) {
      return static_cast<int>(v.x);
    } else {
      static_assert(std::is_same_v<T, float>, "ReadValue supports float, Vector2, bool and int");
      return v.x;
    }
  }

  // ---- Input system use ----
  // One evaluation per input update while enabled.
  void Evaluate(int updateCount, double time);
  // Disable without the canceled callback (engine reset).
  void DisableWithoutCallbacks();

 private:
  friend class InputActionMap;
  void CheckIndex(int bindingIndex) const;
  void Raise(Callback& callback, InputActionPhase phase, double time);
  // Value, magnitude and driving control from the bindings as they resolve now.
  void Read(Vector2& value, float& magnitude, InputControl*& control) const;

  std::string name_;
  InputActionType type_;
  InputActionMap* map_ = nullptr;
  std::vector<InputBinding> bindings_;
  bool enabled_ = false;
  InputActionPhase phase_ = InputActionPhase::Disabled;
  Vector2 value_;
  float magnitude_ = 0.0f;
  bool pressed_ = false;
  InputControl* activeControl_ = nullptr;
  int pressedUpdate_ = -1;
  int releasedUpdate_ = -1;
  int performedUpdate_ = -1;
};

}  // namespace QuarnEngine
