// EventTrigger: entries invoked by event kind.
#include "engine/ui/events/EventTrigger.h"

namespace QuarnEngine::EventSystems {

EventTrigger::EventTrigger(const EventTrigger& other)
    : UIBehaviour(other), triggers(other.triggers) {
  // A copy keeps the entries set up in data, not the listeners code added to the original.
  for (auto& entry : triggers) entry.callback.RemoveAllListeners();
}

void EventTrigger::Execute(EventTriggerType id, BaseEventData& eventData) {
  // Entries added by a callback run from the next event on.
  const size_t count = triggers.size();
  for (size_t i = 0; i < count && i < triggers.size(); ++i) {
    if (triggers[i].eventID != id) continue;
    const TriggerEvent callback = triggers[i].callback;
    callback.Invoke(eventData);
  }
}

}  // namespace QuarnEngine::EventSystems
