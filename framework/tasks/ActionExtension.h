// ActionExtension: the bridge between action nodes and frame-stepped routines: a routine turned
// into an action node (ToAction) and a node awaited as a task (GetAwaiter).
#pragma once

#include <memory>

#include "engine/core/Routine.h"
#include "engine/system/Delegate.h"
#include "framework/core/IActionNode.h"
#include "framework/tasks/YieldTask.h"

namespace TansyFrameWork {

struct ActionExtension {
  // A sequence whose first pass starts the routine on the frame hub (as a nested routine) and
  // whose next passes poll its end; callBack runs in the first pass after the routine ended and
  // the node is done one pass later. Finishing or cancelling the node does not stop the routine.
  static ActionNodePtr ToAction(QuarnEngine::Routine enumerator,
                                System::Action<> callBack = nullptr);
  // Runs the node's frame-stepped form on the frame hub; the task completes when it ends. The
  // node need not be started (a node both started and awaited runs twice: outside the contract).
  static YieldTask<> GetAwaiter(const ActionNodePtr& node);
};

}  // namespace TansyFrameWork
