// CustomSimpleObjectPools<T>: a pool's creation interface over a creation function.
#pragma once

#include <functional>
#include <utility>

#include "framework/core/IPools.h"

namespace TansyFrameWork::Pools {

template <typename T>
class CustomSimpleObjectPools : public IFectoryPool<T> {
 public:
  // `resetMethod` makes a new object (its name notwithstanding, it does not reset one).
  explicit CustomSimpleObjectPools(std::function<T()> resetMethod)
      : resetMethod(std::move(resetMethod)) {}
  T Create() override { return resetMethod(); }

 private:
  const std::function<T()> resetMethod;
};

}  // namespace TansyFrameWork::Pools
