// FastList<T>: the framework's growable list. Removing one item moves the last item into the
// hole (order not kept), nothing counts modifications (a walk never fails because the list
// changed), many out-of-range requests get a default answer instead of an error, and every item
// added through Add is announced on the list's add event (IBindableProperty<T>).
//
// The storage, the searches and the copies are ListStorage's, shared with ListSafe.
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
#include "framework/collections/ListStorage.h"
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
// Storage (ListStorage): a std::vector<T> whose size() is the capacity. Slots from Count() on
// hold T{} for element types that own something (strings, handles: a freed slot lets go of what it held);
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
class FastList : public IBindableProperty<T>, public ListStorage<FastList, T> {
  using Storage = ListStorage<FastList, T>;

 public:
  using typename Storage::Comparison;
  using typename Storage::ItemAction;
  using typename Storage::Predicate;
  using typename Storage::value_type;
  template <typename T1>
  using FunctorComparer = TansyFrameWork::FunctorComparer<T1>;
  using SynchronizedList = typename ListSafe<T>::SynchronizedList;

  // ----- construction and properties -----

  FastList() noexcept = default;

  // capacity < 0: out-of-range "capacity".
  explicit FastList(int32_t capacity) : Storage(capacity) { UpdateFastAddLimit(); }

  // No collection: null-argument "collection". A sized collection gives exactly its count of
  // slots, copied; any other sequence is added item by item through Add.
  explicit FastList(const CollectionSource<T>& collection) {
    if (!this->TakeSized(collection)) {
      collection.ForEach([this](const T& item) { Add(item); });
      // Found while only this base was built: a derived list's override is looked for again.
      addPath_ = AddPath::Unknown;
    }
    UpdateFastAddLimit();
  }

  FastList(std::initializer_list<T> items) : FastList(CollectionSource<T>(items)) {}

  // A copy holds the same items (capacity = count) and has its own, empty add event.
  FastList(const FastList& other)
      : IBindableProperty<T>(), Storage(other), addPath_(CopiedAddPath(other)) {
    UpdateFastAddLimit();
  }
  FastList& operator=(const FastList& other) {
    if (this != &other) {
      this->AssignItems(other);
      UpdateFastAddLimit();
    }
    return *this;
  }
  // A move takes the items, the add event and its handlers.
  FastList(FastList&& other) noexcept
      : Storage(std::move(other)),
        easyEvent(std::move(other.easyEvent)),
        addPath_(CopiedAddPath(other)) {
    UpdateFastAddLimit();
    other.UpdateFastAddLimit();
  }
  FastList& operator=(FastList&& other) noexcept {
    if (this != &other) {
      easyEvent = std::move(other.easyEvent);
      this->AssignItems(std::move(other));
      UpdateFastAddLimit();
      other.UpdateFastAddLimit();
    }
    return *this;
  }
  ~FastList() override = default;

  using Storage::Count;
  using Storage::Capacity;

  // ----- adding and inserting (only Add sends the add event) -----

  // Goes through Add(item, index), so a derived list's override of it is reached (the typed,
  // untyped and delegating forms alike); a plain FastList stores directly. Called on a list
  // whose type the compiler sees (a local or a member), the call is direct and the fast path
  // inline: one compare of the count against the limit.
  virtual void Add(const T& item) {
    if (_size < fastAddLimit_) [[likely]] {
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
    if (index <= _size) this->InsertItem(index, item);
  }

  // No collection or index > Count: nothing. No event. The list itself as collection inserts
  // its earlier contents (A, B, C at 1 gives A, A, B, C, B, C). A sequence without a count is
  // inserted item by item through Insert.
  virtual void InsertRange(int32_t index, const CollectionSource<T>& collection) {
    if (!collection.IsPresent() || index > _size) return;
    this->InsertItems(index, collection, [this](int32_t at, const T& item) { Insert(at, item); });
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
    return this->RangeCopy(index, count);
  }

  // The copies (ListStorage), overridable.
  virtual std::vector<T> ToArray() const { return Storage::ToArray(); }
  virtual void CopyTo(std::span<T> array) const { CopyTo(array, 0); }
  virtual void CopyTo(std::span<T> array, int32_t arrayIndex) const {
    Storage::CopyTo(array, arrayIndex);
  }
  virtual void CopyTo(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
    Storage::CopyTo(index, array, arrayIndex, count);
  }

  // ----- removing (no event) -----

  // Out-of-range indexes remove nothing and report nothing.
  virtual void RemoveAt(int32_t index) { RemoveAtInternal(index); }

  // Removes the first equal item (the last item moves into its slot); false when absent.
  virtual bool Remove(const T& item) { return RemoveAtInternal(this->IndexOf(item)); }

  // Count - index < count: argument error "Argument_InvalidOffLen"; count < 1: nothing; a
  // negative index: out-of-range "index". Otherwise removes the range keeping the order.
  virtual void RemoveRange(int32_t index, int32_t count) {
    if (_size - index < count)
      ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
    if (count < 1) return;
    ThrowIfNegativeIndex(index);
    this->RemoveItems(index, count, true);
  }

  // n = min(count, Count - index); n < 1 gives none and changes nothing. A negative index is
  // out-of-range "index". Otherwise cuts out and returns the n items, keeping the order.
  virtual std::optional<std::vector<T>> GetRemoveRange(int32_t index, int32_t count) {
    int32_t n = std::min(count, Count() - index);
    if (n < 1) return std::nullopt;
    ThrowIfNegativeIndex(index);
    auto result = this->RangeCopy(index, n);
    this->RemoveItems(index, n, true);
    return result;
  }

  // Removes every matching item, keeping the order of the rest; match runs once per item in
  // index order. Returns the number removed.
  virtual int32_t RemoveAll(const Predicate& match) { return this->RemoveMatching(match); }

  // Clears the items; the capacity and the add event's handlers stay.
  virtual void Clear() {
    if constexpr (!std::is_trivially_copyable_v<T>) {
      if (_size > 0) std::fill(Slot(0), Slot(_size), T());
    }
    _size = 0;
  }

  // ----- searching (ListStorage's; the four-argument BinarySearch, its checks there, may be
  // overridden, and the shorter forms go through it) -----

  virtual int32_t BinarySearch(int32_t index, int32_t count, const T& item,
                               const IComparer<T>* comparer) const {
    return Storage::BinarySearch(index, count, item, comparer);
  }
  using Storage::BinarySearch;

  // ----- ordering and walking -----

  virtual void Reverse() { Reverse(0, Count()); }
  // The range checks of BinarySearch; reverses the range in place.
  virtual void Reverse(int32_t index, int32_t count) { this->ReverseItems(index, count); }

  virtual void Sort() { Sort(0, Count(), nullptr); }
  virtual void Sort(const IComparer<T>* comparer) { Sort(0, Count(), comparer); }
  // The range checks of BinarySearch; an introspective (not stable) sort of the range.
  virtual void Sort(int32_t index, int32_t count, const IComparer<T>* comparer) {
    this->SortItems(index, count, comparer);
  }
  // No comparison: null-argument "match".
  virtual void Sort(const Comparison& comparison) { this->SortBy(comparison); }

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

  // Range-for (ListStorage::Iterator) reads the live Count at every step, as the enumerator.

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
  friend Storage;
  using Storage::_items;
  using Storage::_size;
  using Storage::Data;
  using Storage::EnsureCapacity;
  using Storage::Slot;

  void StorageChanged() noexcept { UpdateFastAddLimit(); }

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
  [[gnu::noinline]] void AddSlow(T item) {
    if (fastAddLimit_ > 0) {
      // A plain list without an event comes here only when it is full.
      EnsureCapacity(_size + 1);
      _items[static_cast<size_t>(_size)] = std::move(item);
      ++_size;
      return;
    }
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

  // Add(item) stores directly while Count() is below this: the capacity for a plain list
  // without an add event, 0 otherwise (path not known yet, a derived list, or an event). Kept
  // in step by every change of the storage, the event or the path. Written only when it
  // changes. (A locked list overrides Add(item), so its count is never read unlocked here.)
  void UpdateFastAddLimit() noexcept {
    const int64_t limit =
        addPath_ == AddPath::Plain && !easyEvent ? static_cast<int64_t>(_items.size()) : 0;
    if (fastAddLimit_ != limit) fastAddLimit_ = limit;
  }

  void GrowAndAdd(const T& item) {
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
  static void ThrowIfNegativeIndex(int32_t index) {
    if (index < 0)
      ThrowHelper::ThrowArgumentOutOfRangeException(
          ExceptionArgument::index, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
  }

  std::shared_ptr<EasyEvent<T>> easyEvent;
  AddPath addPath_ = AddPath::Unknown;
  int64_t fastAddLimit_ = 0;
};

SYSTEM_GENERIC_TYPE(FastList, "TansyFrameWork.FastList`1")

}  // namespace TansyFrameWork
