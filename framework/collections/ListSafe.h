// ListSafe<T>: the framework's order-keeping list with a change counter, whose structural
// edits (append, insert, remove, copy or cut out ranges) run under a per-list re-entrant lock,
// with its SynchronizedList wrapper.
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
#include "framework/collections/ObjectListMembers.h"
#include "framework/collections/ReadOnlyCollection.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork {

// Removal shifts the later items down (order kept); every change raises the change counter
// and an enumerator (or range-for walk) made before it fails on its next step with
// invalid-operation "InvalidOperation_EnumFailedVersion"; nothing is announced.
// Storage: a std::vector<T> whose size() is the capacity (empty: no allocation).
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
class ListSafe : public ObjectListMembers<ListSafe<T>, T> {
  static_assert(!std::is_same_v<T, bool>,
                "ListSafe<bool> is not supported (std::vector<bool> has no element references)");

 public:
  using value_type = T;
  using Predicate = std::function<bool(const T&)>;
  using ItemAction = std::function<void(const T&)>;
  using Comparison = TansyFrameWork::Comparison<T>;
  template <typename T1>
  using FunctorComparer = TansyFrameWork::FunctorComparer<T1>;
  class SynchronizedList;

  // ----- construction and properties -----

  ListSafe() noexcept = default;

  explicit ListSafe(int32_t capacity) {
    if (capacity < 0)
      ThrowHelper::ThrowArgumentOutOfRangeException(
          ExceptionArgument::capacity, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
    if (capacity > 0) _items.resize(static_cast<size_t>(capacity));
  }

  // No collection: null-argument "collection". A sized collection gives exactly its count of
  // slots, copied; any other sequence is added item by item.
  explicit ListSafe(const CollectionSource<T>& collection) {
    if (!collection.IsPresent())
      ThrowHelper::ThrowArgumentNullException(ExceptionArgument::collection);
    if (collection.HasCount()) {
      int32_t n = collection.Count();
      if (n > 0) {
        _items.resize(static_cast<size_t>(n));
        collection.CopyTo(_items.data());
        _size = n;
      }
    } else {
      collection.ForEach([this](const T& item) { Add(item); });
    }
  }

  ListSafe(std::initializer_list<T> items) : ListSafe(CollectionSource<T>(items)) {}

  ListSafe(const ListSafe& other)
      : ObjectListMembers<ListSafe<T>, T>(),
        _items(other._items.begin(), other._items.begin() + other._size),
        _size(other._size) {}
  ListSafe& operator=(const ListSafe& other) {
    if (this != &other) {
      std::vector<T> copy(other._items.begin(), other._items.begin() + other._size);
      _items = std::move(copy);
      _size = other._size;
      ++_version;
    }
    return *this;
  }
  ListSafe(ListSafe&& other) noexcept
      : _items(std::move(other._items)), _size(std::exchange(other._size, 0)) {
    other._items.clear();
    ++other._version;
  }
  ListSafe& operator=(ListSafe&& other) noexcept {
    if (this != &other) {
      _items = std::move(other._items);
      other._items.clear();
      _size = std::exchange(other._size, 0);
      ++_version;
      ++other._version;
    }
    return *this;
  }
  ~ListSafe() override { delete _syncRoot.load(std::memory_order_acquire); }

  int32_t Count() const noexcept { return _size; }
  int32_t Capacity() const noexcept { return static_cast<int32_t>(_items.size()); }

  // value < Count: out-of-range "value"; equal: nothing; above 0: new storage with the
  // items; 0: no storage. Not a change.
  void SetCapacity(int32_t value) {
    if (value < _size)
      ThrowHelper::ThrowArgumentOutOfRangeException(
          ExceptionArgument::value, ExceptionResource::ArgumentOutOfRange_SmallCapacity);
    if (value == Capacity()) return;
    if (value > 0) {
      std::vector<T> next(static_cast<size_t>(value));
      std::move(_items.begin(), _items.begin() + _size, next.begin());
      _items = std::move(next);
    } else {
      _items = std::vector<T>();
    }
  }

  // The storage itself (its size() is the capacity): writes through it change the slots.
  std::span<T> Items() noexcept { return std::span<T>(_items); }
  std::span<const T> Items() const noexcept { return std::span<const T>(_items); }
  // Replaces the storage; Count and the change counter stay.
  void SetItems(std::vector<T> items) noexcept { _items = std::move(items); }

  // The re-entrant lock, made on first request; racing first requests get the same one.
  std::recursive_mutex& SyncRoot() const {
    auto* root = _syncRoot.load(std::memory_order_acquire);
    if (root == nullptr) {
      auto* fresh = new std::recursive_mutex();
      if (_syncRoot.compare_exchange_strong(root, fresh, std::memory_order_acq_rel)) {
        root = fresh;
      } else {
        delete fresh;
      }
    }
    return *root;
  }

  bool IsSynchronized() const noexcept { return false; }
  bool IsReadOnly() const noexcept { return false; }
  bool IsFixedSize() const noexcept { return false; }

  // index >= Count: out-of-range "index"; negative: index error.
  const T& operator[](int32_t index) const {
    if (index >= _size) ThrowHelper::ThrowArgumentOutOfRangeException();
    return ListAlgorithms::CheckedSlot(Data(), Capacity(), index);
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
    std::lock_guard lock(SyncRoot());
    if (_size == Capacity()) {
      T copy = item;  // item may live in this list's storage
      EnsureCapacity(_size + 1);
      _items[static_cast<size_t>(_size)] = std::move(copy);
    } else {
      _items[static_cast<size_t>(_size)] = item;
    }
    ++_size;
    ++_version;
  }

  // InsertRange(Count, collection); Count is read under the lock.
  void AddRange(const CollectionSource<T>& collection) {
    std::lock_guard lock(SyncRoot());
    InsertRange(_size, collection);
  }

  // index > Count: ignored (no change). A negative index fails with an array-range error
  // (the storage may already have grown).
  void Insert(int32_t index, const T& item) {
    std::lock_guard lock(SyncRoot());
    if (index > _size) return;
    T copy = item;
    if (_size == Capacity()) EnsureCapacity(_size + 1);
    if (index < 0) ListAlgorithms::ThrowArrayRange("index");
    if (index < _size) std::move_backward(Slot(index), Slot(_size), Slot(_size + 1));
    _items[static_cast<size_t>(index)] = std::move(copy);
    ++_size;
    ++_version;
  }

  // A missing collection or index > Count: ignored. The list itself as collection inserts
  // its earlier contents (A, B, C at 1 gives A, A, B, C, B, C). A sequence without a count is
  // inserted item by item through Insert (each a change of its own). The change counter is
  // raised at the end in every case that acts, also for an empty collection.
  void InsertRange(int32_t index, const CollectionSource<T>& collection) {
    std::lock_guard lock(SyncRoot());
    if (!collection.IsPresent() || index > _size) return;
    if (collection.HasCount()) {
      int32_t n = collection.Count();
      if (n >= 1) {
        bool self = collection.Identity() == static_cast<const void*>(this);
        std::vector<T> temp;
        if (!self) {
          temp.resize(static_cast<size_t>(n));
          collection.CopyTo(temp.data());
        }
        EnsureCapacity(_size + n);
        if (index < 0) ListAlgorithms::ThrowArrayRange("index");
        if (index < _size) std::move_backward(Slot(index), Slot(_size), Slot(_size + n));
        if (self) {
          std::copy(Slot(0), Slot(index), Slot(index));
          std::copy(Slot(index + n), Slot(index + n) + (_size - index), Slot(2 * index));
        } else {
          std::move(temp.begin(), temp.end(), Slot(index));
        }
        _size += n;
      }
    } else {
      collection.ForEach([this, &index](const T& item) { Insert(index++, item); });
    }
    ++_version;
  }

  // Removes the first equal item, shifting the rest down; false when there is none.
  bool Remove(const T& item) {
    std::lock_guard lock(SyncRoot());
    int32_t i = IndexOf(item);
    if (i < 0) return false;
    RemoveSlot(i);
    return true;
  }

  // index >= Count (or negative): ignored, no change.
  void RemoveAt(int32_t index) {
    std::lock_guard lock(SyncRoot());
    if (index >= _size || index < 0) return;
    RemoveSlot(index);
  }

  // Ignored unless index >= 0, count >= 1 and the range lies within the items.
  void RemoveRange(int32_t index, int32_t count) {
    std::lock_guard lock(SyncRoot());
    if (index < 0 || count < 1 || _size - index < count) return;
    std::move(Slot(index + count), Slot(_size), Slot(index));
    std::fill(Slot(_size - count), Slot(_size), T());
    _size -= count;
    ++_version;
  }

  // None when index or count is negative; otherwise up to count items from index (index >
  // Count is an overflow error: an array of negative length). Not a change.
  std::optional<std::vector<T>> GetRange(int32_t index, int32_t count) const {
    std::lock_guard lock(SyncRoot());
    if (index < 0 || count < 0) return std::nullopt;
    int32_t n = std::min(count, _size - index);
    if (n < 0) throw System::OverflowException("Arithmetic operation resulted in an overflow.");
    return std::vector<T>(Slot(index), Slot(index) + n);
  }

  // Like GetRange, and the copied items are cut out of the list. The slots that fall out at
  // the top keep their old values. A change whenever the arguments are not negative.
  std::optional<std::vector<T>> GetRemoveRange(int32_t index, int32_t count) {
    std::lock_guard lock(SyncRoot());
    if (index < 0 || count < 0) return std::nullopt;
    int32_t n = std::min(count, _size - index);
    if (n < 0) throw System::OverflowException("Arithmetic operation resulted in an overflow.");
    std::vector<T> result(Slot(index), Slot(index) + n);
    std::copy(Slot(index + n), Slot(_size), Slot(index));
    _size -= n;
    ++_version;
    return result;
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
    ListAlgorithms::CheckMatch(static_cast<bool>(match));
    int32_t freeIndex = 0;
    while (freeIndex < _size && !match(_items[static_cast<size_t>(freeIndex)])) ++freeIndex;
    if (freeIndex >= _size) return 0;
    for (int32_t current = freeIndex + 1; current < _size; ++current) {
      if (!match(_items[static_cast<size_t>(current)]))
        _items[static_cast<size_t>(freeIndex++)] = std::move(_items[static_cast<size_t>(current)]);
    }
    std::fill(Slot(freeIndex), Slot(_size), T());
    int32_t removed = _size - freeIndex;
    _size = freeIndex;
    ++_version;
    return removed;
  }

  void Reverse() { Reverse(0, Count()); }
  // Range checks as BinarySearch; a change.
  void Reverse(int32_t index, int32_t count) {
    ListAlgorithms::CheckRange(_size, index, count);
    std::reverse(Slot(index), Slot(index + count));
    ++_version;
  }

  void Sort() { Sort(0, Count(), nullptr); }
  void Sort(const IComparer<T>* comparer) { Sort(0, Count(), comparer); }
  // Range checks as BinarySearch; an in-place introspective sort; a change.
  void Sort(int32_t index, int32_t count, const IComparer<T>* comparer) {
    ListAlgorithms::CheckRange(_size, index, count);
    ArraySort::Sort(_items.data(), index, count, comparer);
    ++_version;
  }
  // No comparison: null-argument "match". Not a change.
  void Sort(const Comparison& comparison) {
    ListAlgorithms::CheckMatch(static_cast<bool>(comparison));
    if (_size > 0) {
      FunctorComparer<T> comparer(comparison);
      ArraySort::Sort(_items.data(), 0, _size, &comparer);
    }
  }

  // Shrinks the capacity to Count when the items fill less than 90 % of it.
  void TrimExcess() {
    auto threshold = static_cast<int32_t>(static_cast<double>(Capacity()) * 0.9);
    if (_size < threshold) SetCapacity(_size);
  }

  // ----- queries -----

  bool Contains(const T& item) const { return ListAlgorithms::Contains(Data(), _size, item); }
  int32_t IndexOf(const T& item) const {
    return ListAlgorithms::IndexOfRange(Data(), 0, _size, item);
  }
  int32_t IndexOf(const T& item, int32_t index) const {
    return ListAlgorithms::IndexOf(Data(), _size, item, index);
  }
  int32_t IndexOf(const T& item, int32_t index, int32_t count) const {
    return ListAlgorithms::IndexOf(Data(), _size, item, index, count);
  }
  int32_t LastIndexOf(const T& item) const {
    return ListAlgorithms::LastIndexOf(Data(), _size, item);
  }
  int32_t LastIndexOf(const T& item, int32_t index) const {
    return ListAlgorithms::LastIndexOf(Data(), _size, item, index);
  }
  int32_t LastIndexOf(const T& item, int32_t index, int32_t count) const {
    return ListAlgorithms::LastIndexOf(Data(), _size, item, index, count);
  }
  int32_t BinarySearch(int32_t index, int32_t count, const T& item,
                       const IComparer<T>* comparer) const {
    ListAlgorithms::CheckRange(_size, index, count);
    return ArraySort::BinarySearch(Data(), index, count, item, comparer);
  }
  int32_t BinarySearch(const T& item) const { return BinarySearch(0, Count(), item, nullptr); }
  int32_t BinarySearch(const T& item, const IComparer<T>* comparer) const {
    return BinarySearch(0, Count(), item, comparer);
  }
  T Find(const Predicate& match) const { return ListAlgorithms::Find(Data(), _size, match); }
  T FindLast(const Predicate& match) const {
    return ListAlgorithms::FindLast(Data(), _size, match);
  }
  // A new standard list of the matching items in order.
  std::vector<T> FindAll(const Predicate& match) const {
    return ListAlgorithms::FindAll(Data(), _size, match);
  }
  int32_t FindIndex(const Predicate& match) const { return FindIndex(0, _size, match); }
  int32_t FindIndex(int32_t startIndex, const Predicate& match) const {
    return FindIndex(startIndex, _size - startIndex, match);
  }
  int32_t FindIndex(int32_t startIndex, int32_t count, const Predicate& match) const {
    return ListAlgorithms::FindIndex(Data(), _size, Capacity(), startIndex, count, match);
  }
  int32_t FindLastIndex(const Predicate& match) const {
    return FindLastIndex(_size - 1, _size, match);
  }
  int32_t FindLastIndex(int32_t startIndex, const Predicate& match) const {
    return FindLastIndex(startIndex, startIndex + 1, match);
  }
  int32_t FindLastIndex(int32_t startIndex, int32_t count, const Predicate& match) const {
    return ListAlgorithms::FindLastIndex(Data(), _size, Capacity(), startIndex, count, match);
  }
  bool Exists(const Predicate& match) const { return FindIndex(match) != -1; }
  bool TrueForAll(const Predicate& match) const {
    return ListAlgorithms::TrueForAll(Data(), _size, match);
  }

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

  // A new list (capacity Count) of the converted items in order.
  template <typename TOutput, typename TConverter>
  ListSafe<TOutput> ConvertAll(const TConverter& converter) const {
    if constexpr (requires { converter == nullptr; }) {
      if (converter == nullptr)
        ThrowHelper::ThrowArgumentNullException(ExceptionArgument::converter);
    }
    ListSafe<TOutput> result(_size);
    for (int32_t i = 0; i < _size; ++i)
      result._items[static_cast<size_t>(i)] = converter(_items[static_cast<size_t>(i)]);
    result._size = _size;
    return result;
  }

  void CopyTo(std::span<T> array) const { CopyTo(array, 0); }
  void CopyTo(std::span<T> array, int32_t arrayIndex) const {
    CopyBlock(0, array, arrayIndex, _size);
  }
  // Count - index < count: argument error "Argument_InvalidOffLen".
  void CopyTo(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
    if (_size - index < count)
      ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
    CopyBlock(index, array, arrayIndex, count);
  }

  std::vector<T> ToArray() const { return std::vector<T>(_items.begin(), _items.begin() + _size); }

  ReadOnlyCollection<ListSafe> AsReadOnly() const { return ReadOnlyCollection<ListSafe>(*this); }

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

  // Range-for support with the enumerator's rules: a change during the walk makes the next
  // step fail with "InvalidOperation_EnumFailedVersion".
  struct Sentinel {};
  class Iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const ListSafe* list) : list_(list), version_(list->_version) {}
    const T& operator*() const { return list_->_items[static_cast<size_t>(index_)]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(Sentinel) const {
      if (version_ != list_->_version)
        ThrowHelper::ThrowInvalidOperationException(
            ExceptionResource::InvalidOperation_EnumFailedVersion);
      return index_ >= list_->_size;
    }

   private:
    const ListSafe* list_ = nullptr;
    int32_t index_ = 0;
    uint32_t version_ = 0;
  };
  Iterator begin() const { return Iterator(this); }
  Sentinel end() const { return Sentinel{}; }
  size_t size() const { return static_cast<size_t>(_size); }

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

  const T* Data() const noexcept { return _items.data(); }
  T* Slot(int32_t i) noexcept { return _items.data() + i; }
  const T* Slot(int32_t i) const noexcept { return _items.data() + i; }

  void EnsureCapacity(int32_t min) {
    if (Capacity() >= min) return;
    int64_t next = Capacity() == 0 ? 4 : static_cast<int64_t>(Capacity()) * 2;
    if (next > 0x7FEFFFFF) next = 0x7FEFFFFF;
    if (next < min) next = min;
    SetCapacity(static_cast<int32_t>(next));
  }

  void RemoveSlot(int32_t i) {
    --_size;
    if (i < _size) std::move(Slot(i + 1), Slot(_size + 1), Slot(i));
    _items[static_cast<size_t>(_size)] = T();
    ++_version;
  }

  void CopyBlock(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
    ListAlgorithms::CheckBlock(index, Capacity(), static_cast<int32_t>(array.size()), arrayIndex,
                               count);
    std::copy(Slot(index), Slot(index) + count, array.begin() + arrayIndex);
  }

  std::vector<T> _items;
  int32_t _size = 0;
  uint32_t _version = 0;  // unsigned so that it wraps around without undefined behaviour
  mutable std::atomic<std::recursive_mutex*> _syncRoot{nullptr};
};

SYSTEM_GENERIC_TYPE(ListSafe, "TansyFrameWork.ListSafe`1")

}  // namespace TansyFrameWork
