// GameObjectExtension, control listeners and UI helpers: a control's single run-time handler,
// listeners on pointer-event trigger components, colour fades and animator state copies.
#pragma once

#include <string>
#include <type_traits>

#include "engine/animation/Animator.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/system/Delegate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/events/EventTrigger.h"
#include "framework/utilities/GameObjectExtension.h"

// Main thread.
namespace TansyFrameWork::GameObjectExtension {

// Removes every run-time listener of the control's event, then adds quarnAction: afterwards it
// is the only run-time listener (listeners set up in data stay). Returns the control.
Ref<QuarnEngine::UI::Button> AddListenerPure(const Ref<QuarnEngine::UI::Button>& button,
                                             System::Action<> quarnAction);
Ref<QuarnEngine::UI::Toggle> AddListenerPure(const Ref<QuarnEngine::UI::Toggle>& toggle,
                                             System::Action<bool> quarnAction);
Ref<QuarnEngine::UI::Slider> AddListenerPure(const Ref<QuarnEngine::UI::Slider>& slider,
                                             System::Action<float> quarnAction);
Ref<QuarnEngine::UI::Dropdown> AddListenerPure(const Ref<QuarnEngine::UI::Dropdown>& dropDown,
                                               System::Action<int> quarnAction);
Ref<QuarnEngine::UI::Scrollbar> AddListenerPure(const Ref<QuarnEngine::UI::Scrollbar>& bar,
                                                System::Action<float> quarnAction);
Ref<QuarnEngine::UI::InputField> AddListenerPure(const Ref<QuarnEngine::UI::InputField>& field,
                                                 System::Action<std::string> quarnAction);

using TriggerAction = System::Action<QuarnEngine::EventSystems::BaseEventData&>;
// Adds action to the first entry of the kind, or to a new entry appended for it. A missing
// trigger does nothing (as for the three below).
void AddListener(const Ref<QuarnEngine::EventSystems::EventTrigger>& trigger,
                 QuarnEngine::EventSystems::EventTriggerType eventType, TriggerAction action);
// Removes action from every entry of the kind.
void RemoveListener(const Ref<QuarnEngine::EventSystems::EventTrigger>& trigger,
                    QuarnEngine::EventSystems::EventTriggerType eventType,
                    const TriggerAction& action);
void RemoveAllListener(const Ref<QuarnEngine::EventSystems::EventTrigger>& trigger,
                       QuarnEngine::EventSystems::EventTriggerType eventType);
void RemoveAllListener(const Ref<QuarnEngine::EventSystems::EventTrigger>& trigger);

// The graphic's colour with a new alpha (through its colour setter).
template <class T>
requires std::is_base_of_v<QuarnEngine::UI::Graphic, T> Ref<T> ColorAlpha(const Ref<T>& selfGraphic,
                                                                          float alpha) {
  QuarnEngine::Color color = selfGraphic->color();
  color.a = alpha;
  selfGraphic->SetColor(color);
  return selfGraphic;
}
Ref<QuarnEngine::SpriteRenderer> ColorAlpha(const Ref<QuarnEngine::SpriteRenderer>& spriteRenderer,
                                            float alpha);

// Copies other's bool, int and float parameters (not triggers), layer weights and current
// states (same full-path hash, same normalized time) to animator, then advances animator by
// the frame's time step.
Ref<QuarnEngine::Animator> Sync(const Ref<QuarnEngine::Animator>& animator,
                                const Ref<QuarnEngine::Animator>& other);

}  // namespace TansyFrameWork::GameObjectExtension
