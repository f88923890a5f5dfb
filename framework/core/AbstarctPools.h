// AbstarctPools<T>: the first-in-first-out instance pool base (idle queue, limit, creation
// interface, optional recycle function).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/system/Exceptions.h"
#include "framework/collections/ElementTraits.h"
#include "framework/core/CustomSimpleObjectPools.h"
#include "framework/core/IPools.h"
#include "framework/core/PoolIdleQueue.h"

namespace TansyFrameWork::Pools {

// Ownership: an idle object belongs to its pool; an object handed out belongs to its taker
// until it is handed back; an object the pool refuses is left to its holder. Emptying a pool
// drops its idle objects without running anything on them (unless Clear is given a function).
// T is typically a std::shared_ptr to the pooled class; idle objects are compared with the
// element type's default equality (pointers by identity; for pointers and handles the idle
// queue keeps an index, so Contains and the duplicate check of Release take constant time).
// Once the idle queue has held its most objects, handing out and taking back allocate nothing.
// Threads: main thread only, no lock.
template <typename T>
class AbstarctPools : public IPools<T> {
 public:
  // The oldest idle object, taken out of the queue; with an empty queue, a new object from
  // the creation function. Nothing runs on an object when it is handed out. With no creation
  // function and an empty queue this is a null-reference error.
  T Get() override {
    if (!cacheQueue.empty()) return cacheQueue.TakeFront();
    if (!fectoryPool)
      throw System::NullReferenceException(
          "the pool is empty and has no creation function: call SetFectoryPool first");
    return fectoryPool->Create();
  }

  bool Release(T obj) override = 0;

  void Clear(std::function<void(const T&)> clearMethod) final {
    if (clearMethod) cacheQueue.ForEach(clearMethod);
    cacheQueue.clear();
  }

  // The most idle objects the pool keeps.
  int32_t Max() const { return maxSize; }
  // The number of idle objects.
  int32_t Count() const { return static_cast<int32_t>(cacheQueue.size()); }
  // Whether `t` is among the idle objects.
  bool Contains(const T& t) const { return cacheQueue.Contains(t); }

  void SetFectoryPool(std::shared_ptr<IFectoryPool<T>> pool) { fectoryPool = std::move(pool); }
  // Installs a creation function (wrapped in a CustomSimpleObjectPools).
  void SetFectoryPool(std::function<T()> resetMethod) {
    fectoryPool = std::make_shared<CustomSimpleObjectPools<T>>(std::move(resetMethod));
  }

 protected:
  AbstarctPools() = default;

  PoolIdleQueue<T> cacheQueue;
  int32_t maxSize = 10;
  std::shared_ptr<IFectoryPool<T>> fectoryPool;
  std::function<void(const T&)> recycleMethod;
};

}  // namespace TansyFrameWork::Pools
