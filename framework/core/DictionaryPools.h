// DictionaryPools<TKey, TValue>: the pool of empty standard hash maps handed out and taken
// back cleared; with DictionaryExtension::Release.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/system/Type.h"
#include "framework/core/SimpleObjectPools.h"

namespace TansyFrameWork::Pools {

// One pool per key and value type, made on first use with 10 empty maps and a limit of 200
// idle ones; the pool itself may be replaced. Threads: main thread only.
template <typename TKey, typename TValue>
class DictionaryPools {
 public:
  using Dictionary = std::shared_ptr<std::unordered_map<TKey, TValue>>;
  using Pool = SimpleObjectPools<Dictionary>;

  // The pool in use (public and replaceable).
  static std::shared_ptr<Pool>& dictionaryPools() {
    static std::shared_ptr<Pool> pool = std::make_shared<Pool>(
        [] { return std::make_shared<std::unordered_map<TKey, TValue>>(); }, 10, 200);
    return pool;
  }

  // The map handed back earliest, or a new empty one.
  static Dictionary Get() { return dictionaryPools()->Get(); }

  // A map already idle in the pool is reported with the error log
  // "重复回收，已经存在的字典：{0}" (its type name) and left alone; otherwise it is cleared
  // and kept unless 200 are idle already (then dropped silently). A missing map is ignored.
  static void ReleaseDict(const Dictionary& keyValuePairs) {
    if (!keyValuePairs) return;
    auto& pool = *dictionaryPools();
    if (pool.Contains(keyValuePairs)) {
      QuarnEngine::Debug::LogError("重复回收，已经存在的字典：" +
                                   System::TypeOf<std::unordered_map<TKey, TValue>>().ToString());
      return;
    }
    keyValuePairs->clear();
    pool.Release(keyValuePairs);
  }
};

// Release() on a pooled standard hash map.
struct DictionaryExtension {
  template <typename TKey, typename TValue>
  static void Release(const std::shared_ptr<std::unordered_map<TKey, TValue>>& keyValuePairs) {
    DictionaryPools<TKey, TValue>::ReleaseDict(keyValuePairs);
  }
};

}  // namespace TansyFrameWork::Pools
