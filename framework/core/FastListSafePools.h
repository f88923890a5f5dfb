// FastListSafePools<TResult>: the pool of empty locked fast lists, handed out typed as fast
// lists and taken back cleared.
#pragma once

#include "framework/collections/FastListSafe.h"
#include "framework/core/FastListPools.h"

namespace TansyFrameWork::Pools {

// One pool per element type, with FastListPools' sizes and release rules (duplicate release
// logged, handlers dropped, 200 idle at most). The pool itself has no lock and is meant for the
// main thread; handing a list back takes that list's own lock for its Clear.
template <typename TResult>
class FastListSafePools : public ListTypePools<FastListSafe<TResult>, TResult> {};

}  // namespace TansyFrameWork::Pools
