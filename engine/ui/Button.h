// Button: a selectable that raises onClick when clicked (left button) or submitted.
#pragma once

#include "engine/core/QuarnEvent.h"
#include "engine/ui/Selectable.h"

namespace QuarnEngine::UI {

// onClick runs only while the button is active and interactable (its canvas groups included).
// A copy (Instantiate) keeps the listeners set up in data but not the ones added by code.
class Button : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler {
 public:
  using ButtonClickedEvent = QuarnEvent<>;

  Button() = default;
  Button(const Button& other);

  ButtonClickedEvent& onClick() noexcept { return onClick_; }
  const ButtonClickedEvent& onClick() const noexcept { return onClick_; }
  void SetOnClick(ButtonClickedEvent value) { onClick_ = std::move(value); }

  void OnPointerClick(EventSystems::PointerEventData& eventData) override;
  void OnSubmit(EventSystems::BaseEventData& eventData) override;

 private:
  void Press();

  ButtonClickedEvent onClick_;
};

}  // namespace QuarnEngine::UI
