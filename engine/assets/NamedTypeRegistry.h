// NamedTypeRegistry<Entry>: a thread-safe table of entries by registered name and by C++ type,
// shared by the component and data-asset registries.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>

namespace QuarnEngine::Detail {

// Entry needs `std::string name` and `std::type_index type`. Entries live in node-based maps, so
// the pointers Find hands out stay valid until that name is registered again.
template <class Entry>
class NamedTypeRegistry {
 public:
  // Adds or replaces the entry for entry.name (and entry.type).
  void Add(Entry entry) {
    std::lock_guard lock(mutex_);
    nameOfType_[entry.type] = entry.name;
    std::string name = entry.name;
    byName_.insert_or_assign(std::move(name), std::move(entry));
  }

  const Entry* Find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
  }

  // The entry registered for exactly this type; null when its name now belongs to another type.
  const Entry* Find(std::type_index type) const {
    std::lock_guard lock(mutex_);
    auto name = nameOfType_.find(type);
    if (name == nameOfType_.end()) return nullptr;
    auto it = byName_.find(name->second);
    return it == byName_.end() || it->second.type != type ? nullptr : &it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> byName_;
  std::map<std::type_index, std::string> nameOfType_;
};

}  // namespace QuarnEngine::Detail
