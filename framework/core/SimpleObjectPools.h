// SimpleObjectPools<T>: the framework's first-in-first-out instance pool with a creation
// function, an optional recycle function, an initial fill and a limit.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "framework/collections/ElementTraits.h"
#include "framework/core/AbstarctPools.h"

namespace TansyFrameWork::Pools {

// The framework's own pools are made once per owner (a function-local static) with
// initSize 10 and maxSize 200. The recycle function runs on every object handed back, also on
// objects the pool then refuses; prefilled objects go through Release too.
template <typename T>
class SimpleObjectPools : public AbstarctPools<T> {
 public:
  // An empty pool with limit 10 and no creation function until SetFectoryPool is called.
  SimpleObjectPools() = default;

  // `resetMethod` makes a new object; `recycleMethod` runs on every object handed back.
  // initSize objects are made and handed to Release, so objects beyond maxSize are made,
  // recycled and dropped.
  SimpleObjectPools(std::function<T()> resetMethod, std::function<void(const T&)> recycleMethod,
                    int32_t initSize, int32_t maxSize) {
    this->maxSize = maxSize;
    this->recycleMethod = std::move(recycleMethod);
    this->SetFectoryPool(std::move(resetMethod));
    for (int32_t i = 0; i < initSize; ++i) Release(this->fectoryPool->Create());
  }

  SimpleObjectPools(std::function<T()> resetMethod, int32_t initSize, int32_t maxSize)
      : SimpleObjectPools(std::move(resetMethod), nullptr, initSize, maxSize) {}

  // False for a missing object. Otherwise the recycle function runs on it, then it is kept
  // at the back of the queue (true), unless it is already idle or the queue is full (false,
  // not kept).
  bool Release(T obj) override {
    if (IsEmptyValue(obj)) return false;
    if (this->recycleMethod) this->recycleMethod(obj);
    if (this->Contains(obj) || this->Count() >= this->maxSize) return false;
    this->cacheQueue.push_back(std::move(obj));
    return true;
  }
};

}  // namespace TansyFrameWork::Pools
