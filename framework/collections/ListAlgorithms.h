// ListAlgorithms: the searches and argument checks FastList and ListSafe share, over a
// storage of `capacity` slots of which the first `size` are items.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/system/Exceptions.h"
#include "framework/collections/ElementTraits.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork::ListAlgorithms {

template <typename T>
using Predicate = std::function<bool(const T&)>;

// A read or write of a storage slot outside the array.
[[noreturn]] inline void ThrowIndex() {
  throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
}

// A block operation (copy, clear, search) given a negative position or length.
[[noreturn]] inline void ThrowArrayRange(const char* paramName) {
  throw System::ArgumentOutOfRangeException(paramName, "Non-negative number required.");
}

// The block copy's checks: negative positions or length are out-of-range errors, a source or
// destination too short an argument error.
inline void CheckBlock(int32_t sourceIndex, int32_t sourceLength, int32_t destLength,
                       int32_t destIndex, int32_t length) {
  if (length < 0) ThrowArrayRange("length");
  if (sourceIndex < 0) ThrowArrayRange("sourceIndex");
  if (destIndex < 0) ThrowArrayRange("destinationIndex");
  if (sourceLength - sourceIndex < length)
    throw System::ArgumentException("Source array was not long enough.");
  if (destLength - destIndex < length)
    throw System::ArgumentException("Destination array was not long enough.");
}

// The range checks of BinarySearch, Reverse and Sort: index < 0: out-of-range "index";
// count < 0: out-of-range "count"; size - index < count: argument error "Argument_InvalidOffLen".
inline void CheckRange(int32_t size, int32_t index, int32_t count) {
  if (index < 0)
    ThrowHelper::ThrowArgumentOutOfRangeException(
        ExceptionArgument::index, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
  if (count < 0)
    ThrowHelper::ThrowArgumentOutOfRangeException(
        ExceptionArgument::count, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
  if (size - index < count)
    ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
}

// The slot i of a storage of `capacity` slots; an index error outside it.
template <typename T>
const T& CheckedSlot(const T* items, int32_t capacity, int32_t i) {
  if (i < 0 || i >= capacity) ThrowIndex();
  return items[i];
}

template <typename T>
bool Contains(const T* items, int32_t size, const T& item) {
  for (int32_t i = 0; i < size; ++i) {
    if (DefaultEquals(items[i], item)) return true;
  }
  return false;
}

template <typename T>
int32_t IndexOfRange(const T* items, int32_t index, int32_t count, const T& item) {
  int32_t end = index + count;
  for (int32_t i = index; i < end; ++i) {
    if (DefaultEquals(items[i], item)) return i;
  }
  return -1;
}

// IndexOf(item, index): index > size: out-of-range "index"; a negative index is an
// array-range error.
template <typename T>
int32_t IndexOf(const T* items, int32_t size, const T& item, int32_t index) {
  if (index > size)
    ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index,
                                                  ExceptionResource::ArgumentOutOfRange_Index);
  if (index < 0) ThrowArrayRange("startIndex");
  return IndexOfRange(items, index, size - index, item);
}

// IndexOf(item, index, count): index > size: out-of-range "index"; count < 0 or
// index > size - count: out-of-range "count"; a negative index is an array-range error.
template <typename T>
int32_t IndexOf(const T* items, int32_t size, const T& item, int32_t index, int32_t count) {
  if (index > size)
    ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index,
                                                  ExceptionResource::ArgumentOutOfRange_Index);
  if (count < 0 || index > size - count)
    ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count,
                                                  ExceptionResource::ArgumentOutOfRange_Count);
  if (index < 0) ThrowArrayRange("startIndex");
  return IndexOfRange(items, index, count, item);
}

// LastIndexOf(item, index, count), checks in this order: size != 0 and index < 0: "index";
// size != 0 and count < 0: "count"; size 0: -1; index >= size: "index"; count > index + 1:
// "count". Then searches backwards from index over count slots.
template <typename T>
int32_t LastIndexOf(const T* items, int32_t size, const T& item, int32_t index, int32_t count) {
  if (size != 0 && index < 0)
    ThrowHelper::ThrowArgumentOutOfRangeException(
        ExceptionArgument::index, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
  if (size != 0 && count < 0)
    ThrowHelper::ThrowArgumentOutOfRangeException(
        ExceptionArgument::count, ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
  if (size == 0) return -1;
  if (index >= size)
    ThrowHelper::ThrowArgumentOutOfRangeException(
        ExceptionArgument::index, ExceptionResource::ArgumentOutOfRange_BiggerThanCollection);
  if (count > index + 1)
    ThrowHelper::ThrowArgumentOutOfRangeException(
        ExceptionArgument::count, ExceptionResource::ArgumentOutOfRange_BiggerThanCollection);
  for (int32_t i = index; i > index - count; --i) {
    if (DefaultEquals(items[i], item)) return i;
  }
  return -1;
}

// LastIndexOf(item, index): index >= size: out-of-range "index" (also on an empty list).
template <typename T>
int32_t LastIndexOf(const T* items, int32_t size, const T& item, int32_t index) {
  if (index >= size)
    ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index,
                                                  ExceptionResource::ArgumentOutOfRange_Index);
  return LastIndexOf(items, size, item, index, index + 1);
}

template <typename T>
int32_t LastIndexOf(const T* items, int32_t size, const T& item) {
  if (size == 0) return -1;
  return LastIndexOf(items, size, item, size - 1, size);
}

inline void CheckMatch(bool present) {
  if (!present) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
}

template <typename T>
T Find(const T* items, int32_t size, const Predicate<T>& match) {
  CheckMatch(static_cast<bool>(match));
  for (int32_t i = 0; i < size; ++i) {
    if (match(items[i])) return items[i];
  }
  return T();
}

template <typename T>
T FindLast(const T* items, int32_t size, const Predicate<T>& match) {
  CheckMatch(static_cast<bool>(match));
  for (int32_t i = size - 1; i >= 0; --i) {
    if (match(items[i])) return items[i];
  }
  return T();
}

template <typename T>
std::vector<T> FindAll(const T* items, int32_t size, const Predicate<T>& match) {
  CheckMatch(static_cast<bool>(match));
  std::vector<T> result;
  for (int32_t i = 0; i < size; ++i) {
    if (match(items[i])) result.push_back(items[i]);
  }
  return result;
}

// FindIndex(startIndex, count, match), checks in this order: startIndex > size: "startIndex";
// count < 0 or startIndex > size - count: "count"; no match: null-argument "match". A
// negative startIndex fails with an index error when its slot is read.
template <typename T>
int32_t FindIndex(const T* items, int32_t size, int32_t capacity, int32_t startIndex, int32_t count,
                  const Predicate<T>& match) {
  if (startIndex > size)
    ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::startIndex,
                                                  ExceptionResource::ArgumentOutOfRange_Index);
  if (count < 0 || startIndex > size - count)
    ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count,
                                                  ExceptionResource::ArgumentOutOfRange_Count);
  CheckMatch(static_cast<bool>(match));
  int32_t end = startIndex + count;
  for (int32_t i = startIndex; i < end; ++i) {
    if (match(CheckedSlot(items, capacity, i))) return i;
  }
  return -1;
}

// FindLastIndex(startIndex, count, match), checks in this order: no match: null-argument
// "match"; on an empty list startIndex != -1, otherwise startIndex >= size: "startIndex";
// count < 0 or startIndex - count + 1 < 0: "count".
template <typename T>
int32_t FindLastIndex(const T* items, int32_t size, int32_t capacity, int32_t startIndex,
                      int32_t count, const Predicate<T>& match) {
  CheckMatch(static_cast<bool>(match));
  if (size == 0 ? startIndex != -1 : startIndex >= size)
    ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::startIndex,
                                                  ExceptionResource::ArgumentOutOfRange_Index);
  if (count < 0 || startIndex - count + 1 < 0)
    ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count,
                                                  ExceptionResource::ArgumentOutOfRange_Count);
  int32_t end = startIndex - count;
  for (int32_t i = startIndex; i > end; --i) {
    if (match(CheckedSlot(items, capacity, i))) return i;
  }
  return -1;
}

template <typename T>
bool TrueForAll(const T* items, int32_t size, const Predicate<T>& match) {
  CheckMatch(static_cast<bool>(match));
  for (int32_t i = 0; i < size; ++i) {
    if (!match(items[i])) return false;
  }
  return true;
}

}  // namespace TansyFrameWork::ListAlgorithms
