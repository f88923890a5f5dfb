// ExecuteEvents: sending an event to the handlers on an object, or to the first object up the
// hierarchy that handles it.
#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/detail/FastCast.h"
#include "engine/ui/events/EventInterfaces.h"

namespace QuarnEngine::EventSystems {

// A handler is a component of the object that implements the interface; a Behaviour counts only
// while it is enabled and its object active. Handlers run in component order over a snapshot;
// an exception thrown by one is logged and the others still run. Main thread.
class ExecuteEvents {
 public:
  // Calls `fn` on every handler of `target`; true when there was at least one.
  template <class Handler, class Arg, class Data>
  static bool Execute(const Ref<GameObject>& target, Data& data, void (Handler::*fn)(Arg&)) {
    static_assert(std::is_base_of_v<Arg, Data>,
                  "ExecuteEvents: the event data does not fit the handler");
    if (!target) return false;
    std::vector<std::pair<std::shared_ptr<Component>, Handler*>> handlers;
    Collect<Handler>(*target, handlers);
    for (auto& entry : handlers) {
      if (entry.first->IsDestroyed()) continue;
      try {
        (entry.second->*fn)(static_cast<Arg&>(data));
      } catch (const std::exception& e) {
        Debug::LogException(e);
      }
    }
    return !handlers.empty();
  }

  // Walks from `root` up its parents and executes on the first object that has a handler;
  // returns that object (null when none).
  template <class Handler, class Arg, class Data>
  static Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& root, Data& data,
                                          void (Handler::*fn)(Arg&)) {
    for (Ref<GameObject> go = root; go;) {
      if (Execute<Handler>(go, data, fn)) return go;
      Transform* parent = go->transformPtr() ? go->transformPtr()->parentPtr() : nullptr;
      go = parent ? RefOf(parent->gameObjectPtr()) : Ref<GameObject>();
    }
    return Ref<GameObject>();
  }

  // The first object from `root` up its parents that has a handler (null when none).
  template <class Handler>
  static Ref<GameObject> GetEventHandler(const Ref<GameObject>& root) {
    for (Ref<GameObject> go = root; go;) {
      if (CanHandleEvent<Handler>(*go)) return go;
      Transform* parent = go->transformPtr() ? go->transformPtr()->parentPtr() : nullptr;
      go = parent ? RefOf(parent->gameObjectPtr()) : Ref<GameObject>();
    }
    return Ref<GameObject>();
  }

  template <class Handler>
  static bool CanHandleEvent(const GameObject& go) {
    for (const auto& c : go.components()) {
      if (IsLiveHandler<Handler>(*c)) return true;
    }
    return false;
  }

 private:
  template <class Handler>
  static bool IsLiveHandler(const Component& c) {
    if (c.IsDestroyed()) return false;
    if (!UIDetail::FastCast<const Handler>(&c)) return false;
    if (auto* b = UIDetail::FastCast<const Behaviour>(&c)) return b->isActiveAndEnabled();
    return true;
  }

  template <class Handler>
  static void Collect(const GameObject& go,
                      std::vector<std::pair<std::shared_ptr<Component>, Handler*>>& out) {
    for (const auto& c : go.components()) {
      if (!IsLiveHandler<Handler>(*c)) continue;
      out.emplace_back(c, UIDetail::FastCast<Handler>(c.get()));
    }
  }
};

}  // namespace QuarnEngine::EventSystems
