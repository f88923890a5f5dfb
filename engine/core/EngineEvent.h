// EngineEvent<Args...>: a multicast list of System::Action handlers for the engine's own events
// (scene loaded/unloaded, application focus/pause/quit, operation completed).
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "engine/system/Delegate.h"

namespace QuarnEngine {

namespace Detail {
void LogHandlerException(const std::exception& e);  // Debug::LogException
void LogHandlerException();                         // unknown exception type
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
    if (!handler) return;
    auto next = handlers_ ? std::make_shared<std::vector<Handler>>(*handlers_)
                          : std::make_shared<std::vector<Handler>>();
    next->push_back(std::move(handler));
    handlers_ = std::move(next);
  }
  bool Remove(const Handler& handler) {
    if (!handlers_) return false;
    for (size_t i = handlers_->size(); i-- > 0;) {
      if ((*handlers_)[i] == handler) {
        auto next = std::make_shared<std::vector<Handler>>(*handlers_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        handlers_ = std::move(next);
        return true;
      }
    }
    return false;
  }
  void Clear() { handlers_.reset(); }
  size_t Count() const { return handlers_ ? handlers_->size() : 0; }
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
  void Invoke(Args... args) const {
    auto snapshot = handlers_;
    if (!snapshot) return;
    for (const auto& h : *snapshot) {
      try {
        h(args...);
      } catch (const std::exception& e) {
        Detail::LogHandlerException(e);
      } catch (...) {
        Detail::LogHandlerException();
      }
    }
  }

 private:
  std::shared_ptr<const std::vector<Handler>> handlers_;
};

}  // namespace QuarnEngine
