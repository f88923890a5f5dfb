// MonoHelper: the hub's engine-driven steps, its handler-list operations and routine hosting.
#include "framework/core/MonoHelper.h"

#include <utility>

namespace TansyFrameWork {

namespace {

// The hub to add to: the live one, else Instance (which creates it on the main thread).
QuarnEngine::Ref<MonoHelper> Hub() {
  QuarnEngine::Ref<MonoHelper> hub = MonoHelper::Current();
  if (!hub) hub = MonoHelper::Instance();
  return hub;
}

}  // namespace

void MonoHelper::Update_AddListener(MonoHelperHandler onUpdateEvent) {
  Hub()->onUpdateEvent.Add(std::move(onUpdateEvent));
}
// Removal also goes through Hub(), so with no current hub it falls back to Instance() just as
// adding does.
void MonoHelper::Update_RemoveListener(const MonoHelperHandler& onUpdateEvent) {
  Hub()->onUpdateEvent.Remove(onUpdateEvent);
}
void MonoHelper::FixedUpdate_AddListener(MonoHelperHandler onFixedUpdateEvent) {
  Hub()->onFixedUpdateEvent.Add(std::move(onFixedUpdateEvent));
}
void MonoHelper::FixedUpdate_RemoveListener(const MonoHelperHandler& onFixedUpdateEvent) {
  Hub()->onFixedUpdateEvent.Remove(onFixedUpdateEvent);
}
void MonoHelper::LateUpdate_AddListener(MonoHelperHandler onLateUpdateEvent) {
  Hub()->onLateUpdateEvent.Add(std::move(onLateUpdateEvent));
}
void MonoHelper::LateUpdate_RemoveListener(const MonoHelperHandler& onLateUpdateEvent) {
  Hub()->onLateUpdateEvent.Remove(onLateUpdateEvent);
}
void MonoHelper::Destroy_AddListener(MonoHelperHandler onDestroyEvent) {
  Hub()->onDestroyEvent.Add(std::move(onDestroyEvent));
}
void MonoHelper::Destroy_RemoveListener(const MonoHelperHandler& onDestroyEvent) {
  Hub()->onDestroyEvent.Remove(onDestroyEvent);
}
void MonoHelper::ApplicationQuit_AddListener(MonoHelperHandler onEvent) {
  Hub()->onApplicationQuitEvent.Add(std::move(onEvent));
}
void MonoHelper::ApplicationQuit_RemoveListener(const MonoHelperHandler& onEvent) {
  Hub()->onApplicationQuitEvent.Remove(onEvent);
}

std::shared_ptr<QuarnEngine::Coroutine> MonoHelper::Start(QuarnEngine::Routine enumerator) {
  // Instance() is called before the routine is checked, so even an empty routine can create the
  // hub.
  QuarnEngine::Ref<MonoHelper> hub = Instance();
  // Instance() can still return a hub that was destroyed, so its object is tested too before a
  // coroutine is started on it.
  if (!enumerator || !hub || !hub->gameObject()) return nullptr;
  return hub->StartCoroutine(std::move(enumerator));
}

void MonoHelper::Stop(const std::shared_ptr<QuarnEngine::Coroutine>& handle) {
  QuarnEngine::Ref<MonoHelper> hub = Instance();
  // The same object test as in Start() makes a late Stop(), for example from clean-up code that
  // runs after the hub is gone, do nothing.
  if (!handle || !hub || !hub->gameObject()) return;
  hub->StopCoroutine(handle);
}

void MonoHelper::Update() {
  // The handlers receive this hub, so they can use it without looking it up.
  onUpdateEvent.Invoke(QuarnEngine::RefOf(this));
}
void MonoHelper::FixedUpdate() {
  onFixedUpdateEvent.Invoke(QuarnEngine::RefOf(this));
}
void MonoHelper::LateUpdate() {
  onLateUpdateEvent.Invoke(QuarnEngine::RefOf(this));
}

void MonoHelper::OnApplicationQuit() {
  // Quit handlers get an empty handle and must not dereference it. The list is cleared only after
  // the whole pass, so a later quit notification does not call the same handlers again.
  onApplicationQuitEvent.Invoke(QuarnEngine::Ref<MonoHelper>());
  onApplicationQuitEvent.Clear();
}

void MonoHelper::OnDestroy() {
  SingletonMono<MonoHelper>::OnDestroy();
  // The three step lists are emptied before the destruction handlers are called, so these handlers
  // are released even when one of those calls throws.
  onUpdateEvent.Clear();
  onFixedUpdateEvent.Clear();
  onLateUpdateEvent.Clear();
  // A throwing destruction handler leaves the destruction list as it was.
  onDestroyEvent.Invoke(QuarnEngine::RefOf(this));
  // Also drops handlers that were added while the destruction handlers ran; they are not called.
  onDestroyEvent.Clear();
}

}  // namespace TansyFrameWork
