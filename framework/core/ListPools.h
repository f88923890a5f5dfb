// ListPools<TResult>: the pool of empty standard lists (std::vector) handed out and taken back
// cleared, so scratch lists keep their grown storage; with ListPoolsExtension::Release.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/system/Type.h"
#include "framework/core/SimpleObjectPools.h"

namespace TansyFrameWork::Pools {

// One pool per element type, made on first use with 10 empty lists and a limit of 200 idle
// ones. Threads: main thread only.
template <typename TResult>
class ListPools {
 public:
  using List = std::shared_ptr<std::vector<TResult>>;

  // The list handed back earliest, or a new empty one.
  static List Get() { return listPools().Get(); }

  // Takes a list back: a list already idle in the pool (the same object) is reported with the
  // error log "重复回收，已经存在的列表：{0}" (its type name) and left alone; otherwise it is
  // cleared (its capacity stays) and kept unless 200 are idle already (then dropped silently).
  // A missing list is ignored.
  static void ReleaseList(const List& results) {
    if (!results) return;
    if (listPools().Contains(results)) {
      QuarnEngine::Debug::LogError("重复回收，已经存在的列表：" + TypeText());
      return;
    }
    results->clear();
    listPools().Release(results);
  }

  // The idle lists (for inspection).
  static const SimpleObjectPools<List>& Pool() { return listPools(); }

 private:
  static SimpleObjectPools<List>& listPools() {
    static SimpleObjectPools<List> pool([] { return std::make_shared<std::vector<TResult>>(); }, 10,
                                        200);
    return pool;
  }

  // The run-time type name of a standard list of TResult
  // ("System.Collections.Generic.List`1[...]").
  static std::string TypeText() {
    const System::Type* definition = System::Type::GetType("System.Collections.Generic.List`1");
    if (definition == nullptr) return System::TypeOf<std::vector<TResult>>().ToString();
    return definition->MakeGenericType({&System::TypeOf<TResult>()}).ToString();
  }
};

// Release() on a pooled standard list.
struct ListPoolsExtension {
  template <typename TResult>
  static void Release(const std::shared_ptr<std::vector<TResult>>& values) {
    ListPools<TResult>::ReleaseList(values);
  }
};

}  // namespace TansyFrameWork::Pools
