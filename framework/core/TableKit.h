// TableKit<TItemKey, TItem>: an abstract observable multimap: each key holds a list of items,
// and adding or removing an item of a key announces the key with its list.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "framework/collections/ElementTraits.h"
#include "framework/collections/TextForm.h"
#include "framework/core/ListPools.h"
#include "framework/events/EasyEvent.h"
#include "framework/events/IBindableProperty.h"

namespace TansyFrameWork {

// A derived class supplies the map (Table(), read on every operation) and the disposal step.
// Lists of new keys come from the framework's list pool (ListPools<TItem>); nothing hands a
// list back to it (removing a key or clearing keeps the lists out of the pool), and a key whose
// list becomes empty stays in the map.
// The token of every registration is the change event itself (releasing it clears every
// handler). Threads: main thread only; nothing is locked.
template <typename TItemKey, typename TItem>
class TableKit
    : public IBindableProperty<std::pair<TItemKey, std::shared_ptr<std::vector<TItem>>>> {
 public:
  using List = std::shared_ptr<std::vector<TItem>>;
  using KeyValuePair = std::pair<TItemKey, List>;
  using Map = std::unordered_map<TItemKey, List>;

  TableKit() : onTableValueChanged(std::make_shared<EasyEvent<KeyValuePair>>()) {}
  TableKit(const TableKit&) = delete;
  TableKit& operator=(const TableKit&) = delete;
  ~TableKit() override = default;

  // The derived class's map.
  virtual Map& Table() = 0;
  // The derived class's disposal step.
  virtual void OnDispose() = 0;
  // Calls OnDispose() and nothing else.
  void Dispose() { OnDispose(); }

  std::vector<TItemKey> Keys() {
    std::vector<TItemKey> keys;
    for (const auto& entry : Table()) keys.push_back(entry.first);
    return keys;
  }
  std::vector<List> Values() {
    std::vector<List> values;
    for (const auto& entry : Table()) values.push_back(entry.second);
    return values;
  }
  int32_t Count() { return static_cast<int32_t>(Table().size()); }
  bool IsReadOnly() const noexcept { return false; }

  // The key's list; a missing key is a key-not-found error.
  const List& operator[](const TItemKey& key) {
    auto found = Table().find(key);
    if (found == Table().end())
      throw System::KeyNotFoundException("The given key '" + ToText(key) +
                                         "' was not present in the dictionary.");
    return found->second;
  }

  // Stores value as the key's list (replacing any list); no announcement.
  void Set(const TItemKey& key, List value) { Table()[key] = std::move(value); }

  // Appends item to the key's list (a pooled list for a new key), then announces the key with
  // its list. A key whose stored list is absent is a null-reference error; nothing announced.
  void Add(const TItemKey& key, const TItem& item) {
    List list;
    if (TryGetValue(key, list)) {
      if (!list)
        throw System::NullReferenceException(
            "TableKit.Add: the list stored under this key is null");
      list->push_back(item);
    } else {
      list = Pools::ListPools<TItem>::Get();
      list->push_back(item);
      Table().emplace(key, list);
    }
    onTableValueChanged->SendEvent(KeyValuePair(key, list));
  }

  // Announces the key with its list first (handlers still see the item, and are told also
  // when it is not there), then removes the first equal item; whether one was removed. An
  // absent key gives false and announces nothing. A handler that fails stops the removal.
  bool Remove(const TItemKey& key, const TItem& item) {
    List list;
    if (!TryGetValue(key, list)) return false;
    onTableValueChanged->SendEvent(KeyValuePair(key, list));
    if (!list)
      throw System::NullReferenceException(
          "TableKit.Remove: the list stored under this key is null");
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (DefaultEquals(*it, item)) {
        list->erase(it);
        return true;
      }
    }
    return false;
  }

  // Removes the key with its list; no announcement.
  bool Remove(const TItemKey& key) { return Table().erase(key) > 0; }
  // Empties the map; no announcement.
  void Clear() { Table().clear(); }

  bool TryGetValue(const TItemKey& key, List& items) {
    auto found = Table().find(key);
    if (found == Table().end()) {
      items = nullptr;
      return false;
    }
    items = found->second;
    return true;
  }
  bool ContainsKey(const TItemKey& key) { return Table().find(key) != Table().end(); }

  // False when the key is absent; true when it is present with an absent or empty list.
  bool IsNullOrEmpty(const TItemKey& key) {
    List list;
    if (!TryGetValue(key, list)) return false;
    return !list || list->empty();
  }

  // The map's (key, list) pairs in the map's order.
  auto begin() { return Table().begin(); }
  auto end() { return Table().end(); }

  std::shared_ptr<IUnRegister> Register(System::Action<KeyValuePair> action) override {
    return onTableValueChanged->RegisterEvent(std::move(action));
  }

  // Calls action once per (key, list) pair in the map's order (when given), then registers it.
  std::shared_ptr<IUnRegister> RegisterWithInitValue(System::Action<KeyValuePair> action) override {
    if (action) {
      for (const auto& entry : Table()) action(KeyValuePair(entry.first, entry.second));
    }
    return Register(std::move(action));
  }

  void UnRegisterAllEvent() override { onTableValueChanged->UnRegisterAllEvent(); }

  // Does nothing.
  void SetValue(const std::vector<std::any>&) override {}

 protected:
  std::shared_ptr<EasyEvent<KeyValuePair>> onTableValueChanged;
};

}  // namespace TansyFrameWork
