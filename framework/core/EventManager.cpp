// EventManager: the single registry (the bus's operations are templates in the header).
#include "framework/core/EventManager.h"

namespace TansyFrameWork::Events {

EventInfo& EventManager::Root() {
    static EventInfo eventInfo;
    return eventInfo;
}

}  // namespace TansyFrameWork::Events
