// Singleton<T>: the plain-object singleton, made lazily through its non-public parameterless
// constructor by the singleton factory.
#pragma once

#include <memory>
#include <mutex>

#include "framework/core/ISingletonKit.h"
#include "framework/core/SingletonFectory.h"

namespace TansyFrameWork {

// T derives from Singleton<T>, has a non-public parameterless constructor and registers it:
//   class Config : public Singleton<Config> {
//       SYSTEM_TYPE(Config, "Game.Config", .NonPublicConstructor())
//       Config() = default;
//   };
// A T whose parameterless constructor is public cannot be made: Instance throws
// System::NullReferenceException ("...Not Public Constructor：" + full name).
// Instance holds a per-type lock while it tests and creates, so one T is created once even when
// several threads ask at the same time. OnInit runs once per creation. OnDestroy (also through
// Dispose) releases the instance and its cache entry; the next Instance makes a new one.
// Overrides of OnDestroy call Singleton<T>::OnDestroy().
template <typename T>
class Singleton : public ISingletonKitOf<T> {
 public:
  static std::shared_ptr<T> Instance() {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    auto& instance = Slot();
    if (!instance) {
      instance = SingletonFectory::CreateSingleton<T>();
      if (instance) static_cast<ISingletonKit&>(*instance).OnInit();
    }
    return instance;
  }
  static std::shared_ptr<T> I() { return Instance(); }

  void OnInit() override {}
  void OnDestroy() override {
    {
      std::lock_guard<std::recursive_mutex> hold(Lock());
      Slot().reset();
    }
    SingletonFectory::ReleaseInstance<T>();
  }
  void Dispose() { OnDestroy(); }

 protected:
  Singleton() = default;

 private:
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
  static std::shared_ptr<T>& Slot() {
    static std::shared_ptr<T> instance;
    return instance;
  }
};

}  // namespace TansyFrameWork
