// EasyEvent<Args...>: the framework's multicast event with zero to four arguments
// (EasyEvent<> for none); handlers are System::Action<Args...> delegates.
#pragma once

#include <memory>

#include "engine/system/Delegate.h"
#include "framework/events/EasyEventBase.h"

namespace TansyFrameWork {

// Handlers run in registration order, on the calling thread, over the list as it was when the
// send began; duplicates are allowed and run once per registration. A handler that throws ends
// the send at once (the later handlers are not called) and the exception reaches the sender;
// the list is left as it was. A send allocates nothing and copies no handler.
// Equality of handlers (what UnRegister removes) is the delegate's: same member function on
// the same receiver, same free function, or the same lambda delegate object and its copies.
template <typename... Args>
class EasyEvent : public EasyEventBase<System::Action<Args...>> {
  static_assert(sizeof...(Args) <= 4, "an easy event takes at most four arguments");

 public:
  using Handler = System::Action<Args...>;

  std::shared_ptr<IUnRegister> RegisterEvent(Handler onEvent) override {
    this->AppendHandler(std::move(onEvent));
    return this->Token();
  }

  void UnRegister(Handler onEvent) override { this->RemoveLastEqual(onEvent); }

  void SendEvent(const Args&... args) {
    const auto snapshot = this->Snapshot();
    for (const Handler& handler : snapshot) handler(args...);
  }
};

}  // namespace TansyFrameWork
