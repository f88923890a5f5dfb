// ActionNode: the abstract base of every timed-action node kind (flags, own queue, cancel).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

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

  // Held by a step that runs user code or a child's step. The node stays alive for the step,
  // and a finish inside it (a callback that disposes its own action) hands the node back to its
  // pool only when the outermost step returns, so the pool cannot give it to another caller
  // while its code is still on the stack.
  class RunScope {
   public:
    explicit RunScope(ActionNode& node)
        : node_(node), keep_(node.weak_from_this().lock()), generation_(node.Generation()) {
      ++node.running_;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    ~RunScope() {
      if (--node_.running_ == 0 && node_.releasePending_) {
        node_.releasePending_ = false;
        node_.ReleaseToPool();
      }
    }
    // True once the node was finished during the step: the step touches nothing more.
    bool Finished() const noexcept { return node_.Generation() != generation_; }

   private:
    ActionNode& node_;
    std::shared_ptr<IActionNode> keep_;
    uint32_t generation_;
  };

  // Runs a delegate the node holds. The delegate is called through a copy: a finish inside the
  // call resets the member, which would otherwise free the closure that is running. True when
  // the call finished the node (then the caller reports done and touches nothing more).
  template <class F, class... A>
  bool CallUser(const F& delegate, A&&... args) {
    if (!delegate) return false;
    RunScope scope(*this);
    F call = delegate;
    call(std::forward<A>(args)...);
    return scope.Finished();
  }
  // The same for a predicate: its answer in `result`.
  template <class F>
  bool AskUser(const F& predicate, bool& result) {
    RunScope scope(*this);
    F call = predicate;
    result = call();
    return scope.Finished();
  }

  // The end of a kind's OnFinish: back to the pool now, or when the running step returns.
  void ReleaseWhenIdle() {
    if (running_ > 0)
      releasePending_ = true;
    else
      ReleaseToPool();
  }
  // The kind's own return to its pool.
  virtual void ReleaseToPool() {}
  // A node set up for a new use is nobody's to release any more.
  void CancelPendingRelease() noexcept { releasePending_ = false; }

  ActionNodeQueue actions_;
  bool isPaused_ = false;
  bool isCompleted_ = false;
  bool isInit_ = false;

 private:
  int32_t running_ = 0;
  bool releasePending_ = false;
};

}  // namespace TansyFrameWork
