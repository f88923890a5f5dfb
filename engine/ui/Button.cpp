// Button: click and submit.
#include "engine/ui/Button.h"

namespace QuarnEngine::UI {

Button::Button(const Button& other) : Selectable(other), onClick_(other.onClick_) {
  onClick_.RemoveAllListeners();
}

void Button::Press() {
  // Clicks and submits both pass through this check, so neither can raise onClick on an inactive
  // or non-interactable button.
  if (!IsActive() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(EventSystems::PointerEventData& eventData) {
  if (eventData.button() != EventSystems::PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(EventSystems::BaseEventData& eventData) {
  (void)eventData;
  Press();
  // A listener run by Press may have disabled the button, so its state is tested again before
  // showing it pressed.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
}

}  // namespace QuarnEngine::UI
