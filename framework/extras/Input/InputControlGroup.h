// InputControlGroup: named groups of key controls in one process-wide registry, polled every
// frame from the frame hub while running, reporting presses, holds and releases through three
// callbacks. A group can also carry one input action, forward its phases to the same callbacks
// and rebind it interactively; the action's binding overrides are kept in the settings store
// under "{group}_INPUTACTIONSAVINTKEY_INPUTKEYCONTROLEVENTTRIGGERGROUP_{action}". Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputActionRebindingOperation.h"
#include "engine/system/Delegate.h"
#include "engine/system/HandlerList.h"
#include "framework/extras/Input/InputKeyControl.h"

namespace TansyFrameWork {

// (action context, key control): polled controls pass an empty context and the control, an
// attached action passes its context and no control.
using InputCallBackContext =
    System::Action<const QuarnEngine::InputAction::CallbackContext&, InputKeyControl*>;

class InputControlGroup : public std::enable_shared_from_this<InputControlGroup> {
 public:
  using InputCallBackList = System::HandlerList<InputCallBackContext>;
  using BindCallBackList = System::HandlerList<System::Action<>>;
  using RebindingOperation = QuarnEngine::InputActionRebindingOperation;

  ~InputControlGroup();
  InputControlGroup(const InputControlGroup&) = delete;
  InputControlGroup& operator=(const InputControlGroup&) = delete;

  // ---- The registry ----
  // A name already registered throws System::Exception (the registry is left as it was).
  static std::shared_ptr<InputControlGroup> CreateInputControlGroup(const std::string& groupName);
  static void CreateInputControlGroups(const std::vector<std::string>* groupNames);
  static std::shared_ptr<InputControlGroup> CreateInputControlGroupByInputAction(
      const std::shared_ptr<QuarnEngine::InputAction>& action);
  static std::vector<std::shared_ptr<InputControlGroup>> CreateInputControlGroupsByInputAction(
      const QuarnEngine::InputActionMap& map);
  // An unregistered name throws System::NullReferenceException.
  static std::shared_ptr<InputControlGroup> GetInputControlGroup(const std::string& groupName);
  static void ForEach(const System::Action<const std::shared_ptr<InputControlGroup>&>& each);
  // Disposes every registered group (IsClear: and empties the registry).
  static void Release(bool IsClear);
  static void ReleaseGroup(const std::string& groupName, bool IsClear);

  // ---- Key controls ----
  // A name already in the group throws System::Exception (the group is left as it was).
  void AddKeyControl(std::shared_ptr<InputKeyControl> keyControl);
  void AddKeyControls(const std::vector<std::shared_ptr<InputKeyControl>>* keyControls);
  void RemoveKeyControl(const InputKeyControl& keyControl) { RemoveKeyControl(keyControl.Name()); }
  void RemoveKeyControl(const std::string& keyName);
  std::vector<std::shared_ptr<InputKeyControl>> KeyControls() const;

  const std::string& GroupName() const noexcept { return groupName_; }
  bool IsRunning() const noexcept { return isRunning_; }
  void Enable();
  void Disable();

  // ---- The input action ----
  const std::shared_ptr<QuarnEngine::InputAction>& InputAction() const noexcept {
    return inputAction;
  }
  // Attaches an action (the old one is unsubscribed and disabled); stored binding overrides are
  // loaded into it; a running group enables it.
  void SetInputAction(std::shared_ptr<QuarnEngine::InputAction> value);
  const std::string& inputActionSavingKey() const noexcept { return savingKey_; }

  // Disable the action and rebind its binding at bindingIndex: the first starts the operation,
  // the second hands it back unstarted. Without an action: System::NullReferenceException.
  void AutoPerformInteractiveRebinding(int bindingIndex, System::Action<> onBindRebound,
                                       System::Action<> onCancel);
  std::shared_ptr<RebindingOperation> PerformIntarctiveRebinding(int bindingIndex,
                                                                 System::Action<> onBindRebound,
                                                                 System::Action<> onCancel);
  // The first binding whose display text matches, or -1. Without an action:
  // System::NullReferenceException.
  int FindBindingIndex(const std::string& displayName) const;
  int FindBindingIndex(const QuarnEngine::InputBinding& binding) const;

  // Drops the subscribers of onKey, onKeyDown and onKeyUp, removes every key control and
  // disposes the attached action (which stays attached). The rebinding callbacks, IsRunning and
  // the registration are kept.
  void Dispose();

  InputCallBackList onKey;
  InputCallBackList onKeyDown;
  InputCallBackList onKeyUp;
  BindCallBackList onBindRebind;
  BindCallBackList onBindCancel;

 private:
  friend struct InputControlGroupPolling;
  explicit InputControlGroup(std::string groupName);
  static void Poll();
  void PollControls();
  void OnStarted(const QuarnEngine::InputAction::CallbackContext& context);
  void OnPerformed(const QuarnEngine::InputAction::CallbackContext& context);
  void OnCanceled(const QuarnEngine::InputAction::CallbackContext& context);
  void Unsubscribe();
  std::shared_ptr<RebindingOperation> PrepareRebinding(int bindingIndex,
                                                       System::Action<> onBindRebound,
                                                       System::Action<> onCancel);
  void RequireAction(const char* what) const;

  std::vector<std::pair<std::string, std::shared_ptr<InputKeyControl>>> keyControl_dict;
  std::string groupName_;
  bool isRunning_ = false;
  std::shared_ptr<QuarnEngine::InputAction> inputAction;
  std::string savingKey_;
};

}  // namespace TansyFrameWork
