// EngineEvent<Args...>: a multicast list of System::Action handlers for the engine's own events
// (scene loaded/unloaded, application focus/pause/quit, operation completed).
#pragma once

#include <cstddef>
#include <exception>

#include "engine/system/Delegate.h"
#include "engine/system/HandlerList.h"

namespace QuarnEngine {

namespace Detail {
void LogHandlerException(const std::exception& e);  // Debug::LogException
void LogHandlerException();                         // unknown exception type

// Calls a handler; an exception from it is logged (Debug::LogException) and the send goes on.
struct LogHandlerThrows {
  template <class H, class... A>
  static void Call(const H& handler, A&... args) {
    try {
      handler(args...);
    } catch (const std::exception& e) {
      LogHandlerException(e);
    } catch (...) {
      LogHandlerException();
    }
  }
};
}  // namespace Detail

// Handlers run in the order they were added, on the list as it was when Invoke began (a handler
// added or removed during Invoke takes effect from the next Invoke). Duplicates are allowed and
// run once per registration; Remove takes out the most recently added equal handler. Main
// thread only.
template <class... Args>
class EngineEvent {
 public:
  using Handler = System::Action<Args...>;

  void Add(Handler handler) {
    if (handler) handlers_.Add(std::move(handler));
  }
  bool Remove(const Handler& handler) { return handlers_.Remove(handler); }
  void Clear() { handlers_.Clear(); }
  size_t Count() const { return handlers_.Count(); }
  EngineEvent& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  EngineEvent& operator-=(const Handler& handler) {
    Remove(handler);
    return *this;
  }
  // Calls every handler in order. An exception from a handler is logged (Debug::LogException)
  // and the remaining handlers still run.
  void Invoke(Args... args) const { handlers_.Invoke(args...); }

 private:
  System::HandlerList<Handler, System::SingleThread, Detail::LogHandlerThrows> handlers_;
};

}  // namespace QuarnEngine
