// ActionController and ActionUpdateNodeController: the small records the timed-action start
// functions hand back and the executors store with each node. They carry the node's generation
// at start, so a record kept past the node's return to its pool cannot touch the node's next use.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/IActionNode.h"

namespace TansyFrameWork {

class OnGameObjectTrigger;

// The record of an action node started on an OnGameObjectTrigger. objectTrigger is empty when
// nothing was started (missing or destroyed component). Copyable value; not owning the trigger.
class ActionController : public IActionNodeController {
 public:
  ActionController() = default;
  ActionController(ActionNodePtr action, OnGameObjectTrigger* objectTrigger)
      : action_(std::move(action)),
        objectTrigger_(objectTrigger),
        generation_(action_ ? action_->Generation() : 0) {}

  ActionNodePtr Action() const override { return action_; }
  OnGameObjectTrigger* objectTrigger() const noexcept { return objectTrigger_; }
  uint32_t Generation() const noexcept { return generation_; }

  // True while the node has not been finished since this record was made (it still serves
  // this start).
  bool IsCurrent() const noexcept { return action_ && action_->Generation() == generation_; }
  // The started action is over: finished (back in its pool) or completed.
  bool IsCompleted() const { return !IsCurrent() || action_->IsCompleted(); }
  // Cancels the started action; does nothing once the node went back to its pool.
  void Cancel() const {
    if (IsCurrent()) action_->Cancel();
  }

 private:
  ActionNodePtr action_;
  OnGameObjectTrigger* objectTrigger_ = nullptr;
  uint32_t generation_ = 0;
};

// The record of an update-phase node started on a MonoExecute.
class ActionUpdateNodeController : public IActionUpdateNodeController {
 public:
  ActionUpdateNodeController() = default;
  explicit ActionUpdateNodeController(ActionUpdateNodePtr updateNode)
      : updateNode_(std::move(updateNode)),
        generation_(updateNode_ ? updateNode_->Generation() : 0) {}

  ActionNodePtr Action() const override { return updateNode_; }
  const ActionUpdateNodePtr& UpdateNode() const noexcept { return updateNode_; }
  uint32_t Generation() const noexcept { return generation_; }

  bool IsCurrent() const noexcept {
    return updateNode_ && updateNode_->Generation() == generation_;
  }
  bool IsCompleted() const { return !IsCurrent() || updateNode_->IsCompleted(); }
  void Cancel() const {
    if (IsCurrent()) updateNode_->Cancel();
  }

 private:
  ActionUpdateNodePtr updateNode_;
  uint32_t generation_ = 0;
};

}  // namespace TansyFrameWork
