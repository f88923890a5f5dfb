// SingletonFectory: the one factory behind every singleton of the kit; it makes plain objects
// through their non-public constructor, finds or creates component singletons, makes in-memory
// data assets, and keeps every instance it made or found in a cache by type.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/system/Type.h"
#include "framework/core/ISingletonKit.h"

namespace TansyFrameWork {

// How the factory makes, finds and views instances of one type. The generic forms record it
// for their T before they call the type forms; a type the factory never saw through a generic
// form is handled by reflection alone (registered non-public constructor, registered
// ISingletonKit interface, exact run-time type for the scene search).
struct SingletonKitInfo {
  std::function<std::shared_ptr<ISingletonKit>(const std::shared_ptr<void>&)>
      asKit;                                                      // object of the type -> kit
  std::function<std::shared_ptr<ISingletonKit>()> findComponent;  // first in loaded scenes
  std::function<std::shared_ptr<ISingletonKit>(const QuarnEngine::Ref<QuarnEngine::GameObject>&)>
      addComponent;
  std::function<std::shared_ptr<ISingletonKit>()> createAsset;  // in-memory data asset
};

// Cache discipline: while a type is cached, every Create... call for it returns the cached
// object, even one that has meanwhile been destroyed. ReleaseInstance drops the entry.
// Threads: the cache is guarded by a lock of its own (creation of different types on different
// threads does not race); the lock is not held while an instance is constructed, so the
// per-type locks of the singleton bases decide who creates one type. Component and data-asset
// singletons are created on the main thread only.
class SingletonFectory {
 public:
  SingletonFectory() = delete;

  static constexpr const char* NoPublicConstructorMessage =
      "当前类没有对应的私有构造函数，无法创建对应实例！Not Public Constructor：";

  // ---- plain objects (non-public parameterless constructor)
  // Throws System::NullReferenceException (NoPublicConstructorMessage + full name) for a type
  // without a registered non-public parameterless constructor. An object that is no
  // ISingletonKit is cached and returned as null.
  static std::shared_ptr<ISingletonKit> CreateNoPublicConstructorObject(const System::Type& type);
  static std::shared_ptr<ISingletonKit> CreateSingleton(const System::Type& type) {
    return CreateNoPublicConstructorObject(type);
  }
  template <typename T>
  static std::shared_ptr<T> CreateNoPublicConstructorObject() {
    Describe<T>();
    return std::dynamic_pointer_cast<T>(CreateNoPublicConstructorObject(System::TypeOf<T>()));
  }
  template <typename T>
  static std::shared_ptr<T> CreateSingleton() {
    return CreateNoPublicConstructorObject<T>();
  }

  // ---- components: cached, else the first component of the type in the loaded scenes
  // (inactive objects included), else a new scene object named after the type's short name
  // with a new component (marked to survive scene loads when IsDonDestoryLoad).
  static std::shared_ptr<ISingletonKit> CreateMonoConstructorObject(const System::Type& type,
                                                                    bool IsDonDestoryLoad);
  static std::shared_ptr<ISingletonKit> CreateMonoSingleton(const System::Type& type,
                                                            bool IsDonDestoryLoad) {
    return CreateMonoConstructorObject(type, IsDonDestoryLoad);
  }
  template <typename T>
  static QuarnEngine::Ref<T> CreateMonoSingleton(bool IsDonDestoryLoad) {
    Describe<T>();
    return QuarnEngine::Ref<T>(std::dynamic_pointer_cast<T>(
        CreateMonoConstructorObject(System::TypeOf<T>(), IsDonDestoryLoad)));
  }

  // ---- data assets: cached, else a new in-memory instance (nothing is loaded).
  static std::shared_ptr<ISingletonKit> CreateScriptableConstructorObject(const System::Type& type);
  static std::shared_ptr<ISingletonKit> CreateScriptableObjectSingleton(const System::Type& type) {
    return CreateScriptableConstructorObject(type);
  }
  template <typename T>
  static QuarnEngine::Ref<T> CreateScriptableObjectSingleton() {
    Describe<T>();
    return QuarnEngine::Ref<T>(
        std::dynamic_pointer_cast<T>(CreateScriptableConstructorObject(System::TypeOf<T>())));
  }

  // ---- cache
  template <typename T>
  static void ReleaseInstance() {
    ReleaseInstance(System::TypeOf<T>());
  }
  static void ReleaseInstance(const System::Type& type);
  // OnDestroy() on every cached instance (over a copy of the cached values), then empties the
  // cache.
  static void ClearCache();
  // The cached instance of the type, or null (inspection).
  static std::shared_ptr<ISingletonKit> Cached(const System::Type& type);
  static size_t CachedCount();

  // Records how to make T (the generic forms and the singleton bases call it).
  template <typename T>
  static void Describe() {
    SingletonKitInfo info;
    if constexpr (std::is_base_of_v<ISingletonKit, T>) {
      info.asKit = [](const std::shared_ptr<void>& object) -> std::shared_ptr<ISingletonKit> {
        return std::shared_ptr<ISingletonKit>(
            object, static_cast<ISingletonKit*>(static_cast<T*>(object.get())));
      };
    } else {
      info.asKit = [](const std::shared_ptr<void>&) -> std::shared_ptr<ISingletonKit> {
        return nullptr;
      };
    }
    if constexpr (std::is_base_of_v<QuarnEngine::Component, T>) {
      info.findComponent = []() -> std::shared_ptr<ISingletonKit> {
        auto found = QuarnEngine::Object::FindObjectOfType<T>(true);
        return AsKit(found.Shared());
      };
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.addComponent = [](const QuarnEngine::Ref<QuarnEngine::GameObject>& go)
            -> std::shared_ptr<ISingletonKit> {
          return AsKit(go->template AddComponent<T>().Shared());
        };
      }
    }
    if constexpr (std::is_base_of_v<QuarnEngine::ScriptableObject, T> &&
                  std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info.createAsset = []() -> std::shared_ptr<ISingletonKit> {
        return AsKit(QuarnEngine::ScriptableObject::CreateInstance<T>().Shared());
      };
    }
    Record(System::TypeOf<T>(), std::move(info));
  }

 private:
  template <typename U>
  static std::shared_ptr<ISingletonKit> AsKit(const std::shared_ptr<U>& object) {
    if constexpr (std::is_base_of_v<ISingletonKit, U>) {
      return std::static_pointer_cast<ISingletonKit>(object);
    } else {
      return std::dynamic_pointer_cast<ISingletonKit>(object);
    }
  }
  static void Record(const System::Type& type, SingletonKitInfo info);
};

}  // namespace TansyFrameWork
