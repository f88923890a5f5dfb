// FastListSafe<T>: the fast list with its changing and copying operations run under the
// list's re-entrant lock (SyncRoot()), so several threads may add and remove at once.
#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/system/TypeBuilder.h"
#include "framework/collections/FastList.h"

namespace TansyFrameWork {

// Locked: Add(item, index) (and so Add(item)), AddRange, the four-argument BinarySearch, Clear,
// both CopyTo forms with a position, ForEach, GetRange, GetRemoveRange, Insert, InsertRange,
// Remove, RemoveAll, RemoveAt, RemoveRange, Reverse, Sort, ToArray. Reverse(), Sort() and
// Sort(comparer) take the lock BEFORE they read Count, so another thread's removal in between
// cannot make them fail. Nested calls by the same thread re-enter the lock.
// Unlocked (inherited): the indexer, Count, Capacity, Items, TrimExcess, the searches, the
// walks and the bindable members. The add event is sent while the lock is held; a handler may
// use the list again on the same thread. IsSynchronized stays false.
template <typename T>
class FastListSafe : public FastList<T> {
  using Base = FastList<T>;
  using Lock = std::lock_guard<std::recursive_mutex>;

 public:
  using Base::Add;
  using Base::CopyTo;
  using Base::Reverse;
  using Base::Sort;
  using typename Base::Comparison;
  using typename Base::ItemAction;
  using typename Base::Predicate;

  FastListSafe() = default;

  // The inherited add's fast path reads the count, and its first add writes the list's add
  // path, both unlocked: this list's goes straight to the locked indexed add.
  void Add(const T& item) override {
    int32_t index;
    Add(item, index);
  }
  void Add(const T& item, int32_t& index) override {
    Lock lock(this->SyncRoot());
    Base::Add(item, index);
  }
  void AddRange(const CollectionSource<T>& collection) override {
    Lock lock(this->SyncRoot());
    Base::AddRange(collection);
  }
  int32_t BinarySearch(int32_t index, int32_t count, const T& item,
                       const IComparer<T>* comparer) const override {
    Lock lock(this->SyncRoot());
    return Base::BinarySearch(index, count, item, comparer);
  }
  using Base::BinarySearch;
  void Clear() override {
    Lock lock(this->SyncRoot());
    Base::Clear();
  }
  void CopyTo(std::span<T> array) const override { CopyTo(array, 0); }
  void CopyTo(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const override {
    Lock lock(this->SyncRoot());
    Base::CopyTo(index, array, arrayIndex, count);
  }
  void CopyTo(std::span<T> array, int32_t arrayIndex) const override {
    Lock lock(this->SyncRoot());
    Base::CopyTo(array, arrayIndex);
  }
  void ForEach(const ItemAction& action) override {
    Lock lock(this->SyncRoot());
    Base::ForEach(action);
  }
  std::optional<std::vector<T>> GetRange(int32_t index, int32_t count) const override {
    Lock lock(this->SyncRoot());
    return Base::GetRange(index, count);
  }
  std::optional<std::vector<T>> GetRemoveRange(int32_t index, int32_t count) override {
    Lock lock(this->SyncRoot());
    return Base::GetRemoveRange(index, count);
  }
  void Insert(int32_t index, const T& item) override {
    Lock lock(this->SyncRoot());
    Base::Insert(index, item);
  }
  void InsertRange(int32_t index, const CollectionSource<T>& collection) override {
    Lock lock(this->SyncRoot());
    Base::InsertRange(index, collection);
  }
  bool Remove(const T& item) override {
    Lock lock(this->SyncRoot());
    return Base::Remove(item);
  }
  int32_t RemoveAll(const Predicate& match) override {
    Lock lock(this->SyncRoot());
    return Base::RemoveAll(match);
  }
  void RemoveAt(int32_t index) override {
    Lock lock(this->SyncRoot());
    Base::RemoveAt(index);
  }
  void RemoveRange(int32_t index, int32_t count) override {
    Lock lock(this->SyncRoot());
    Base::RemoveRange(index, count);
  }
  void Reverse() override {
    Lock lock(this->SyncRoot());
    Reverse(0, this->Count());
  }
  void Reverse(int32_t index, int32_t count) override {
    Lock lock(this->SyncRoot());
    Base::Reverse(index, count);
  }
  void Sort() override {
    Lock lock(this->SyncRoot());
    Sort(0, this->Count(), nullptr);
  }
  void Sort(const IComparer<T>* comparer) override {
    Lock lock(this->SyncRoot());
    Sort(0, this->Count(), comparer);
  }
  void Sort(int32_t index, int32_t count, const IComparer<T>* comparer) override {
    Lock lock(this->SyncRoot());
    Base::Sort(index, count, comparer);
  }
  void Sort(const Comparison& comparison) override {
    Lock lock(this->SyncRoot());
    Base::Sort(comparison);
  }
  std::vector<T> ToArray() const override {
    Lock lock(this->SyncRoot());
    return Base::ToArray();
  }
};

SYSTEM_GENERIC_TYPE(FastListSafe, "TansyFrameWork.FastListSafe`1")

}  // namespace TansyFrameWork
