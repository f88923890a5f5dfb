// IComparer<T>: an ordering object for two items, and FunctorComparer<T>, which wraps a
// comparison function; the lists' sorts and binary searches take them.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace TansyFrameWork {

// A signed order of two items: below 0 when x comes first, 0 when equal, above 0 otherwise.
template <typename T>
class IComparer {
 public:
  virtual ~IComparer() = default;
  virtual int32_t Compare(const T& x, const T& y) const = 0;
};

// A comparison function of two items giving a signed 32-bit order.
template <typename T>
using Comparison = std::function<int32_t(const T&, const T&)>;

template <typename T1>
class FunctorComparer final : public IComparer<T1> {
 public:
  explicit FunctorComparer(Comparison<T1> comparison) : comparison(std::move(comparison)) {}
  int32_t Compare(const T1& x, const T1& y) const override { return comparison(x, y); }

 private:
  Comparison<T1> comparison;
};

}  // namespace TansyFrameWork
