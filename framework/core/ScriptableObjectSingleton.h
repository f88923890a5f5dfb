// ScriptableObjectSingleton<T>: the data-asset singleton, made in memory on first use (nothing is
// loaded from storage) and released when the asset is destroyed or disabled.
#pragma once

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "framework/core/ISingletonKit.h"
#include "framework/core/SingletonFectory.h"

namespace TansyFrameWork {

// T derives from ScriptableObjectSingleton<T> with a public parameterless constructor.
// Instance takes no lock: main thread only.
template <typename T>
class ScriptableObjectSingleton : public QuarnEngine::ScriptableObject, public ISingletonKitOf<T> {
 public:
  static QuarnEngine::Ref<T> Instance() {
    auto& instance = Slot();
    if (!instance) {
      instance = SingletonFectory::CreateScriptableObjectSingleton<T>();
      if (instance) static_cast<ISingletonKit*>(instance.Get())->OnInit();
    }
    return instance;
  }

  // Called when the asset is destroyed (the engine's destruction of a data asset).
  void OnDestroy() override { Release(); }
  // The disable hook (the asset is disabled or unloaded).
  virtual void OnDisable() { Release(); }
  void OnInit() override {}

 protected:
  ScriptableObjectSingleton() {
    [[maybe_unused]] static const bool described = (SingletonFectory::Describe<T>(), true);
  }
  void OnObjectDestroyed() override { OnDestroy(); }

 private:
  void Release() {
    Slot().Reset();
    SingletonFectory::ReleaseInstance<T>();
  }
  // Emptied at every engine reset too: the asset of an earlier engine is not handed out.
  static QuarnEngine::Ref<T>& Slot() {
    static QuarnEngine::Ref<T> instance;
    [[maybe_unused]] static const bool hooked =
        (QuarnEngine::Engine::AddResetHook([] { Slot().Reset(); }), true);
    return instance;
  }
};

}  // namespace TansyFrameWork
