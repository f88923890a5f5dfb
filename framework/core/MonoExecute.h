// MonoExecute: the per-object executor of update-phase nodes (per frame, per physics step, after
// every frame) that also forwards application and editor notifications as easy events.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "framework/core/ActionControllers.h"
#include "framework/core/ActionNodeSet.h"
#include "framework/core/IActionNode.h"
#include "framework/events/EasyEvent.h"

namespace TansyFrameWork {

// At most one per scene object: callers use GetOrAdd(). Main thread only.
//
// Queued nodes join the running set only in the per-frame step. Each phase's pass takes the
// running nodes of that UpdateStatus: OnInit() when not initialised, then OnExecute(step)
// (step: Time::deltaTime() for OnUpdate and OnLateUpdate, Time::fixedDeltaTime() for
// OnFixedUpdate); a node whose OnExecute returns true or that is completed afterwards is
// finished after the pass. Unlike the trigger, a node cancelled after it started is executed
// once more before it is finished; one cancelled before its first pass is finished unrun.
// Destroyed: UpdateDispose(), then the finish actions are popped and run, last pushed first.
class MonoExecute : public QuarnEngine::MonoBehaviour {
 public:
  using NodeSet = ActionNodeSet<IActionUpdateNode, ActionUpdateNodeController>;

  MonoExecute();
  ~MonoExecute() override;

  static QuarnEngine::Ref<MonoExecute> GetOrAdd(
      const QuarnEngine::Ref<QuarnEngine::GameObject>& gameObject);
  static QuarnEngine::Ref<MonoExecute> GetOrAdd(const QuarnEngine::Component& component);

  void AddUpdate(ActionUpdateNodePtr node, ActionUpdateNodeController controller);
  // Pushes a finish action run at destruction, last pushed first; a null one is not kept.
  void PushFinishEvent(System::Action<> onFinish);
  // Pops the most recently pushed finish action (null when none).
  System::Action<> PopFinishEvent();
  // Drops the queued nodes unfinished, finishes every running node in order, empties the set.
  void UpdateDispose();

  EasyEvent<bool>& applicationFocus() noexcept { return *applicationFocus_; }
  EasyEvent<bool>& applicationPause() noexcept { return *applicationPause_; }
  EasyEvent<>& applicationQuit() noexcept { return *applicationQuit_; }
  EasyEvent<>& onGUI() noexcept { return *onGUI_; }
  EasyEvent<>& onDrawGizmos() noexcept { return *onDrawGizmos_; }
  EasyEvent<>& onCanvasGroupChange() noexcept { return *onCanvasGroupChange_; }
  EasyEvent<>& onDrawGizmosSelected() noexcept { return *onDrawGizmosSelected_; }

  const NodeSet& updateExecuteDict() const noexcept { return updateExecuteDict_; }
  int32_t QueuedCount() const noexcept { return static_cast<int32_t>(queueActionNodes_.size()); }
  int32_t FinishEventCount() const noexcept { return static_cast<int32_t>(onFinishEvents_.size()); }

 protected:
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnGUI() override;
  void OnDrawGizmos() override;
  void OnDrawGizmosSelected() override;
  void OnCanvasGroupChanged() override;

 private:
  void RunPhase(UpdateStatus phase, float delta);

  std::vector<ActionUpdateNodePtr> actionUpdateNodes_;  // done in the current pass
  std::vector<std::pair<ActionUpdateNodePtr, ActionUpdateNodeController>> queueActionNodes_;
  NodeSet updateExecuteDict_;
  std::vector<System::Action<>> onFinishEvents_;  // a stack: back is the top
  std::shared_ptr<EasyEvent<bool>> applicationFocus_;
  std::shared_ptr<EasyEvent<bool>> applicationPause_;
  std::shared_ptr<EasyEvent<>> applicationQuit_;
  std::shared_ptr<EasyEvent<>> onGUI_;
  std::shared_ptr<EasyEvent<>> onDrawGizmos_;
  std::shared_ptr<EasyEvent<>> onCanvasGroupChange_;
  std::shared_ptr<EasyEvent<>> onDrawGizmosSelected_;
};

}  // namespace TansyFrameWork
