// EventTrigger: a component that receives every UI event on its object and invokes the
// callbacks of its entries for that event kind, in entry order.
#pragma once

#include <vector>

#include "engine/core/QuarnEvent.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventInterfaces.h"

namespace QuarnEngine::EventSystems {

enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16
};

// Because it handles every kind, an EventTrigger also stops the search up the hierarchy for
// presses, drops and scrolls at its object, even without an entry of that kind (as the engine
// has it). Pointer events hand a PointerEventData and moves an AxisEventData as the
// BaseEventData&; callbacks cast back when they need the fields.
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  using TriggerEvent = QuarnEvent<BaseEventData&>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };

  EventTrigger() = default;
  EventTrigger(const EventTrigger& other);

  // The entries; edit freely (several entries of one kind all run, in order).
  std::vector<Entry> triggers;

  void OnPointerEnter(PointerEventData& eventData) override {
    Execute(EventTriggerType::PointerEnter, eventData);
  }
  void OnPointerExit(PointerEventData& eventData) override {
    Execute(EventTriggerType::PointerExit, eventData);
  }
  void OnPointerDown(PointerEventData& eventData) override {
    Execute(EventTriggerType::PointerDown, eventData);
  }
  void OnPointerUp(PointerEventData& eventData) override {
    Execute(EventTriggerType::PointerUp, eventData);
  }
  void OnPointerClick(PointerEventData& eventData) override {
    Execute(EventTriggerType::PointerClick, eventData);
  }
  void OnInitializePotentialDrag(PointerEventData& eventData) override {
    Execute(EventTriggerType::InitializePotentialDrag, eventData);
  }
  void OnBeginDrag(PointerEventData& eventData) override {
    Execute(EventTriggerType::BeginDrag, eventData);
  }
  void OnDrag(PointerEventData& eventData) override { Execute(EventTriggerType::Drag, eventData); }
  void OnEndDrag(PointerEventData& eventData) override {
    Execute(EventTriggerType::EndDrag, eventData);
  }
  void OnDrop(PointerEventData& eventData) override { Execute(EventTriggerType::Drop, eventData); }
  void OnScroll(PointerEventData& eventData) override {
    Execute(EventTriggerType::Scroll, eventData);
  }
  void OnUpdateSelected(BaseEventData& eventData) override {
    Execute(EventTriggerType::UpdateSelected, eventData);
  }
  void OnSelect(BaseEventData& eventData) override { Execute(EventTriggerType::Select, eventData); }
  void OnDeselect(BaseEventData& eventData) override {
    Execute(EventTriggerType::Deselect, eventData);
  }
  void OnMove(AxisEventData& eventData) override { Execute(EventTriggerType::Move, eventData); }
  void OnSubmit(BaseEventData& eventData) override { Execute(EventTriggerType::Submit, eventData); }
  void OnCancel(BaseEventData& eventData) override { Execute(EventTriggerType::Cancel, eventData); }

 private:
  void Execute(EventTriggerType id, BaseEventData& eventData);
};

}  // namespace QuarnEngine::EventSystems
