// EventTrigger: turns the engine's begin-drag, drag, end-drag and click notifications on one
// scene object into plain callbacks attached fluently; EventTriggerExtension attaches them
// through any component of the object, adding the trigger on first use.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/events/EventInterfaces.h"

namespace Brace::Event {

using PointerCallback = System::Action<QuarnEngine::EventSystems::PointerEventData&>;

class EventTrigger : public QuarnEngine::MonoBehaviour,
                     public QuarnEngine::EventSystems::IBeginDragHandler,
                     public QuarnEngine::EventSystems::IDragHandler,
                     public QuarnEngine::EventSystems::IEndDragHandler,
                     public QuarnEngine::EventSystems::IPointerClickHandler {
 public:
  using PointerEventData = QuarnEngine::EventSystems::PointerEventData;

  // Each appends to its list (the same callback may stand there twice) and returns the trigger.
  EventTrigger& OnBeginDrag(PointerCallback callback);
  EventTrigger& OnDrag(PointerCallback callback);
  EventTrigger& OnEndDrag(PointerCallback callback);
  EventTrigger& OnPointerClick(PointerCallback callback);

  // Engine notifications: the matching list as it stood when the notification began, in order.
  // A throwing callback ends the notification (the engine's dispatch logs it).
  void OnBeginDrag(PointerEventData& eventData) override { Raise(onBeginDrag_, eventData); }
  void OnDrag(PointerEventData& eventData) override { Raise(onDrag_, eventData); }
  void OnEndDrag(PointerEventData& eventData) override { Raise(onEndDrag_, eventData); }
  void OnPointerClick(PointerEventData& eventData) override { Raise(onPointerClick_, eventData); }

  // Destruction empties every list, so no callback (or what it captured) is kept alive.
  void OnDestroy() override;

 private:
  using CallbackList = std::shared_ptr<const std::vector<PointerCallback>>;
  static void Append(CallbackList& list, PointerCallback callback);
  static void Raise(const CallbackList& list, PointerEventData& eventData);

  CallbackList onBeginDrag_;
  CallbackList onDrag_;
  CallbackList onEndDrag_;
  CallbackList onPointerClick_;
};

// Extension operations on any component: find the object's EventTrigger (adding one when there
// is none), attach the callback, return the receiver so calls chain.
struct EventTriggerExtension {
  static QuarnEngine::Ref<EventTrigger> TriggerOf(const QuarnEngine::Component& receiver);

  template <typename T>
  static const QuarnEngine::Ref<T>& OnBeginDrag(const QuarnEngine::Ref<T>& receiver,
                                                PointerCallback callback) {
    TriggerOf(*receiver)->OnBeginDrag(std::move(callback));
    return receiver;
  }
  template <typename T>
  static const QuarnEngine::Ref<T>& OnDrag(const QuarnEngine::Ref<T>& receiver,
                                           PointerCallback callback) {
    TriggerOf(*receiver)->OnDrag(std::move(callback));
    return receiver;
  }
  template <typename T>
  static const QuarnEngine::Ref<T>& OnEndDrag(const QuarnEngine::Ref<T>& receiver,
                                              PointerCallback callback) {
    TriggerOf(*receiver)->OnEndDrag(std::move(callback));
    return receiver;
  }
  template <typename T>
  static const QuarnEngine::Ref<T>& OnPointerClick(const QuarnEngine::Ref<T>& receiver,
                                                   PointerCallback callback) {
    TriggerOf(*receiver)->OnPointerClick(std::move(callback));
    return receiver;
  }
};

}  // namespace Brace::Event
