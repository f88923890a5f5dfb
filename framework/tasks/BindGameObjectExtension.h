// BindGameObjectExtension: the start functions that bind an action node, an update-phase node or
// an engine-message hook to a scene object (its executors), or globally to the frame hub's object.
#pragma once

#include <concepts>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "framework/core/ActionControllers.h"
#include "framework/core/IActionNode.h"
#include "framework/core/IMonoActionNode.h"
#include "framework/core/MonoExecute.h"
#include "framework/tasks/MonoActionController.h"

namespace TansyFrameWork {

// onFinish is not called when a node completes: the executors keep it and call it when they are
// destroyed with their object (OnGameObjectTrigger in the order registered, after finishing its
// running nodes; MonoExecute last registered first). A null handler is registered and skipped.
// Global forms use the frame hub's component (kept across scene loads).
// Starting allocates nothing in the steady state: nodes come from their pools and the returned
// controllers are values.
struct BindGameObjectExtension {
  // Action nodes: every node of the node's own queue goes to the object's OnGameObjectTrigger
  // (added when missing). A missing or destroyed component starts nothing: the controller has
  // no trigger and onFinish is not registered.
  template <class N>
  requires std::derived_from<N, IActionNode> &&
      (!std::derived_from<N, IActionUpdateNode>)static ActionController
      Start(const std::shared_ptr<N>& node, const QuarnEngine::Component* component,
            System::Action<> onFinish = nullptr) {
    return StartAction(node, component, std::move(onFinish));
  }
  template <class N, class C>
  requires std::derived_from<N, IActionNode> &&
      (!std::derived_from<N, IActionUpdateNode>)static ActionController
      Start(const std::shared_ptr<N>& node, const QuarnEngine::Ref<C>& component,
            System::Action<> onFinish = nullptr) {
    return StartAction(node, component ? component.Get() : nullptr, std::move(onFinish));
  }
  template <class N>
  requires std::derived_from<N, IActionNode> &&
      (!std::derived_from<N, IActionUpdateNode>)static ActionController
      StartGlobal(const std::shared_ptr<N>& node, System::Action<> onFinish = nullptr) {
    return StartAction(node, HubComponent().Get(), std::move(onFinish));
  }

  // Update-phase nodes: the node goes to the object's MonoExecute (added when missing). The
  // component must be alive.
  template <class N, class C>
  requires std::derived_from<N, IActionUpdateNode>
  static ActionUpdateNodeController Start(const std::shared_ptr<N>& node,
                                          const QuarnEngine::Ref<C>& component,
                                          System::Action<> onFinish = nullptr) {
    return StartUpdate(node, component ? component.Get() : nullptr, std::move(onFinish));
  }
  template <class N>
  requires std::derived_from<N, IActionUpdateNode>
  static ActionUpdateNodeController Start(const std::shared_ptr<N>& node,
                                          const QuarnEngine::Component* component,
                                          System::Action<> onFinish = nullptr) {
    return StartUpdate(node, component, std::move(onFinish));
  }
  template <class N>
  requires std::derived_from<N, IActionUpdateNode>
  static ActionUpdateNodeController StartGlobal(const std::shared_ptr<N>& node,
                                                System::Action<> onFinish = nullptr) {
    return StartUpdate(node, HubComponent().Get(), std::move(onFinish));
  }

  // Engine-message hooks: the handler is subscribed to the MonoExecute event of the hook's kind
  // until the executor is destroyed (kinds 0 and 1 need a bool handler, else
  // System::InvalidCastException; a kind outside 0..6 subscribes nothing). The argument must be
  // the kit's own MonoAction record (else System::InvalidCastException).
  template <class K, class C>
  static MonoActionController<K> Start(const std::shared_ptr<IMonoActionNodeOf<K>>& mono,
                                       const QuarnEngine::Ref<C>& component,
                                       System::Action<> callBack = nullptr) {
    return StartMono<K>(mono, component ? component.Get() : nullptr, std::move(callBack));
  }
  template <class K, class C>
  static MonoActionController<K> Start(const std::shared_ptr<MonoAction<K>>& mono,
                                       const QuarnEngine::Ref<C>& component,
                                       System::Action<> callBack = nullptr) {
    return StartMono<K>(mono, component ? component.Get() : nullptr, std::move(callBack));
  }
  template <class K>
  static MonoActionController<K> Start(const std::shared_ptr<MonoAction<K>>& mono,
                                       const QuarnEngine::Component* component,
                                       System::Action<> callBack = nullptr) {
    return StartMono<K>(mono, component, std::move(callBack));
  }
  template <class K>
  static MonoActionController<K> StartGlobal(const std::shared_ptr<MonoAction<K>>& mono,
                                             System::Action<> callBack = nullptr) {
    return StartMono<K>(mono, HubComponent().Get(), std::move(callBack));
  }

  static ActionController StartAction(const ActionNodePtr& node,
                                      const QuarnEngine::Component* component,
                                      System::Action<> onFinish);
  static ActionUpdateNodeController StartUpdate(const ActionUpdateNodePtr& node,
                                                const QuarnEngine::Component* component,
                                                System::Action<> onFinish);
  static QuarnEngine::Ref<QuarnEngine::MonoBehaviour> HubComponent();

 private:
  static QuarnEngine::Ref<MonoExecute> ExecutorOf(const QuarnEngine::Component* component);
  static void Subscribe(MonoExecute& executor, IMonoActionNode::Mono kind,
                        const System::Action<bool>& action);
  static void Subscribe(MonoExecute& executor, IMonoActionNode::Mono kind,
                        const System::Action<>& action);

  template <class K>
  static MonoActionController<K> StartMono(const std::shared_ptr<IMonoActionNodeOf<K>>& node,
                                           const QuarnEngine::Component* component,
                                           System::Action<> callBack) {
    auto mono = std::dynamic_pointer_cast<MonoAction<K>>(node);
    if (!mono) throw System::InvalidCastException("the hook is not the kit's MonoAction record");
    auto executor = ExecutorOf(component);
    if (!executor) throw System::NullReferenceException("a hook needs a live component");
    executor->PushFinishEvent(std::move(callBack));
    Subscribe(*executor, mono->m, mono->action);
    return MonoActionController<K>(mono);
  }
};

}  // namespace TansyFrameWork
