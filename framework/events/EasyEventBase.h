// EasyEventBase<THandler>: the ordered, immutable handler list behind every easy event, with
// registration by handler, removal of the most recent equal handler and snapshot sends.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/system/HandlerList.h"
#include "framework/events/IUnRegister.h"

namespace TansyFrameWork {

// Base of the easy events over handler type THandler (a System delegate, compared by the
// delegate's identity rules).
//
// The handler list is an immutable ordered sequence (empty = no list at all); every
// registration or removal builds a new sequence and replaces it whole, so a send that is
// running keeps the sequence it read: registrations and removals made during a send take
// effect from the next send.
//
// Lifetime and tokens: the token returned by RegisterEvent is this event. When the event is
// owned by a std::shared_ptr (std::make_shared), the token shares that ownership and keeps the
// event alive; an event held by value (a member) hands out a non-owning token, and its owner
// must outlive every holder of the token. Events are neither copied nor moved (their identity
// is what tokens and the event manager refer to).
// Threads: none of its own; registration, removal and sending of one event stay on one thread.
template <typename THandler>
class EasyEventBase : public IEasyEvent,
                      public std::enable_shared_from_this<EasyEventBase<THandler>> {
 public:
  using Handler = THandler;

  EasyEventBase() = default;
  EasyEventBase(const EasyEventBase&) = delete;
  EasyEventBase& operator=(const EasyEventBase&) = delete;
  ~EasyEventBase() override = default;

  // Appends the handler (no duplicate check) and returns the event itself as the token. A null
  // handler changes nothing and still returns the token.
  virtual std::shared_ptr<IUnRegister> RegisterEvent(THandler onEvent) = 0;
  // Removes the most recently added handler equal to onEvent; nothing when there is none.
  virtual void UnRegister(THandler onEvent) = 0;
  // Empties the handler list (every owner's handlers).
  void UnRegisterAllEvent() override { OnEasyEvent.Clear(); }

  EventRegisterType RegisterType() const override { return registerType_; }
  void SetRegisterType(EventRegisterType type) override { registerType_ = type; }

  // This event as an unregister token (owning when the event is shared-owned).
  std::shared_ptr<IUnRegister> Token() {
    if (auto self = this->weak_from_this().lock())
      return std::static_pointer_cast<IUnRegister>(self);
    return std::shared_ptr<IUnRegister>(std::shared_ptr<void>(), static_cast<IUnRegister*>(this));
  }

  // Number of registered handlers (duplicates counted).
  int32_t HandlerCount() const { return static_cast<int32_t>(OnEasyEvent.Count()); }

 protected:
  void AppendHandler(THandler onEvent) {
    if (onEvent) OnEasyEvent.Add(std::move(onEvent));
  }

  void RemoveLastEqual(const THandler& onEvent) {
    if (onEvent) OnEasyEvent.Remove(onEvent);
  }

  // The handler list as it is now; keep the returned snapshot for the length of a send.
  typename System::HandlerList<THandler>::Snapshot Snapshot() const noexcept {
    return OnEasyEvent.Take();
  }

 private:
  // One thread per event (the engine's main thread, or under the lock of a locked list), so a
  // send costs no atomic operation and no allocation.
  System::HandlerList<THandler> OnEasyEvent;
  EventRegisterType registerType_ = EventRegisterType::Type;
};

}  // namespace TansyFrameWork
