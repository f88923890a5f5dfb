// CollectionSource<T>: a borrowed view of the collection handed to a list's constructor,
// AddRange or InsertRange: either a sized collection (count and copy-out) or any sequence
// (a walk), or no collection at all.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>

namespace TansyFrameWork {

template <typename R, typename T>
concept SourceRangeOf = std::ranges::input_range<const R> &&
    std::convertible_to<std::ranges::range_reference_t<const R>, T>;

// Converts implicitly from a range whose items convert to T (sized ranges such as vectors,
// arrays, initializer lists and the framework's lists give the sized path; other ranges are
// walked), from a pointer to such a range (null: no collection) and from nullptr.
// Lifetime: borrows the range for the length of the call it is passed to.
template <typename T>
class CollectionSource {
 public:
  CollectionSource() noexcept = default;
  CollectionSource(std::nullptr_t) noexcept {}

  template <typename R>
  requires SourceRangeOf<R, T> &&(!std::is_same_v<std::remove_cvref_t<R>, CollectionSource>)
      CollectionSource(const R& range) noexcept {
    Bind(range);
  }

  template <typename R>
  requires SourceRangeOf<R, T> CollectionSource(const R* range)
  noexcept {
    if (range != nullptr) Bind(*range);
  }

  CollectionSource(const std::initializer_list<T>& items) noexcept { Bind(items); }

  // Whether a collection was given.
  bool IsPresent() const noexcept { return source_ != nullptr; }
  // The address of the collection, for telling a list inserted into itself.
  const void* Identity() const noexcept { return source_; }
  // Whether the collection knows its count.
  bool HasCount() const noexcept { return count_ != nullptr; }
  int32_t Count() const { return count_(source_); }
  // Copies the Count() items to dest[0 ..).
  void CopyTo(T* dest) const { copyTo_(source_, dest); }
  // Calls f(item) for every item in sequence order.
  template <typename F>
  void ForEach(F&& f) const {
    using Fn = std::remove_reference_t<F>;
    walk_(source_, const_cast<void*>(static_cast<const void*>(std::addressof(f))),
          [](void* ctx, const T& item) { (*static_cast<Fn*>(ctx))(item); });
  }

 private:
  using Sink = void (*)(void*, const T&);

  template <typename R>
  void Bind(const R& range) noexcept {
    source_ = static_cast<const void*>(std::addressof(range));
    if constexpr (std::ranges::sized_range<const R>) {
      count_ = [](const void* src) {
        return static_cast<int32_t>(std::ranges::size(*static_cast<const R*>(src)));
      };
      copyTo_ = [](const void* src, T* dest) {
        for (auto&& item : *static_cast<const R*>(src)) *dest++ = static_cast<T>(item);
      };
    }
    walk_ = [](const void* src, void* ctx, Sink sink) {
      for (auto&& item : *static_cast<const R*>(src)) {
        const T& converted = static_cast<const T&>(item);
        sink(ctx, converted);
      }
    };
  }

  const void* source_ = nullptr;
  int32_t (*count_)(const void*) = nullptr;
  void (*copyTo_)(const void*, T*) = nullptr;
  void (*walk_)(const void*, void*, Sink) = nullptr;
};

}  // namespace TansyFrameWork
