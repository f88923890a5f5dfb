/*
 * Keeps named input groups in one ordered registry and reports their input through three handler
 * lists. Creating or enabling a group hooks Poll to the current frame hub; Poll walks the registry
 * and lets each running group query its key controls, while an attached input action feeds the
 * same lists through its events. The registry shares ownership, so a group lives until it is
 * cleared from there and the last outside holder lets go. Rebinding disables the action, and a
 * completed operation saves the overrides under the group's saving key.
 */
#include "framework/extras/Input/InputControlGroup.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Exceptions.h"
#include "framework/core/FrameHubAccess.h"

namespace TansyFrameWork {

using QAction = QuarnEngine::InputAction;
using QuarnEngine::PlayerPrefs;

namespace {

using Registry = std::vector<std::pair<std::string, std::shared_ptr<InputControlGroup>>>;

// Built on first use, so it is ready however early a group is created. The vector keeps creation
// order, which is the order Poll, ForEach and Release visit groups in.
Registry& all_runtime_inputKeyControl_groups() {
  static Registry registry;
  return registry;
}

// Linear search by exact name; end() means not registered. The iterator goes stale once a group is
// added or erased, so callers must not hold it across callbacks.
Registry::iterator FindGroup(const std::string& groupName) {
  auto& registry = all_runtime_inputKeyControl_groups();
  return std::find_if(registry.begin(), registry.end(),
                      [&](const auto& entry) { return entry.first == groupName; });
}

std::string DuplicateKeyText(const std::string& key) {
  return "An item with the same key has already been added. Key: " + key;
}

const QAction::CallbackContext& EmptyContext() {
  static const QAction::CallbackContext context;
  return context;
}

}  // namespace

// The registry is polled from the frame hub: one subscription per hub (the engine makes a new
// hub after a reset), and only while the application runs.
struct InputControlGroupPolling {
  // Does nothing outside play, so a group made then depends on a later call from creation or
  // Enable. Hub 0 counts as no hub. With hub 7 recorded, another call returns early; after a reset
  // to hub 9 it subscribes once more.
  static void Ensure() {
    static int32_t subscribedHub = 0;
    if (!QuarnEngine::Application::isPlaying()) return;
    const int32_t hub = FrameHub::HubIdentity();
    if (hub == 0 || hub == subscribedHub) return;
    subscribedHub = hub;
    FrameHub::AddUpdateListener([] { InputControlGroup::Poll(); });
  }
};

InputControlGroup::InputControlGroup(std::string groupName) : groupName_(std::move(groupName)) {}

InputControlGroup::~InputControlGroup() {
  // The action is shared and can outlive the group, so the handlers made from this pointer have to
  // be removed here.
  Unsubscribe();
}

std::shared_ptr<InputControlGroup> InputControlGroup::CreateInputControlGroup(
    const std::string& groupName) {
  InputControlGroupPolling::Ensure();
  if (FindGroup(groupName) != all_runtime_inputKeyControl_groups().end())
    throw System::Exception("存在相同组名的按键分组,请检查!" + DuplicateKeyText(groupName));
  // The constructor is private, so std::make_shared cannot reach it. Shared ownership is also what
  // makes weak_from_this work in PrepareRebinding.
  std::shared_ptr<InputControlGroup> group(new InputControlGroup(groupName));
  all_runtime_inputKeyControl_groups().emplace_back(groupName, group);
  return group;
}

void InputControlGroup::CreateInputControlGroups(const std::vector<std::string>* groupNames) {
  if (groupNames == nullptr) return;
  // A duplicate name throws midway: with "A", "B", "A" on an empty registry, A and B stay
  // registered.
  for (const auto& name : *groupNames) CreateInputControlGroup(name);
}

std::shared_ptr<InputControlGroup> InputControlGroup::CreateInputControlGroupByInputAction(
    const std::shared_ptr<QAction>& action) {
  if (!action) throw System::ArgumentNullException("action");
  auto group = CreateInputControlGroup(action->name());
  group->SetInputAction(action);
  return group;
}

std::vector<std::shared_ptr<InputControlGroup>>
InputControlGroup::CreateInputControlGroupsByInputAction(const QuarnEngine::InputActionMap& map) {
  std::vector<std::shared_ptr<InputControlGroup>> groups;
  groups.reserve(map.actions().size());
  for (const auto& action : map.actions())
    groups.push_back(CreateInputControlGroupByInputAction(action));
  return groups;
}

std::shared_ptr<InputControlGroup> InputControlGroup::GetInputControlGroup(
    const std::string& groupName) {
  auto found = FindGroup(groupName);
  if (found == all_runtime_inputKeyControl_groups().end())
    throw System::NullReferenceException(
        "没有通过CreateEventTriggerGroup方法创建按键分组,请检查:groupName:" + groupName);
  return found->second;
}

void InputControlGroup::ForEach(
    const System::Action<const std::shared_ptr<InputControlGroup>&>& each) {
  if (!each) return;
  // Iterating a copy lets the callback create or remove groups. A group added meanwhile is not
  // visited, a removed one still is.
  const Registry snapshot = all_runtime_inputKeyControl_groups();
  for (const auto& entry : snapshot) each(entry.second);
}

void InputControlGroup::Release(bool IsClear) {
  if (!QuarnEngine::Application::isPlaying()) return;
  const Registry snapshot = all_runtime_inputKeyControl_groups();
  for (const auto& entry : snapshot) entry.second->Dispose();
  // Without IsClear the disposed groups stay registered, so their names remain taken and creating
  // them again throws.
  if (IsClear) all_runtime_inputKeyControl_groups().clear();
}

void InputControlGroup::ReleaseGroup(const std::string& groupName, bool IsClear) {
  if (!QuarnEngine::Application::isPlaying()) return;
  auto found = FindGroup(groupName);
  if (found == all_runtime_inputKeyControl_groups().end()) return;
  auto group = found->second;
  group->Dispose();
  if (IsClear) {
    found = FindGroup(groupName);  // Dispose may have run callbacks
    if (found != all_runtime_inputKeyControl_groups().end())
      all_runtime_inputKeyControl_groups().erase(found);
  }
}

void InputControlGroup::Poll() {
  auto& registry = all_runtime_inputKeyControl_groups();
  // Callbacks may create or release groups: walk by index and keep the group alive.
  for (size_t i = 0; i < registry.size(); ++i) {
    std::shared_ptr<InputControlGroup> group = registry[i].second;
    if (group->isRunning_) group->PollControls();
  }
}

void InputControlGroup::PollControls() {
  // KeyControls() returns a copy that shares ownership, so a callback may remove controls or
  // dispose the group during the loop. The three tests are independent: one control can report
  // down, held and up in the same frame, in that order.
  for (const auto& control : KeyControls()) {
    if (control->GetKeyDown()) onKeyDown.Invoke(EmptyContext(), control.get());
    if (control->GetKey()) onKey.Invoke(EmptyContext(), control.get());
    if (control->GetKeyUp()) onKeyUp.Invoke(EmptyContext(), control.get());
  }
}

void InputControlGroup::AddKeyControl(std::shared_ptr<InputKeyControl> keyControl) {
  if (!keyControl) throw System::ArgumentNullException("keyControl");
  const std::string& name = keyControl->Name();
  for (const auto& entry : keyControl_dict) {
    if (entry.first == name)
      throw System::Exception("添加按键异常(这个按键已经有了)keyName:" + name + " --- " +
                              DuplicateKeyText(name));
  }
  // The entry keeps the name as it is now; a later SetName on the control does not change it.
  keyControl_dict.emplace_back(name, std::move(keyControl));
}

void InputControlGroup::AddKeyControls(
    const std::vector<std::shared_ptr<InputKeyControl>>* keyControls) {
  if (keyControls == nullptr) return;
  for (const auto& control : *keyControls) AddKeyControl(control);
}

void InputControlGroup::RemoveKeyControl(const std::string& keyName) {
  auto found = std::find_if(keyControl_dict.begin(), keyControl_dict.end(),
                            [&](const auto& entry) { return entry.first == keyName; });
  if (found != keyControl_dict.end()) keyControl_dict.erase(found);
}

std::vector<std::shared_ptr<InputKeyControl>> InputControlGroup::KeyControls() const {
  std::vector<std::shared_ptr<InputKeyControl>> controls;
  controls.reserve(keyControl_dict.size());
  for (const auto& entry : keyControl_dict) controls.push_back(entry.second);
  return controls;
}

void InputControlGroup::Enable() {
  // Asked again here because the group may have been created before play began or before the hub
  // was replaced.
  InputControlGroupPolling::Ensure();
  isRunning_ = true;
  if (inputAction) inputAction->Enable();
}

void InputControlGroup::Disable() {
  isRunning_ = false;
  if (inputAction) inputAction->Disable();
}

void InputControlGroup::Unsubscribe() {
  if (!inputAction) return;
  // Remove has to be given the same object and method pairs that SetInputAction passes to Add.
  inputAction->started.Remove(QAction::Callback::Handler(this, &InputControlGroup::OnStarted));
  inputAction->performed.Remove(QAction::Callback::Handler(this, &InputControlGroup::OnPerformed));
  inputAction->canceled.Remove(QAction::Callback::Handler(this, &InputControlGroup::OnCanceled));
}

void InputControlGroup::SetInputAction(std::shared_ptr<QAction> value) {
  if (value == inputAction) return;
  if (inputAction) {
    Unsubscribe();
    inputAction->Disable();
  }
  inputAction = std::move(value);
  if (!inputAction) return;
  // Group "Player" with action "Jump" gives
  // "Player_INPUTACTIONSAVINTKEY_INPUTKEYCONTROLEVENTTRIGGERGROUP_Jump". Changing any part of this
  // text orphans overrides that players have already saved.
  savingKey_ =
      groupName_ + "_INPUTACTIONSAVINTKEY_INPUTKEYCONTROLEVENTTRIGGERGROUP_" + inputAction->name();
  if (PlayerPrefs::HasKey(savingKey_)) {
    try {
      inputAction->LoadBindingOverridesFromJson(PlayerPrefs::GetString(savingKey_), true);
    } catch (const System::ArgumentException&) {
      // Unreadable saved overrides leave the action's own bindings in force.
      inputAction->RemoveAllBindingOverrides();
    }
  }
  inputAction->started.Add(QAction::Callback::Handler(this, &InputControlGroup::OnStarted));
  inputAction->performed.Add(QAction::Callback::Handler(this, &InputControlGroup::OnPerformed));
  inputAction->canceled.Add(QAction::Callback::Handler(this, &InputControlGroup::OnCanceled));
  // Enabled last, once the overrides are loaded and the handlers are in place.
  if (isRunning_) inputAction->Enable();
}

// Started, performed and canceled map to onKeyDown, onKey and onKeyUp. The control argument is
// null on this path, so subscribers must test it before use. Here onKey follows performed events,
// not frames.
void InputControlGroup::OnStarted(const QAction::CallbackContext& context) {
  onKeyDown.Invoke(context, nullptr);
}
void InputControlGroup::OnPerformed(const QAction::CallbackContext& context) {
  onKey.Invoke(context, nullptr);
}
void InputControlGroup::OnCanceled(const QAction::CallbackContext& context) {
  onKeyUp.Invoke(context, nullptr);
}

void InputControlGroup::RequireAction(const char* what) const {
  if (!inputAction)
    throw System::NullReferenceException(std::string("该按键绑定分组没有设置InputAction,") + what +
                                         " InputControlGroup GroupName:" + groupName_);
}

std::shared_ptr<InputControlGroup::RebindingOperation> InputControlGroup::PrepareRebinding(
    int bindingIndex, System::Action<> onBindRebound, System::Action<> onCancel) {
  RequireAction("无法配置对InputAction的改键");
  // The action is left disabled for the operation; completing or canceling enables it again only
  // if the group is running at that moment.
  inputAction->Disable();
  auto operation = inputAction->PerformInteractiveRebinding(bindingIndex);
  // The operation may end after the group is gone: its handlers hold the group weakly.
  std::weak_ptr<InputControlGroup> weak = weak_from_this();
  operation->OnComplete([weak, onBindRebound](RebindingOperation& op) {
    op.Dispose();
    auto self = weak.lock();
    if (!self) return;
    if (self->isRunning_) self->inputAction->Enable();
    if (onBindRebound) onBindRebound();
    // Saving comes after the caller's callback, so binding changes made there are stored too, and
    // before onBindRebind, whose subscribers run with the new overrides already in the store.
    PlayerPrefs::SetString(self->savingKey_, self->inputAction->SaveBindingOverridesAsJson());
    PlayerPrefs::Save();
    self->onBindRebind.Invoke();
  });
  operation->OnCancel([weak, onCancel](RebindingOperation& op) {
    op.Dispose();
    auto self = weak.lock();
    if (!self) return;
    if (self->isRunning_) self->inputAction->Enable();
    if (onCancel) onCancel();
    self->onBindCancel.Invoke();
  });
  return operation;
}

void InputControlGroup::AutoPerformInteractiveRebinding(int bindingIndex,
                                                        System::Action<> onBindRebound,
                                                        System::Action<> onCancel) {
  PrepareRebinding(bindingIndex, std::move(onBindRebound), std::move(onCancel))->Start();
}

std::shared_ptr<InputControlGroup::RebindingOperation>
InputControlGroup::PerformIntarctiveRebinding(int bindingIndex, System::Action<> onBindRebound,
                                              System::Action<> onCancel) {
  return PrepareRebinding(bindingIndex, std::move(onBindRebound), std::move(onCancel));
}

int InputControlGroup::FindBindingIndex(const std::string& displayName) const {
  RequireAction("无法获取BindingIndex");
  const auto& bindings = inputAction->bindings();
  for (size_t i = 0; i < bindings.size(); ++i) {
    // The first match wins: with the texts "W", "Space", "W", asking for "W" returns 0.
    if (bindings[i].ToDisplayString() == displayName) return static_cast<int>(i);
  }
  return -1;
}

int InputControlGroup::FindBindingIndex(const QuarnEngine::InputBinding& binding) const {
  // Compares display text, not identity, so an earlier binding that shows the same text is the one
  // returned.
  return FindBindingIndex(binding.ToDisplayString());
}

// The group's own handlers on the action are not removed here; that is left to the destructor or
// to SetInputAction.
void InputControlGroup::Dispose() {
  onKey.Clear();
  onKeyDown.Clear();
  onKeyUp.Clear();
  keyControl_dict.clear();
  if (inputAction) inputAction->Dispose();
}

}  // namespace TansyFrameWork
