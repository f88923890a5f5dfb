// PoolIdleQueue<T>: the idle objects of an instance pool, oldest first, in a ring that only
// grows (no allocation once it has held its most objects) with a membership index for
// pointer-like objects (O(1) duplicate checks).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/collections/ElementTraits.h"

namespace TansyFrameWork::Pools {

namespace Detail {

// The address an object is known by when T is a pointer or a handle with get() (identity is
// what the pools' default equality compares for those); other T are compared by value.
template <typename T>
concept IdentityElement = std::is_pointer_v<T> || requires(const T& t) {
  { t.get() } -> std::convertible_to<const volatile void*>;
};

template <typename T>
const volatile void* IdentityOf(const T& t) noexcept {
  if constexpr (std::is_pointer_v<T>)
    return t;
  else
    return t.get();
}

// Open addressing with linear probing and backward-shift removal (no tombstones), at most half
// full. Keys are non-null addresses.
class AddressSet {
 public:
  bool Contains(const volatile void* key) const noexcept {
    if (slots_.empty()) return false;
    for (size_t i = Home(key);; i = Next(i)) {
      if (slots_[i] == nullptr) return false;
      if (slots_[i] == key) return true;
    }
  }
  void Insert(const volatile void* key) {
    if ((count_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    size_t i = Home(key);
    while (slots_[i] != nullptr) i = Next(i);
    slots_[i] = key;
    ++count_;
  }
  void Erase(const volatile void* key) noexcept {
    if (slots_.empty()) return;
    size_t i = Home(key);
    while (slots_[i] != key) {
      if (slots_[i] == nullptr) return;
      i = Next(i);
    }
    // Shift later members of the run back so that every key stays reachable from its home.
    for (size_t j = Next(i);; j = Next(j)) {
      if (slots_[j] == nullptr) break;
      const size_t home = Home(slots_[j]);
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!between) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = nullptr;
    --count_;
  }
  void Clear() noexcept {
    std::fill(slots_.begin(), slots_.end(), nullptr);
    count_ = 0;
  }

 private:
  size_t Home(const volatile void* key) const noexcept {
    auto bits = reinterpret_cast<std::uintptr_t>(key);
    bits ^= bits >> 17;
    bits *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(bits >> 20) & (slots_.size() - 1);
  }
  size_t Next(size_t i) const noexcept { return (i + 1) & (slots_.size() - 1); }
  void Rehash(size_t size) {
    std::vector<const volatile void*> old = std::move(slots_);
    slots_.assign(size, nullptr);
    count_ = 0;
    for (const volatile void* key : old)
      if (key != nullptr) Insert(key);
  }

  std::vector<const volatile void*> slots_;
  size_t count_ = 0;
};

}  // namespace Detail

// First in, first out. Main thread (no lock), as the pools are.
template <typename T>
class PoolIdleQueue {
 public:
  bool empty() const noexcept { return count_ == 0; }
  size_t size() const noexcept { return count_; }

  const T& front() const { return ring_[head_]; }
  // Takes the oldest object out.
  T TakeFront() {
    T obj = std::move(ring_[head_]);
    ring_[head_] = T{};
    if constexpr (kIndexed) index_.Erase(Detail::IdentityOf(obj));
    head_ = Wrap(head_ + 1);
    --count_;
    return obj;
  }
  void push_back(T obj) {
    if (count_ == ring_.size()) Grow();
    if constexpr (kIndexed) index_.Insert(Detail::IdentityOf(obj));
    ring_[Wrap(head_ + count_)] = std::move(obj);
    ++count_;
  }
  // Whether an object equal to t (the element type's default equality) is idle.
  bool Contains(const T& t) const {
    if constexpr (kIndexed) {
      return !IsEmptyValue(t) && index_.Contains(Detail::IdentityOf(t));
    } else {
      for (size_t i = 0; i < count_; ++i)
        if (DefaultEquals(ring_[Wrap(head_ + i)], t)) return true;
      return false;
    }
  }
  // Oldest first.
  void ForEach(const std::function<void(const T&)>& f) const {
    for (size_t i = 0; i < count_; ++i) f(ring_[Wrap(head_ + i)]);
  }
  // Drops every idle object; the room stays.
  void clear() {
    for (size_t i = 0; i < count_; ++i) ring_[Wrap(head_ + i)] = T{};
    if constexpr (kIndexed) index_.Clear();
    head_ = 0;
    count_ = 0;
  }

 private:
  static constexpr bool kIndexed = Detail::IdentityElement<T>;

  size_t Wrap(size_t i) const noexcept { return i >= ring_.size() ? i - ring_.size() : i; }
  void Grow() {
    std::vector<T> next(ring_.empty() ? 16 : ring_.size() * 2);
    for (size_t i = 0; i < count_; ++i) next[i] = std::move(ring_[Wrap(head_ + i)]);
    ring_ = std::move(next);
    head_ = 0;
  }

  std::vector<T> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
  Detail::AddressSet index_;
};

}  // namespace TansyFrameWork::Pools
