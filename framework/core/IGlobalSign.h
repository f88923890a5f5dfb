// IGlobalSign and IPoolGenerator: the interfaces of objects kept in the global object pools and
// of the generators that make them.
#pragma once

#include <memory>

#include "engine/system/Type.h"

namespace TansyFrameWork::Pools {

// An object of a global pool: IsMarkIdle is true while it lies idle in its pool; Init() runs
// each time it is handed out, Release() each time a pool takes it back.
class IGlobalSign {
 public:
  virtual ~IGlobalSign() = default;
  virtual bool IsMarkIdle() const = 0;
  virtual void SetIsMarkIdle(bool value) = 0;
  virtual void Init() = 0;
  virtual void Release() = 0;
};

// Makes new objects of one type for a global pool.
class IPoolGenerator {
 public:
  virtual ~IPoolGenerator() = default;
  // The type of the objects it makes.
  virtual const System::Type& Type() const = 0;
  virtual std::shared_ptr<IGlobalSign> Create() = 0;
};

}  // namespace TansyFrameWork::Pools
