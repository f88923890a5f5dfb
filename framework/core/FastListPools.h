// FastListPools<TResult>: the pool of empty fast lists handed out and taken back cleared, and
// ListTypePools<TList, TResult>, the pool body it shares with the locked lists' pool.
#pragma once

#include <memory>

#include "engine/core/Debug.h"
#include "engine/system/Type.h"
#include "framework/collections/FastList.h"
#include "framework/core/SimpleObjectPools.h"

namespace TansyFrameWork::Pools {

// The pool of idle TList (FastList<TResult> or a list derived from it), one per list type, made
// on first use with 10 empty lists and a limit of 200 idle ones. Lists are handed out typed as
// fast lists. Threads: the pool has no lock and is meant for the main thread.
template <typename TList, typename TResult>
class ListTypePools {
 public:
  using List = std::shared_ptr<TList>;

  static std::shared_ptr<FastList<TResult>> Get() { return listPools().Get(); }

  // A list already idle in the pool is reported with the error log
  // "重复回收，已经存在的列表：{0}" (its type name) and left alone. Otherwise it is cleared
  // (its capacity stays) and loses every handler of its add event, so the next taker's
  // additions never call back into the previous owner; then it is kept unless 200 are idle
  // already (dropped silently). A missing list is ignored.
  static void ReleaseList(const List& results) {
    if (!results) return;
    if (listPools().Contains(results)) {
      QuarnEngine::Debug::LogError("重复回收，已经存在的列表：" +
                                   System::TypeOf<TList>().ToString());
      return;
    }
    results->Clear();
    results->UnRegisterAllEvent();
    listPools().Release(results);
  }

  static const SimpleObjectPools<List>& Pool() { return listPools(); }

 private:
  static SimpleObjectPools<List>& listPools() {
    static SimpleObjectPools<List> pool([] { return std::make_shared<TList>(); }, 10, 200);
    return pool;
  }
};

// One pool per element type. Threads: main thread only.
template <typename TResult>
class FastListPools : public ListTypePools<FastList<TResult>, TResult> {};

}  // namespace TansyFrameWork::Pools
