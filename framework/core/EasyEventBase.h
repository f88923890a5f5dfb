// EasyEventBase<THandler>: the ordered, immutable handler list behind every easy event, with
// registration by handler, removal of the most recent equal handler and snapshot sends.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/core/IUnRegister.h"

namespace TansyFrameWork {

namespace Detail {

// An immutable handler sequence shared by the event and the sends that are running over it.
// The count is deliberately not atomic: one event is registered, removed and sent on one thread
// (the engine's main thread, or under the lock of a locked list), so a send costs no atomic
// operation and no allocation.
template <typename THandler>
struct HandlerList {
  std::vector<THandler> items;
  uint32_t refs = 1;
};

// Owning reference to a HandlerList (intrusive count).
template <typename THandler>
class HandlerListRef {
 public:
  HandlerListRef() noexcept = default;
  explicit HandlerListRef(HandlerList<THandler>* adopt) noexcept : list_(adopt) {}
  HandlerListRef(const HandlerListRef& other) noexcept : list_(other.list_) {
    if (list_ != nullptr) ++list_->refs;
  }
  HandlerListRef(HandlerListRef&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
  HandlerListRef& operator=(HandlerListRef other) noexcept {
    std::swap(list_, other.list_);
    return *this;
  }
  ~HandlerListRef() { Release(); }

  void Reset() noexcept {
    HandlerListRef empty;
    std::swap(list_, empty.list_);
  }
  HandlerList<THandler>* Get() const noexcept { return list_; }
  explicit operator bool() const noexcept { return list_ != nullptr; }

 private:
  void Release() noexcept {
    if (list_ != nullptr && --list_->refs == 0) delete list_;
  }
  HandlerList<THandler>* list_ = nullptr;
};

}  // namespace Detail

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
  void UnRegisterAllEvent() override { OnEasyEvent.Reset(); }

  EventRegisterType RegisterType() const override { return registerType_; }
  void SetRegisterType(EventRegisterType type) override { registerType_ = type; }

  // This event as an unregister token (owning when the event is shared-owned).
  std::shared_ptr<IUnRegister> Token() {
    if (auto self = this->weak_from_this().lock())
      return std::static_pointer_cast<IUnRegister>(self);
    return std::shared_ptr<IUnRegister>(std::shared_ptr<void>(), static_cast<IUnRegister*>(this));
  }

  // Number of registered handlers (duplicates counted).
  int32_t HandlerCount() const {
    return OnEasyEvent ? static_cast<int32_t>(OnEasyEvent.Get()->items.size()) : 0;
  }

 protected:
  void AppendHandler(THandler onEvent) {
    if (!onEvent) return;
    auto* next = new Detail::HandlerList<THandler>();
    Detail::HandlerListRef<THandler> hold(next);
    if (OnEasyEvent) {
      const auto& items = OnEasyEvent.Get()->items;
      next->items.reserve(items.size() + 1);
      next->items.insert(next->items.end(), items.begin(), items.end());
    }
    next->items.push_back(std::move(onEvent));
    OnEasyEvent = std::move(hold);
  }

  void RemoveLastEqual(const THandler& onEvent) {
    if (!onEvent || !OnEasyEvent) return;
    const auto& items = OnEasyEvent.Get()->items;
    for (size_t i = items.size(); i-- > 0;) {
      if (!(items[i] == onEvent)) continue;
      if (items.size() == 1) {
        OnEasyEvent.Reset();
        return;
      }
      auto* next = new Detail::HandlerList<THandler>();
      Detail::HandlerListRef<THandler> hold(next);
      next->items.reserve(items.size() - 1);
      next->items.insert(next->items.end(), items.begin(),
                         items.begin() + static_cast<std::ptrdiff_t>(i));
      next->items.insert(next->items.end(), items.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         items.end());
      OnEasyEvent = std::move(hold);
      return;
    }
  }

  // The handler list as it is now; keep the returned reference for the length of a send.
  Detail::HandlerListRef<THandler> Snapshot() const noexcept { return OnEasyEvent; }

 private:
  Detail::HandlerListRef<THandler> OnEasyEvent;
  EventRegisterType registerType_ = EventRegisterType::Type;
};

}  // namespace TansyFrameWork
