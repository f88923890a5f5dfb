// ActionUpdateNode: the pooled update-phase node that calls a handler every frame, physics step
// or after-frame step of its executor, gated by its condition children.
#pragma once

#include <memory>

#include "engine/system/Delegate.h"
#include "framework/core/ActionNode.h"
#include "framework/core/SimpleObjectPools.h"

namespace TansyFrameWork {

// OnExecute: each child of actions() (the conditions added by Where) is executed in order and
// sets IsPaused to the negation of its result, so the last one decides; then, when not paused,
// onEvent(delta) runs. It always reports not done: the node ends by Cancel(), by disposal or with
// its object. Without children IsPaused keeps what was last written to it.
// OnFinish resets the node (no handler, no conditions) and returns it to the pool (10 made up
// front, at most 200 kept).
class ActionUpdateNode final : public ActionNode, public IActionUpdateNode {
 public:
  using Pool = Pools::SimpleObjectPools<std::shared_ptr<ActionUpdateNode>>;

  ActionUpdateNode() = default;
  explicit ActionUpdateNode(TansyFrameWork::UpdateStatus updateStatus)
      : updateStatus_(updateStatus) {}

  // A node from the pool with that status, set up for a new use.
  static std::shared_ptr<ActionUpdateNode> Get(TansyFrameWork::UpdateStatus updateStatus);
  static Pool& simpleObjectPools();

  void OnReset(TansyFrameWork::UpdateStatus updateStatus);
  TansyFrameWork::UpdateStatus UpdateStatus() const override { return updateStatus_; }
  ActionUpdateNodePtr Register(System::Action<float> onEvent) override;
  const System::Action<float>& onEvent() const noexcept { return onEvent_; }

  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

 private:
  void ReleaseToPool() override;

  TansyFrameWork::UpdateStatus updateStatus_ = TansyFrameWork::UpdateStatus::OnUpdate;
  System::Action<float> onEvent_;
};

}  // namespace TansyFrameWork
