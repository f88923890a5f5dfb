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
#include "engine/system/HandlerList.h"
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

// One type's registrations: the engine's copy-on-write handler list (an emission walks the
// sequence it started with; changes install a new one).
struct SlotBase {
  virtual ~SlotBase() = default;
  virtual void Clear() noexcept = 0;
};

template <typename T>
struct Slot final : SlotBase {
  System::HandlerList<EventHandler<T>> handlers;
  void Clear() noexcept override { handlers.Clear(); }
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

// The table behind EventKit. Main thread only: no locking. Each type gets its slot once; a
// type "has an entry" while its list holds a registration.
class EventImpl : public IEvent {
 public:
  EventImpl() = default;
  EventImpl(const EventImpl&) = delete;
  EventImpl& operator=(const EventImpl&) = delete;

  // Appends the handler to T's list (also when it is already there). A null handler adds nothing.
  template <typename T>
  void On(const EventHandler<T>& handler) {
    auto& slot = SlotFor<T>();
    if (handler) slot.handlers.Add(handler);
  }

  // Removes the most recent registration of the handler. An unknown type or handler changes
  // nothing.
  template <typename T>
  void Off(const EventHandler<T>& handler) {
    if (auto* slot = Find<T>()) slot->handlers.Remove(handler);
  }

  // Calls T's handlers now, in order, with the value. A throwing handler ends this emission and
  // the error reaches the emitter; the table stays as it was.
  template <typename T>
  void Emit(const std::optional<T>& eventData = std::nullopt) {
    if (auto* slot = Find<T>()) slot->handlers.Invoke(eventData);
  }

  template <typename T>
  bool HasListeners() {
    return ListenerCount<T>() > 0;
  }

  // Registrations of T, a handler registered twice counting twice.
  template <typename T>
  int ListenerCount() {
    const auto* slot = Find<T>();
    return slot == nullptr ? 0 : static_cast<int>(slot->handlers.Count());
  }

  template <typename T>
  void OffAll() {
    if (auto* slot = Find<T>()) slot->handlers.Clear();
  }

  // Removes every handler of every type.
  void Clear() override;

 private:
  template <typename T>
  Detail::Slot<T>* Find() {
    const std::size_t index = Detail::SlotOf<T>();
    if (index >= table_.size()) return nullptr;
    return static_cast<Detail::Slot<T>*>(table_[index].get());
  }

  template <typename T>
  Detail::Slot<T>& SlotFor() {
    const std::size_t index = Detail::SlotOf<T>();
    if (index >= table_.size()) table_.resize(index + 1);
    auto& entry = table_[index];
    if (!entry) entry = std::make_unique<Detail::Slot<T>>();
    return static_cast<Detail::Slot<T>&>(*entry);
  }

  // Indexed by the type's slot; null until the type's first registration.
  std::vector<std::unique_ptr<Detail::SlotBase>> table_;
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
