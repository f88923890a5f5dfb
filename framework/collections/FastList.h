// FastList<T>: the framework's growable list. Removing one item moves the last item into the
// hole (order not kept), nothing counts modifications (a walk never fails because the list
// changed), many out-of-range requests get a default answer instead of an error, and every item
// added through Add is announced on the list's add event (IBindableProperty<T>).
//
// Sections: construction and properties / adding and inserting / reading / removing /
// searching / ordering and walking / bindable members / untyped members / internals.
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
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "engine/system/TypeBuilder.h"
#include "framework/collections/ArraySort.h"
#include "framework/collections/CollectionSource.h"
#include "framework/collections/ElementTraits.h"
#include "framework/collections/IComparer.h"
#include "framework/collections/IObjectList.h"
#include "framework/collections/ListAlgorithms.h"
#include "framework/collections/ListSafe.h"
#include "framework/collections/ObjectListMembers.h"
#include "framework/collections/ReadOnlyCollection.h"
#include "framework/collections/ThrowHelper.h"
#include "framework/events/EasyEvent.h"
#include "framework/events/IBindableProperty.h"

namespace TansyFrameWork {

// Errors are raised through ThrowHelper with the identifiers of ExceptionArgument and
// ExceptionResource; an index error is System::IndexOutOfRangeException, an array-range error
// (a block copy, clear or search with a bad position or length) System::ArgumentOutOfRange-
// Exception for a negative position and System::ArgumentException for one past the end.
//
// Storage: a std::vector<T> whose size() is the capacity. Slots from Count() on hold T{} for
// element types that own something (strings, handles: a freed slot lets go of what it held);
// for trivially copyable types Clear only resets the count, and the slots keep their old
// values until they are written again (as the runtime's list does for types without
// references).
// A list of capacity 0 holds an empty vector and allocates nothing (the role of the runtime's
// shared empty array). The add event is made on the first registration (no list pays for an
// event nobody listens to); it is one object per list, never replaced.
//
// References: operator[], iteration and the enumerator hand out references into the storage;
// they stay valid until the list next grows, shrinks or removes that slot. Handlers and
// callbacks always get copies, so they may change the list.
//
// Threads: no lock; main thread. SyncRoot() is created on first use with an atomic
// compare-and-swap so concurrent first readers get the one mutex; FastListSafe locks on it.
template <typename T>
class FastList : public IBindableProperty<T>, public ObjectListMembers<FastList<T>, T> {
  static_assert(!std::is_same_v<T, bool>,
                "FastList<bool> is not supported (std::vector<bool> has no element references)");

 public:
  using value_type = T;
  using Predicate = std::function<bool(const T&)>;
  using ItemAction = std::function<void(const T&)>;
  using Comparison = TansyFrameWork::Comparison<T>;
  template <typename T1>
  using FunctorComparer = TansyFrameWork::FunctorComparer<T1>;
  using SynchronizedList = typename ListSafe<T>::SynchronizedList;

  // ----- construction and properties -----

  FastList() noexcept = default;

  // capacity < 0: out-of-range "capacity".
  explicit FastList(int32_t capacity) {
    if (capacity < 0)
      ThrowHelper::ThrowArgumentOutOfRangeException(
          ExceptionArgument::capacity, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
    if (capacity > 0) _items.resize(static_cast<size_t>(capacity));
    UpdateFastAddLimit();
  }

  // No collection: null-argument "collection". A sized collection gives exactly its count of
  // slots, copied; any other sequence is added item by item through Add.
  explicit FastList(const CollectionSource<T>& collection) {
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
      // Found while only this base was built: a derived list's override is looked for again.
      addPath_ = AddPath::Unknown;
    }
    UpdateFastAddLimit();
  }

  FastList(std::initializer_list<T> items) : FastList(CollectionSource<T>(items)) {}

  // A copy holds the same items (capacity = count) and has its own, empty add event.
  FastList(const FastList& other)
      : IBindableProperty<T>(),
        ObjectListMembers<FastList<T>, T>(),
        _items(other._items.begin(), other._items.begin() + other._size),
        _size(other._size),
        addPath_(CopiedAddPath(other)) {
    UpdateFastAddLimit();
  }
  FastList& operator=(const FastList& other) {
    if (this != &other) {
      std::vector<T> copy(other._items.begin(), other._items.begin() + other._size);
      _items = std::move(copy);
      _size = other._size;
      UpdateFastAddLimit();
    }
    return *this;
  }
  // A move takes the items, the add event and its handlers.
  FastList(FastList&& other) noexcept
      : easyEvent(std::move(other.easyEvent)),
        _items(std::move(other._items)),
        _size(std::exchange(other._size, 0)),
        addPath_(CopiedAddPath(other)) {
    other._items.clear();
    UpdateFastAddLimit();
    other.UpdateFastAddLimit();
  }
  FastList& operator=(FastList&& other) noexcept {
    if (this != &other) {
      easyEvent = std::move(other.easyEvent);
      _items = std::move(other._items);
      other._items.clear();
      _size = std::exchange(other._size, 0);
      UpdateFastAddLimit();
      other.UpdateFastAddLimit();
    }
    return *this;
  }
  ~FastList() override { delete _syncRoot.load(std::memory_order_acquire); }

  int32_t Count() const noexcept { return static_cast<int32_t>(_size); }
  int32_t Capacity() const noexcept { return static_cast<int32_t>(_items.size()); }

  // value < Count: out-of-range "value"; equal: nothing; >= 1: new storage of exactly value
  // slots with the items; <= 0 (only on an empty list): no storage.
  void SetCapacity(int32_t value) {
    if (value < _size)
      ThrowHelper::ThrowArgumentOutOfRangeException(
          ExceptionArgument::value, ExceptionResource::ArgumentOutOfRange_SmallCapacity);
    if (value == Capacity()) return;
    if (value >= 1) {
      std::vector<T> next(static_cast<size_t>(value));
      std::move(_items.begin(), _items.begin() + _size, next.begin());
      _items = std::move(next);
    } else {
      _items = std::vector<T>();
    }
    UpdateFastAddLimit();
  }

  // The backing storage itself (its size() is the capacity): writes through it change the
  // list's slots.
  std::span<T> Items() noexcept { return std::span<T>(_items); }
  std::span<const T> Items() const noexcept { return std::span<const T>(_items); }
  // Replaces the storage; Count stays (the writer keeps it within the new length).
  void SetItems(std::vector<T> items) noexcept {
    _items = std::move(items);
    UpdateFastAddLimit();
  }

  // The lock object, created on first use.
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

  // ----- adding and inserting (only Add sends the add event) -----

  // Goes through Add(item, index), so a derived list's override of it is reached (the typed,
  // untyped and delegating forms alike); a plain FastList adds without a virtual call.
  void Add(const T& item) {
    // A derived list never reads the count here (a locked one may be written by another thread).
    if (addPath_ == AddPath::Plain && _size < fastAddLimit_) [[likely]] {
      _items[static_cast<size_t>(_size)] = item;
      ++_size;
      return;
    }
    AddSlow(item);
  }

  // index is set first; the item is stored and counted before the event is sent, so a
  // handler sees Count including it at Count - 1. A handler that fails leaves the item added.
  virtual void Add(const T& item, int32_t& index) {
    index = _size;
    AddItem(item);
  }

  virtual void AddRange(const CollectionSource<T>& collection) { InsertRange(Count(), collection); }

  // index > Count: nothing. Grows when full, shifts the tail up, stores; no event. A negative
  // index fails with an array-range error after the growth step.
  virtual void Insert(int32_t index, const T& item) {
    if (index > _size) return;
    T copy = item;
    if (_size == Capacity()) EnsureCapacity(_size + 1);
    if (index < 0) ThrowArrayRange("index");
    if (index < _size) std::move_backward(Slot(index), Slot(_size), Slot(_size + 1));
    _items[static_cast<size_t>(index)] = std::move(copy);
    ++_size;
  }

  // No collection or index > Count: nothing. No event. The list itself as collection inserts
  // its earlier contents (A, B, C at 1 gives A, A, B, C, B, C). A sequence without a count is
  // inserted item by item through Insert.
  virtual void InsertRange(int32_t index, const CollectionSource<T>& collection) {
    if (!collection.IsPresent() || index > _size) return;
    if (collection.HasCount()) {
      int32_t n = collection.Count();
      if (n < 1) return;
      std::vector<T> temp;
      bool self = collection.Identity() == static_cast<const void*>(this);
      if (!self) {
        temp.resize(static_cast<size_t>(n));
        collection.CopyTo(temp.data());
      }
      EnsureCapacity(_size + n);
      if (index < 0) ThrowArrayRange("index");
      if (index < _size) std::move_backward(Slot(index), Slot(_size), Slot(_size + n));
      if (self) {
        std::copy(Slot(0), Slot(index), Slot(index));
        std::copy(Slot(index + n), Slot(index + n) + (_size - index), Slot(2 * index));
      } else {
        std::move(temp.begin(), temp.end(), Slot(index));
      }
      _size += n;
    } else {
      collection.ForEach([this, &index](const T& item) { Insert(index++, item); });
    }
  }

  // ----- reading -----

  // index < Count: the item; index >= Count: T{} (no error); negative: index error.
  const T& operator[](int32_t index) const {
    if (index < 0) ThrowIndex();
    if (index >= _size) return DefaultValue();
    return _items[static_cast<size_t>(index)];
  }

  // The indexer write: index >= Count: out-of-range "index"; negative: index error. No event.
  void Set(int32_t index, const T& item) {
    if (index >= _size) ThrowHelper::ThrowArgumentOutOfRangeException();
    if (index < 0) ThrowIndex();
    _items[static_cast<size_t>(index)] = item;
  }

  // index < 0 or count < 0: none. Otherwise up to count items from index; index == Count
  // gives an empty array; index > Count is an overflow error (an array of negative length).
  virtual std::optional<std::vector<T>> GetRange(int32_t index, int32_t count) const {
    if (index < 0 || count < 0) return std::nullopt;
    int32_t n = std::min(count, Count() - index);
    if (n < 0) throw System::OverflowException("Arithmetic operation resulted in an overflow.");
    return std::vector<T>(Slot(index), Slot(index) + n);
  }

  virtual std::vector<T> ToArray() const {
    return std::vector<T>(_items.begin(), _items.begin() + _size);
  }

  virtual void CopyTo(std::span<T> array) const { CopyTo(array, 0); }

  // Copies all items to array[arrayIndex ..); bad positions are array-range errors.
  virtual void CopyTo(std::span<T> array, int32_t arrayIndex) const {
    CopyBlock(0, array, arrayIndex, _size);
  }

  // Count - index < count: argument error "Argument_InvalidOffLen"; otherwise copies count items.
  virtual void CopyTo(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
    if (_size - index < count)
      ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
    CopyBlock(index, array, arrayIndex, count);
  }

  // A new list of the converted items (capacity Count); it sends no add event.
  template <typename TOutput, typename TConverter>
  FastList<TOutput> ConvertAll(const TConverter& converter) const {
    if constexpr (requires { converter == nullptr; }) {
      if (converter == nullptr)
        ThrowHelper::ThrowArgumentNullException(ExceptionArgument::converter);
    }
    FastList<TOutput> result(_size);
    for (int32_t i = 0; i < _size; ++i)
      result._items[static_cast<size_t>(i)] = converter(_items[static_cast<size_t>(i)]);
    result._size = _size;
    return result;
  }

  ReadOnlyCollection<FastList> AsReadOnly() const { return ReadOnlyCollection<FastList>(*this); }

  // ----- removing (no event) -----

  // Out-of-range indexes remove nothing and report nothing.
  virtual void RemoveAt(int32_t index) { RemoveAtInternal(index); }

  // Removes the first equal item (the last item moves into its slot); false when absent.
  virtual bool Remove(const T& item) { return RemoveAtInternal(IndexOf(item)); }

  // Count - index < count: argument error "Argument_InvalidOffLen"; count < 1: nothing; a
  // negative index: out-of-range "index". Otherwise removes the range keeping the order.
  virtual void RemoveRange(int32_t index, int32_t count) {
    if (_size - index < count)
      ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
    if (count < 1) return;
    if (index < 0)
      ThrowHelper::ThrowArgumentOutOfRangeException(
          ExceptionArgument::index, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
    std::move(Slot(index + count), Slot(_size), Slot(index));
    std::fill(Slot(_size - count), Slot(_size), T());
    _size -= count;
  }

  // n = min(count, Count - index); n < 1 gives none and changes nothing. A negative index is
  // out-of-range "index". Otherwise cuts out and returns the n items, keeping the order.
  virtual std::optional<std::vector<T>> GetRemoveRange(int32_t index, int32_t count) {
    int32_t n = std::min(count, Count() - index);
    if (n < 1) return std::nullopt;
    if (index < 0)
      ThrowHelper::ThrowArgumentOutOfRangeException(
          ExceptionArgument::index, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
    std::vector<T> result(Slot(index), Slot(index) + n);
    std::move(Slot(index + n), Slot(_size), Slot(index));
    std::fill(Slot(_size - n), Slot(_size), T());
    _size -= n;
    return result;
  }

  // Removes every matching item, keeping the order of the rest; match runs once per item in
  // index order. Returns the number removed.
  virtual int32_t RemoveAll(const Predicate& match) {
    if (!match) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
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
    return removed;
  }

  // Clears the items; the capacity and the add event's handlers stay.
  virtual void Clear() {
    if constexpr (!std::is_trivially_copyable_v<T>) {
      if (_size > 0) std::fill(Slot(0), Slot(_size), T());
    }
    _size = 0;
  }

  // The capacity shrinks to Count when the items fill less than 90 % of it.
  void TrimExcess() {
    auto threshold = static_cast<int32_t>(static_cast<double>(Capacity()) * 0.9);
    if (_size < threshold) SetCapacity(_size);
  }

  // ----- searching (the element type's default equality; checks in ListAlgorithms) -----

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
  // The first (last) matching item, or T{}.
  T Find(const Predicate& match) const { return ListAlgorithms::Find(Data(), _size, match); }
  T FindLast(const Predicate& match) const {
    return ListAlgorithms::FindLast(Data(), _size, match);
  }
  // A new standard list of the matching items in index order.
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
  bool Exists(const Predicate& match) const { return FindIndex(0, _size, match) != -1; }
  bool TrueForAll(const Predicate& match) const {
    return ListAlgorithms::TrueForAll(Data(), _size, match);
  }

  // Checks: index < 0: out-of-range "index"; count < 0: out-of-range "count";
  // Count - index < count: argument error "Argument_InvalidOffLen". Then a binary search with
  // the comparer (null: the default ordering): the index, or the complement of the insertion
  // point.
  virtual int32_t BinarySearch(int32_t index, int32_t count, const T& item,
                               const IComparer<T>* comparer) const {
    CheckRange(index, count);
    return ArraySort::BinarySearch(_items.data(), index, count, item, comparer);
  }
  int32_t BinarySearch(const T& item) const { return BinarySearch(0, Count(), item, nullptr); }
  int32_t BinarySearch(const T& item, const IComparer<T>* comparer) const {
    return BinarySearch(0, Count(), item, comparer);
  }

  // ----- ordering and walking -----

  virtual void Reverse() { Reverse(0, Count()); }
  // The range checks of BinarySearch; reverses the range in place.
  virtual void Reverse(int32_t index, int32_t count) {
    CheckRange(index, count);
    std::reverse(Slot(index), Slot(index + count));
  }

  virtual void Sort() { Sort(0, Count(), nullptr); }
  virtual void Sort(const IComparer<T>* comparer) { Sort(0, Count(), comparer); }
  // The range checks of BinarySearch; an introspective (not stable) sort of the range.
  virtual void Sort(int32_t index, int32_t count, const IComparer<T>* comparer) {
    CheckRange(index, count);
    ArraySort::Sort(_items.data(), index, count, comparer);
  }
  // No comparison: null-argument "match".
  virtual void Sort(const Comparison& comparison) {
    if (!comparison) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
    if (_size > 0) {
      FunctorComparer<T> comparer(comparison);
      ArraySort::Sort(_items.data(), 0, _size, &comparer);
    }
  }

  // Calls action with each item (a copy) while index < Count, reading Count anew each time.
  // No action: null-argument "match".
  virtual void ForEach(const ItemAction& action) {
    if (!action) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
    for (int32_t i = 0; i < _size; ++i) {
      T item = _items[static_cast<size_t>(i)];
      action(item);
    }
  }

  // The list's enumerator (a value): reads the live Count at every step and never fails
  // because the list changed; items added at the end during a walk are visited.
  struct Enumerator {
    const FastList* list = nullptr;
    int32_t index = 0;
    T current{};

    const T& Current() const { return current; }
    std::any CurrentObject() const { return std::any(current); }
    void Dispose() {}
    bool MoveNext() {
      if (index < list->_size) {
        current = list->_items[static_cast<size_t>(index)];
        ++index;
        return true;
      }
      index = list->_size + 1;
      current = T();
      return false;
    }
    void Reset() {
      index = 0;
      current = T();
    }
  };

  Enumerator GetEnumerator() const { return Enumerator{this, 0, T()}; }

  // Range-for support with the enumerator's rules (live Count).
  struct Sentinel {};
  class Iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const FastList* list, int32_t index) : list_(list), index_(index) {}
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
    bool operator==(Sentinel) const { return index_ >= list_->_size; }

   private:
    const FastList* list_ = nullptr;
    int32_t index_ = 0;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Sentinel end() const { return Sentinel{}; }
  size_t size() const { return static_cast<size_t>(_size); }

  // ----- bindable members (the add event) -----

  // Registers on the add event; returns the add event itself as the token (releasing it
  // removes every handler of this list's add event).
  std::shared_ptr<IUnRegister> Register(System::Action<T> action) final {
    return AddEvent().RegisterEvent(std::move(action));
  }

  // Registers first, then (when an action was given) calls it with each item while
  // index < Count, reading Count anew: an item the handler adds during the replay reaches
  // it twice (through the event and through the replay).
  std::shared_ptr<IUnRegister> RegisterWithInitValue(System::Action<T> action) final {
    auto token = AddEvent().RegisterEvent(action);
    if (action) {
      for (int32_t i = 0; i < _size; ++i) {
        T item = _items[static_cast<size_t>(i)];
        action(item);
      }
    }
    return token;
  }

  void UnRegisterAllEvent() final {
    if (easyEvent) easyEvent->UnRegisterAllEvent();
  }

  // Does nothing.
  void SetValue(const std::vector<std::any>&) final {}

  // ----- untyped members: ObjectListMembers -----

 protected:
  // For derived lists used from several threads (FastListSafe): Add(item) goes through
  // Add(item, index) from the start, without the one-time look at the list's dynamic type
  // (which writes the list on its first add).
  struct OverridesAdd {};
  explicit FastList(OverridesAdd) noexcept : addPath_(AddPath::Derived) {}

  // index outside the list: false. Otherwise the last item moves into the slot and the
  // vacated last slot is reset.
  virtual bool RemoveAtInternal(int32_t index) {
    if (index < 0 || index >= _size) return false;
    --_size;
    if (index < _size)
      _items[static_cast<size_t>(index)] = std::move(_items[static_cast<size_t>(_size)]);
    _items[static_cast<size_t>(_size)] = T();
    return true;
  }

 private:
  template <typename U>
  friend class FastList;

  // The add itself: small enough to inline; growth and the event send are out of line.
  void AddItem(const T& item) {
    if (_size == Capacity()) [[unlikely]] {
      GrowAndAdd(item);
    } else {
      _items[static_cast<size_t>(_size)] = item;
      ++_size;
    }
    if (easyEvent) [[unlikely]]
      SendAdded(_size - 1);
  }

  // Every add that is not a plain store into free room: through a derived list's override,
  // with growth, or with a send. Takes the item by value so that a caller's variable does not
  // have to live in memory.
  [[gnu::noinline, gnu::cold]] void AddSlow(T item) {
    if (addPath_ == AddPath::Unknown) {
      // The dynamic type is final once the list is built: any derived list goes through the
      // virtual form (whether or not it overrides it), a plain one stores directly.
      addPath_ = typeid(*this) == typeid(FastList) ? AddPath::Plain : AddPath::Derived;
      UpdateFastAddLimit();
    }
    if (addPath_ == AddPath::Derived) {
      int32_t index;
      Add(item, index);
    } else {
      AddItem(item);
    }
  }

  // How Add(item) adds: not known yet (until the first add), directly (a plain FastList), or
  // through the virtual Add(item, index) (any derived list).
  enum class AddPath : uint8_t { Unknown, Plain, Derived };
  // A copy of a derived list keeps the virtual path (it may be a derived list too); any other
  // copy looks at its own type.
  static AddPath CopiedAddPath(const FastList& other) noexcept {
    return other.addPath_ == AddPath::Derived ? AddPath::Derived : AddPath::Unknown;
  }

  // Add(item) stores directly while Count() is below this (for a plain list): the capacity
  // without an add event, -1 with one. Kept in step by every change of the storage or event.
  void UpdateFastAddLimit() noexcept {
    fastAddLimit_ = easyEvent ? -1 : static_cast<int64_t>(_items.size());
  }

  [[gnu::noinline]] void GrowAndAdd(const T& item) {
    T copy = item;  // item may live in this list's storage
    EnsureCapacity(_size + 1);
    _items[static_cast<size_t>(_size)] = std::move(copy);
    ++_size;
  }

  [[gnu::noinline]] void SendAdded(int32_t index) {
    if (easyEvent->HandlerCount() == 0) return;
    T sent = _items[static_cast<size_t>(index)];  // handlers may change the list
    easyEvent->SendEvent(sent);
  }

  EasyEvent<T>& AddEvent() {
    if (!easyEvent) {
      easyEvent = std::make_shared<EasyEvent<T>>();
      UpdateFastAddLimit();
    }
    return *easyEvent;
  }

  static const T& DefaultValue() {
    static const T value{};
    return value;
  }

  static void ThrowIndex() { ListAlgorithms::ThrowIndex(); }
  static void ThrowArrayRange(const char* paramName) { ListAlgorithms::ThrowArrayRange(paramName); }

  const T* Data() const noexcept { return _items.data(); }
  // Pointer to slot i (i in [0, capacity]); callers have checked the range.
  T* Slot(int32_t i) noexcept { return _items.data() + i; }
  const T* Slot(int32_t i) const noexcept { return _items.data() + i; }

  void EnsureCapacity(int32_t min) {
    if (Capacity() >= min) return;
    int64_t next = Capacity() == 0 ? 4 : static_cast<int64_t>(Capacity()) * 2;
    if (next > 0x7FEFFFFF) next = 0x7FEFFFFF;
    if (next < min) next = min;
    SetCapacity(static_cast<int32_t>(next));
  }

  void CheckRange(int32_t index, int32_t count) const {
    ListAlgorithms::CheckRange(_size, index, count);
  }
  static void CheckBlock(int32_t sourceIndex, int32_t sourceLength, int32_t destLength,
                         int32_t destIndex, int32_t length) {
    ListAlgorithms::CheckBlock(sourceIndex, sourceLength, destLength, destIndex, length);
  }

  void CopyBlock(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
    CheckBlock(index, Capacity(), static_cast<int32_t>(array.size()), arrayIndex, count);
    std::copy(Slot(index), Slot(index) + count, array.begin() + arrayIndex);
  }

  std::shared_ptr<EasyEvent<T>> easyEvent;
  std::vector<T> _items;
  // The item count. Kept as a 64-bit integer (it never exceeds the 32-bit range) so that
  // storing an int item cannot alias it: the compiler then keeps it in a register across a
  // run of adds.
  int64_t _size = 0;
  AddPath addPath_ = AddPath::Unknown;
  int64_t fastAddLimit_ = -1;
  mutable std::atomic<std::recursive_mutex*> _syncRoot{nullptr};
};

SYSTEM_GENERIC_TYPE(FastList, "TansyFrameWork.FastList`1")

}  // namespace TansyFrameWork
