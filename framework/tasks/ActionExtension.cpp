// ActionExtension: the routine bridge and the awaiting of nodes.
#include "framework/tasks/ActionExtension.h"

#include "framework/core/FrameHubAccess.h"
#include "framework/tasks/CompositeActionNodes.h"
#include "framework/tasks/YieldTaskExtension.h"

namespace TansyFrameWork {

// Bridges action nodes and frame-stepped routines: ToAction reports a routine's end to a polling
// sequence through a shared flag, and GetAwaiter wraps a node's own routine in a task.
ActionNodePtr ActionExtension::ToAction(QuarnEngine::Routine enumerator,
                                        System::Action<> callBack) {
  auto end = std::make_shared<bool>(false);
  auto sequence = Sequence::Get();
  sequence->CallBack(System::Action<>([enumerator, end] {
    // Passed as parameters, which are kept in the coroutine frame; captures would be gone once
    // this temporary lambda is destroyed.
    FrameHub::Start(
        [](QuarnEngine::Routine inner, std::shared_ptr<bool> ended) -> QuarnEngine::Routine {
          co_yield inner;
          *ended = true;
        }(enumerator, end));
  }));
  sequence->ExecuteFrame(System::Func<bool>([end] { return *end; }), std::move(callBack));
  return sequence;
}

YieldTask<> ActionExtension::GetAwaiter(const ActionNodePtr& node) {
  return YieldTaskExtension::GetAwaiter(node->ToCoroutine());
}

}  // namespace TansyFrameWork
