// QuarnEvent<Args...>: the engine's serializable event with 0 to 4 arguments. Persistent
// listeners (set up in data) are kept apart from listeners added at run time.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/system/Delegate.h"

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
    if (!listener) return;
    runtime_ = With(runtime_, std::move(listener));
  }
  // Removes one runtime listener equal to `listener` (the most recently added of the equal
  // ones); persistent listeners are never removed here.
  void RemoveListener(const Listener& listener) {
    if (!runtime_) return;
    const auto& list = *runtime_;
    for (std::size_t i = list.size(); i-- > 0;) {
      if (list[i] == listener) {
        auto next = std::make_shared<std::vector<Listener>>(list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        runtime_ = std::move(next);
        return;
      }
    }
  }
  // Removes every runtime listener; persistent listeners stay.
  void RemoveAllListeners() { runtime_.reset(); }
  std::size_t GetRuntimeListenerCount() const { return runtime_ ? runtime_->size() : 0; }

  // Persistent listeners: the ones the event was set up with in data. A null delegate is kept
  // as an empty slot (a data entry whose target is missing) and skipped by Invoke.
  void AddPersistentListener(Listener listener) {
    persistent_ = With(persistent_, std::move(listener));
  }
  int GetPersistentEventCount() const {
    return persistent_ ? static_cast<int>(persistent_->size()) : 0;
  }
  void RemovePersistentListeners() { persistent_.reset(); }

  void Invoke(Args... args) const {
    // Read both lists once: changes made by listeners apply from the next Invoke.
    const auto persistent = persistent_;
    const auto runtime = runtime_;
    if (persistent) {
      for (const auto& listener : *persistent) {
        if (listener) listener(args...);
      }
    }
    if (runtime) {
      for (const auto& listener : *runtime) listener(args...);
    }
  }

 private:
  using List = std::shared_ptr<const std::vector<Listener>>;

  static List With(const List& list, Listener listener) {
    auto next = list ? std::make_shared<std::vector<Listener>>(*list)
                     : std::make_shared<std::vector<Listener>>();
    next->push_back(std::move(listener));
    return next;
  }

  List persistent_;
  List runtime_;
};

}  // namespace QuarnEngine
