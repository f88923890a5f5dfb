// EventManager: the single registry (the bus's operations are templates in the header).
#include "framework/core/EventManager.h"

#include "engine/core/Engine.h"

namespace TansyFrameWork::Events {

namespace {

// A fresh engine (a test starting over) starts with a fresh registry: the old events are
// emptied, so handlers of a finished run are never called again.
std::unique_ptr<EventInfo>& Registry() {
  static std::unique_ptr<EventInfo> eventInfo = [] {
    QuarnEngine::Engine::AddResetHook([] {
      auto& current = Registry();
      if (current) current->Clear();
      current = std::make_unique<EventInfo>();
    });
    return std::make_unique<EventInfo>();
  }();
  return eventInfo;
}

}  // namespace

EventInfo& EventManager::Root() {
  return *Registry();
}

}  // namespace TansyFrameWork::Events
