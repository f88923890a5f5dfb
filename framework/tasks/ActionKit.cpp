// ActionKit: the factory functions and the disposal of an object's actions.
#include "framework/tasks/ActionKit.h"

#include "framework/core/MonoExecute.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "framework/tasks/ActionExtension.h"

namespace TansyFrameWork {

namespace TF = ::TansyFrameWork;

// Hands out configured timed-action nodes and ends the actions bound to a scene object. A factory
// forwards its arguments to the static Get of the node kind it stands for, moving the delegates
// along, and does not start what it returns. Routines are the exception, since they are wrapped by
// ActionExtension. Dispose works from the other side: it looks up the executors that the start
// functions put on the object and tells them to drop their work.
std::shared_ptr<TF::Delay> ActionKit::Delay(float currentTime, System::Action<> callBack,
                                            bool isRealTime) {
  // Inside this struct Delay names the factory itself, so the node type has to be reached through
  // TF.
  return TF::Delay::Get(currentTime, std::move(callBack), isRealTime);
}
std::shared_ptr<TF::NextFrame> ActionKit::DelayFrame(int32_t frameCount,
                                                     System::Action<> callBack) {
  return TF::NextFrame::Get(frameCount, std::move(callBack));
}
std::shared_ptr<TF::NextFrame> ActionKit::NextFrame(System::Action<> callBack) {
  // The same node kind as DelayFrame with a count of 1, so a change to its frame counting affects
  // both.
  return TF::NextFrame::Get(1, std::move(callBack));
}
// The constraint flag defaults to false here but to true in EasyTimer; pass it explicitly when
// moving a call from one to the other.
std::shared_ptr<TF::Timer> ActionKit::StartTimer(float maxTime, System::Action<float> CallTemp,
                                                 System::Action<> CallBack, bool isConstranit,
                                                 bool isRealTime) {
  return TF::Timer::Get(maxTime, std::move(CallTemp), std::move(CallBack), isConstranit,
                        isRealTime);
}
std::shared_ptr<TF::Lerp> ActionKit::Lerp(float a, float b, float duration,
                                          System::Action<float> onLerp,
                                          System::Action<> onLerpFinish, bool isRealTime) {
  return TF::Lerp::Get(a, b, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime);
}
std::shared_ptr<TF::Lerp> ActionKit::Lerp01(float duration, System::Action<float> onLerp,
                                            System::Action<> onLerpFinish, bool isRealTime) {
  return TF::Lerp::Get(0.0f, 1.0f, duration, std::move(onLerp), std::move(onLerpFinish),
                       isRealTime);
}
std::shared_ptr<TF::ExecuteFrame> ActionKit::ExecuteFrame(System::Func<bool> predicate,
                                                          System::Action<> CallBack) {
  return TF::ExecuteFrame::Get(std::move(predicate), std::move(CallBack));
}
// Routines have no node kind of their own: the result is a Sequence that starts the routine and
// polls its end, hence the plain ActionNodePtr.
ActionNodePtr ActionKit::Coroutine(QuarnEngine::Routine enumerator, System::Action<> callBack) {
  return ActionExtension::ToAction(std::move(enumerator), std::move(callBack));
}
// The node comes without a child, and Repeat::OnInit throws if none was chained on by then. A
// count of -1 is not counted down; 0 ends the node before its child gets a pass.
std::shared_ptr<TF::Repeat> ActionKit::Repeat(int32_t count) {
  return TF::Repeat::Get(count);
}
std::shared_ptr<TF::Sequence> ActionKit::Sequence() {
  return TF::Sequence::Get();
}
std::shared_ptr<TF::Parallel> ActionKit::Parallel() {
  return TF::Parallel::Get();
}

// The three update factories differ only in the phase they pass. Handlers are added later with
// Register, conditions with BindMonoUpdateExecuteExtension::Where.
std::shared_ptr<ActionUpdateNode> ActionKit::OnUpdate() {
  return ActionUpdateNode::Get(UpdateStatus::OnUpdate);
}
std::shared_ptr<ActionUpdateNode> ActionKit::OnFixedUpdate() {
  return ActionUpdateNode::Get(UpdateStatus::OnFixedUpdate);
}
std::shared_ptr<ActionUpdateNode> ActionKit::OnLateUpdate() {
  return ActionUpdateNode::Get(UpdateStatus::OnLateUpdate);
}

using Mono = IMonoActionNode::Mono;

// Handler type and kind must agree: focus and pause take a bool, the other five kinds nothing. A
// wrong pair would still compile here and throw only in BindGameObjectExtension::Subscribe, when
// the hook is started.
std::shared_ptr<MonoAction<System::Action<bool>>> ActionKit::OnApplicationFocus(
    System::Action<bool> action) {
  return MonoAction<System::Action<bool>>::Get(std::move(action), Mono::OnApplicationFocus);
}
std::shared_ptr<MonoAction<System::Action<bool>>> ActionKit::OnApplicationPause(
    System::Action<bool> action) {
  return MonoAction<System::Action<bool>>::Get(std::move(action), Mono::OnApplicationPause);
}
std::shared_ptr<MonoAction<System::Action<>>> ActionKit::OnApplicationQuit(
    System::Action<> action) {
  return MonoAction<System::Action<>>::Get(std::move(action), Mono::OnApplicationQuit);
}
std::shared_ptr<MonoAction<System::Action<>>> ActionKit::OnGUI(System::Action<> action) {
  return MonoAction<System::Action<>>::Get(std::move(action), Mono::OnGUI);
}
std::shared_ptr<MonoAction<System::Action<>>> ActionKit::OnDrawGizmos(System::Action<> action) {
  return MonoAction<System::Action<>>::Get(std::move(action), Mono::OnDrawGizmos);
}
std::shared_ptr<MonoAction<System::Action<>>> ActionKit::OnDrawGizmosSelected(
    System::Action<> action) {
  return MonoAction<System::Action<>>::Get(std::move(action), Mono::OnDrawGizmosSelected);
}
std::shared_ptr<MonoAction<System::Action<>>> ActionKit::OnCanvasGroupChanged(
    System::Action<> action) {
  return MonoAction<System::Action<>>::Get(std::move(action), Mono::OnCanvasGroupChanged);
}

void ActionKit::Dispose(const QuarnEngine::Ref<QuarnEngine::GameObject>& gameObject,
                        ActionDisposeMode actionDisposeMode) {
  if (!gameObject) return;
  // Two flags instead of a switch let All pass through both branches, the trigger first and then
  // the executor.
  const bool action =
      actionDisposeMode == ActionDisposeMode::Action || actionDisposeMode == ActionDisposeMode::All;
  const bool update =
      actionDisposeMode == ActionDisposeMode::Update || actionDisposeMode == ActionDisposeMode::All;
  if (action) {
    // GetComponent rather than the GetOrAdd used for starting, so that disposing does not add an
    // executor.
    if (auto trigger = gameObject->GetComponent<OnGameObjectTrigger>()) trigger->ActionDispose();
  }
  if (update) {
    if (auto executor = gameObject->GetComponent<MonoExecute>()) executor->UpdateDispose();
  }
}

void ActionKit::Dispose(const QuarnEngine::Component& component,
                        ActionDisposeMode actionDisposeMode) {
  // Tested before gameObject() is read from the component; the overload above then deals with an
  // empty object.
  if (component.IsDestroyed()) return;
  Dispose(component.gameObject(), actionDisposeMode);
}

}  // namespace TansyFrameWork
