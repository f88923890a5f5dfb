// Toggle and ToggleGroup: value changes with and without notification, group exclusivity.
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine::UI {

// The copy refers to the same group but is not in that group's list yet; OnEnable() registers it.
Toggle::Toggle(const Toggle& other)
    : Selectable(other),
      isOn_(other.isOn_),
      toggleTransition_(other.toggleTransition_),
      graphic_(other.graphic_),
      group_(other.group_),
      onValueChanged_(other.onValueChanged_) {
  onValueChanged_.RemoveAllListeners();
}

// The group stores plain pointers to its toggles, so the entry must go before this object does.
Toggle::~Toggle() {
  if (group_) group_->UnregisterToggle(*this);
}

void Toggle::SetGraphic(Ref<Graphic> value) {
  graphic_ = std::move(value);
  PlayEffect(true);
}

void Toggle::SetGroup(Ref<ToggleGroup> value) {
  SetToggleGroup(value, true);
  PlayEffect(true);
}

// Moves the registration, and with setMemberValue also the stored group. OnEnable() and
// OnDisable() pass false, so a disabled toggle leaves the group's list but remembers its group.
// Registration must precede NotifyToggleOn(), which throws for a toggle not in the list.
void Toggle::SetToggleGroup(const Ref<ToggleGroup>& newGroup, bool setMemberValue) {
  if (group_) group_->UnregisterToggle(*this);
  if (setMemberValue) group_ = newGroup;
  if (newGroup && IsActive()) newGroup->RegisterToggle(*this);
  if (newGroup && isOn_ && IsActive()) newGroup->NotifyToggleOn(*this);
}

void Toggle::Set(bool value, bool sendCallback) {
  if (isOn_ == value) return;
  // The new state is stored before the group is asked. AnyTogglesOn() then counts this toggle as
  // off when it was the last one on, and without allowSwitchOff it is turned back on. When
  // switching on, the others see this one already on and can go off.
  isOn_ = value;
  if (group_ && group_->IsActive() && IsActive()) {
    if (isOn_ || (!group_->AnyTogglesOn() && !group_->allowSwitchOff())) {
      isOn_ = true;
      group_->NotifyToggleOn(*this, sendCallback);
    }
  }
  PlayEffect(toggleTransition_ == ToggleTransition::None);
  // Listeners get the final state, which the group may have forced back to on, rather than the
  // requested value.
  if (sendCallback) onValueChanged_.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  if (!graphic_) return;
  graphic_->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(EventSystems::PointerEventData& eventData) {
  if (eventData.button() != EventSystems::PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(EventSystems::BaseEventData& eventData) {
  (void)eventData;
  InternalToggle();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetToggleGroup(group_, false);
  PlayEffect(true);
}

// Unregisters while group_ stays set, so the next OnEnable() can join the same group again.
void Toggle::OnDisable() {
  SetToggleGroup(Ref<ToggleGroup>(), false);
  Selectable::OnDisable();
}

void Toggle::Start() {
  PlayEffect(true);
}

void Toggle::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(graphic_);
  map.Remap(group_);
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end())
    toggles_.push_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), &toggle), toggles_.end());
}

// Switches off every other registered toggle, passing on whether listeners are told.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
    throw System::ArgumentException("Toggle " + toggle.name() + " is not part of ToggleGroup " +
                                    name());
  }
  // Listeners may add or remove toggles during the loop, so it runs over a copy. Each pointer is
  // looked up in the live list before use, which skips toggles removed meanwhile.
  const auto snapshot = toggles_;
  for (Toggle* t : snapshot) {
    if (t == &toggle || std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) continue;
    if (sendCallback) {
      t->SetIsOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<Ref<Toggle>> out;
  for (Toggle* t : toggles_) {
    if (t->isOn()) out.push_back(RefOf(t));
  }
  return out;
}

Ref<Toggle> ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles_) {
    if (t->isOn()) return RefOf(t);
  }
  return Ref<Toggle>();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool oldAllow = allowSwitchOff_;
  // Switching off is allowed for the duration; otherwise the last toggle on would turn itself back
  // on in Set().
  allowSwitchOff_ = true;
  const auto snapshot = toggles_;
  for (Toggle* t : snapshot) {
    if (sendCallback) {
      t->SetIsOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
  allowSwitchOff_ = oldAllow;
}

// Repairs the group in two steps: with none on and switching off not allowed, the earliest
// registered toggle goes on; with several on, only the first of them stays. For A off, B on and C
// on, B stays on and C goes off.
void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
    Toggle* first = toggles_.front();
    first->SetIsOn(true);
    NotifyToggleOn(*first);
  }
  const auto active = ActiveToggles();
  if (active.size() > 1) {
    const Ref<Toggle> first = GetFirstActiveToggle();
    for (const auto& t : active) {
      if (t.Get() != first.Get()) t->SetIsOn(false);
    }
  }
}

void ToggleGroup::Start() {
  EnsureValidState();
}

void ToggleGroup::OnEnable() {
  UIBehaviour::OnEnable();
  EnsureValidState();
}

}  // namespace QuarnEngine::UI
