// FastListSafePools<TResult>: the pool of empty locked fast lists, handed out typed as fast
// lists and taken back cleared.
#pragma once

#include <memory>

#include "engine/core/Debug.h"
#include "engine/system/Type.h"
#include "framework/collections/FastListSafe.h"
#include "framework/core/SimpleObjectPools.h"

namespace TansyFrameWork::Pools {

// One pool per element type, made on first use with 10 empty lists and a limit of 200 idle
// ones. The pool itself has no lock and is meant for the main thread; handing a list back takes
// that list's own lock for its Clear.
template <typename TResult>
class FastListSafePools {
public:
    using List = std::shared_ptr<FastListSafe<TResult>>;

    // An empty locked fast list, typed as a fast list.
    static std::shared_ptr<FastList<TResult>> Get() { return listPools().Get(); }

    // As FastListPools::ReleaseList: duplicate release logged "重复回收，已经存在的列表：{0}";
    // otherwise cleared (under its lock), stripped of its add-event handlers and kept unless 200
    // are idle.
    static void ReleaseList(const List& results) {
        if (!results) return;
        if (listPools().Contains(results)) {
            QuarnEngine::Debug::LogError("重复回收，已经存在的列表：" + System::TypeOf<FastListSafe<TResult>>().ToString());
            return;
        }
        results->Clear();
        results->UnRegisterAllEvent();
        listPools().Release(results);
    }

    static const SimpleObjectPools<List>& Pool() { return listPools(); }

private:
    static SimpleObjectPools<List>& listPools() {
        static SimpleObjectPools<List> pool([] { return std::make_shared<FastListSafe<TResult>>(); }, 10, 200);
        return pool;
    }
};

}  // namespace TansyFrameWork::Pools
