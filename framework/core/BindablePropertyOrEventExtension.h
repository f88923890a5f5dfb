// BindablePropertyOrEventExtension: ties unregister tokens to the life of a scene object (its
// destruction or disabling) or of the current scene, registers one handler on several bindable
// values, and small helpers for layer masks and axis-aligned boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/system/Delegate.h"
#include "framework/events/IBindableProperty.h"
#include "framework/events/IUnRegister.h"

namespace TansyFrameWork {

// Binding forms go through the object's OnGameObjectTrigger (got or added): at destruction it
// releases its destroy-bound tokens, newest first, through the event registry and then runs the
// finish actions in the order pushed (null ones skipped); when the object is disabled it
// releases its disable-bound tokens. Releasing a token empties its event: every handler of it.
// Object forms with an absent object throw System::NullReferenceException (the token stays
// unbound). Main thread only.
class BindablePropertyOrEventExtension {
 public:
  using Token = std::shared_ptr<IUnRegister>;
  using GameObjectRef = QuarnEngine::Ref<QuarnEngine::GameObject>;
  using ComponentRef = QuarnEngine::Ref<QuarnEngine::Component>;

  BindablePropertyOrEventExtension() = delete;

  static constexpr const char* UnknownLayerWarning = "未找到对应名称的层级，已忽略 LayerName:";

  // ---- destruction
  static Token UnRegisterWaitGameObjectDestroy(Token property, const GameObjectRef& gameObject,
                                               System::Action<> onFinish = {});
  // Nothing (the token stays unbound) when the component is absent or destroyed.
  static Token UnRegisterWaitGameObjectDestroy(Token property, const ComponentRef& component,
                                               System::Action<> onFinish = {});
  // Each token in order, each with the same finish action (queued once per token).
  static const std::vector<Token>& UnRegisterWaitGameObjectDestroy(
      const std::vector<Token>& unRegisters, const GameObjectRef& gameObject,
      System::Action<> onFinish = {});
  static const std::vector<Token>& UnRegisterWaitGameObjectDestroy(
      const std::vector<Token>& unRegisters, const ComponentRef& component,
      System::Action<> onFinish = {});

  // ---- disabling
  static Token UnRegisterWaitGameObjectDisable(Token property, const GameObjectRef& gameObject);
  // Throws System::NullReferenceException for an absent component (no liveness test).
  static Token UnRegisterWaitGameObjectDisable(Token property, const ComponentRef& component);
  // Each token in order; the finish action (when set) runs once per token when the object is
  // first disabled, as the token is released.
  static const std::vector<Token>& UnRegisterWaitGameObjectDisable(
      const std::vector<Token>& unRegisters, const GameObjectRef& gameObject,
      System::Action<> onFinish = {});
  static const std::vector<Token>& UnRegisterWaitGameObjectDisable(
      const std::vector<Token>& unRegisters, const ComponentRef& component,
      System::Action<> onFinish = {});

  // ---- the current scene: released (and onFinish run) when the scene that is active now unloads.
  static Token UnRegisterWaitSceneUnLoad(Token property, System::Action<> onFinish = {});

  // Appends the token to list.UnRegisters(); a null list throws System::NullReferenceException.
  static Token AddUnRegisterToList(Token property, IUnRegiserList* list);

  // onFinish runs once when the object is destroyed / first disabled (a trigger component is
  // added to the object). The component forms use the component's scene object.
  static void CancelGameObjectWithDestroy(const GameObjectRef& core, System::Action<> onFinish);
  static void CancelGameObjectWithDestroy(const ComponentRef& core, System::Action<> onFinish);
  static void CancelGameObjectWithDisable(const GameObjectRef& core, System::Action<> onFinish);
  static void CancelGameObjectWithDisable(const ComponentRef& core, System::Action<> onFinish);

  // ---- several bindables at once
  template <typename T>
  static std::vector<IBindableProperty<T>*> Or(IBindableProperty<T>& property,
                                               IBindableProperty<T>& target) {
    return {&property, &target};
  }
  // One shared handler (ignoring the value, calling onEvent) registered with Register on each
  // bindable in order; entry i is the token bindable i returned.
  template <typename T>
  static std::vector<Token> Register(const std::vector<IBindableProperty<T>*>& properties,
                                     System::Action<> onEvent) {
    std::vector<Token> tokens;
    if (properties.empty()) return tokens;
    System::Action<T> shared([onEvent](T) {
      if (onEvent) onEvent();
    });
    tokens.reserve(properties.size());
    for (IBindableProperty<T>* property : properties) tokens.push_back(property->Register(shared));
    return tokens;
  }

  // ---- layer masks (bit n for layer n; layer numbers act modulo 32)
  static QuarnEngine::LayerMask& Set(QuarnEngine::LayerMask& layerMask, int layer, bool open);
  // An unknown layer name changes nothing and logs UnknownLayerWarning with the name.
  static QuarnEngine::LayerMask& Set(QuarnEngine::LayerMask& layerMask, std::string_view layerName,
                                     bool open);
  static bool Contains(const QuarnEngine::LayerMask& layerMask, int layer);
  // False (with the warning) for an unknown layer name.
  static bool Contains(const QuarnEngine::LayerMask& layerMask, std::string_view layerName);
  // True when `bounds` lies wholly inside `b`, faces included.
  static bool Contains(const QuarnEngine::Bounds& b, const QuarnEngine::Bounds& bounds);
  // The mask of every named layer that `layer` collides with in 2D / 3D.
  static QuarnEngine::LayerMask& Physics2DSetting(QuarnEngine::LayerMask& layerMask, int layer);
  static QuarnEngine::LayerMask& PhysicsSetting(QuarnEngine::LayerMask& layerMask, int layer);
};

}  // namespace TansyFrameWork
