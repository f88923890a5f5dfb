// EventTrigger's callback lists and the extension's trigger look-up.
#include "kits/event/EventTrigger.h"

namespace Brace::Event {

// Copy-on-write: the callback goes into a fresh copy of the vector and the pointer is then
// swapped, so a vector already in use is never modified. A Raise walking the old one keeps valid
// iterators when a callback attaches another.
void EventTrigger::Append(CallbackList& list, PointerCallback callback) {
  auto next = list ? std::make_shared<std::vector<PointerCallback>>(*list)
                   : std::make_shared<std::vector<PointerCallback>>();
  next->push_back(std::move(callback));
  list = std::move(next);
}

void EventTrigger::Raise(const CallbackList& list, PointerEventData& eventData) {
  if (!list) return;
  // Holding a second pointer also keeps the vector alive if a callback leads to OnDestroy, which
  // resets the member behind list.
  const CallbackList snapshot = list;  // appends during the notification apply next time
  for (const auto& callback : *snapshot) {
    // Append stores an empty callback like any other, so it is skipped here.
    if (callback) callback(eventData);
  }
}

EventTrigger& EventTrigger::OnBeginDrag(PointerCallback callback) {
  Append(onBeginDrag_, std::move(callback));
  return *this;
}
EventTrigger& EventTrigger::OnDrag(PointerCallback callback) {
  Append(onDrag_, std::move(callback));
  return *this;
}
EventTrigger& EventTrigger::OnEndDrag(PointerCallback callback) {
  Append(onEndDrag_, std::move(callback));
  return *this;
}
EventTrigger& EventTrigger::OnPointerClick(PointerCallback callback) {
  Append(onPointerClick_, std::move(callback));
  return *this;
}

void EventTrigger::OnDestroy() {
  onBeginDrag_.reset();
  onDrag_.reset();
  onEndDrag_.reset();
  onPointerClick_.reset();
}

QuarnEngine::Ref<EventTrigger> EventTriggerExtension::TriggerOf(
    const QuarnEngine::Component& receiver) {
  const auto go = receiver.gameObject();
  // Reusing the trigger gathers callbacks attached through different components into the same
  // lists.
  if (auto trigger = go->GetComponent<EventTrigger>()) return trigger;
  return go->AddComponent<EventTrigger>();
}

}  // namespace Brace::Event
