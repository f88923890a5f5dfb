// GlobalObjectPools: the process-wide registry of global pools, one per concrete type of
// IGlobalSign objects, with per-type limits, optional generators, PoolInfo snapshots and the
// periodic sweep that empties pools idle for five minutes of game time.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"
#include "framework/core/IGlobalSign.h"

namespace TansyFrameWork::Pools {

// A snapshot of one global pool (all zero, false or absent for a type without a pool).
struct PoolInfo {
  int32_t maxCount = 0;
  int32_t recycleCount = 0;
  bool isNoPublic = false;
  const System::Type* generatorType = nullptr;
  const System::Type* type = nullptr;
  float lastTime = 0;

  // The six lines of the pool's description, joined by line feeds.
  std::string ToString() const;
};

// Pools are keyed by the objects' exact C++ run-time type. Objects are made by the pool's
// generator or, without one, by the creation function of the type, which the typed (template)
// operations record; a pool first met through an untyped call on an object of a type no typed
// call has named cannot make objects (no prefill; hand-out needs idle objects) until a typed call
// or a generator supplies one.
// Ownership: idle objects belong to the pool; handed-out ones to their taker; refused ones stay
// with their holder. Emptying, trimming or removing a pool just drops its idle objects.
// Main thread only, no locks. Game time is Time::time() (scaled).
class GlobalObjectPools {
 public:
  static constexpr float RELEASEPOOL_TIMER = 60.0f;
  static constexpr float MAXRELEASEPOOL_TIMER = 300.0f;
  static constexpr int32_t DefaultMaxSize = 200;

  // Whether the sweep empties idle pools (default true).
  static bool IsAutomationClean();
  static void SetIsAutomationClean(bool value);
  // How many objects a newly made pool is filled with (default 10).
  static int32_t InitializePoolCount();
  static void SetInitializePoolCount(int32_t value);

  // Hands out an idle object (oldest first) or a new one; clears IsMarkIdle, calls Init(). A
  // missing pool is made on demand (limit 200, prefilled).
  template <class T>
  static std::shared_ptr<T> GlobalAllocation() {
    static_assert(std::derived_from<T, IGlobalSign>, "对象没有继承IGlobalSign接口，无法使用对象池");
    Describe<T>();
    auto obj = AllocationInternal(std::type_index(typeid(T)), &System::TypeOf<T>());
    return std::shared_ptr<T>(obj, static_cast<T*>(obj.get()));
  }
  // The untyped form: fails with "对象没有继承IGlobalSign接口，无法使用对象池" for a type whose
  // objects are not IGlobalSign.
  static std::shared_ptr<IGlobalSign> GlobalAllocation(const System::Type& type);

  // Takes the object back into the pool of its exact run-time type (made on demand). False for
  // a missing object, one already idle, or a full pool (then the object is left untouched).
  static bool GlobalRelease(const std::shared_ptr<IGlobalSign>& obj);
  template <class T>
  requires std::derived_from<T, IGlobalSign>
  static bool GlobalRelease(const std::shared_ptr<T>& obj) {
    if (obj && typeid(*obj) == typeid(T)) Describe<T>();
    return GlobalRelease(std::static_pointer_cast<IGlobalSign>(obj));
  }

  // Creates or re-configures the type's pool: limit `maxSize` (trimming the oldest idle objects
  // down to it when above zero) and the generator (an empty one removes it). A generator of
  // another type fails with System::InvalidCastException
  // "池对象生成器类型并不是池类型，请检查后重试! ...". PoolInfo names the generator's class G.
  template <class T, class G>
  requires std::derived_from<G, IPoolGenerator>
  static void SetGlobalPoolsBySize(int32_t maxSize, std::shared_ptr<G> generator) {
    Describe<T>();
    const System::Type* generatorType =
        generator && !std::is_same_v<G, IPoolGenerator> ? &System::TypeOf<G>() : nullptr;
    SetGlobalPoolsBySizeInternal(maxSize, false, std::type_index(typeid(T)), &System::TypeOf<T>(),
                                 std::static_pointer_cast<IPoolGenerator>(std::move(generator)),
                                 generatorType);
  }
  static void SetGlobalPoolsBySize(int32_t maxSize, const System::Type& type,
                                   std::shared_ptr<IPoolGenerator> generator);
  // The same without a generator; isNoPublic applies when the pool is made.
  template <class T>
  static void SetGlobalPoolsBySize(int32_t maxSize, bool isNoPublic) {
    Describe<T>();
    SetGlobalPoolsBySizeInternal(maxSize, isNoPublic, std::type_index(typeid(T)),
                                 &System::TypeOf<T>(), nullptr, nullptr);
  }
  static void SetGlobalPoolsBySize(int32_t maxSize, const System::Type& type, bool isNoPublic);

  template <class T>
  static bool RemovePools() {
    return RemovePoolsInternal(std::type_index(typeid(T)));
  }
  static bool RemovePools(const System::Type& type);
  // Empties every pool whose type is T or derives from it (or implements it); they stay
  // registered. True when at least one pool matched.
  template <class T>
  static bool RemoveDependPools() {
    return RemoveDependPoolsInternal(
        &System::TypeOf<T>(), [](IGlobalSign& obj) { return dynamic_cast<T*>(&obj) != nullptr; });
  }
  static bool RemoveDependPools(const System::Type& type);

  template <class T>
  static PoolInfo GetPoolInfo() {
    return GetPoolInfoInternal(std::type_index(typeid(T)));
  }
  static PoolInfo GetPoolInfo(const System::Type& type);
  // Removes every pool (idle objects and settings).
  static void ClearAllPools();
  // The registered pool types.
  static std::vector<const System::Type*> GetAllPoolTypes();

  // One sweep pass: with IsAutomationClean, empties every pool idle for MAXRELEASEPOOL_TIMER
  // seconds of game time or more. The sweep routine runs it every RELEASEPOOL_TIMER seconds.
  static void SweepOnce();
  // Starts the sweep routine on the frame hub when the game is playing and it is not running
  // (called on every use of the registry).
  static void EnsureSweep();

 private:
  using Factory = std::function<std::shared_ptr<IGlobalSign>()>;

  template <class T>
  static void Describe() {
    Factory factory;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      factory = [] { return std::static_pointer_cast<IGlobalSign>(std::make_shared<T>()); };
    }
    DescribeInternal(std::type_index(typeid(T)), &System::TypeOf<T>(), std::move(factory));
  }

  static void DescribeInternal(const std::type_index& key, const System::Type* type,
                               Factory factory);
  static std::shared_ptr<IGlobalSign> AllocationInternal(const std::type_index& key,
                                                         const System::Type* type);
  static void SetGlobalPoolsBySizeInternal(int32_t maxSize, bool isNoPublic,
                                           const std::type_index& key, const System::Type* type,
                                           std::shared_ptr<IPoolGenerator> generator,
                                           const System::Type* generatorType);
  static bool RemovePoolsInternal(const std::type_index& key);
  static bool RemoveDependPoolsInternal(const System::Type* type,
                                        const std::function<bool(IGlobalSign&)>& isA);
  static PoolInfo GetPoolInfoInternal(const std::type_index& key);
};

// GlobalRelease in extension form.
struct GlobalPoolsExtension {
  template <class T>
  requires std::derived_from<T, IGlobalSign>
  static bool GlobalRelease(const std::shared_ptr<T>& sign) {
    return GlobalObjectPools::GlobalRelease(sign);
  }
};

}  // namespace TansyFrameWork::Pools
