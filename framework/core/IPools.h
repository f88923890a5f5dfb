// IPools: the instance-pool interfaces (IPools<> marker, IPools<T>) and the creation interface
// IFectoryPool<T>.
#pragma once

#include <functional>

namespace TansyFrameWork::Pools {

template <typename... T>
class IPools;

// Marker: every instance pool is one.
template <>
class IPools<> {
 public:
  virtual ~IPools() = default;
};

template <typename T>
class IPools<T> : public IPools<> {
 public:
  // An idle object (oldest first) or a new one.
  virtual T Get() = 0;
  // Hands an object back; true when the pool kept it.
  virtual bool Release(T obj) = 0;
  // Runs clearMethod (when given) on each idle object, oldest first, then empties the pool.
  virtual void Clear(std::function<void(const T&)> clearMethod) = 0;
};

// Makes new objects for a pool.
template <typename T>
class IFectoryPool {
 public:
  virtual ~IFectoryPool() = default;
  virtual T Create() = 0;
};

}  // namespace TansyFrameWork::Pools
