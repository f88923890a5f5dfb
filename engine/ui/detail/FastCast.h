// FastCast: dynamic casts of components to the UI's interfaces and classes, cached per dynamic
// type, for the per-frame walks over many components (internal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace QuarnEngine::UIDetail {

// Open-addressing table from a dynamic type to the offset of the cast's target subobject.
class CastCache {
 public:
  static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;

  // Returns true and the offset when the type is known.
  bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
    size_t i = Slot(type);
    while (true) {
      const Entry& e = entries_[i];
      if (e.type == type) {
        offset = e.offset;
        return true;
      }
      if (!e.type) return false;
      i = (i + 1) & (entries_.size() - 1);
    }
  }
  void Insert(const std::type_info* type, std::ptrdiff_t offset) {
    if ((count_ + 1) * 2 > entries_.size()) Grow();
    Place(type, offset);
    ++count_;
  }

 private:
  struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
  };
  size_t Slot(const std::type_info* type) const {
    const auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 40) & (entries_.size() - 1);
  }
  void Place(const std::type_info* type, std::ptrdiff_t offset) {
    size_t i = Slot(type);
    while (entries_[i].type) i = (i + 1) & (entries_.size() - 1);
    entries_[i] = Entry{type, offset};
  }
  void Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    entries_.assign(old.size() * 2, Entry());
    for (const Entry& e : old) {
      if (e.type) Place(e.type, e.offset);
    }
  }

  std::vector<Entry> entries_ = std::vector<Entry>(64);
  size_t count_ = 0;
};

// The cast of `object` to T, as dynamic_cast gives it. The offset between the static type's
// subobject and T's subobject is fixed for each most-derived type, so it is worked out once per
// type and reused. Main thread (the caches are not locked).
template <class T, class From>
T* FastCast(From* object) {
  if (!object) return nullptr;
  static auto* cache = new CastCache;
  // Walks over many components mostly meet one type after another: the last one is kept aside.
  static const std::type_info* lastType = nullptr;
  static std::ptrdiff_t lastOffset = 0;
  const std::type_info* type = &typeid(*object);
  std::ptrdiff_t offset;
  if (type == lastType) {
    offset = lastOffset;
  } else {
    if (!cache->Find(type, offset)) {
      T* cast = dynamic_cast<T*>(object);
      offset = cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object)
                    : CastCache::kNone;
      cache->Insert(type, offset);
    }
    lastType = type;
    lastOffset = offset;
  }
  if (offset == CastCache::kNone) return nullptr;
  return reinterpret_cast<T*>(
      reinterpret_cast<char*>(const_cast<std::remove_const_t<From>*>(object)) + offset);
}

}  // namespace QuarnEngine::UIDetail
