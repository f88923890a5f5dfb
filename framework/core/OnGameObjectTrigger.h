// OnGameObjectTrigger: the per-object lifetime component that runs action nodes every frame,
// keeps unregister tokens bound to its object's disabling and destruction, runs finish actions
// at destruction and offers per-frame, physics-step and after-frame easy events.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "framework/collections/FastList.h"
#include "framework/core/ActionControllers.h"
#include "framework/core/ActionNodeSet.h"
#include "framework/core/IActionNode.h"
#include "framework/events/EasyEvent.h"
#include "framework/events/IUnRegister.h"

namespace TansyFrameWork {

// At most one per scene object: callers use GetOrAdd(). Main thread only.
//
// Per frame (Update): OnUpdate is sent first, then the queued nodes join the running set (a node
// already running only gets the new controller), then every running node that is not completed
// gets OnInit() (when not initialised) and OnExecute(Time::deltaTime()); a completed node is done
// without running again: cancelled after it started, or cancelled before its first pass (the
// kinds' set-up clears the flag, so such a node's callbacks never run). Nodes found done are
// finished (OnFinish) after the pass, in visiting order. Nodes queued during
// the pass join next frame. A node that throws ends the pass at once; the exception reaches the
// engine's log and nothing is finished in that step.
//
// Disabled: the disable-bound tokens are released, newest first. While disabled no step runs.
// Destroyed: ActionDispose(), then the destroy-bound tokens are released newest first through
// the event registry, then the finish actions run in the order pushed (null ones skipped); an
// exception stops the sequence where it is.
class OnGameObjectTrigger : public QuarnEngine::MonoBehaviour {
 public:
  using NodeSet = ActionNodeSet<IActionNode, ActionController>;

  OnGameObjectTrigger();
  ~OnGameObjectTrigger() override;

  // The object's trigger, added when it has none; empty for a missing or destroyed object.
  static QuarnEngine::Ref<OnGameObjectTrigger> GetOrAdd(
      const QuarnEngine::Ref<QuarnEngine::GameObject>& gameObject);
  static QuarnEngine::Ref<OnGameObjectTrigger> GetOrAdd(const QuarnEngine::Component& component);

  // Queues the node; it joins the running set at the next per-frame step.
  void AddAction(ActionNodePtr node, ActionController controller);
  // A token released (UnRegisterAllEvent through the event registry) when the object is destroyed.
  void AddUnRegister(std::shared_ptr<IUnRegister> unRegister);
  // A token released when the object is disabled.
  void AddUnRegisterByDisable(std::shared_ptr<IUnRegister> unRegister);
  // Pops the most recently pushed destroy-bound token (empty when none).
  std::shared_ptr<IUnRegister> PopRegister();
  // Appends a finish action; a null one is not kept (it would be skipped when run).
  void PushFinishEvent(System::Action<> onFinish);
  // Removes one equal finish action.
  void RemoveFinishEvent(const System::Action<>& onFinish);
  // Drops the queued nodes unfinished, finishes every running node in order, empties the set.
  void ActionDispose();

  // Finish actions, run at destruction; other parts append to it directly.
  FastList<System::Action<>>& onFinishEvents() noexcept { return onFinishEvents_; }
  EasyEvent<>& OnUpdate() noexcept { return *onUpdate_; }
  EasyEvent<>& OnFixedUpdate() noexcept { return *onFixedUpdate_; }
  EasyEvent<>& OnLateUpdate() noexcept { return *onLateUpdate_; }

  // Inspection (tests, debug views).
  const NodeSet& executeNodeDict() const noexcept { return executeNodeDict_; }
  int32_t QueuedCount() const noexcept { return static_cast<int32_t>(queueActionNodes_.size()); }
  int32_t UnRegisterCount() const noexcept { return static_cast<int32_t>(unRegisters_.size()); }
  int32_t DisableUnRegisterCount() const noexcept {
    return static_cast<int32_t>(unDisableRegisters_.size());
  }

 protected:
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::vector<ActionNodePtr> actionNodes_;  // done in the current pass
  std::vector<std::pair<ActionNodePtr, ActionController>> queueActionNodes_;
  NodeSet executeNodeDict_;
  FastList<System::Action<>> onFinishEvents_;
  std::vector<std::shared_ptr<IUnRegister>> unRegisters_;
  std::vector<std::shared_ptr<IUnRegister>> unDisableRegisters_;
  std::shared_ptr<EasyEvent<>> onUpdate_;
  std::shared_ptr<EasyEvent<>> onFixedUpdate_;
  std::shared_ptr<EasyEvent<>> onLateUpdate_;
};

}  // namespace TansyFrameWork
