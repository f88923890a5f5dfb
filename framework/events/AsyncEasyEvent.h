// AsyncEasyEvent<T>: the easy event whose handlers are asynchronous (take the argument, return a
// task); sending runs them one after the other and returns a task that completes after the last.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/async/QuarnTask.h"
#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "framework/events/EasyEventBase.h"

namespace TansyFrameWork {

// Handlers return the platform's task (QuarnEngine::QuarnTask<>); a default task counts as done
// at once. Registrations live in onAsyncEvent (the base's handler list stays empty).
//
// SendEvent walks the live list: handler n+1 is called only after handler n's task completed.
// A handler that throws, or whose task fails, fails the send's task (the later handlers are not
// called; nothing is thrown to the caller of SendEvent). Registering, removing or emptying while
// a send walks the list fails that send at its next step with System::InvalidOperationException,
// also when the last handler made the change (the walk takes one more step after the last entry).
// Main thread only; a send may span several frames.
template <typename T>
class AsyncEasyEvent : public EasyEventBase<System::Func<QuarnEngine::QuarnTask<>, T>> {
 public:
  using Handler = System::Func<QuarnEngine::QuarnTask<>, T>;

  AsyncEasyEvent() = default;

  // Appends the handler (no duplicate check; a null handler is appended too) and returns the
  // event as the token.
  std::shared_ptr<IUnRegister> RegisterEvent(Handler onEvent) override {
    onAsyncEvent.push_back(std::move(onEvent));
    ++version_;
    return this->Token();
  }
  // Removes the first (oldest) equal entry; nothing when there is none.
  void UnRegister(Handler onEvent) override {
    for (auto it = onAsyncEvent.begin(); it != onAsyncEvent.end(); ++it) {
      if (*it == onEvent) {
        onAsyncEvent.erase(it);
        ++version_;
        return;
      }
    }
  }
  void UnRegisterAllEvent() override {
    onAsyncEvent.clear();
    ++version_;
  }

  QuarnEngine::QuarnTask<> SendEvent(T arg) {
    return Walk(this->weak_from_this().lock(), this, std::move(arg));
  }

  int32_t HandlerCount() const { return static_cast<int32_t>(onAsyncEvent.size()); }

  std::vector<Handler> onAsyncEvent;

 private:
  static QuarnEngine::QuarnTask<> Walk(std::shared_ptr<void> keep, AsyncEasyEvent* self, T arg) {
    (void)keep;  // an event owned by a std::shared_ptr stays alive while a send waits
    const uint64_t version = self->version_;
    for (std::size_t i = 0;; ++i) {
      if (self->version_ != version) {
        throw System::InvalidOperationException(
            "Collection was modified; enumeration operation may not execute.");
      }
      if (i >= self->onAsyncEvent.size()) break;
      Handler handler = self->onAsyncEvent[i];
      if (!handler) continue;
      QuarnEngine::QuarnTask<> task = handler(arg);
      co_await task;
    }
  }

  uint64_t version_ = 0;
};

}  // namespace TansyFrameWork
