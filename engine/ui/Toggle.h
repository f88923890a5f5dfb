// Toggle and ToggleGroup: an on/off control whose value setter notifies like a tap (and a
// silent setter that does not), and groups in which at most one toggle is on.
#pragma once

#include <vector>

#include "engine/core/QuarnEvent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace QuarnEngine::UI {

class ToggleGroup;

// The graphic (check mark) fades in when on and out when off (or switches at once with
// transition None). A copy keeps the data listeners, not the ones added by code.
class Toggle : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };
  using ToggleEvent = QuarnEvent<bool>;

  Toggle() = default;
  Toggle(const Toggle& other);
  ~Toggle() override;

  bool isOn() const noexcept { return isOn_; }
  // Changing the value raises onValueChanged (as a tap does); in a group, switching on turns the
  // group's other toggles off (each notifying), and a group that does not allow all off keeps
  // this one on.
  void SetIsOn(bool value) { Set(value, true); }
  // The same without any onValueChanged (also for the group's other toggles).
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleEvent& onValueChanged() noexcept { return onValueChanged_; }
  const ToggleEvent& onValueChanged() const noexcept { return onValueChanged_; }

  ToggleTransition toggleTransition() const noexcept { return toggleTransition_; }
  void SetToggleTransition(ToggleTransition value) noexcept { toggleTransition_ = value; }
  const Ref<Graphic>& graphic() const noexcept { return graphic_; }
  void SetGraphic(Ref<Graphic> value);
  const Ref<ToggleGroup>& group() const noexcept { return group_; }
  void SetGroup(Ref<ToggleGroup> value);

  void OnPointerClick(EventSystems::PointerEventData& eventData) override;
  void OnSubmit(EventSystems::BaseEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 protected:
  void RemapReferences(const CloneMap& map) override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool sendCallback);
  void InternalToggle();
  void PlayEffect(bool instant);
  void SetToggleGroup(const Ref<ToggleGroup>& newGroup, bool setMemberValue);

  bool isOn_ = false;
  ToggleTransition toggleTransition_ = ToggleTransition::Fade;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
  ToggleEvent onValueChanged_;
};

// Toggles join while they are active and enabled.
class ToggleGroup : public EventSystems::UIBehaviour {
 public:
  ToggleGroup() = default;
  ToggleGroup(const ToggleGroup& other)
      : UIBehaviour(other), allowSwitchOff_(other.allowSwitchOff_) {}

  // With false (the default) one toggle always stays on.
  bool allowSwitchOff() const noexcept { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool value) noexcept { allowSwitchOff_ = value; }

  // Turns every other toggle of the group off (notifying when sendCallback).
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  bool AnyTogglesOn() const;
  std::vector<Ref<Toggle>> ActiveToggles() const;
  Ref<Toggle> GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Without allowSwitchOff: switches the first toggle on when none is; keeps only the first of
  // several that are on.
  void EnsureValidState();

  void Start() override;
  void OnEnable() override;

 private:
  bool allowSwitchOff_ = false;
  std::vector<Toggle*> toggles_;
};

}  // namespace QuarnEngine::UI
