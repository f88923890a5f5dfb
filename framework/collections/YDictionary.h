// YDictionary<TKey, TValue>: the insertion-ordered dictionary that the engine can store: an
// ordered list of `_key`/`_value` pairs (the stored form) plus a key-to-position map rebuilt
// after loading; with YDictionaryExtension (to and from the standard hash map).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "engine/system/TypeBuilder.h"
#include "framework/collections/TextForm.h"
#include "framework/events/EasyEvent.h"
#include "framework/events/IBindableProperty.h"

namespace TansyFrameWork {

template <typename... T>
class YDictionary;

// The common base of every YDictionary<TKey, TValue>.
template <>
class YDictionary<> {
 public:
  virtual ~YDictionary() = default;
};

// Invariant after every operation: position[list[i]._key] == i for every i, and the keys of
// the list are distinct. A stored list loaded with a key twice breaks the second half (the
// later position wins in the map; Count and Keys still show both).
// Lookups, additions and in-place replacements are constant time; Remove is linear (list shift
// and re-index); Keys() and Values() make a new array on every call.
// The change event (Register, RegisterWithInitValue) is never raised by an operation: handlers
// are reached only by the replay of RegisterWithInitValue.
// Stored form (JSON, through to_json/from_json below): {"list": [{"_key": k, "_value": v}, ...]}.
// Threads: main thread only; no lock.
template <typename TKey, typename TValue>
class YDictionary<TKey, TValue> : public YDictionary<>,
                                  public IBindableProperty<std::pair<TKey, TValue>> {
 public:
  using KeyValuePair = std::pair<TKey, TValue>;

  struct Y_KeyValuePair {
    TKey _key{};
    TValue _value{};
    Y_KeyValuePair() = default;
    Y_KeyValuePair(TKey key, TValue value) : _key(std::move(key)), _value(std::move(value)) {}
  };

  YDictionary() = default;
  YDictionary(const YDictionary& other)
      : YDictionary<>(),
        IBindableProperty<KeyValuePair>(),
        list(other.list),
        dictPosition(other.dictPosition) {}
  YDictionary& operator=(const YDictionary& other) {
    if (this != &other) {
      list = other.list;
      dictPosition = other.dictPosition;
    }
    return *this;
  }
  YDictionary(YDictionary&&) noexcept = default;
  YDictionary& operator=(YDictionary&&) noexcept = default;

  // From a standard hash map, in its enumeration order (ToYDictionary).
  YDictionary(const std::unordered_map<TKey, TValue>& map) {  // NOLINT: implicit by design
    for (const auto& [key, value] : map) Set(key, value);
  }
  // To a standard hash map (ToDictionary).
  operator std::unordered_map<TKey, TValue>() const {
    std::unordered_map<TKey, TValue> map;
    for (const TKey& key : Keys()) map[key] = (*this)[key];
    return map;
  }

  // The indexer read: a missing key is a key-not-found error.
  const TValue& operator[](const TKey& key) const {
    auto found = dictPosition.find(key);
    if (found == dictPosition.end())
      throw System::KeyNotFoundException("The given key '" + ToText(key) +
                                         "' was not present in the dictionary.");
    return list[static_cast<size_t>(found->second)]._value;
  }

  // The indexer write: an existing key keeps its position and gets the new pair; a new key is
  // appended.
  void Set(const TKey& key, TValue value) {
    auto found = dictPosition.find(key);
    if (found != dictPosition.end()) {
      list[static_cast<size_t>(found->second)] = Y_KeyValuePair(key, std::move(value));
      return;
    }
    dictPosition.emplace(key, static_cast<int32_t>(list.size()));
    list.emplace_back(key, std::move(value));
  }

  // Snapshots in list order.
  std::vector<TKey> Keys() const {
    std::vector<TKey> keys;
    keys.reserve(list.size());
    for (const auto& pair : list) keys.push_back(pair._key);
    return keys;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> values;
    values.reserve(list.size());
    for (const auto& pair : list) values.push_back(pair._value);
    return values;
  }

  int32_t Count() const noexcept { return static_cast<int32_t>(list.size()); }
  bool IsReadOnly() const noexcept { return false; }

  // A key already present is an argument error "这个字典存在相同的键值无法添加! Key:" followed
  // by the key's text form; nothing changes.
  void Add(const TKey& key, TValue value) {
    if (dictPosition.find(key) != dictPosition.end())
      throw System::ArgumentException("这个字典存在相同的键值无法添加! Key:" + ToText(key));
    dictPosition.emplace(key, static_cast<int32_t>(list.size()));
    list.emplace_back(key, std::move(value));
  }
  void Add(const KeyValuePair& item) { Add(item.first, item.second); }

  void Clear() {
    list.clear();
    dictPosition.clear();
  }

  // Whether the pair's key is present (the value is not compared).
  bool Contains(const KeyValuePair& item) const { return ContainsKey(item.first); }
  bool ContainsKey(const TKey& key) const { return dictPosition.find(key) != dictPosition.end(); }

  // Fewer than Count() slots from arrayIndex on: argument error "数组超出索引范围", nothing
  // written. A negative arrayIndex is an index error, nothing written.
  void CopyTo(std::span<KeyValuePair> array, int32_t arrayIndex) const {
    if (static_cast<int64_t>(array.size()) - arrayIndex < Count())
      throw System::ArgumentException("数组超出索引范围");
    if (arrayIndex < 0 && Count() > 0)
      throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    for (size_t i = 0; i < list.size(); ++i)
      array[static_cast<size_t>(arrayIndex) + i] = KeyValuePair(list[i]._key, list[i]._value);
  }

  // Removes the key's pair; the later pairs move forward and are re-indexed. True (and the
  // value) when the key was present, else false (and TValue{}).
  bool Remove(const TKey& key, TValue& value) {
    auto found = dictPosition.find(key);
    if (found == dictPosition.end()) {
      value = TValue();
      return false;
    }
    auto position = static_cast<size_t>(found->second);
    dictPosition.erase(found);
    value = std::move(list[position]._value);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    for (size_t i = 0; i < list.size(); ++i) dictPosition[list[i]._key] = static_cast<int32_t>(i);
    return true;
  }
  bool Remove(const TKey& key) {
    TValue ignored;
    return Remove(key, ignored);
  }
  // By the pair's key alone (its value is not compared).
  bool Remove(const KeyValuePair& item) { return Remove(item.first); }

  bool TryGetValue(const TKey& key, TValue& value) const {
    auto found = dictPosition.find(key);
    if (found == dictPosition.end()) {
      value = TValue();
      return false;
    }
    value = list[static_cast<size_t>(found->second)]._value;
    return true;
  }

  // The pairs in list order (structured bindings give key and value).
  auto begin() const { return list.begin(); }
  auto end() const { return list.end(); }

  // Registers on the change event; returns the event as the token.
  std::shared_ptr<IUnRegister> Register(System::Action<KeyValuePair> action) final {
    return ChangeEvent().RegisterEvent(std::move(action));
  }

  // Calls action once per pair in list order (when given), then registers it.
  std::shared_ptr<IUnRegister> RegisterWithInitValue(System::Action<KeyValuePair> action) final {
    if (action) {
      for (size_t i = 0; i < list.size(); ++i) action(KeyValuePair(list[i]._key, list[i]._value));
    }
    return Register(std::move(action));
  }

  void UnRegisterAllEvent() final {
    if (onDictValueChanged) onDictValueChanged->UnRegisterAllEvent();
  }

  // Does nothing.
  void SetValue(const std::vector<std::any>&) final {}

  // Before-store notification: nothing to do, the list is always current.
  void OnBeforeSerialize() {}

  // After-load notification: rebuilds the position map from the loaded list; for a key
  // stored twice the later position wins.
  void OnAfterDeserialize() {
    dictPosition = std::unordered_map<TKey, int32_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) dictPosition[list[i]._key] = static_cast<int32_t>(i);
  }

  // The stored field, in insertion order (the engine writes it; code fills it only before
  // calling OnAfterDeserialize).
  std::vector<Y_KeyValuePair> list;

 private:
  EasyEvent<KeyValuePair>& ChangeEvent() {
    if (!onDictValueChanged) onDictValueChanged = std::make_shared<EasyEvent<KeyValuePair>>();
    return *onDictValueChanged;
  }

  std::unordered_map<TKey, int32_t> dictPosition;
  std::shared_ptr<EasyEvent<KeyValuePair>> onDictValueChanged;
};

// Conversions between YDictionary and the standard hash map.
struct YDictionaryExtension {
  // Every key of y.Keys() in insertion order with y[key].
  template <typename TKey, typename TValue>
  static std::unordered_map<TKey, TValue> ToDictionary(const YDictionary<TKey, TValue>& y) {
    return static_cast<std::unordered_map<TKey, TValue>>(y);
  }
  // Filled through the indexer write in the map's enumeration order.
  template <typename TKey, typename TValue>
  static YDictionary<TKey, TValue> ToYDictionary(const std::unordered_map<TKey, TValue>& d) {
    return YDictionary<TKey, TValue>(d);
  }
};

// JSON of the stored form (found by nlohmann-json through argument-dependent lookup; the JSON
// library is only needed where these are used).
template <typename BasicJsonType, typename TKey, typename TValue>
void to_json(BasicJsonType& j, const YDictionary<TKey, TValue>& dictionary) {
  BasicJsonType pairs = BasicJsonType::array();
  for (const auto& pair : dictionary.list) {
    BasicJsonType entry = BasicJsonType::object();
    entry["_key"] = pair._key;
    entry["_value"] = pair._value;
    pairs.push_back(std::move(entry));
  }
  j = BasicJsonType::object();
  j["list"] = std::move(pairs);
}

// Reads the stored form and runs the after-load notification.
template <typename BasicJsonType, typename TKey, typename TValue>
void from_json(const BasicJsonType& j, YDictionary<TKey, TValue>& dictionary) {
  dictionary.list.clear();
  for (const auto& entry : j.at("list")) {
    dictionary.list.emplace_back(entry.at("_key").template get<TKey>(),
                                 entry.at("_value").template get<TValue>());
  }
  dictionary.OnAfterDeserialize();
}

SYSTEM_GENERIC_TYPE(YDictionary, "TansyFrameWork.YDictionary`2")

}  // namespace TansyFrameWork
