// QuarnEvent<Args...>: the engine's serializable event with 0 to 4 arguments. Persistent
// listeners (set up in data) are kept apart from listeners added at run time.
#pragma once

#include <cstddef>
#include <utility>

#include "engine/system/Delegate.h"
#include "engine/system/HandlerList.h"

namespace QuarnEngine {

// Listeners are System::Action<Args...> delegates, so removal follows delegate equality
// (receiver + member function, free function, or the same lambda delegate and its copies).
//
// Invoke calls the persistent listeners in the order they were added, then the runtime ones,
// from a snapshot taken at the start: listeners added or removed during Invoke take effect at
// the next Invoke. An exception thrown by a listener propagates to the caller of Invoke and the
// remaining listeners of that call are skipped.
// Main thread only. Copying an event copies both listener lists (as loading data does).
template <class... Args>
class QuarnEvent {
  static_assert(sizeof...(Args) <= 4, "QuarnEvent takes at most four arguments");

 public:
  using Listener = System::Action<Args...>;

  QuarnEvent() = default;

  // Runtime listeners. A null delegate is ignored.
  void AddListener(Listener listener) {
    if (listener) runtime_.Add(std::move(listener));
  }
  // Removes one runtime listener equal to `listener` (the most recently added of the equal
  // ones); persistent listeners are never removed here.
  void RemoveListener(const Listener& listener) { runtime_.Remove(listener); }
  // Removes every runtime listener; persistent listeners stay.
  void RemoveAllListeners() { runtime_.Clear(); }
  std::size_t GetRuntimeListenerCount() const { return runtime_.Count(); }

  // Persistent listeners: the ones the event was set up with in data. A null delegate is kept
  // as an empty slot (a data entry whose target is missing) and skipped by Invoke.
  void AddPersistentListener(Listener listener) { persistent_.Add(std::move(listener)); }
  int GetPersistentEventCount() const { return static_cast<int>(persistent_.Count()); }
  void RemovePersistentListeners() { persistent_.Clear(); }

  void Invoke(Args... args) const {
    // Read both lists once: changes made by listeners apply from the next Invoke.
    const auto persistent = persistent_.Take();
    const auto runtime = runtime_.Take();
    for (const auto& listener : persistent) {
      if (listener) listener(args...);
    }
    for (const auto& listener : runtime) listener(args...);
  }

 private:
  System::HandlerList<Listener> persistent_;
  System::HandlerList<Listener> runtime_;
};

}  // namespace QuarnEngine
