// EventInfo: the event manager's registry of easy events in four pools (by argument event class,
// by name, by enumeration value, awaitable by class), each kept in insertion order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"
#include "framework/events/IUnRegister.h"

namespace TansyFrameWork::Events {

// Key of the enumeration pool: the enumeration's type and the value. Equal numbers of different
// enumeration types are different keys.
struct EnumKey {
  const System::Type* enumType = nullptr;
  int64_t value = 0;
  friend bool operator==(const EnumKey&, const EnumKey&) = default;
};

struct EnumKeyHash {
  size_t operator()(const EnumKey& key) const noexcept {
    return std::hash<const void*>()(key.enumType) * 31u ^ std::hash<int64_t>()(key.value);
  }
};

namespace Detail {

// A map that remembers insertion order (the order RemoveEvent walks, as the runtime's
// dictionary does when nothing was ever removed; nothing is ever removed from these pools).
template <typename Key, typename Hash = std::hash<Key>>
class OrderedPool {
 public:
  using Entry = std::pair<Key, std::shared_ptr<IEasyEvent>>;

  const std::shared_ptr<IEasyEvent>* Find(const Key& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  void Add(Key key, std::shared_ptr<IEasyEvent> value) {
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
  }
  const std::vector<Entry>& Entries() const noexcept { return entries_; }
  size_t Count() const noexcept { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<Key, size_t, Hash> index_;
};

template <typename E>
std::shared_ptr<E> ConvertEvent(const std::shared_ptr<IEasyEvent>& stored) {
  auto converted = std::dynamic_pointer_cast<E>(stored);
  if (!converted) {
    throw System::InvalidCastException("Unable to cast object of type '" +
                                       std::string(typeid(*stored).name()) + "' to type '" +
                                       System::TypeOf<E>().FullName() + "'.");
  }
  return converted;
}

template <typename TEnum>
EnumKey MakeEnumKey(TEnum e) {
  static_assert(std::is_enum_v<TEnum>, "enumeration pool keys are enumeration values");
  return EnumKey{&System::TypeOf<TEnum>(), static_cast<int64_t>(e)};
}

}  // namespace Detail

// The registry owns its events (shared ownership with the tokens handed out); an event, once
// created, stays in its pool for the life of the registry (the process; the event manager
// starts a fresh registry when the engine is reset, as tests do). E is an event class: an
// IEasyEvent with a parameterless constructor (EasyEvent<T>, AsyncEasyEvent<T>, ...). A stored
// event that is not an E (one name or enumeration value used with two argument types) makes Get and
// GetOrAdd throw System::InvalidCastException. Threads: main thread only; nothing is locked.
class EventInfo {
 public:
  EventInfo() = default;
  EventInfo(const EventInfo&) = delete;
  EventInfo& operator=(const EventInfo&) = delete;

  template <typename E>
  std::shared_ptr<E> Get() const {
    return Lookup<E>(eventPools, &System::TypeOf<E>());
  }
  template <typename E>
  std::shared_ptr<E> Get(std::string_view name) const {
    return Lookup<E>(stringEventPools, std::string(name));
  }
  template <typename E, typename TEnum>
  requires std::is_enum_v<TEnum> std::shared_ptr<E> Get(TEnum e)
  const { return Lookup<E>(enumEventPools, Detail::MakeEnumKey(e)); }
  template <typename E>
  std::shared_ptr<E> Get_Async() const {
    return Lookup<E>(asyncEventPools, &System::TypeOf<E>());
  }

  template <typename E>
  std::shared_ptr<E> GetOrAdd() {
    return LookupOrAdd<E>(eventPools, &System::TypeOf<E>(), EventRegisterType::Type);
  }
  template <typename E>
  std::shared_ptr<E> GetOrAdd(std::string_view name) {
    return LookupOrAdd<E>(stringEventPools, std::string(name), EventRegisterType::String);
  }
  template <typename E, typename TEnum>
  requires std::is_enum_v<TEnum> std::shared_ptr<E> GetOrAdd(TEnum e) {
    return LookupOrAdd<E>(enumEventPools, Detail::MakeEnumKey(e), EventRegisterType::Enum);
  }
  template <typename E>
  std::shared_ptr<E> GetOrAdd_Async() {
    return LookupOrAdd<E>(asyncEventPools, &System::TypeOf<E>(), EventRegisterType::AsyncType);
  }

  // Releases a token: the pool of its RegisterType is searched (in insertion order) for the
  // entry whose event is this very object; that event is emptied, and in every case the token
  // itself is emptied (UnRegisterAllEvent). Pool entries stay. A null token does nothing.
  void RemoveEvent(const std::shared_ptr<IUnRegister>& unRegister);
  void RemoveEvent(IUnRegister* unRegister);

  // Empties every event of every pool (the entries stay). Used when the engine starts over.
  void Clear();

  // Pool sizes (inspection).
  size_t TypeEventCount() const noexcept { return eventPools.Count(); }
  size_t StringEventCount() const noexcept { return stringEventPools.Count(); }
  size_t EnumEventCount() const noexcept { return enumEventPools.Count(); }
  size_t AsyncEventCount() const noexcept { return asyncEventPools.Count(); }

 private:
  template <typename E, typename Pool, typename Key>
  static std::shared_ptr<E> Lookup(const Pool& pool, const Key& key) {
    const auto* found = pool.Find(key);
    if (found == nullptr || !*found) return nullptr;
    return Detail::ConvertEvent<E>(*found);
  }
  template <typename E, typename Pool, typename Key>
  static std::shared_ptr<E> LookupOrAdd(Pool& pool, Key key, EventRegisterType registerType) {
    static_assert(std::is_base_of_v<IEasyEvent, E>, "pool entries are easy events");
    if (const auto* found = pool.Find(key); found != nullptr && *found)
      return Detail::ConvertEvent<E>(*found);
    auto created = std::make_shared<E>();
    created->SetRegisterType(registerType);
    pool.Add(std::move(key), created);
    return created;
  }

  Detail::OrderedPool<const System::Type*> eventPools;
  Detail::OrderedPool<std::string> stringEventPools;
  Detail::OrderedPool<EnumKey, EnumKeyHash> enumEventPools;
  Detail::OrderedPool<const System::Type*> asyncEventPools;
};

}  // namespace TansyFrameWork::Events
