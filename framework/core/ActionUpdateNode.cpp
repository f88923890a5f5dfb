// ActionUpdateNode: condition gating, the handler call, pooling and the frame-stepped form.
#include "framework/core/ActionUpdateNode.h"

#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"

namespace TansyFrameWork {

ActionUpdateNode::Pool& ActionUpdateNode::simpleObjectPools() {
  static Pool pool([] { return std::make_shared<ActionUpdateNode>(); },
                   [](const std::shared_ptr<ActionUpdateNode>& node) { node->ClearActions(); }, 10,
                   200);
  return pool;
}

std::shared_ptr<ActionUpdateNode> ActionUpdateNode::Get(TansyFrameWork::UpdateStatus updateStatus) {
  auto node = simpleObjectPools().Get();
  node->OnReset(updateStatus);
  return node;
}

void ActionUpdateNode::OnReset(TansyFrameWork::UpdateStatus updateStatus) {
  CancelPendingRelease();
  updateStatus_ = updateStatus;
  // Set up for a new use: a completed flag left from the last use is cleared here, so that a
  // node completed before its first pass can only be one its caller cancelled.
  isCompleted_ = false;
}

ActionUpdateNodePtr ActionUpdateNode::Register(System::Action<float> onEvent) {
  onEvent_ = std::move(onEvent);
  return ActionUpdateNodePtr(shared_from_this(), static_cast<IActionUpdateNode*>(this));
}

bool ActionUpdateNode::OnExecute(float delta) {
  RunScope scope(*this);
  // By index with a copy of each entry: a condition's code may finish this node, which empties
  // the list under the walk.
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    const ActionNodePtr condition = actions_[i];
    const bool holds = condition->OnExecute(delta);
    if (scope.Finished()) return true;
    SetIsPaused(!holds);
  }
  if (!IsPaused() && CallUser(onEvent_, delta)) return true;
  return false;
}

void ActionUpdateNode::OnInit() {
  SetIsInit(true);
  SetIsCompleted(false);
}

void ActionUpdateNode::OnFinish() {
  SetIsInit(false);
  SetIsCompleted(true);
  onEvent_ = nullptr;
  SetIsPaused(false);
  MarkReturned();
  ReleaseWhenIdle();
}

void ActionUpdateNode::ReleaseToPool() {
  std::shared_ptr<ActionUpdateNode> self(shared_from_this(), this);
  simpleObjectPools().Release(self);      // the pool's recycle empties the conditions
  if (!actions_.empty()) ClearActions();  // refused by a full pool: dropped all the same
}

QuarnEngine::Routine ActionUpdateNode::ToCoroutine() {
  auto self = shared_from_this();
  return [](std::shared_ptr<IActionNode> node) -> QuarnEngine::Routine {
    if (!node->IsInit()) node->OnInit();
    // Named: GCC 12 destroys a lambda temporary of a co_yield expression twice.
    auto done = [node] { return node->OnExecute(QuarnEngine::Time::deltaTime()); };
    co_yield QuarnEngine::WaitUntil(done);
    node->OnFinish();
  }(std::move(self));
}

}  // namespace TansyFrameWork
