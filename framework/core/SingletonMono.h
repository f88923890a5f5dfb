// SingletonMono<T>: the component singleton: one component of T per process, found in the loaded
// scenes or created on its own scene object, kept across scene loads by default.
#pragma once

#include <mutex>
#include <stack>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "framework/core/ISingletonKit.h"
#include "framework/core/SingletonFectory.h"
#include "framework/core/YMonoBehaviour.h"

namespace TansyFrameWork {

// T derives from SingletonMono<T> with a public parameterless constructor.
// - Instance (under a per-type lock): when there is no instance or its object is destroyed,
//   asks the factory (which finds an existing component, also on an inactive object, or makes
//   a new object named after T's short name) and calls OnInit on the result.
// - Creation step: YMonoBehaviour's (auto-wiring, onAwake); then a second live component of T
//   destroys its own scene object; otherwise it becomes the instance and, with
//   IsDonDestroyLoad (the default), its object survives scene loads.
// - OnDestroy: with IsDonDestroyLoad nothing happens (the destroyed instance stays cached);
//   otherwise the instance and the cache entry are released.
// Threads: main thread only (components are made on the main thread).
template <typename T>
class SingletonMono : public YMonoBehaviour, public ISingletonKitOf<T> {
 public:
  static QuarnEngine::Ref<T> Instance() {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    auto& instance = InstanceSlot();
    if (!instance || !instance->gameObject()) {
      instance = SingletonFectory::CreateMonoSingleton<T>(false);
      if (instance.Get() != nullptr) static_cast<ISingletonKit*>(instance.Get())->OnInit();
    }
    return instance;
  }
  static QuarnEngine::Ref<T> I() { return Instance(); }

  // The current instance without creating one (may be empty or destroyed).
  static QuarnEngine::Ref<T> Current() {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    return InstanceSlot();
  }

  // Activates the live instance's object and pushes action (when not null) on its OnBack
  // stack. Never creates an instance.
  static void Show(System::Action<> action) {
    QuarnEngine::Ref<T> instance = Current();
    if (!instance) return;
    instance->gameObject()->SetActive(true);
    if (action) instance->OnBack.push(std::move(action));
  }
  // With isBack, pops and calls the top OnBack action (skipping a null one); then deactivates
  // the live instance's object.
  static void Hide(bool isBack) {
    QuarnEngine::Ref<T> instance = Current();
    if (!instance) return;
    if (isBack && !instance->OnBack.empty()) {
      System::Action<> back = std::move(instance->OnBack.top());
      instance->OnBack.pop();
      if (back) back();
    }
    instance->gameObject()->SetActive(false);
  }

  void OnInit() override {}
  void OnDestroy() override {
    if (IsDonDestroyLoad) return;
    {
      std::lock_guard<std::recursive_mutex> hold(Lock());
      auto& instance = InstanceSlot();
      if (instance.Get() == static_cast<T*>(this) || instance.IsEmpty()) instance.Reset();
    }
    SingletonFectory::ReleaseInstance<T>();
  }

  void Awake() override {
    YMonoBehaviour::Awake();
    std::lock_guard<std::recursive_mutex> hold(Lock());
    auto& instance = InstanceSlot();
    T* self = static_cast<T*>(this);
    if (instance && instance->gameObject() && instance.Get() != self) {
      QuarnEngine::Object::Destroy(gameObject());
      return;
    }
    instance = QuarnEngine::RefOf(self);
    if (IsDonDestroyLoad) QuarnEngine::Object::DontDestroyOnLoad(instance->gameObject());
  }

  std::stack<System::Action<>> OnBack;
  bool IsDonDestroyLoad = true;

 protected:
  SingletonMono() {
    [[maybe_unused]] static const bool described = (SingletonFectory::Describe<T>(), true);
  }

 private:
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
  static QuarnEngine::Ref<T>& InstanceSlot() {
    static QuarnEngine::Ref<T> instance;
    return instance;
  }
};

}  // namespace TansyFrameWork
