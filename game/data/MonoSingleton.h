// MonoSingleton<T>: a component base with one live instance, found in the loaded scenes or made
// on a new scene object named after T; and BaseManager<T>, the plain lazy singleton.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/system/Type.h"

namespace Game {

// T derives from MonoSingleton<T>. Instance(): the registered instance while its object lives,
// else the first active T in the loaded scenes, else a T on a new object named after T's type.
// Creation step (Awake; derived classes that override it call MonoSingleton<T>::Awake()): a
// second live T destroys its own scene object, but never the registered instance itself (which
// Instance may have found before its Awake ran). Main thread.
template <class T>
class MonoSingleton : public QuarnEngine::MonoBehaviour {
 public:
  static QuarnEngine::Ref<T> Instance() {
    auto& instance = Slot();
    if (!Alive(instance)) instance = QuarnEngine::Object::FindObjectOfType<T>();
    if (!Alive(instance)) {
      auto object = QuarnEngine::GameObject::Create(System::TypeOf<T>().Name());
      auto created = object->template AddComponent<T>();
      if (!Alive(instance)) instance = created;
    }
    return instance;
  }

  void Awake() override {
    auto& instance = Slot();
    if (Alive(instance) && instance.Get() != static_cast<T*>(this)) {
      QuarnEngine::Object::Destroy(gameObject());
      return;
    }
    instance = QuarnEngine::RefOf(static_cast<T*>(this));
  }

 protected:
  static QuarnEngine::Ref<T>& Slot() {
    static QuarnEngine::Ref<T> instance;
    return instance;
  }

 private:
  static bool Alive(const QuarnEngine::Ref<T>& instance) {
    return instance && instance->gameObject();
  }
};

// Nothing derives from it; kept for code that wants a plain lazy singleton. No lock.
template <class T>
class BaseManager {
 public:
  static std::shared_ptr<T> Instance() {
    if (!instance) instance = std::make_shared<T>();
    return instance;
  }

 protected:
  static inline std::shared_ptr<T> instance;
};

}  // namespace Game
