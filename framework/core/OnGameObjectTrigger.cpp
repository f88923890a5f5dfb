// OnGameObjectTrigger: the per-frame pass over action nodes, token release at disabling and
// destruction, and the finish actions.
#include "framework/core/OnGameObjectTrigger.h"

#include "engine/core/Time.h"
#include "framework/core/FrameHubAccess.h"

namespace TansyFrameWork {

OnGameObjectTrigger::OnGameObjectTrigger()
    : executeNodeDict_(this),
      onUpdate_(std::make_shared<EasyEvent<>>()),
      onFixedUpdate_(std::make_shared<EasyEvent<>>()),
      onLateUpdate_(std::make_shared<EasyEvent<>>()) {}

OnGameObjectTrigger::~OnGameObjectTrigger() = default;

QuarnEngine::Ref<OnGameObjectTrigger> OnGameObjectTrigger::GetOrAdd(
    const QuarnEngine::Ref<QuarnEngine::GameObject>& gameObject) {
  if (!gameObject) return {};
  auto trigger = gameObject->GetComponent<OnGameObjectTrigger>();
  if (!trigger) trigger = gameObject->AddComponent<OnGameObjectTrigger>();
  return trigger;
}

QuarnEngine::Ref<OnGameObjectTrigger> OnGameObjectTrigger::GetOrAdd(
    const QuarnEngine::Component& component) {
  if (component.IsDestroyed()) return {};
  return GetOrAdd(component.gameObject());
}

void OnGameObjectTrigger::AddAction(ActionNodePtr node, ActionController controller) {
  if (!node) return;
  queueActionNodes_.emplace_back(std::move(node), std::move(controller));
}

void OnGameObjectTrigger::AddUnRegister(std::shared_ptr<IUnRegister> unRegister) {
  unRegisters_.push_back(std::move(unRegister));
}

void OnGameObjectTrigger::AddUnRegisterByDisable(std::shared_ptr<IUnRegister> unRegister) {
  unDisableRegisters_.push_back(std::move(unRegister));
}

std::shared_ptr<IUnRegister> OnGameObjectTrigger::PopRegister() {
  if (unRegisters_.empty()) return nullptr;
  auto top = std::move(unRegisters_.back());
  unRegisters_.pop_back();
  return top;
}

void OnGameObjectTrigger::PushFinishEvent(System::Action<> onFinish) {
  // A null handler would only be skipped at destruction; keeping it would grow the list by one
  // entry per start on a long-lived object (the frame hub's global actions).
  if (!onFinish) return;
  onFinishEvents_.Add(onFinish);
}

void OnGameObjectTrigger::RemoveFinishEvent(const System::Action<>& onFinish) {
  onFinishEvents_.Remove(onFinish);
}

void OnGameObjectTrigger::ActionDispose() {
  queueActionNodes_.clear();
  // Finish in visiting order; a node's OnFinish may start new actions, which only queue.
  const auto running = executeNodeDict_.Nodes();
  executeNodeDict_.Clear();
  actionNodes_.clear();
  for (const auto& node : running) node->OnFinish();
}

void OnGameObjectTrigger::Update() {
  onUpdate_->SendEvent();
  if (!queueActionNodes_.empty()) {
    // A node queued by a handler of this loop's nodes waits in a fresh queue.
    for (auto& [node, controller] : queueActionNodes_) executeNodeDict_.Set(node, controller);
    queueActionNodes_.clear();
  }
  const float delta = QuarnEngine::Time::deltaTime();
  // Nodes found done in a pass that an exception ended stay in actionNodes_ (marked), are not
  // executed again, and are finished after the next pass that completes.
  executeNodeDict_.ForEach([&](const ActionNodePtr& node) {
    ActionNodeSlot& slot = node->ExecutorSlot();
    if (slot.foundDone) return;
    bool done;
    // Completed nodes are done without running again: cancelled after they started, or
    // cancelled before their first pass (set-up clears the flag, so a completed node that
    // was never initialised was cancelled by its caller and must not run its callbacks).
    if (node->IsCompleted()) {
      done = true;
    } else {
      const uint32_t generation = node->Generation();
      if (!node->IsInit()) node->OnInit();
      // A node whose start-up code finished it has nothing left to run.
      done = node->Generation() != generation || node->OnExecute(delta);
    }
    if (done && executeNodeDict_.Contains(*node)) {
      node->ExecutorSlot().foundDone = true;
      actionNodes_.push_back(node);
    }
  });
  if (actionNodes_.empty()) return;
  // Move out first: a node's OnFinish may reach this trigger again.
  std::vector<ActionNodePtr> done;
  done.swap(actionNodes_);
  for (const auto& node : done) {
    if (!executeNodeDict_.Remove(*node)) continue;  // disposed meanwhile
    node->OnFinish();
  }
  done.clear();
  if (actionNodes_.empty()) actionNodes_.swap(done);  // keep the capacity
}

void OnGameObjectTrigger::FixedUpdate() {
  onFixedUpdate_->SendEvent();
}

void OnGameObjectTrigger::LateUpdate() {
  onLateUpdate_->SendEvent();
}

void OnGameObjectTrigger::OnDisable() {
  auto tokens = std::move(unDisableRegisters_);
  unDisableRegisters_.clear();
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
    if (*it) (*it)->UnRegisterAllEvent();
  }
}

void OnGameObjectTrigger::OnDestroy() {
  ActionDispose();
  // Tokens newest first, through the event registry (which ends with UnRegisterAllEvent).
  while (!unRegisters_.empty()) {
    auto token = std::move(unRegisters_.back());
    unRegisters_.pop_back();
    if (token) FrameHub::ReleaseToken(token);
  }
  // Finish actions in the order pushed; appended ones (during this walk) run too.
  for (int32_t i = 0; i < onFinishEvents_.Count(); ++i) {
    System::Action<> action = onFinishEvents_[i];
    if (action) action();
  }
  onFinishEvents_.Clear();
  unRegisters_.clear();
}

}  // namespace TansyFrameWork
