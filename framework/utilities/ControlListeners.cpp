// GameObjectExtension, control listeners and UI helpers.
#include "framework/utilities/ControlListeners.h"

#include "engine/core/Time.h"

namespace TansyFrameWork::GameObjectExtension {

namespace {

// Sets and clears run-time listeners on UI controls and pointer-event triggers, and holds two
// small rendering helpers. The value controls all go through this template, which empties the
// control's change event and then adds the new action; buttons do the same on their click event.
// The trigger functions instead search the component's list of entries by event kind, and only
// adding can extend that list. Sync copies one animator's parameters first, then its layers, and
// steps the target last.
template <class Control, class Action>
Ref<Control> Replace(const Ref<Control>& control, Action action) {
  // Bound by reference so that both calls below act on the control's own event.
  auto& event = control->onValueChanged();
  // Must come before AddListener; in the reverse order the new action would be removed with the
  // old ones.
  event.RemoveAllListeners();
  event.AddListener(std::move(action));
  return control;
}

}  // namespace

// Written out rather than sent through Replace, because a button raises onClick and Replace works
// on onValueChanged.
Ref<QuarnEngine::UI::Button> AddListenerPure(const Ref<QuarnEngine::UI::Button>& button,
                                             System::Action<> quarnAction) {
  button->onClick().RemoveAllListeners();
  button->onClick().AddListener(std::move(quarnAction));
  return button;
}
Ref<QuarnEngine::UI::Toggle> AddListenerPure(const Ref<QuarnEngine::UI::Toggle>& toggle,
                                             System::Action<bool> quarnAction) {
  return Replace(toggle, std::move(quarnAction));
}
Ref<QuarnEngine::UI::Slider> AddListenerPure(const Ref<QuarnEngine::UI::Slider>& slider,
                                             System::Action<float> quarnAction) {
  return Replace(slider, std::move(quarnAction));
}
Ref<QuarnEngine::UI::Dropdown> AddListenerPure(const Ref<QuarnEngine::UI::Dropdown>& dropDown,
                                               System::Action<int> quarnAction) {
  return Replace(dropDown, std::move(quarnAction));
}
Ref<QuarnEngine::UI::Scrollbar> AddListenerPure(const Ref<QuarnEngine::UI::Scrollbar>& bar,
                                                System::Action<float> quarnAction) {
  return Replace(bar, std::move(quarnAction));
}
Ref<QuarnEngine::UI::InputField> AddListenerPure(const Ref<QuarnEngine::UI::InputField>& field,
                                                 System::Action<std::string> quarnAction) {
  return Replace(field, std::move(quarnAction));
}

void AddListener(const Ref<QuarnEngine::EventSystems::EventTrigger>& trigger,
                 QuarnEngine::EventSystems::EventTriggerType eventType, TriggerAction action) {
  if (!trigger) return;
  for (auto& entry : trigger->triggers) {
    if (entry.eventID != eventType) continue;
    // Moving the action inside the loop is sound only because the return follows at once: no later
    // entry can receive the moved-from action.
    entry.callback.AddListener(std::move(action));
    return;
  }
  // Reached when no entry has this kind, including when the list is empty.
  QuarnEngine::EventSystems::EventTrigger::Entry entry;
  entry.eventID = eventType;
  entry.callback.AddListener(std::move(action));
  trigger->triggers.push_back(std::move(entry));
}

// Visits every entry instead of stopping at the first as AddListener does, since the list may hold
// several entries of one kind.
void RemoveListener(const Ref<QuarnEngine::EventSystems::EventTrigger>& trigger,
                    QuarnEngine::EventSystems::EventTriggerType eventType,
                    const TriggerAction& action) {
  if (!trigger) return;
  for (auto& entry : trigger->triggers) {
    if (entry.eventID == eventType) entry.callback.RemoveListener(action);
  }
}

// Empties the callbacks but keeps the entries in the list, so a later AddListener for this kind
// finds and reuses the first of them.
void RemoveAllListener(const Ref<QuarnEngine::EventSystems::EventTrigger>& trigger,
                       QuarnEngine::EventSystems::EventTriggerType eventType) {
  if (!trigger) return;
  for (auto& entry : trigger->triggers) {
    if (entry.eventID == eventType) entry.callback.RemoveAllListeners();
  }
}

void RemoveAllListener(const Ref<QuarnEngine::EventSystems::EventTrigger>& trigger) {
  if (!trigger) return;
  for (auto& entry : trigger->triggers) entry.callback.RemoveAllListeners();
}

Ref<QuarnEngine::SpriteRenderer> ColorAlpha(const Ref<QuarnEngine::SpriteRenderer>& spriteRenderer,
                                            float alpha) {
  // The colour is read, changed and written back whole, so red, green and blue keep their values.
  // Alpha is passed on as given, without clamping here.
  QuarnEngine::Color color = spriteRenderer->color();
  color.a = alpha;
  spriteRenderer->SetColor(color);
  return spriteRenderer;
}

Ref<QuarnEngine::Animator> Sync(const Ref<QuarnEngine::Animator>& animator,
                                const Ref<QuarnEngine::Animator>& other) {
  using Type = QuarnEngine::AnimatorControllerParameterType;
  for (const auto& parameter : other->parameters()) {
    // The same hash addresses both animators, so animator is expected to have the parameters that
    // other has.
    const int hash = parameter.nameHash();
    switch (parameter.type) {
      case Type::Bool:
        animator->SetBool(hash, other->GetBool(hash));
        break;
      case Type::Int:
        animator->SetInteger(hash, other->GetInteger(hash));
        break;
      case Type::Float:
        animator->SetFloat(hash, other->GetFloat(hash));
        break;
      // No value is copied for a trigger. A state that other has already entered through one still
      // arrives with the Play call below.
      case Type::Trigger:
        break;
    }
  }
  // The bound is animator's layer count, but each index is also used on other, so the layers of
  // the two should correspond.
  for (int layer = 0; layer < animator->layerCount(); ++layer) {
    animator->SetLayerWeight(layer, other->GetLayerWeight(layer));
    const QuarnEngine::AnimatorStateInfo state = other->GetCurrentAnimatorStateInfo(layer);
    animator->Play(state.fullPathHash, layer, state.normalizedTime);
  }
  // Comes after the loop so that a single step moves all layers on from their copied times.
  animator->Update(QuarnEngine::Time::deltaTime());
  return animator;
}

}  // namespace TansyFrameWork::GameObjectExtension
