// AtomicHandlerList<Handler>: the handler list that adds, removes and sends from any thread
// may share (the frame hub's lists, scene-loading progress).
#pragma once

#include "engine/system/HandlerList.h"

namespace TansyFrameWork {

// Adding appends without a duplicate check; removing takes out the most recently added equal
// handler. An empty handler is kept (and counted) but skipped. A send walks the list as it was when
// the send began, so changes made during a send (from the sending thread or any other) take effect
// from the next one; an exception from a handler ends the send and reaches the sender. Any thread.
namespace Detail {
// Skips empty handlers (they may be added and are counted); an exception reaches the sender.
struct SkipEmptyHandlers {
  template <class H, class... A>
  static void Call(const H& handler, A&... args) {
    if (handler) handler(args...);
  }
};
}  // namespace Detail

template <typename Handler>
using AtomicHandlerList =
    System::HandlerList<Handler, System::AnyThread, Detail::SkipEmptyHandlers>;

}  // namespace TansyFrameWork
