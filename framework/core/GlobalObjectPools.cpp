// GlobalObjectPools: the registry of global pools, hand-out and take-back, configuration, the
// PoolInfo text and the sweep routine on the frame hub.
#include "framework/core/GlobalObjectPools.h"

#include <deque>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/system/Text.h"
#include "framework/core/FrameHubAccess.h"

namespace TansyFrameWork::Pools {

namespace {

using Factory = std::function<std::shared_ptr<IGlobalSign>()>;

// State of one pool. Only idle objects are held here and handed-out ones are not tracked, so
// maxSize limits the idle objects, not how many are alive.
struct GlobalPool {
  std::deque<std::shared_ptr<IGlobalSign>> pools;  // idle objects, oldest first
  const System::Type* type = nullptr;
  std::shared_ptr<IPoolGenerator> generator;
  const System::Type* generatorType = nullptr;
  int32_t maxSize = GlobalObjectPools::DefaultMaxSize;
  bool IsNoPublic = false;
  // Game time of the last hand-out, take-back or configuration; SweepOnce measures idleness from
  // it.
  float lastTime = 0;

  int32_t Count() const { return static_cast<int32_t>(pools.size()); }
  void SetMaxSize(int32_t value) {
    maxSize = value;
    // With 5 idle objects and a new limit of 3, the two oldest are dropped. A limit of zero or
    // less trims nothing, but TakeBack then refuses further objects.
    if (value > 0) {
      while (Count() > value) pools.pop_front();
    }
  }
};

// What typed calls recorded about a type. It is kept apart from the pool, so removing or clearing
// pools leaves it in place and a pool made later can still create objects.
struct Description {
  const System::Type* type = nullptr;
  Factory factory;
};

// `pools` and `order` must hold the same keys: loops walk `order` and look each key up with at(),
// which throws std::out_of_range for a key missing from `pools`.
struct Registry {
  bool isAutomationClean = true;
  int32_t initializePoolCount = 10;
  std::unordered_map<std::type_index, GlobalPool> pools;
  std::vector<std::type_index> order;  // registration order of `pools`
  // Work list of SweepOnce, empty again when a pass ends.
  std::vector<std::type_index> releases;
  std::unordered_map<std::type_index, Description> descriptions;
  std::shared_ptr<QuarnEngine::Coroutine> sweep;
};

Registry& R() {
  static Registry registry;
  return registry;
}

float Now() {
  return QuarnEngine::Time::time();
}

// The pointer survives later insertions, since an unordered_map does not move its elements, but
// not the removal of that pool.
GlobalPool* Find(const std::type_index& key) {
  auto it = R().pools.find(key);
  return it == R().pools.end() ? nullptr : &it->second;
}

// Matches type descriptors by address, registered pools first. The result points into `order` or
// into a map key, so copy it before changing those containers. Null means the type is unknown.
const std::type_index* KeyOf(const System::Type& type) {
  for (const auto& key : R().order) {
    if (R().pools.at(key).type == &type) return &key;
  }
  // Finds a type that a typed call has named but that has no pool at present.
  for (const auto& [key, d] : R().descriptions) {
    if (d.type == &type) return &key;
  }
  return nullptr;
}

// A new object for the pool: its generator, else the type's creation function, else the
// registered constructor (a non-public one when the pool allows it).
std::shared_ptr<IGlobalSign> Make(const GlobalPool& pool, const std::type_index& key) {
  if (pool.generator) return pool.generator->Create();
  auto d = R().descriptions.find(key);
  if (d != R().descriptions.end() && d->second.factory) return d->second.factory();
  if (pool.type != nullptr) {
    auto made = pool.type->Create<IGlobalSign>(pool.IsNoPublic);
    if (made) return made;
  }
  throw System::MissingMethodException(
      "no way to make an object of this global pool's type: give the pool a generator or use the "
      "typed pool calls");
}

// Take-back step 3, shared by prefill and GlobalRelease.
bool TakeBack(GlobalPool& pool, const std::shared_ptr<IGlobalSign>& obj) {
  // Set before the limit check, so even a refused object counts as use of the pool and delays its
  // sweep.
  pool.lastTime = Now();
  if (pool.Count() < pool.maxSize) {
    // The mark is set before Release() runs, so the object already counts as idle there and a
    // nested GlobalRelease of it returns false.
    obj->SetIsMarkIdle(true);
    obj->Release();
    pool.pools.push_back(obj);
    return true;
  }
  return false;
}

// Follows the same choices as Make without making anything, so that Configure can skip the prefill
// instead of failing with MissingMethodException.
bool CanMake(const GlobalPool& pool, const std::type_index& key) {
  if (pool.generator) return true;
  auto d = R().descriptions.find(key);
  if (d != R().descriptions.end() && d->second.factory) return true;
  return pool.type != nullptr && (pool.type->HasPublicConstructor() ||
                                  (pool.IsNoPublic && pool.type->HasNonPublicConstructor()));
}

// SetGlobalPoolsBySize_Internal: create or re-configure.
GlobalPool& Configure(int32_t maxSize, bool isNoPublic, const std::type_index& key,
                      const System::Type* type, std::shared_ptr<IPoolGenerator> generator,
                      const System::Type* generatorType) {
  // Checked before anything changes, so a mismatch leaves the registry as it was. Without a known
  // pool type there is nothing to compare and the generator is accepted.
  if (generator && type != nullptr && !(generator->Type() == *type)) {
    throw System::InvalidCastException(fmt::format(
        "池对象生成器类型并不是池类型，请检查后重试! Pool Type:{0} --- generator Type:{1}",
        type->ToString(), generator->Type().ToString()));
  }
  if (GlobalPool* existing = Find(key)) {
    existing->lastTime = Now();
    existing->generator = std::move(generator);
    existing->generatorType = existing->generator ? generatorType : nullptr;
    // A pool first made by releasing an object of an undescribed type has no type yet; the first
    // call that knows it fills it in. An existing pool is not prefilled again and keeps its
    // IsNoPublic.
    if (type != nullptr && existing->type == nullptr) existing->type = type;
    existing->SetMaxSize(maxSize);
    return *existing;
  }
  GlobalPool pool;
  pool.type = type;
  pool.lastTime = Now();
  pool.IsNoPublic = isNoPublic;
  pool.generator = std::move(generator);
  pool.generatorType = pool.generator ? generatorType : nullptr;
  // With the default count of 10, a limit of 200 gives 10 objects and a limit of 3 gives 3; zero
  // or a negative value gives no prefill.
  const int32_t fill = std::min(R().initializePoolCount, maxSize);
  if (fill > 0 && CanMake(pool, key)) {
    for (int32_t i = 0; i < fill; ++i) {
      std::shared_ptr<IGlobalSign> obj;
      try {
        obj = Make(pool, key);
      } catch (...) {
        obj = Make(pool, key);  // tried once more; a second failure reaches the caller
      }
      if (obj) TakeBack(pool, obj);
    }
  }
  // Registered only after the prefill, so an exception from Make leaves neither `pools` nor
  // `order` with a half-built entry.
  auto [it, inserted] = R().pools.emplace(key, std::move(pool));
  (void)inserted;
  R().order.push_back(key);
  it->second.SetMaxSize(maxSize);
  return it->second;
}

GlobalPool& FindOrCreate(const std::type_index& key, const System::Type* type) {
  if (GlobalPool* pool = Find(key)) return *pool;
  return Configure(GlobalObjectPools::DefaultMaxSize, false, key, type, nullptr, nullptr);
}

QuarnEngine::Routine SweepRoutine() {
  for (;;) {
    // CoroutineTool::WaitForSeconds(RELEASEPOOL_TIMER): the scaled frame times summed.
    float timer = 0;
    // The sum restarts at zero each round, and yielding after every addition hands control back to
    // the hub. At 0.02 seconds a frame, one round takes about 3000 frames.
    while (timer < GlobalObjectPools::RELEASEPOOL_TIMER) {
      timer += QuarnEngine::Time::deltaTime();
      co_yield nullptr;
    }
    GlobalObjectPools::SweepOnce();
  }
}

std::string BoolText(bool b) {
  return b ? "True" : "False";
}

}  // namespace

std::string PoolInfo::ToString() const {
  return fmt::format(
      "池子最大数量:{0}\n池子当前物品数量:{1}\n池子是否可以通过私有构造函数构建:{2} "
      "<color=yellow>Tips:具有生成器时该属性恒定为False</color>\n"
      "自定义生成器类型:{3}\n池子的类型信息:{4}\n池子最后使用时间:{5}",
      maxCount, recycleCount, BoolText(isNoPublic),
      generatorType ? generatorType->ToString() : std::string(),
      type ? type->ToString() : std::string(), System::Text::ToString(lastTime));
}

bool GlobalObjectPools::IsAutomationClean() {
  return R().isAutomationClean;
}
void GlobalObjectPools::SetIsAutomationClean(bool value) {
  R().isAutomationClean = value;
}
int32_t GlobalObjectPools::InitializePoolCount() {
  return R().initializePoolCount;
}
void GlobalObjectPools::SetInitializePoolCount(int32_t value) {
  R().initializePoolCount = value;
}

void GlobalObjectPools::DescribeInternal(const std::type_index& key, const System::Type* type,
                                         Factory factory) {
  // The first type and the first creation function win; later calls only fill in what is still
  // absent. Repeating this on every typed call is therefore harmless.
  auto& d = R().descriptions[key];
  if (d.type == nullptr) d.type = type;
  if (!d.factory) d.factory = std::move(factory);
}

namespace {

// The pool key of an untyped call.
std::type_index KeyFor(const System::Type& type) {
  // A known key comes first, as it also serves a type that has no C++ type behind it.
  if (const std::type_index* key = KeyOf(type)) return *key;
  if (type.CppType() != nullptr) return std::type_index(*type.CppType());
  throw System::ArgumentException("this type has no C++ type behind it: use the typed pool call",
                                  "type");
}

}  // namespace

std::shared_ptr<IGlobalSign> GlobalObjectPools::AllocationInternal(const std::type_index& key,
                                                                   const System::Type* type) {
  EnsureSweep();
  GlobalPool& pool = FindOrCreate(key, type);
  std::shared_ptr<IGlobalSign> obj;
  if (!pool.pools.empty()) {
    // TakeBack appends at the back and this takes from the front, so idle objects are reused in
    // the order they came back.
    obj = std::move(pool.pools.front());
    pool.pools.pop_front();
  } else {
    obj = Make(pool, key);
  }
  // Cleared before Init() so that the object already counts as in use there; while the mark stood,
  // GlobalRelease would refuse it.
  obj->SetIsMarkIdle(false);
  obj->Init();
  pool.lastTime = Now();
  return obj;
}

std::shared_ptr<IGlobalSign> GlobalObjectPools::GlobalAllocation(const System::Type& type) {
  // Known as a global pool type (a typed call named it) or registered as implementing IGlobalSign.
  if (KeyOf(type) == nullptr && !System::TypeOf<IGlobalSign>().IsAssignableFrom(type)) {
    throw System::Exception("对象没有继承IGlobalSign接口，无法使用对象池");
  }
  return AllocationInternal(KeyFor(type), &type);
}

bool GlobalObjectPools::GlobalRelease(const std::shared_ptr<IGlobalSign>& obj) {
  // The idle mark stops a second release, so the same object does not enter its pool twice and
  // cannot be handed to two takers.
  if (!obj || obj->IsMarkIdle()) return false;
  EnsureSweep();
  // typeid on the dereferenced object gives its run-time class, so a derived object released
  // through a base pointer goes to the derived class's pool.
  const std::type_index key(typeid(*obj));
  const System::Type* type = nullptr;
  auto d = R().descriptions.find(key);
  if (d != R().descriptions.end()) type = d->second.type;
  GlobalPool& pool = FindOrCreate(key, type);
  return TakeBack(pool, obj);
}

void GlobalObjectPools::SetGlobalPoolsBySizeInternal(int32_t maxSize, bool isNoPublic,
                                                     const std::type_index& key,
                                                     const System::Type* type,
                                                     std::shared_ptr<IPoolGenerator> generator,
                                                     const System::Type* generatorType) {
  EnsureSweep();
  Configure(maxSize, isNoPublic, key, type, std::move(generator), generatorType);
}

void GlobalObjectPools::SetGlobalPoolsBySize(int32_t maxSize, const System::Type& type,
                                             std::shared_ptr<IPoolGenerator> generator) {
  // An untyped call does not know the generator's class, so null is passed and PoolInfo shows no
  // generator type.
  SetGlobalPoolsBySizeInternal(maxSize, false, KeyFor(type), &type, std::move(generator), nullptr);
}

void GlobalObjectPools::SetGlobalPoolsBySize(int32_t maxSize, const System::Type& type,
                                             bool isNoPublic) {
  SetGlobalPoolsBySizeInternal(maxSize, isNoPublic, KeyFor(type), &type, nullptr, nullptr);
}

// Erases the key from both containers to keep them in step. The type's description stays, so a
// later allocation can build a new pool with default settings.
bool GlobalObjectPools::RemovePoolsInternal(const std::type_index& key) {
  auto it = R().pools.find(key);
  if (it == R().pools.end()) return false;
  R().pools.erase(it);
  std::erase(R().order, key);
  return true;
}

bool GlobalObjectPools::RemovePools(const System::Type& type) {
  const std::type_index* key = KeyOf(type);
  if (key == nullptr) return false;
  // The key may point into `order`, which RemovePoolsInternal erases from while still comparing
  // against it; the copy keeps the value stable.
  const std::type_index copy = *key;
  return RemovePoolsInternal(copy);
}

// Matches by registered type first, then by `isA`, which only the typed form supplies. A pool
// matched by type counts towards true even when it was already empty.
bool GlobalObjectPools::RemoveDependPoolsInternal(const System::Type* type,
                                                  const std::function<bool(IGlobalSign&)>& isA) {
  bool any = false;
  for (const auto& key : R().order) {
    GlobalPool& pool = R().pools.at(key);
    bool match = type != nullptr && pool.type != nullptr && type->IsAssignableFrom(*pool.type);
    // Unregistered hierarchies: an idle object answers for its pool.
    if (!match && isA && !pool.pools.empty()) match = isA(*pool.pools.front());
    if (match) {
      pool.pools.clear();
      any = true;
    }
  }
  return any;
}

bool GlobalObjectPools::RemoveDependPools(const System::Type& type) {
  return RemoveDependPoolsInternal(&type, nullptr);
}

PoolInfo GlobalObjectPools::GetPoolInfoInternal(const std::type_index& key) {
  PoolInfo info;
  const GlobalPool* pool = Find(key);
  if (pool == nullptr) return info;
  info.maxCount = pool->maxSize;
  info.recycleCount = pool->Count();
  info.isNoPublic = pool->IsNoPublic;
  info.generatorType = pool->generatorType;
  info.type = pool->type;
  info.lastTime = pool->lastTime;
  return info;
}

PoolInfo GlobalObjectPools::GetPoolInfo(const System::Type& type) {
  const std::type_index* key = KeyOf(type);
  if (key == nullptr) return PoolInfo{};
  return GetPoolInfoInternal(*key);
}

// Descriptions, the two settings and the running sweep routine survive; only the pools and their
// bookkeeping go.
void GlobalObjectPools::ClearAllPools() {
  R().releases.clear();
  R().pools.clear();
  R().order.clear();
}

// Listed in registration order. An entry is null for a pool whose type is not known yet.
std::vector<const System::Type*> GlobalObjectPools::GetAllPoolTypes() {
  std::vector<const System::Type*> out;
  for (const auto& key : R().order) out.push_back(R().pools.at(key).type);
  return out;
}

void GlobalObjectPools::SweepOnce() {
  if (!R().isAutomationClean) return;
  const float now = Now();
  for (const auto& key : R().order) {
    // A pool last used at 100 seconds is collected at 400 but not at 399. With a pass about every
    // 60 seconds, idle objects may stay somewhat longer than the 300.
    if (now - R().pools.at(key).lastTime >= MAXRELEASEPOOL_TIMER) R().releases.push_back(key);
  }
  if (R().releases.empty()) return;
  // Only the idle objects go: the pool keeps its limit and generator and is not refilled, so the
  // next allocation makes a single new object.
  for (const auto& key : R().releases) R().pools.at(key).pools.clear();
  R().releases.clear();
}

void GlobalObjectPools::EnsureSweep() {
  if (!QuarnEngine::Application::isPlaying()) return;
  // A live handle means the routine is already running, which keeps it to one. If Start returned
  // an empty handle, the next use of the registry tries again.
  if (R().sweep && !R().sweep->IsDone()) return;
  R().sweep = FrameHub::Start(SweepRoutine());
}

}  // namespace TansyFrameWork::Pools
