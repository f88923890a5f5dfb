// BindGameObjectExtension: starting nodes and hooks on an object's executors.
#include "framework/tasks/BindGameObjectExtension.h"

#include "framework/core/FrameHubAccess.h"
#include "framework/core/OnGameObjectTrigger.h"

namespace TansyFrameWork {

using Mono = IMonoActionNode::Mono;

// Attaches nodes and message handlers to the executor components of a scene object, fetching or
// adding the executor on demand. Action nodes go to the OnGameObjectTrigger, update nodes and
// message hooks to the MonoExecute. A missing component is tolerated for action nodes but throws
// for the other two, and the global forms pass in the hub's component instead.
QuarnEngine::Ref<QuarnEngine::MonoBehaviour> BindGameObjectExtension::HubComponent() {
  return FrameHub::HubComponent();
}

ActionController BindGameObjectExtension::StartAction(const ActionNodePtr& node,
                                                      const QuarnEngine::Component* component,
                                                      System::Action<> onFinish) {
  if (component == nullptr || component->IsDestroyed() || !component->gameObject())
    return ActionController(node, nullptr);
  auto trigger = OnGameObjectTrigger::GetOrAdd(*component);
  // No trigger is treated like no component: the caller gets a controller with a null trigger, not
  // an exception.
  if (!trigger) return ActionController(node, nullptr);
  ActionController controller(node, trigger.Get());
  // Entries of a node's own queue may not own their node (a node listing itself).
  for (const auto& entry : node->actions())
    trigger->AddAction(entry->shared_from_this(), controller);
  // Registered once per start, however many entries the queue held, and also when it held none.
  trigger->PushFinishEvent(std::move(onFinish));
  return controller;
}

// Gives back an empty Ref instead of throwing; StartUpdate and StartMono turn that into their own
// exceptions.
QuarnEngine::Ref<MonoExecute> BindGameObjectExtension::ExecutorOf(
    const QuarnEngine::Component* component) {
  if (component == nullptr || component->IsDestroyed()) return {};
  return MonoExecute::GetOrAdd(*component);
}

ActionUpdateNodeController BindGameObjectExtension::StartUpdate(
    const ActionUpdateNodePtr& node, const QuarnEngine::Component* component,
    System::Action<> onFinish) {
  auto executor = ExecutorOf(component);
  if (!executor)
    throw System::NullReferenceException("an update-phase node needs a live component");
  ActionUpdateNodeController controller(node);
  executor->AddUpdate(node, controller);
  executor->PushFinishEvent(std::move(onFinish));
  return controller;
}

// The overload is fixed by the handler's type at compile time but the kind is a runtime value, so
// the switch must reject pairs that disagree. A new kind needs a case in both overloads, or the
// default ignores it silently.
void BindGameObjectExtension::Subscribe(MonoExecute& executor, Mono kind,
                                        const System::Action<bool>& action) {
  switch (kind) {
    case Mono::OnApplicationFocus:
      executor.applicationFocus().RegisterEvent(action);
      break;
    case Mono::OnApplicationPause:
      executor.applicationPause().RegisterEvent(action);
      break;
    case Mono::OnApplicationQuit:
    case Mono::OnGUI:
    case Mono::OnDrawGizmos:
    case Mono::OnDrawGizmosSelected:
    case Mono::OnCanvasGroupChanged:
      throw System::InvalidCastException("this hook kind takes a handler without arguments");
    default:
      break;
  }
}

// Mirrors the bool overload: the kinds accepted there throw here, and the reverse.
void BindGameObjectExtension::Subscribe(MonoExecute& executor, Mono kind,
                                        const System::Action<>& action) {
  switch (kind) {
    case Mono::OnApplicationFocus:
    case Mono::OnApplicationPause:
      throw System::InvalidCastException("this hook kind takes a handler with a bool");
    case Mono::OnApplicationQuit:
      executor.applicationQuit().RegisterEvent(action);
      break;
    case Mono::OnGUI:
      executor.onGUI().RegisterEvent(action);
      break;
    case Mono::OnDrawGizmos:
      executor.onDrawGizmos().RegisterEvent(action);
      break;
    case Mono::OnDrawGizmosSelected:
      executor.onDrawGizmosSelected().RegisterEvent(action);
      break;
    case Mono::OnCanvasGroupChanged:
      executor.onCanvasGroupChange().RegisterEvent(action);
      break;
    default:
      break;
  }
}

}  // namespace TansyFrameWork
