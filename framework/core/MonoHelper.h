// MonoHelper: the process-wide frame hub: one component on the object "MonoHelper" (kept across
// scene loads) that calls per-frame, physics-step and after-frame handlers of code that is not
// a component, tells of its destruction and of application quit, and hosts routines.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/system/Delegate.h"
#include "engine/system/Type.h"
#include "framework/core/SingletonMono.h"
#include "framework/events/AtomicHandlerList.h"

namespace TansyFrameWork {

class MonoHelper;

// A handler takes the hub (an empty handle for the quit handlers).
using MonoHelperHandler = System::Action<const QuarnEngine::Ref<MonoHelper>&>;

// Static operations first get Instance, so each creates the hub when there is none (creation,
// Start and Stop belong to the main thread; once the hub exists, adding and removing handlers
// may happen on any thread). Handlers run on the main thread in the order they were added;
// handlers added or removed during a step take effect from the next step (a handler that
// removes itself still runs in that step). A handler that throws ends that step's pass; the
// exception reaches the engine's log and the next step calls the whole list again.
// On destruction: the per-frame, physics-step and after-frame lists are emptied and the
// destruction handlers are called with the hub; afterwards Instance keeps returning the
// destroyed hub, Start returns null and Stop does nothing.
class MonoHelper final : public SingletonMono<MonoHelper> {
  SYSTEM_TYPE(MonoHelper, "TansyFrameWork.MonoHelper")

 public:
  MonoHelper() = default;

  static void Update_AddListener(MonoHelperHandler onUpdateEvent);
  static void Update_RemoveListener(const MonoHelperHandler& onUpdateEvent);
  static void FixedUpdate_AddListener(MonoHelperHandler onFixedUpdateEvent);
  static void FixedUpdate_RemoveListener(const MonoHelperHandler& onFixedUpdateEvent);
  static void LateUpdate_AddListener(MonoHelperHandler onLateUpdateEvent);
  static void LateUpdate_RemoveListener(const MonoHelperHandler& onLateUpdateEvent);
  static void Destroy_AddListener(MonoHelperHandler onDestroyEvent);
  static void Destroy_RemoveListener(const MonoHelperHandler& onDestroyEvent);
  static void ApplicationQuit_AddListener(MonoHelperHandler onEvent);
  static void ApplicationQuit_RemoveListener(const MonoHelperHandler& onEvent);

  // Starts the routine on the hub and returns its handle; null (nothing started) for an empty
  // routine or when the hub's object has been destroyed.
  static std::shared_ptr<QuarnEngine::Coroutine> Start(QuarnEngine::Routine enumerator);
  // Stops a routine started by Start; nothing for a null handle or a destroyed hub.
  static void Stop(const std::shared_ptr<QuarnEngine::Coroutine>& handle);

  // Handler counts (inspection).
  size_t UpdateCount() const { return onUpdateEvent.Count(); }
  size_t FixedUpdateCount() const { return onFixedUpdateEvent.Count(); }
  size_t LateUpdateCount() const { return onLateUpdateEvent.Count(); }
  size_t DestroyCount() const { return onDestroyEvent.Count(); }
  size_t ApplicationQuitCount() const { return onApplicationQuitEvent.Count(); }

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  AtomicHandlerList<MonoHelperHandler> onUpdateEvent;
  AtomicHandlerList<MonoHelperHandler> onLateUpdateEvent;
  AtomicHandlerList<MonoHelperHandler> onFixedUpdateEvent;
  AtomicHandlerList<MonoHelperHandler> onDestroyEvent;
  AtomicHandlerList<MonoHelperHandler> onApplicationQuitEvent;
};

}  // namespace TansyFrameWork
