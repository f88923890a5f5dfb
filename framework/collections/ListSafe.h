// ListSafe<T>: the framework's order-keeping list with a change counter, whose structural
// edits (append, insert, remove, copy or cut out ranges) run under a per-list re-entrant lock,
// with its SynchronizedList wrapper. The storage, the searches and the copies are
// ListStorage's, shared with FastList.
//
// Sections: construction and properties / locked edits / unlocked edits / queries /
// enumeration / untyped members / synchronized wrapper / internals.
#pragma once

#include <algorithm>
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/system/Exceptions.h"
#include "engine/system/TypeBuilder.h"
#include "framework/collections/ArraySort.h"
#include "framework/collections/CollectionSource.h"
#include "framework/collections/ElementTraits.h"
#include "framework/collections/IComparer.h"
#include "framework/collections/IObjectList.h"
#include "framework/collections/ListAlgorithms.h"
#include "framework/collections/ListStorage.h"
#include "framework/collections/ReadOnlyCollection.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork {

// Removal shifts the later items down (order kept); every change raises the change counter
// and an enumerator (or range-for walk) made before it fails on its next step with
// invalid-operation "InvalidOperation_EnumFailedVersion"; nothing is announced.
// Storage, searches and copies: ListStorage.
//
// Threads: the structural edits (Add, Insert, InsertRange, Remove, RemoveAt, RemoveRange,
// GetRange, GetRemoveRange, AddRange) hold the re-entrant lock SyncRoot() for their whole run
// (AddRange takes it before it reads Count), so they are atomic with respect to one another.
// Everything else (indexer, Clear, RemoveAll, Reverse, Sort, searches, copies, enumeration)
// takes no lock and may see an edit of another thread half done; a caller that needs more locks
// SyncRoot() itself or works through SynchronizedList. Outside code that runs under the lock:
// the source collection's count, copy-out and walk in InsertRange, and the element type's
// equality in Remove.
template <typename T>
class ListSafe : public ListStorage<ListSafe, T> {
  using Storage = ListStorage<ListSafe, T>;

 public:
  using typename Storage::Comparison;
  using typename Storage::ItemAction;
  using typename Storage::Predicate;
  using typename Storage::value_type;
  class SynchronizedList;

  // ----- construction and properties -----

  ListSafe() noexcept = default;

  explicit ListSafe(int32_t capacity) : Storage(capacity) {}

  // No collection: null-argument "collection". A sized collection gives exactly its count of
  // slots, copied; any other sequence is added item by item.
  explicit ListSafe(const CollectionSource<T>& collection) {
    if (!this->TakeSized(collection)) collection.ForEach([this](const T& item) { Add(item); });
  }

  ListSafe(std::initializer_list<T> items) : ListSafe(CollectionSource<T>(items)) {}

  ListSafe(const ListSafe& other) : Storage(other) {}
  ListSafe& operator=(const ListSafe& other) {
    if (this != &other) {
      this->AssignItems(other);
      ++_version;
    }
    return *this;
  }
  ListSafe(ListSafe&& other) noexcept : Storage(std::move(other)) { ++other._version; }
  ListSafe& operator=(ListSafe&& other) noexcept {
    if (this != &other) {
      this->AssignItems(std::move(other));
      ++_version;
      ++other._version;
    }
    return *this;
  }

  // index >= Count: out-of-range "index"; negative: index error.
  const T& operator[](int32_t index) const {
    if (index >= _size) ThrowHelper::ThrowArgumentOutOfRangeException();
    return ListAlgorithms::CheckedSlot(this->Data(), this->Capacity(), index);
  }

  // The indexer write (same test); a change. Not locked.
  void Set(int32_t index, const T& item) {
    if (index >= _size) ThrowHelper::ThrowArgumentOutOfRangeException();
    if (index < 0) ListAlgorithms::ThrowIndex();
    _items[static_cast<size_t>(index)] = item;
    ++_version;
  }

  // The change counter (wraps around on overflow).
  int32_t Version() const noexcept { return static_cast<int32_t>(_version); }

  // ----- locked edits -----

  void Add(const T& item) {
    std::lock_guard lock(this->SyncRoot());
    this->InsertItem(this->Count(), item);
    ++_version;
  }

  // InsertRange(Count, collection); Count is read under the lock.
  void AddRange(const CollectionSource<T>& collection) {
    std::lock_guard lock(this->SyncRoot());
    InsertRange(_size, collection);
  }

  // index > Count: ignored (no change). A negative index fails with an array-range error
  // (the storage may already have grown).
  void Insert(int32_t index, const T& item) {
    std::lock_guard lock(this->SyncRoot());
    if (index > _size) return;
    this->InsertItem(index, item);
    ++_version;
  }

  // A missing collection or index > Count: ignored. The list itself as collection inserts
  // its earlier contents (A, B, C at 1 gives A, A, B, C, B, C). A sequence without a count is
  // inserted item by item through Insert (each a change of its own). The change counter is
  // raised at the end in every case that acts, also for an empty collection.
  void InsertRange(int32_t index, const CollectionSource<T>& collection) {
    std::lock_guard lock(this->SyncRoot());
    if (!collection.IsPresent() || index > _size) return;
    this->InsertItems(index, collection, [this](int32_t at, const T& item) { Insert(at, item); });
    ++_version;
  }

  // Removes the first equal item, shifting the rest down; false when there is none.
  bool Remove(const T& item) {
    std::lock_guard lock(this->SyncRoot());
    int32_t i = this->IndexOf(item);
    if (i < 0) return false;
    RemoveSlot(i);
    return true;
  }

  // index >= Count (or negative): ignored, no change.
  void RemoveAt(int32_t index) {
    std::lock_guard lock(this->SyncRoot());
    if (index >= _size || index < 0) return;
    RemoveSlot(index);
  }

  // Ignored unless index >= 0, count >= 1 and the range lies within the items.
  void RemoveRange(int32_t index, int32_t count) {
    std::lock_guard lock(this->SyncRoot());
    if (index < 0 || count < 1 || _size - index < count) return;
    this->RemoveItems(index, count, true);
    ++_version;
  }

  // None when index or count is negative; otherwise up to count items from index (index >
  // Count is an overflow error: an array of negative length). Not a change.
  std::optional<std::vector<T>> GetRange(int32_t index, int32_t count) const {
    std::lock_guard lock(this->SyncRoot());
    return this->RangeCopy(index, count);
  }

  // Like GetRange, and the copied items are cut out of the list. The slots that fall out at
  // the top keep their old values. A change whenever the arguments are not negative.
  std::optional<std::vector<T>> GetRemoveRange(int32_t index, int32_t count) {
    std::lock_guard lock(this->SyncRoot());
    auto range = this->RangeCopy(index, count);
    if (range) {
      this->RemoveItems(index, static_cast<int32_t>(range->size()), false);
      ++_version;
    }
    return range;
  }

  // ----- unlocked edits -----

  // Resets the items; a change in every case, also on an empty list.
  void Clear() {
    if (_size > 0) {
      std::fill(Slot(0), Slot(_size), T());
      _size = 0;
    }
    ++_version;
  }

  // Removes every matching item keeping the order; a change only when one was removed.
  int32_t RemoveAll(const Predicate& match) {
    int32_t removed = this->RemoveMatching(match);
    if (removed > 0) ++_version;
    return removed;
  }

  void Reverse() { Reverse(0, this->Count()); }
  // Range checks as BinarySearch; a change.
  void Reverse(int32_t index, int32_t count) {
    this->ReverseItems(index, count);
    ++_version;
  }

  void Sort() { Sort(0, this->Count(), nullptr); }
  void Sort(const IComparer<T>* comparer) { Sort(0, this->Count(), comparer); }
  // Range checks as BinarySearch; an in-place introspective sort; a change.
  void Sort(int32_t index, int32_t count, const IComparer<T>* comparer) {
    this->SortItems(index, count, comparer);
    ++_version;
  }
  // No comparison: null-argument "match". Not a change.
  void Sort(const Comparison& comparison) { this->SortBy(comparison); }

  // ----- queries (the searches and copies are ListStorage's) -----

  // Calls action on each item in order (a copy); once the action has changed the list it is
  // not called again, and the walk then fails with "InvalidOperation_EnumFailedVersion".
  void ForEach(const ItemAction& action) {
    ListAlgorithms::CheckMatch(static_cast<bool>(action));
    if (_size < 1) return;
    uint32_t version = _version;
    for (int32_t i = 0; i < _size; ++i) {
      if (version != _version) break;
      T item = _items[static_cast<size_t>(i)];
      action(item);
    }
    if (version != _version)
      ThrowHelper::ThrowInvalidOperationException(
          ExceptionResource::InvalidOperation_EnumFailedVersion);
  }

  // ----- enumeration -----

  struct Enumerator {
    const ListSafe* list = nullptr;
    int32_t index = 0;
    uint32_t version = 0;
    T current{};

    // The typed current item, with no test (T{} before the first step and after the end).
    const T& Current() const { return current; }
    // The untyped current item: "InvalidOperation_EnumOpCantHappen" before the first step
    // and after the end.
    std::any CurrentObject() const {
      if (index == 0 || index == list->_size + 1)
        ThrowHelper::ThrowInvalidOperationException(
            ExceptionResource::InvalidOperation_EnumOpCantHappen);
      return std::any(current);
    }
    void Dispose() {}
    bool MoveNext() {
      if (version == list->_version && index < list->_size) {
        current = list->_items[static_cast<size_t>(index)];
        ++index;
        return true;
      }
      if (version != list->_version)
        ThrowHelper::ThrowInvalidOperationException(
            ExceptionResource::InvalidOperation_EnumFailedVersion);
      index = list->_size + 1;
      current = T();
      return false;
    }
    void Reset() {
      if (version != list->_version)
        ThrowHelper::ThrowInvalidOperationException(
            ExceptionResource::InvalidOperation_EnumFailedVersion);
      index = 0;
      current = T();
    }
  };

  Enumerator GetEnumerator() const { return Enumerator{this, 0, _version, T()}; }

  // Range-for (ListStorage::Iterator) with the enumerator's rules: a change during the walk
  // makes the next step fail with "InvalidOperation_EnumFailedVersion".

  // ----- untyped members: ObjectListMembers -----

  // ----- synchronized wrapper -----

  // Every member takes the wrapped list's lock and forwards (IsReadOnly without it).
  // Enumeration only obtains the enumerator under the lock. Borrows the list.
  class SynchronizedList {
   public:
    explicit SynchronizedList(ListSafe& list) : _list(list), _root(list.SyncRoot()) {}

    int32_t Count() const {
      std::lock_guard lock(_root);
      return _list.Count();
    }
    bool IsReadOnly() const { return _list.IsReadOnly(); }
    T operator[](int32_t index) const {
      std::lock_guard lock(_root);
      return _list[index];
    }
    void Set(int32_t index, const T& item) {
      std::lock_guard lock(_root);
      _list.Set(index, item);
    }
    void Add(const T& item) {
      std::lock_guard lock(_root);
      _list.Add(item);
    }
    void Clear() {
      std::lock_guard lock(_root);
      _list.Clear();
    }
    bool Contains(const T& item) const {
      std::lock_guard lock(_root);
      return _list.Contains(item);
    }
    void CopyTo(std::span<T> array, int32_t arrayIndex) const {
      std::lock_guard lock(_root);
      _list.CopyTo(array, arrayIndex);
    }
    bool Remove(const T& item) {
      std::lock_guard lock(_root);
      return _list.Remove(item);
    }
    int32_t IndexOf(const T& item) const {
      std::lock_guard lock(_root);
      return _list.IndexOf(item);
    }
    void Insert(int32_t index, const T& item) {
      std::lock_guard lock(_root);
      _list.Insert(index, item);
    }
    void RemoveAt(int32_t index) {
      std::lock_guard lock(_root);
      _list.RemoveAt(index);
    }
    Enumerator GetEnumerator() const {
      std::lock_guard lock(_root);
      return _list.GetEnumerator();
    }

   private:
    ListSafe& _list;
    std::recursive_mutex& _root;
  };

  static SynchronizedList Synchronized(ListSafe& list) { return SynchronizedList(list); }

 private:
  template <typename U>
  friend class ListSafe;
  friend Storage;

  using Storage::_items;
  using Storage::_size;
  using Storage::Slot;

  void RemoveSlot(int32_t i) {
    --_size;
    if (i < _size) std::move(Slot(i + 1), Slot(_size + 1), Slot(i));
    _items[static_cast<size_t>(_size)] = T();
    ++_version;
  }

  uint32_t WalkMark() const noexcept { return _version; }
  void CheckWalk(uint32_t version) const {
    if (version != _version)
      ThrowHelper::ThrowInvalidOperationException(
          ExceptionResource::InvalidOperation_EnumFailedVersion);
  }

  uint32_t _version = 0;  // unsigned so that it wraps around without undefined behaviour
};

SYSTEM_GENERIC_TYPE(ListSafe, "TansyFrameWork.ListSafe`1")

}  // namespace TansyFrameWork
