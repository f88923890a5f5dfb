// The typed event bus: one process-wide table from an event type's full name to its ordered,
// copy-on-write handler list (IEvent, EventImpl), and the static facade EventKit.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"

namespace Brace::Event {

// A handler of event type T: called with the emitted value (absent when none was given).
template <typename T>
using EventHandler = System::Action<std::optional<T>>;

namespace Detail {

// Event types are told apart by their full name. Each distinct name gets a small slot index,
// once per C++ type (cached in a function-local static), so an emission costs an array access
// instead of a hash of the name.
std::size_t SlotOfName(const std::string& fullName);

template <typename T>
std::size_t SlotOf() {
  static_assert(!std::is_pointer_v<T> && !std::is_reference_v<T>,
                "event types are plain value records");
  static const std::size_t slot = [] {
    const std::string& name = System::TypeOf<T>().FullName();
    if (name.empty()) throw System::InvalidOperationException("Event type must have a full name.");
    return SlotOfName(name);
  }();
  return slot;
}

// One type's registrations, immutable once built; replaced whole on every change.
struct HandlerListBase {
  virtual ~HandlerListBase() = default;
  virtual std::size_t Count() const noexcept = 0;
};

template <typename T>
struct HandlerList final : HandlerListBase {
  std::vector<EventHandler<T>> handlers;
  std::size_t Count() const noexcept override { return handlers.size(); }
};

}  // namespace Detail

// The bus interface. Its generic operations (On, Off, Emit, HasListeners, ListenerCount,
// OffAll) are member templates of EventImpl, since C++ has no virtual templates; Clear is the one
// operation an implementation overrides.
class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual void Clear() = 0;
};

// The table behind EventKit. Main thread only: no locking.
//
// An emission reads the type's list once and walks it; a change builds a new list and installs
// it. Lists replaced while an emission walks them are retired and freed once the outermost
// emission returns, so an emission neither copies the list nor touches a reference count.
class EventImpl : public IEvent {
 public:
  EventImpl() = default;
  EventImpl(const EventImpl&) = delete;
  EventImpl& operator=(const EventImpl&) = delete;

  // Appends the handler to T's list (also when it is already there). A null handler adds nothing.
  template <typename T>
  void On(const EventHandler<T>& handler) {
    const std::size_t slot = Detail::SlotOf<T>();
    if (!handler) return;
    auto next = std::make_unique<Detail::HandlerList<T>>();
    if (const auto* current = ListOf<T>(slot)) {
      next->handlers.reserve(current->handlers.size() + 1);
      next->handlers = current->handlers;
    }
    next->handlers.push_back(handler);
    Install(slot, std::move(next));
  }

  // Removes the most recent registration of the handler; the type's entry goes when its list
  // becomes empty. An unknown type or handler changes nothing.
  template <typename T>
  void Off(const EventHandler<T>& handler) {
    const std::size_t slot = Detail::SlotOf<T>();
    const auto* current = ListOf<T>(slot);
    if (current == nullptr) return;
    const auto& items = current->handlers;
    for (std::size_t i = items.size(); i-- > 0;) {
      if (!(items[i] == handler)) continue;
      if (items.size() == 1) {
        Install(slot, nullptr);
        return;
      }
      auto next = std::make_unique<Detail::HandlerList<T>>();
      next->handlers.reserve(items.size() - 1);
      next->handlers.insert(next->handlers.end(), items.begin(), items.begin() + i);
      next->handlers.insert(next->handlers.end(), items.begin() + i + 1, items.end());
      Install(slot, std::move(next));
      return;
    }
  }

  // Calls T's handlers now, in order, with the value. A throwing handler ends this emission and
  // the error reaches the emitter; the table stays as it was.
  template <typename T>
  void Emit(const std::optional<T>& eventData = std::nullopt) {
    const std::size_t slot = Detail::SlotOf<T>();
    const auto* list = ListOf<T>(slot);
    if (list == nullptr) return;
    EmissionScope scope(*this);
    for (const auto& handler : list->handlers) handler(eventData);
  }

  template <typename T>
  bool HasListeners() {
    return ListenerCount<T>() > 0;
  }

  // Registrations of T, a handler registered twice counting twice.
  template <typename T>
  int ListenerCount() {
    const auto* list = ListOf<T>(Detail::SlotOf<T>());
    return list == nullptr ? 0 : static_cast<int>(list->handlers.size());
  }

  template <typename T>
  void OffAll() {
    const std::size_t slot = Detail::SlotOf<T>();
    if (ListOf<T>(slot) != nullptr) Install(slot, nullptr);
  }

  // Removes every handler of every type.
  void Clear() override;

 private:
  // Keeps lists that were replaced during an emission alive until the outermost one ends.
  class EmissionScope {
   public:
    explicit EmissionScope(EventImpl& owner) noexcept : owner_(owner) { ++owner_.emitting_; }
    ~EmissionScope() {
      if (--owner_.emitting_ == 0 && !owner_.retired_.empty()) owner_.retired_.clear();
    }
    EmissionScope(const EmissionScope&) = delete;
    EmissionScope& operator=(const EmissionScope&) = delete;

   private:
    EventImpl& owner_;
  };

  template <typename T>
  const Detail::HandlerList<T>* ListOf(std::size_t slot) const noexcept {
    if (slot >= table_.size()) return nullptr;
    return static_cast<const Detail::HandlerList<T>*>(table_[slot].get());
  }

  void Install(std::size_t slot, std::unique_ptr<Detail::HandlerListBase> list);

  // Indexed by the type's slot; null means the type has no entry.
  std::vector<std::unique_ptr<Detail::HandlerListBase>> table_;
  std::vector<std::unique_ptr<Detail::HandlerListBase>> retired_;
  int emitting_ = 0;
};

// The process-wide bus: every operation forwards to one EventImpl made at first use.
class EventKit {
 public:
  EventKit() = delete;

  template <typename T>
  static void On(const EventHandler<T>& handler) {
    Instance().On<T>(handler);
  }
  template <typename T>
  static void Off(const EventHandler<T>& handler) {
    Instance().Off<T>(handler);
  }
  template <typename T>
  static void Emit(const std::optional<T>& eventData = std::nullopt) {
    Instance().Emit<T>(eventData);
  }
  template <typename T>
  static bool HasListeners() {
    return Instance().HasListeners<T>();
  }
  template <typename T>
  static int ListenerCount() {
    return Instance().ListenerCount<T>();
  }
  template <typename T>
  static void OffAll() {
    Instance().OffAll<T>();
  }
  static void Clear() { Instance().Clear(); }

  // Member-function handlers, the game's usual form: EventKit::On<E::GameWin>(this,
  // &GameManager::OnEvent_GameWin) and the same arguments to Off.
  template <typename T, typename P, typename M>
  static void On(const P& receiver, M method) {
    On<T>(EventHandler<T>(receiver, method));
  }
  template <typename T, typename P, typename M>
  static void Off(const P& receiver, M method) {
    Off<T>(EventHandler<T>(receiver, method));
  }

  static EventImpl& Instance();
};

}  // namespace Brace::Event
