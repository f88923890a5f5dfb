// SingletonProperty<T>: a static accessor that makes T's single instance with the factory form
// that fits T (component, data asset or plain object).
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/core/ISingletonKit.h"
#include "framework/core/SingletonFectory.h"

namespace TansyFrameWork {

// Components and data assets are held as QuarnEngine::Ref<T>, plain objects as
// std::shared_ptr<T>. Instance holds a per-type lock while it tests and creates and calls
// OnInit once per creation (through ISingletonKit). Release drops the instance and the cache
// entry.
template <typename T>
class SingletonProperty {
 public:
  static constexpr bool IsEngineObject = std::is_base_of_v<QuarnEngine::MonoBehaviour, T> ||
                                         std::is_base_of_v<QuarnEngine::ScriptableObject, T>;
  using Holder = std::conditional_t<IsEngineObject, QuarnEngine::Ref<T>, std::shared_ptr<T>>;

  SingletonProperty() = delete;

  static Holder Instance() {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    Holder& instance = Slot();
    if (!instance) {
      if constexpr (std::is_base_of_v<QuarnEngine::MonoBehaviour, T>) {
        instance = SingletonFectory::CreateMonoSingleton<T>(false);
      } else if constexpr (std::is_base_of_v<QuarnEngine::ScriptableObject, T>) {
        instance = SingletonFectory::CreateScriptableObjectSingleton<T>();
      } else {
        instance = SingletonFectory::CreateSingleton<T>();
      }
      if (auto* kit = dynamic_cast<ISingletonKit*>(RawOf(instance))) kit->OnInit();
    }
    return instance;
  }
  static Holder GetInstance() { return Instance(); }

  static void Release() {
    {
      std::lock_guard<std::recursive_mutex> hold(Lock());
      Slot() = Holder();
    }
    SingletonFectory::ReleaseInstance<T>();
  }

 private:
  static T* RawOf(const Holder& holder) {
    if constexpr (IsEngineObject) {
      return holder.Get();
    } else {
      return holder.get();
    }
  }
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
  static Holder& Slot() {
    static Holder instance;
    return instance;
  }
};

}  // namespace TansyFrameWork
