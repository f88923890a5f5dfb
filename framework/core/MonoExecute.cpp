// MonoExecute: the phase passes over update-phase nodes, the finish stack and the forwarding of
// application and editor notifications.
#include "framework/core/MonoExecute.h"

#include "engine/core/Time.h"

namespace TansyFrameWork {

MonoExecute::MonoExecute()
    : updateExecuteDict_(this),
      applicationFocus_(std::make_shared<EasyEvent<bool>>()),
      applicationPause_(std::make_shared<EasyEvent<bool>>()),
      applicationQuit_(std::make_shared<EasyEvent<>>()),
      onGUI_(std::make_shared<EasyEvent<>>()),
      onDrawGizmos_(std::make_shared<EasyEvent<>>()),
      onCanvasGroupChange_(std::make_shared<EasyEvent<>>()),
      onDrawGizmosSelected_(std::make_shared<EasyEvent<>>()) {}

MonoExecute::~MonoExecute() = default;

QuarnEngine::Ref<MonoExecute> MonoExecute::GetOrAdd(
    const QuarnEngine::Ref<QuarnEngine::GameObject>& gameObject) {
  if (!gameObject) return {};
  auto executor = gameObject->GetComponent<MonoExecute>();
  if (!executor) executor = gameObject->AddComponent<MonoExecute>();
  return executor;
}

QuarnEngine::Ref<MonoExecute> MonoExecute::GetOrAdd(const QuarnEngine::Component& component) {
  if (component.IsDestroyed()) return {};
  return GetOrAdd(component.gameObject());
}

// Only queues the node. Update() moves it into the running set, so even a node of the
// OnFixedUpdate phase gets no pass before the next Update().
void MonoExecute::AddUpdate(ActionUpdateNodePtr node, ActionUpdateNodeController controller) {
  if (!node) return;
  queueActionNodes_.emplace_back(std::move(node), std::move(controller));
}

void MonoExecute::PushFinishEvent(System::Action<> onFinish) {
  if (!onFinish) return;  // skipped at destruction anyway; not kept (see OnGameObjectTrigger)
  onFinishEvents_.push_back(std::move(onFinish));
}

// The action is moved out to the caller, so OnDestroy() no longer runs it.
System::Action<> MonoExecute::PopFinishEvent() {
  if (onFinishEvents_.empty()) return nullptr;
  System::Action<> top = std::move(onFinishEvents_.back());
  onFinishEvents_.pop_back();
  return top;
}

void MonoExecute::UpdateDispose() {
  queueActionNodes_.clear();
  // The running nodes are copied and the set is emptied before the first OnFinish(), so a nested
  // UpdateDispose() finds nothing to finish twice. A node queued by an OnFinish() stays queued,
  // since the queue was cleared earlier.
  const auto running = updateExecuteDict_.Nodes();
  updateExecuteDict_.Clear();
  actionUpdateNodes_.clear();
  for (const auto& node : running) node->OnFinish();
}

void MonoExecute::RunPhase(UpdateStatus phase, float delta) {
  updateExecuteDict_.ForEach([&](const ActionUpdateNodePtr& node) {
    if (node->UpdateStatus() != phase) return;
    ActionNodeSlot& slot = node->ExecutorSlot();
    // Already recorded by a pass that an exception ended, so it must not be executed or recorded
    // again. The list is shared by the phases: the next pass of any phase that completes finishes
    // it.
    if (slot.foundDone) return;
    bool done;
    if (!node->IsInit() && node->IsCompleted()) {
      // Cancelled before its first pass: finished without running its handler.
      done = true;
    } else {
      const uint32_t generation = node->Generation();
      if (!node->IsInit()) node->OnInit();
      // The order of the tests matters. If OnInit() changed the generation, say from 4 to 5, the
      // node is done and OnExecute() is skipped. IsCompleted() comes last to catch a node
      // completed during an OnExecute() that returned false.
      done = node->Generation() != generation || node->OnExecute(delta) || node->IsCompleted();
    }
    // The node's own callbacks may have emptied the set through UpdateDispose(); a node no longer
    // in it is not recorded.
    if (done && updateExecuteDict_.Contains(*node)) {
      node->ExecutorSlot().foundDone = true;
      actionUpdateNodes_.push_back(node);
    }
  });
  if (actionUpdateNodes_.empty()) return;
  std::vector<ActionUpdateNodePtr> done;
  // The loop walks a local list because an OnFinish() may call UpdateDispose(), which clears the
  // member.
  done.swap(actionUpdateNodes_);
  for (const auto& node : done) {
    // False when an earlier OnFinish() in this loop already took the node out, so it is not
    // finished twice.
    if (!updateExecuteDict_.Remove(*node)) continue;
    node->OnFinish();
  }
  done.clear();
  // Gives the allocated buffer back for the next pass, unless nodes were recorded meanwhile, which
  // the swap would lose.
  if (actionUpdateNodes_.empty()) actionUpdateNodes_.swap(done);
}

void MonoExecute::Update() {
  if (!queueActionNodes_.empty()) {
    // Joining before the pass lets a node queued since the last frame run in this one.
    for (auto& [node, controller] : queueActionNodes_) updateExecuteDict_.Set(node, controller);
    queueActionNodes_.clear();
  }
  RunPhase(UpdateStatus::OnUpdate, QuarnEngine::Time::deltaTime());
}

void MonoExecute::FixedUpdate() {
  RunPhase(UpdateStatus::OnFixedUpdate, QuarnEngine::Time::fixedDeltaTime());
}

void MonoExecute::LateUpdate() {
  RunPhase(UpdateStatus::OnLateUpdate, QuarnEngine::Time::deltaTime());
}

void MonoExecute::OnDestroy() {
  UpdateDispose();
  // Each action is popped before it is called, so one pushed by a running action is on top and
  // runs next. Pushed A, B: B runs, then A.
  while (!onFinishEvents_.empty()) {
    System::Action<> action = std::move(onFinishEvents_.back());
    onFinishEvents_.pop_back();
    if (action) action();
  }
}

void MonoExecute::OnApplicationFocus(bool hasFocus) {
  applicationFocus_->SendEvent(hasFocus);
}
void MonoExecute::OnApplicationPause(bool paused) {
  applicationPause_->SendEvent(paused);
}
void MonoExecute::OnApplicationQuit() {
  applicationQuit_->SendEvent();
}
void MonoExecute::OnGUI() {
  onGUI_->SendEvent();
}
void MonoExecute::OnDrawGizmos() {
  onDrawGizmos_->SendEvent();
}
void MonoExecute::OnDrawGizmosSelected() {
  onDrawGizmosSelected_->SendEvent();
}
void MonoExecute::OnCanvasGroupChanged() {
  onCanvasGroupChange_->SendEvent();
}

}  // namespace TansyFrameWork
