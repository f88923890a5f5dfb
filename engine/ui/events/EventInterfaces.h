// The handler interfaces of the UI event system: a component implementing one receives that
// event when the event system sends it to its object.
#pragma once

#include "engine/ui/events/EventData.h"

namespace QuarnEngine::EventSystems {

// Base of every handler interface.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// A press on an object that handles drags, before any drag has begun.
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// A drag released over this object.
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
// Every frame while the object is selected.
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IMoveHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnMove(AxisEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnCancel(BaseEventData& eventData) = 0;
};

}  // namespace QuarnEngine::EventSystems
