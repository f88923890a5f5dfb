// PArray<T>: the framework's lightest sequence: one storage array (shared, not copied) and an
// explicit item count, with stack-style appending, two removal flavours, cyclic index
// stepping, random picks and capacity management on request.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/Exceptions.h"
#include "engine/system/TypeBuilder.h"
#include "framework/collections/ArraySort.h"
#include "framework/collections/ElementTraits.h"
#include "framework/collections/IComparer.h"
#include "framework/collections/SysRandom.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork {

// No operation compares an index with Count(): every access to the storage is tested against
// the capacity, and an index outside [0, capacity) is an index error that writes nothing; slots
// from Count() up to the capacity may be read and written and hold whatever was left there.
// Callers keep 0 <= Count() <= capacity.
// Broken preconditions are errors that change nothing: Pop, RandomGet and RandomPop on an empty
// array (invalid operation), RmvAt and RemoveAt outside the items (out-of-range "index"), Rmv of
// an absent item, AddLast into a full array (index error), cyclic stepping with a zero divisor
// (arithmetic error).
// Ownership: the storage is a shared array: the array constructor and SetSelf adopt the
// caller's array, Self() hands out the storage itself; a reallocation (growth, shrinking,
// ResetToNoCopy) replaces it, after which an array obtained earlier is no longer the storage.
// Threads: none; main thread only.
template <typename T>
class PArray {
  static_assert(!std::is_same_v<T, bool>,
                "PArray<bool> is not supported (std::vector<bool> has no element references)");

 public:
  using Array = std::shared_ptr<std::vector<T>>;
  using Predicate = std::function<bool(const T&)>;

  // capacity default slots; Count() = capacity when isFill, else 0.
  PArray(int32_t capacity, bool isFill) {
    if (capacity < 0)
      throw System::OverflowException("Arithmetic operation resulted in an overflow.");
    arr = std::make_shared<std::vector<T>>(static_cast<size_t>(capacity));
    N = isFill ? capacity : 0;
  }

  // Adopts the array as storage (shared); Count() = its length.
  PArray(Array array) {  // NOLINT: the conversion from an array is implicit by design
    if (!array) throw System::ArgumentNullException("arr");
    arr = std::move(array);
    N = Capacity();
  }

  int32_t Count() const noexcept { return N; }
  int32_t MaxIndex() const noexcept { return N - 1; }
  int32_t Capacity() const noexcept { return static_cast<int32_t>(arr->size()); }
  bool IsEmpty() const noexcept { return N == 0; }

  // The storage itself, slots beyond Count() included.
  const Array& Self() const noexcept { return arr; }
  // Adopts the array and sets Count() to its length.
  void SetSelf(Array array) {
    if (!array) throw System::ArgumentNullException("value");
    arr = std::move(array);
    N = Capacity();
  }

  const T& First() const { return At(0); }
  void SetFirst(const T& value) { At(0) = value; }
  const T& Last() const { return At(N - 1); }
  void SetLast(const T& value) { At(N - 1) = value; }

  T& operator[](int32_t index) { return At(index); }
  const T& operator[](int32_t index) const { return At(index); }

  // Appends; when Count() equals the capacity the storage first grows to twice Count(), and
  // to at least 4 slots, so an array of capacity 0 takes its first item.
  void Push(const T& e) {
    if (N >= Capacity()) {
      T copy = e;  // e may live in the storage
      Resize(std::max(4, 2 * N));
      AddLast(copy);
      return;
    }
    AddLast(e);
  }

  // Stores at [Count()] and counts it; never grows (a full array is an index error).
  void AddLast(const T& e) {
    At(N) = e;
    ++N;
  }

  // Takes the last item off; its slot keeps the value.
  T Pop() {
    RequireItems("Pop");
    --N;
    return (*arr)[static_cast<size_t>(N)];
  }

  // Count() - 1 when there are items.
  void RmvLast() {
    if (N > 0) --N;
  }

  // Removes the item at index by moving the last item into its slot (order not kept); the
  // old last slot keeps its value.
  void RmvAt(int32_t index) {
    RequireIndex(index);
    --N;
    if (index != N) (*arr)[static_cast<size_t>(index)] = (*arr)[static_cast<size_t>(N)];
  }

  // Removes the item at index by shifting the later items down (order kept); the old last
  // slot keeps its value.
  void RemoveAt(int32_t index) {
    RequireIndex(index);
    --N;
    for (int32_t i = index; i < N; ++i)
      (*arr)[static_cast<size_t>(i)] = (*arr)[static_cast<size_t>(i + 1)];
  }

  // RmvAt at the first equal item; the item must be present.
  void Rmv(const T& e) { RmvAt(IndexOf(e)); }

  bool TryRmv(const T& e) {
    int32_t index = IndexOf(e);
    if (index < 0) return false;
    RmvAt(index);
    return true;
  }

  int32_t IndexOf(const T& e) const {
    if (N == 0) return -1;
    for (int32_t i = 0; i < N; ++i) {
      if (DefaultEquals(At(i), e)) return i;
    }
    return -1;
  }

  bool Contains(const T& e) const { return IndexOf(e) >= 0; }

  // Walks the items, storing each into r before testing it; true at the first match (r holds
  // it); otherwise r = T{} and false.
  bool Find(const Predicate& match, T& r) const {
    if (!match) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
    for (int32_t i = 0; i < N; ++i) {
      r = At(i);
      if (match(r)) return true;
    }
    r = T();
    return false;
  }

  // The index of the first matching item, or -1.
  int32_t Find(const Predicate& match) const {
    if (!match) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
    for (int32_t i = 0; i < N; ++i) {
      if (match(At(i))) return i;
    }
    return -1;
  }

  // Sorts the items in place (null comparer: the default ordering); slots beyond Count()
  // are untouched; equal items end in no fixed order.
  void Sort(const IComparer<T>* comparer) {
    if (N > 0) ArraySort::Sort(arr->data(), 0, std::min(N, Capacity()), comparer);
  }
  void Sort() { Sort(nullptr); }

  // False (nothing written) when the slot already equals newValue; else writes it, true.
  bool OnChanged(int32_t index, const T& newValue) {
    T& slot = At(index);
    if (DefaultEquals(slot, newValue)) return false;
    slot = newValue;
    return true;
  }

  // Cyclic stepping of c over Count() or the capacity, with the remainder of the truncated
  // division (values outside the range are not brought into it: with Count() 5, LoopPosN
  // takes -3 to -2).
  void LoopPosN(int32_t& c) const { c = (c + 1) % Divisor(N); }
  void LoopNegN(int32_t& c) const { c = (N + c - 1) % Divisor(N); }
  void LoopPosLen(int32_t& c) const { c = (c + 1) % Divisor(Capacity()); }
  void LoopNegLen(int32_t& c) const { c = (c + Capacity() - 1) % Divisor(Capacity()); }

  // The item at a uniform random index in [0, Count()).
  const T& RandomGet() const {
    RequireItems("RandomGet");
    return At(SysRandom::Range(N));
  }

  // Removes a uniform random item into e: the last item moves into its slot (the old last
  // slot keeps a stale copy). With one item no random number is drawn.
  void RandomPop(T& e) {
    RequireItems("RandomPop");
    if (N == 1) {
      e = At(0);
      N = 0;
      return;
    }
    int32_t i = SysRandom::Range(N);
    e = At(i);
    --N;
    At(i) = At(N);
  }

  // With items: every slot of the storage (the whole capacity) is reset and Count() is 0.
  // With none: nothing (stale slots stay).
  void Clear() {
    if (N > 0) {
      std::fill(arr->begin(), arr->end(), T());
      N = 0;
    }
  }

  // Count() = 0; the storage is not touched.
  void ToFirst() noexcept { N = 0; }
  // Count() = capacity: every slot counts as an item.
  void ToLast() noexcept { N = Capacity(); }

  // Halves the capacity when it is at least 8 and the items fill less than a quarter of it.
  void Shrinkage() {
    int32_t cap = Capacity();
    if (cap >= 8 && N < cap / 4) Resize(cap / 2);
  }

  void ResizeToN() {
    if (Capacity() != N) Resize(N);
  }

  // Reallocates to 8 slots (or to Count() slots when Count() is above 8) unless the capacity
  // already is 8.
  void ResizeToDefault() {
    if (Capacity() != 8) Resize(N <= 8 ? 8 : N);
  }

  // When the capacity is below count, new storage of count default slots (old items
  // discarded, Count() unchanged); otherwise nothing.
  void ResetToNoCopy(int32_t count) {
    if (Capacity() < count) arr = std::make_shared<std::vector<T>>(static_cast<size_t>(count));
  }

  // Enumeration: yields [0], [1], ... while the position is below Count(); Count() and the
  // storage are read afresh at every step (items appended during the walk are visited, a
  // count lowered during the walk ends it early). Reset is not supported.
  struct Enumerator {
    const PArray* array = nullptr;
    int32_t position = -1;

    bool MoveNext() {
      ++position;
      return position < array->N;
    }
    const T& Current() const { return array->At(position); }
    void Reset() { throw System::NotSupportedException("Specified method is not supported."); }
    void Dispose() {}
  };
  Enumerator GetEnumerator() const { return Enumerator{this, -1}; }

  struct Sentinel {};
  class Iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(const PArray* array) : array_(array) {}
    const T& operator*() const { return array_->At(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(Sentinel) const { return index_ >= array_->N; }

   private:
    const PArray* array_ = nullptr;
    int32_t index_ = 0;
  };
  Iterator begin() const { return Iterator(this); }
  Sentinel end() const { return Sentinel{}; }

 private:
  T& At(int32_t index) {
    if (index < 0 || index >= Capacity()) ThrowIndex();
    return (*arr)[static_cast<size_t>(index)];
  }
  const T& At(int32_t index) const {
    if (index < 0 || index >= Capacity()) ThrowIndex();
    return (*arr)[static_cast<size_t>(index)];
  }

  [[noreturn]] static void ThrowIndex() {
    throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  }

  void RequireItems(const char* operation) const {
    if (N <= 0)
      throw System::InvalidOperationException(std::string("PArray.") + operation +
                                              " needs at least one item; check IsEmpty first");
  }

  void RequireIndex(int32_t index) const {
    if (index < 0 || index >= N || index >= Capacity())
      ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index,
                                                    ExceptionResource::ArgumentOutOfRange_Index);
  }

  static int32_t Divisor(int32_t m) {
    if (m == 0) throw System::ArithmeticException("Attempted to divide by zero.");
    return m;
  }

  // Every reallocation: a newSize of at least Count() gets new storage with the items
  // copied; a smaller one is ignored.
  void Resize(int32_t newSize) {
    if (newSize < N) return;
    auto next = std::make_shared<std::vector<T>>(static_cast<size_t>(newSize));
    int32_t kept = std::min(N, Capacity());
    std::copy(arr->begin(), arr->begin() + kept, next->begin());
    arr = std::move(next);
  }

  Array arr;
  int32_t N = 0;
};

SYSTEM_GENERIC_TYPE(PArray, "TansyFrameWork.PArray`1")

}  // namespace TansyFrameWork
