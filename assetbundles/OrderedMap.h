// OrderedMap: a small map that keeps its keys in insertion order (the manager's tables are
// walked "in table order").
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace KilnABManager {

template <class K, class V>
class OrderedMap {
 public:
  using Item = std::pair<K, V>;

  V* Find(const K& key) {
    for (Item& i : items_)
      if (i.first == key) return &i.second;
    return nullptr;
  }
  const V* Find(const K& key) const {
    for (const Item& i : items_)
      if (i.first == key) return &i.second;
    return nullptr;
  }
  bool Contains(const K& key) const { return Find(key) != nullptr; }
  // The value under the key, added (default) at the end when missing.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    items_.emplace_back(key, V{});
    return items_.back().second;
  }
  bool Erase(const K& key) {
    auto it =
        std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.first == key; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  void Clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Item> items_;
};

}  // namespace KilnABManager
