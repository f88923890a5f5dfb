// ReadOnlyCollection<TList>: the read-only view a list's AsReadOnly() returns; every read goes
// through the list, so later changes show through it.
#pragma once

#include <cstdint>

namespace TansyFrameWork {

// Lifetime: borrows the list; the list must outlive the view.
template <typename TList>
class ReadOnlyCollection {
 public:
  explicit ReadOnlyCollection(const TList& list) noexcept : list_(&list) {}

  int32_t Count() const { return list_->Count(); }
  decltype(auto) operator[](int32_t index) const { return (*list_)[index]; }
  template <typename T>
  bool Contains(const T& item) const {
    return list_->Contains(item);
  }
  template <typename T>
  int32_t IndexOf(const T& item) const {
    return list_->IndexOf(item);
  }
  bool IsReadOnly() const noexcept { return true; }
  auto begin() const { return list_->begin(); }
  auto end() const { return list_->end(); }

 private:
  const TList* list_;
};

}  // namespace TansyFrameWork
