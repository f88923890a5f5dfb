// CollectionDebugView<T>: a debugging aid that shows the items of a list as a new array.
#pragma once

#include <span>
#include <vector>

#include "framework/collections/FastList.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork {

// Borrows the collection (anything with Count() and CopyTo(span, index)); it must outlive the
// view.
template <typename T, typename TCollection = FastList<T>>
class CollectionDebugView {
 public:
  // No collection: null-argument "collection".
  explicit CollectionDebugView(const TCollection* collection) : collection(collection) {
    if (collection == nullptr)
      ThrowHelper::ThrowArgumentNullException(ExceptionArgument::collection);
  }

  // A new array of the collection's count, filled by its copy-to-array at position 0.
  std::vector<T> Items() const {
    std::vector<T> items(static_cast<size_t>(collection->Count()));
    collection->CopyTo(std::span<T>(items), 0);
    return items;
  }

 private:
  const TCollection* collection;
};

}  // namespace TansyFrameWork
