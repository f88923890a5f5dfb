// ArraySort: the lists' in-place introspective sort and binary search over a range of slots.
// The sort is not stable; it stays inside its range even when the ordering is inconsistent.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/system/Exceptions.h"
#include "framework/collections/ElementTraits.h"
#include "framework/collections/IComparer.h"

namespace TansyFrameWork::ArraySort {

namespace Detail {

template <typename T, typename Less>
void InsertionSort(T* a, int32_t lo, int32_t hi, Less& less) {
  for (int32_t i = lo; i < hi; ++i) {
    T t = std::move(a[i + 1]);
    int32_t j = i;
    while (j >= lo && less(t, a[j])) {
      a[j + 1] = std::move(a[j]);
      --j;
    }
    a[j + 1] = std::move(t);
  }
}

template <typename T, typename Less>
void DownHeap(T* a, int32_t i, int32_t n, int32_t lo, Less& less) {
  T d = std::move(a[lo + i - 1]);
  while (i <= n / 2) {
    int32_t child = 2 * i;
    if (child < n && less(a[lo + child - 1], a[lo + child])) ++child;
    if (!less(d, a[lo + child - 1])) break;
    a[lo + i - 1] = std::move(a[lo + child - 1]);
    i = child;
  }
  a[lo + i - 1] = std::move(d);
}

template <typename T, typename Less>
void HeapSort(T* a, int32_t lo, int32_t hi, Less& less) {
  int32_t n = hi - lo + 1;
  for (int32_t i = n / 2; i >= 1; --i) DownHeap(a, i, n, lo, less);
  for (int32_t i = n; i > 1; --i) {
    std::swap(a[lo], a[lo + i - 1]);
    DownHeap(a, 1, i - 1, lo, less);
  }
}

template <typename T, typename Less>
void SwapIfGreater(T* a, int32_t i, int32_t j, Less& less) {
  if (i != j && less(a[j], a[i])) std::swap(a[i], a[j]);
}

// Median-of-three partition; the scans are bounded by the range, so an inconsistent ordering
// gives some order but never reads or writes outside [lo, hi].
template <typename T, typename Less>
int32_t PickPivotAndPartition(T* a, int32_t lo, int32_t hi, Less& less) {
  int32_t mid = lo + ((hi - lo) >> 1);
  SwapIfGreater(a, lo, mid, less);
  SwapIfGreater(a, lo, hi, less);
  SwapIfGreater(a, mid, hi, less);
  T pivot = a[mid];
  std::swap(a[mid], a[hi - 1]);
  int32_t left = lo, right = hi - 1;
  while (left < right) {
    do {
      ++left;
    } while (left < hi - 1 && less(a[left], pivot));
    do {
      --right;
    } while (right > lo && less(pivot, a[right]));
    if (left >= right) break;
    std::swap(a[left], a[right]);
  }
  if (left != hi - 1) std::swap(a[left], a[hi - 1]);
  return left;
}

template <typename T, typename Less>
void IntroSort(T* a, int32_t lo, int32_t hi, int32_t depth, Less& less) {
  while (hi > lo) {
    int32_t size = hi - lo + 1;
    if (size <= 16) {
      if (size == 2) {
        SwapIfGreater(a, lo, hi, less);
      } else if (size == 3) {
        SwapIfGreater(a, lo, hi - 1, less);
        SwapIfGreater(a, lo, hi, less);
        SwapIfGreater(a, hi - 1, hi, less);
      } else {
        InsertionSort(a, lo, hi, less);
      }
      return;
    }
    if (depth == 0) {
      HeapSort(a, lo, hi, less);
      return;
    }
    --depth;
    int32_t p = PickPivotAndPartition(a, lo, hi, less);
    IntroSort(a, p + 1, hi, depth, less);
    hi = p - 1;
  }
}

inline int32_t DepthLimit(int32_t n) {
  int32_t depth = 0;
  while (n > 0) {
    ++depth;
    n >>= 1;
  }
  return 2 * depth;
}

}  // namespace Detail

// Sorts a[index .. index+count) with the comparer, or the element type's default ordering
// when comparer is null.
template <typename T>
void Sort(T* a, int32_t index, int32_t count, const IComparer<T>* comparer) {
  if (count < 2) return;
  if (comparer != nullptr) {
    auto less = [comparer](const T& x, const T& y) { return comparer->Compare(x, y) < 0; };
    Detail::IntroSort(a, index, index + count - 1, Detail::DepthLimit(count), less);
  } else {
    auto less = [](const T& x, const T& y) { return DefaultCompare(x, y) < 0; };
    Detail::IntroSort(a, index, index + count - 1, Detail::DepthLimit(count), less);
  }
}

// Binary search of item in the sorted a[index .. index+count): its position, or the bitwise
// complement of the position where it would be inserted.
template <typename T>
int32_t BinarySearch(const T* a, int32_t index, int32_t count, const T& item,
                     const IComparer<T>* comparer) {
  int32_t lo = index, hi = index + count - 1;
  while (lo <= hi) {
    int32_t mid = lo + ((hi - lo) >> 1);
    int32_t order =
        comparer != nullptr ? comparer->Compare(a[mid], item) : DefaultCompare(a[mid], item);
    if (order == 0) return mid;
    if (order < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return ~lo;
}

}  // namespace TansyFrameWork::ArraySort
