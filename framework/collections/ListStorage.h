// ListStorage<List, T>: what FastList and ListSafe share, written once: the backing array and
// the count, capacity, the lock object, the searches and copies, and the bodies of the edits
// whose rules are the same in both lists. Each list adds what is its own around them (ListSafe
// its lock and change counter, FastList its add event and the overridable forms).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/system/Exceptions.h"
#include "framework/collections/ArraySort.h"
#include "framework/collections/CollectionSource.h"
#include "framework/collections/IComparer.h"
#include "framework/collections/ListAlgorithms.h"
#include "framework/collections/ObjectListMembers.h"
#include "framework/collections/ReadOnlyCollection.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork {

// Storage: a std::vector<T> whose size() is the capacity; an empty one allocates nothing. The
// list type List<T> derives from ListStorage<List, T> and may define StorageChanged(), which
// runs after every replacement of the storage.
template <template <typename> class List, typename T>
class ListStorage : public ObjectListMembers<List<T>, T> {
  static_assert(!std::is_same_v<T, bool>,
                "lists of bool are not supported (std::vector<bool> has no element references)");

 public:
  using value_type = T;
  using Predicate = std::function<bool(const T&)>;
  using ItemAction = std::function<void(const T&)>;
  using Comparison = TansyFrameWork::Comparison<T>;
  template <typename T1>
  using FunctorComparer = TansyFrameWork::FunctorComparer<T1>;

  ~ListStorage() override { delete _syncRoot.load(std::memory_order_acquire); }

  int32_t Count() const noexcept { return static_cast<int32_t>(_size); }
  int32_t Capacity() const noexcept { return static_cast<int32_t>(_items.size()); }

  // value < Count: out-of-range "value"; equal: nothing; above 0: new storage of exactly value
  // slots with the items; otherwise (only on an empty list) no storage.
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
    Self().StorageChanged();
  }

  // The storage itself (its size() is the capacity): writes through it change the slots.
  std::span<T> Items() noexcept { return std::span<T>(_items); }
  std::span<const T> Items() const noexcept { return std::span<const T>(_items); }
  // Replaces the storage; Count stays (the writer keeps it within the new length).
  void SetItems(std::vector<T> items) noexcept {
    _items = std::move(items);
    Self().StorageChanged();
  }

  // The re-entrant lock, made on first request with a compare-and-swap, so that racing first
  // requests get the same one.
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

  bool IsReadOnly() const noexcept { return false; }
  bool IsFixedSize() const noexcept { return false; }
  bool IsSynchronized() const noexcept { return false; }

  // The capacity shrinks to Count when the items fill less than 90 % of it.
  void TrimExcess() {
    auto threshold = static_cast<int32_t>(static_cast<double>(Capacity()) * 0.9);
    if (_size < threshold) SetCapacity(Count());
  }

  // ----- searching (the element type's default equality; checks in ListAlgorithms) -----

  bool Contains(const T& item) const { return ListAlgorithms::Contains(Data(), Count(), item); }
  int32_t IndexOf(const T& item) const {
    return ListAlgorithms::IndexOfRange(Data(), 0, Count(), item);
  }
  int32_t IndexOf(const T& item, int32_t index) const {
    return ListAlgorithms::IndexOf(Data(), Count(), item, index);
  }
  int32_t IndexOf(const T& item, int32_t index, int32_t count) const {
    return ListAlgorithms::IndexOf(Data(), Count(), item, index, count);
  }
  int32_t LastIndexOf(const T& item) const {
    return ListAlgorithms::LastIndexOf(Data(), Count(), item);
  }
  int32_t LastIndexOf(const T& item, int32_t index) const {
    return ListAlgorithms::LastIndexOf(Data(), Count(), item, index);
  }
  int32_t LastIndexOf(const T& item, int32_t index, int32_t count) const {
    return ListAlgorithms::LastIndexOf(Data(), Count(), item, index, count);
  }
  // The first (last) matching item, or T{}.
  T Find(const Predicate& match) const { return ListAlgorithms::Find(Data(), Count(), match); }
  T FindLast(const Predicate& match) const {
    return ListAlgorithms::FindLast(Data(), Count(), match);
  }
  // A new standard list of the matching items in index order.
  std::vector<T> FindAll(const Predicate& match) const {
    return ListAlgorithms::FindAll(Data(), Count(), match);
  }
  int32_t FindIndex(const Predicate& match) const { return FindIndex(0, Count(), match); }
  int32_t FindIndex(int32_t startIndex, const Predicate& match) const {
    return FindIndex(startIndex, Count() - startIndex, match);
  }
  int32_t FindIndex(int32_t startIndex, int32_t count, const Predicate& match) const {
    return ListAlgorithms::FindIndex(Data(), Count(), Capacity(), startIndex, count, match);
  }
  int32_t FindLastIndex(const Predicate& match) const {
    return FindLastIndex(Count() - 1, Count(), match);
  }
  int32_t FindLastIndex(int32_t startIndex, const Predicate& match) const {
    return FindLastIndex(startIndex, startIndex + 1, match);
  }
  int32_t FindLastIndex(int32_t startIndex, int32_t count, const Predicate& match) const {
    return ListAlgorithms::FindLastIndex(Data(), Count(), Capacity(), startIndex, count, match);
  }
  bool Exists(const Predicate& match) const { return FindIndex(0, Count(), match) != -1; }
  bool TrueForAll(const Predicate& match) const {
    return ListAlgorithms::TrueForAll(Data(), Count(), match);
  }

  // Checks: index < 0: out-of-range "index"; count < 0: out-of-range "count";
  // Count - index < count: argument error "Argument_InvalidOffLen". Then a binary search with
  // the comparer (null: the default ordering): the index, or the complement of the insertion
  // point.
  int32_t BinarySearch(int32_t index, int32_t count, const T& item,
                       const IComparer<T>* comparer) const {
    CheckRange(index, count);
    return ArraySort::BinarySearch(Data(), index, count, item, comparer);
  }
  // Through the list's own four-argument form.
  int32_t BinarySearch(const T& item) const {
    return Self().BinarySearch(0, Count(), item, nullptr);
  }
  int32_t BinarySearch(const T& item, const IComparer<T>* comparer) const {
    return Self().BinarySearch(0, Count(), item, comparer);
  }

  // ----- copies -----

  std::vector<T> ToArray() const { return std::vector<T>(_items.begin(), _items.begin() + _size); }

  void CopyTo(std::span<T> array) const { Self().CopyTo(array, 0); }
  // Copies all items to array[arrayIndex ..); bad positions are array-range errors.
  void CopyTo(std::span<T> array, int32_t arrayIndex) const {
    CopyBlock(0, array, arrayIndex, Count());
  }
  // Count - index < count: argument error "Argument_InvalidOffLen"; otherwise copies count items.
  void CopyTo(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
    if (_size - index < count)
      ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
    CopyBlock(index, array, arrayIndex, count);
  }

  // No converter: null-argument "converter". A new list of the same kind (capacity Count) of the
  // converted items in index order.
  template <typename TOutput, typename TConverter>
  List<TOutput> ConvertAll(const TConverter& converter) const {
    if constexpr (requires { converter == nullptr; }) {
      if (converter == nullptr)
        ThrowHelper::ThrowArgumentNullException(ExceptionArgument::converter);
    }
    List<TOutput> result(Count());
    auto& target = static_cast<ListStorage<List, TOutput>&>(result);
    for (int32_t i = 0; i < Count(); ++i)
      target._items[static_cast<size_t>(i)] = converter(_items[static_cast<size_t>(i)]);
    target._size = _size;
    return result;
  }

  ReadOnlyCollection<List<T>> AsReadOnly() const { return ReadOnlyCollection<List<T>>(Self()); }

  size_t size() const { return static_cast<size_t>(_size); }

  // Range-for support: each end test reads the live Count, after the list's own check of the
  // walk (List::CheckWalk with the mark List::WalkMark gave at the start).
  struct Sentinel {};
  class Iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(const ListStorage* list)
        : list_(list), mark_(list->Self().WalkMark()) {}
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
      list_->Self().CheckWalk(mark_);
      return index_ >= list_->_size;
    }

   private:
    const ListStorage* list_ = nullptr;
    int32_t index_ = 0;
    uint32_t mark_ = 0;
  };
  Iterator begin() const { return Iterator(this); }
  Sentinel end() const { return Sentinel{}; }

 protected:
  ListStorage() noexcept = default;

  // capacity < 0: out-of-range "capacity".
  explicit ListStorage(int32_t capacity) {
    if (capacity < 0)
      ThrowHelper::ThrowArgumentOutOfRangeException(
          ExceptionArgument::capacity, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
    if (capacity > 0) _items.resize(static_cast<size_t>(capacity));
  }

  // A copy holds the same items, capacity = count.
  ListStorage(const ListStorage& other)
      : ObjectListMembers<List<T>, T>(),
        _items(other._items.begin(), other._items.begin() + other._size),
        _size(other._size) {}
  ListStorage(ListStorage&& other) noexcept
      : ObjectListMembers<List<T>, T>(),
        _items(std::move(other._items)),
        _size(std::exchange(other._size, 0)) {
    other._items.clear();
  }
  // The assignments' item part (the caller has checked for self-assignment).
  void AssignItems(const ListStorage& other) {
    std::vector<T> copy(other._items.begin(), other._items.begin() + other._size);
    _items = std::move(copy);
    _size = other._size;
  }
  void AssignItems(ListStorage&& other) noexcept {
    _items = std::move(other._items);
    other._items.clear();
    _size = std::exchange(other._size, 0);
  }

  // The collection constructor's start: no collection is a null-argument "collection"; a sized
  // collection gives exactly its count of slots, copied (true); any other sequence is left to
  // the list to add item by item (false).
  bool TakeSized(const CollectionSource<T>& collection) {
    if (!collection.IsPresent())
      ThrowHelper::ThrowArgumentNullException(ExceptionArgument::collection);
    if (!collection.HasCount()) return false;
    int32_t n = collection.Count();
    if (n > 0) {
      _items.resize(static_cast<size_t>(n));
      collection.CopyTo(_items.data());
      _size = n;
    }
    return true;
  }

  // The hook SetCapacity and SetItems call; a list that keeps something derived from the
  // storage defines its own.
  void StorageChanged() noexcept {}
  // The walk check of range-for: none unless the list defines its own.
  uint32_t WalkMark() const noexcept { return 0; }
  void CheckWalk(uint32_t) const noexcept {}

  // ----- edit bodies (the list has checked its own rules first) -----

  // Grows when full, shifts the tail up, stores. A negative index fails with an array-range
  // error after the growth step.
  void InsertItem(int32_t index, const T& item) {
    T copy = item;  // item may live in this list's storage
    if (_size == Capacity()) EnsureCapacity(Count() + 1);
    if (index < 0) ListAlgorithms::ThrowArrayRange("index");
    if (index < _size) std::move_backward(Slot(index), Slot(Count()), Slot(Count() + 1));
    _items[static_cast<size_t>(index)] = std::move(copy);
    ++_size;
  }

  // InsertRange with a present collection and index <= Count: a sized collection goes in as one
  // block (the list itself as collection inserts its earlier contents: A, B, C at 1 gives
  // A, A, B, C, B, C); any other sequence item by item through insertOne(index, item).
  template <typename InsertOne>
  void InsertItems(int32_t index, const CollectionSource<T>& collection, InsertOne&& insertOne) {
    if (!collection.HasCount()) {
      collection.ForEach([&](const T& item) { insertOne(index++, item); });
      return;
    }
    int32_t n = collection.Count();
    if (n < 1) return;
    std::vector<T> temp;
    bool self = collection.Identity() == static_cast<const void*>(&Self());
    if (!self) {
      temp.resize(static_cast<size_t>(n));
      collection.CopyTo(temp.data());
    }
    EnsureCapacity(Count() + n);
    if (index < 0) ListAlgorithms::ThrowArrayRange("index");
    const int32_t size = Count();
    if (index < size) std::move_backward(Slot(index), Slot(size), Slot(size + n));
    if (self) {
      std::copy(Slot(0), Slot(index), Slot(index));
      std::copy(Slot(index + n), Slot(index + n) + (size - index), Slot(2 * index));
    } else {
      std::move(temp.begin(), temp.end(), Slot(index));
    }
    _size += n;
  }

  // None when index or count is negative; otherwise up to count items from index (index >
  // Count is an overflow error: an array of negative length).
  std::optional<std::vector<T>> RangeCopy(int32_t index, int32_t count) const {
    if (index < 0 || count < 0) return std::nullopt;
    int32_t n = std::min(count, Count() - index);
    if (n < 0) throw System::OverflowException("Arithmetic operation resulted in an overflow.");
    return std::vector<T>(Slot(index), Slot(index) + n);
  }

  // Removes the n items from index (the tail moves down, order kept); with clearFreed the slots
  // that fall out at the top are reset, otherwise they keep their old values.
  void RemoveItems(int32_t index, int32_t n, bool clearFreed) {
    if (n < 1) return;
    if (clearFreed) {
      std::move(Slot(index + n), Slot(Count()), Slot(index));
      std::fill(Slot(Count() - n), Slot(Count()), T());
    } else {
      std::copy(Slot(index + n), Slot(Count()), Slot(index));
    }
    _size -= n;
  }

  // Removes every matching item, keeping the order of the rest; match runs once per item in
  // index order. No match: null-argument "match". Returns the number removed.
  int32_t RemoveMatching(const Predicate& match) {
    ListAlgorithms::CheckMatch(static_cast<bool>(match));
    int32_t freeIndex = 0;
    const int32_t size = Count();
    while (freeIndex < size && !match(_items[static_cast<size_t>(freeIndex)])) ++freeIndex;
    if (freeIndex >= size) return 0;
    for (int32_t current = freeIndex + 1; current < size; ++current) {
      if (!match(_items[static_cast<size_t>(current)]))
        _items[static_cast<size_t>(freeIndex++)] = std::move(_items[static_cast<size_t>(current)]);
    }
    std::fill(Slot(freeIndex), Slot(size), T());
    _size = freeIndex;
    return size - freeIndex;
  }

  // The range checks of BinarySearch; reverses (sorts, introspective and not stable) in place.
  void ReverseItems(int32_t index, int32_t count) {
    CheckRange(index, count);
    std::reverse(Slot(index), Slot(index + count));
  }
  void SortItems(int32_t index, int32_t count, const IComparer<T>* comparer) {
    CheckRange(index, count);
    ArraySort::Sort(_items.data(), index, count, comparer);
  }
  // No comparison: null-argument "match".
  void SortBy(const Comparison& comparison) {
    ListAlgorithms::CheckMatch(static_cast<bool>(comparison));
    if (_size > 0) {
      FunctorComparer<T> comparer(comparison);
      ArraySort::Sort(_items.data(), 0, Count(), &comparer);
    }
  }

  // Room for min items: double the capacity (4 from none), or min when that is more.
  void EnsureCapacity(int32_t min) {
    if (Capacity() >= min) return;
    int64_t next = Capacity() == 0 ? 4 : static_cast<int64_t>(Capacity()) * 2;
    if (next > 0x7FEFFFFF) next = 0x7FEFFFFF;
    if (next < min) next = min;
    if (_size == Capacity()) {
      // A full list: only the new slots need their default value.
      _items.resize(static_cast<size_t>(next));
      Self().StorageChanged();
    } else {
      SetCapacity(static_cast<int32_t>(next));
    }
  }

  void CheckRange(int32_t index, int32_t count) const {
    ListAlgorithms::CheckRange(Count(), index, count);
  }

  const T* Data() const noexcept { return _items.data(); }
  // Pointer to slot i (i in [0, capacity]); callers have checked the range.
  T* Slot(int32_t i) noexcept { return _items.data() + i; }
  const T* Slot(int32_t i) const noexcept { return _items.data() + i; }

  std::vector<T> _items;
  // The item count. Kept as a 64-bit integer (it never exceeds the 32-bit range) so that
  // storing an int item cannot alias it: the compiler then keeps it in a register across a
  // run of adds.
  int64_t _size = 0;

 private:
  template <template <typename> class, typename>
  friend class ListStorage;

  void CopyBlock(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
    ListAlgorithms::CheckBlock(index, Capacity(), static_cast<int32_t>(array.size()), arrayIndex,
                               count);
    std::copy(Slot(index), Slot(index) + count, array.begin() + arrayIndex);
  }

  const List<T>& Self() const { return static_cast<const List<T>&>(*this); }
  List<T>& Self() { return static_cast<List<T>&>(*this); }

  mutable std::atomic<std::recursive_mutex*> _syncRoot{nullptr};
};

}  // namespace TansyFrameWork
