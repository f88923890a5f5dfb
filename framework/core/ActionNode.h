// ActionNode: the abstract base of every timed-action node kind (flags, own queue, cancel).
#pragma once

#include "framework/core/IActionNode.h"

namespace TansyFrameWork {

// Base of every node kind. The flags are plain: the executors never read IsPaused (the kinds
// stop their own clocks while paused); Cancel() only sets IsCompleted, so a node cancelled
// before its first pass is started all the same (OnInit clears IsCompleted) unless its executor
// sees it initialised and completed.
class ActionNode : public virtual IActionNode {
 public:
  ActionNode() = default;
  ActionNode(const ActionNode&) = delete;
  ActionNode& operator=(const ActionNode&) = delete;

  ActionNodeQueue& actions() override { return actions_; }
  bool OnExecute(float delta) override = 0;
  bool IsPaused() const override { return isPaused_; }
  void SetIsPaused(bool value) override { isPaused_ = value; }
  bool IsCompleted() const override { return isCompleted_; }
  virtual void SetIsCompleted(bool value) { isCompleted_ = value; }
  QuarnEngine::Routine ToCoroutine() override = 0;
  void OnFinish() override = 0;
  void OnInit() override = 0;

  bool IsInit() const override { return isInit_; }
  // Appends without any check; a node listed in its own queue is held without ownership.
  ActionNodePtr AddNode(ActionNodePtr node) override;
  void Cancel() override { SetIsCompleted(true); }

 protected:
  void SetIsInit(bool value) { isInit_ = value; }
  // Lists this node in its own queue (the kinds do it at set-up).
  void EnqueueSelf();
  // Empties the queue (the kinds' pools do it on return).
  void ClearActions() { actions_.clear(); }
  // Called by the kinds' OnFinish before they go back to their pool.
  void MarkReturned() { BumpGeneration(); }

  ActionNodeQueue actions_;
  bool isPaused_ = false;
  bool isCompleted_ = false;
  bool isInit_ = false;
};

}  // namespace TansyFrameWork
