// ActionKit: the static factory of the timed-action kit (pooled node kinds, update-phase nodes,
// engine-message hooks) and the disposal of a scene object's actions.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/system/Delegate.h"
#include "framework/core/ActionUpdateNode.h"
#include "framework/core/IMonoActionNode.h"
#include "framework/tasks/CompositeActionNodes.h"
#include "framework/tasks/LeafActionNodes.h"

namespace TansyFrameWork {

enum class ActionDisposeMode : int32_t { Action = 0, Update = 1, All = 2 };

// Each factory takes a node from its kind's pool and sets it up; nothing runs until the node is
// started (BindGameObjectExtension), added to a started composite or awaited. Main thread only.
struct ActionKit {
  static std::shared_ptr<TansyFrameWork::Delay> Delay(float currentTime,
                                                      System::Action<> callBack = nullptr,
                                                      bool isRealTime = false);
  static std::shared_ptr<TansyFrameWork::NextFrame> DelayFrame(int32_t frameCount,
                                                               System::Action<> callBack = nullptr);
  static std::shared_ptr<TansyFrameWork::NextFrame> NextFrame(System::Action<> callBack = nullptr);
  static std::shared_ptr<TansyFrameWork::Timer> StartTimer(float maxTime,
                                                           System::Action<float> CallTemp = nullptr,
                                                           System::Action<> CallBack = nullptr,
                                                           bool isConstranit = false,
                                                           bool isRealTime = false);
  static std::shared_ptr<TansyFrameWork::Lerp> Lerp(float a, float b, float duration,
                                                    System::Action<float> onLerp = nullptr,
                                                    System::Action<> onLerpFinish = nullptr,
                                                    bool isRealTime = false);
  static std::shared_ptr<TansyFrameWork::Lerp> Lerp01(float duration,
                                                      System::Action<float> onLerp = nullptr,
                                                      System::Action<> onLerpFinish = nullptr,
                                                      bool isRealTime = false);
  static std::shared_ptr<TansyFrameWork::ExecuteFrame> ExecuteFrame(
      System::Func<bool> predicate, System::Action<> CallBack = nullptr);
  // The routine bridge (ActionExtension::ToAction).
  static ActionNodePtr Coroutine(QuarnEngine::Routine enumerator,
                                 System::Action<> callBack = nullptr);
  static std::shared_ptr<TansyFrameWork::Repeat> Repeat(int32_t count = -1);
  static std::shared_ptr<TansyFrameWork::Sequence> Sequence();
  static std::shared_ptr<TansyFrameWork::Parallel> Parallel();

  static std::shared_ptr<ActionUpdateNode> OnUpdate();
  static std::shared_ptr<ActionUpdateNode> OnFixedUpdate();
  static std::shared_ptr<ActionUpdateNode> OnLateUpdate();

  static std::shared_ptr<MonoAction<System::Action<bool>>> OnApplicationFocus(
      System::Action<bool> action);
  static std::shared_ptr<MonoAction<System::Action<bool>>> OnApplicationPause(
      System::Action<bool> action);
  static std::shared_ptr<MonoAction<System::Action<>>> OnApplicationQuit(System::Action<> action);
  static std::shared_ptr<MonoAction<System::Action<>>> OnGUI(System::Action<> action);
  static std::shared_ptr<MonoAction<System::Action<>>> OnDrawGizmos(System::Action<> action);
  static std::shared_ptr<MonoAction<System::Action<>>> OnDrawGizmosSelected(
      System::Action<> action);
  static std::shared_ptr<MonoAction<System::Action<>>> OnCanvasGroupChanged(
      System::Action<> action);

  // Action: the trigger's ActionDispose (queued nodes dropped, running ones finished); Update:
  // the executor's UpdateDispose; All: both; other values nothing. Hooks and finish handlers are
  // untouched and the components stay. An object without them is left alone.
  static void Dispose(const QuarnEngine::Ref<QuarnEngine::GameObject>& gameObject,
                      ActionDisposeMode actionDisposeMode = ActionDisposeMode::Action);
  static void Dispose(const QuarnEngine::Component& component,
                      ActionDisposeMode actionDisposeMode = ActionDisposeMode::Action);
};

}  // namespace TansyFrameWork
