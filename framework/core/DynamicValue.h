// DynamicValue: the field auto-wiring of components: the marker attributes (DynamicValue,
// DynamicValueFromScene, DynamicRegulation), custom rules (IDynamicRegulation), the component
// kinds the wiring can look up, and the wiring itself.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/system/Attribute.h"
#include "engine/system/MemberInfo.h"
#include "engine/system/Type.h"
#include "framework/core/IDynamicMonoBehaviour.h"

namespace TansyFrameWork {

enum class DynamicValueFromSceneMode : int32_t { Path = 0, Name = 1, Tag = 2 };

// Fills a field (or builder argument) with a component of the target's object: its own
// component (no name), the first in its object and descendants (FindAllChild), or that of the
// descendant named ChildObjName (which must exist). OnlyMonoEnable leaves inactive objects out.
class DynamicValueAttribute : public System::Attribute {
 public:
  DynamicValueAttribute() = default;
  DynamicValueAttribute(std::string childObjName, bool onlyMonoEnable = true)
      : ChildObjName(std::move(childObjName)), OnlyMonoEnable(onlyMonoEnable) {}
  DynamicValueAttribute(const char* childObjName, bool onlyMonoEnable = true)
      : DynamicValueAttribute(std::string(childObjName), onlyMonoEnable) {}
  DynamicValueAttribute(bool findAllChild, bool onlyMonoEnable = true)
      : FindAllChild(findAllChild), OnlyMonoEnable(onlyMonoEnable) {}

  std::string ChildObjName;
  bool FindAllChild = false;
  bool OnlyMonoEnable = false;
};

// Fills a field with a component found in the loaded scenes: any one (no label), or that of the
// object the label names by path, by root name in the active scene, or by tag.
class DynamicValueFromSceneAttribute : public System::Attribute {
 public:
  DynamicValueFromSceneAttribute(
      std::string sceneObjLebel,
      DynamicValueFromSceneMode dynamicValueFromSceneMode = DynamicValueFromSceneMode::Name)
      : SceneObjLabel(std::move(sceneObjLebel)),
        OnlyMonoEnable(false),
        DynamicValueFromSceneMode(dynamicValueFromSceneMode) {}
  DynamicValueFromSceneAttribute(const char* sceneObjLebel,
                                 TansyFrameWork::DynamicValueFromSceneMode mode =
                                     TansyFrameWork::DynamicValueFromSceneMode::Name)
      : DynamicValueFromSceneAttribute(std::string(sceneObjLebel), mode) {}
  explicit DynamicValueFromSceneAttribute(bool onlyMonoEnable = true)
      : OnlyMonoEnable(onlyMonoEnable),
        DynamicValueFromSceneMode(TansyFrameWork::DynamicValueFromSceneMode::Path) {}

  std::string SceneObjLabel;
  bool OnlyMonoEnable = false;
  TansyFrameWork::DynamicValueFromSceneMode DynamicValueFromSceneMode =
      TansyFrameWork::DynamicValueFromSceneMode::Name;
};

// A custom rule for values the built-in look-ups cannot supply. One instance per rule type
// serves the whole process. Build returns the value as the field's exact C++ type, or a
// System::ObjectHandle for a handle field, or nothing (null: the field is left as it was).
class IDynamicRegulation {
 public:
  virtual ~IDynamicRegulation() = default;
  virtual std::any Build(const System::Type& parameterType, IDynamicMonoBehaviour& builder) = 0;
};

// Names the rule type (a registered type that implements IDynamicRegulation, with a public
// parameterless constructor). A null type stops the wiring with an error.
class DynamicRegulationAttribute : public System::Attribute {
 public:
  explicit DynamicRegulationAttribute(const System::Type* regulationType)
      : RegulationType(regulationType) {}
  template <typename TRule>
  static DynamicRegulationAttribute Of() {
    DynamicValueRegisterRule<TRule>();
    return DynamicRegulationAttribute(&System::TypeOf<TRule>());
  }

  const System::Type* RegulationType = nullptr;

 private:
  template <typename TRule>
  static void DynamicValueRegisterRule();
};

// What the wiring knows of a component type it may look up: how to recognise a component of it
// and view it as that type. C++ has no run-time cast by descriptor, so every component type used
// by a wired field or builder parameter is made known once, from code that sees the C++ type:
// DynamicValue::Wired(&Class::field, marker) in the type's registration, IDynamicBuilderOf<...>
// for its parameters, or DynamicValue::RegisterComponent<T>().
struct ComponentKind {
  const System::Type* type = nullptr;
  bool (*isInstance)(const QuarnEngine::Component&) = nullptr;
  void* (*view)(QuarnEngine::Component&) = nullptr;  // pointer to the T inside the component
};

// Wiring runs on the engine's main thread, inside the creation callback; the rule cache has no
// lock. Component kinds may be made known from any thread.
class DynamicValue {
 public:
  DynamicValue() = delete;

  static constexpr const char* NotComponentWarning =
      "标记的对象不是组件，无法进行赋值，已跳过 FieldType:";
  static constexpr const char* MissingChildMessage = "特性标记的对象为空，无法查找组件! objName:";
  static constexpr const char* NullRegulationMessage =
      "检测到自定义参数注入的规则器类型为空,无法进行赋值,请尝试重新编译 "
      "parameterRegulationType:Null";
  static constexpr const char* NotRegulationWarning = "类型不继承规则接口IDynamicRegulation Type:";
  static constexpr const char* NotEngineObjectWarning =
      "对象非QuarnEngine.Object类型,无法进行赋值,"
      "请为该参数添加DynamicParameter特性自定义规则。Parameter:";
  static constexpr const char* NoSceneObjectWarning =
      "场景中没有找到标记的对象，已跳过 SceneObjLabel:";

  // Auto-wires the object by its run-time type (registered with SYSTEM_TYPE; an unregistered
  // type has nothing to wire). Builders first, then fields (own before base). Throws
  // System::NullReferenceException for a missing named child and System::Exception for a rule
  // marker without a type; the fields after that point stay unfilled.
  static void Inject(IDynamicMonoBehaviour& monoBehaviour);
  static void InjectAllFields(const System::Type& type, IDynamicMonoBehaviour& monoBehaviour);

  // The component the marker selects, as a handle value for the field (empty: null).
  static std::any CreateField(IDynamicMonoBehaviour& monoBehaviour, const System::Type& fieldType,
                              const DynamicValueAttribute& valueAttribute);
  static std::any CreateFieldFromScene(const System::Type& fieldType,
                                       const DynamicValueFromSceneAttribute& sceneValueAttribute);
  // The one rule instance of the type (made on first request), or null with a warning when the
  // type is no rule. A null type throws System::Exception.
  static std::shared_ptr<IDynamicRegulation> GetDynamicRegulation(const System::Type* type);
  // Builds the builder's arguments and calls it on the target.
  static void GeneratorParameter(const System::MethodInfo& method,
                                 const std::vector<System::ParameterInfo>& parameters,
                                 IDynamicMonoBehaviour& monoBehaviour);

  // ---- component kinds
  template <typename T>
  static const ComponentKind& RegisterComponent() {
    static_assert(std::is_base_of_v<QuarnEngine::Component, T>,
                  "RegisterComponent<T>: T must be a component type");
    ComponentKind kind;
    kind.type = &System::TypeOf<T>();
    kind.isInstance = [](const QuarnEngine::Component& c) {
      return dynamic_cast<const T*>(&c) != nullptr;
    };
    kind.view = [](QuarnEngine::Component& c) -> void* {
      return static_cast<void*>(dynamic_cast<T*>(&c));
    };
    return AddKind(kind);
  }
  // The kind of a descriptor; null when no code made the type known as a component.
  static const ComponentKind* KindOf(const System::Type& type);

  // Registration helper: the marker, with the member's component type made known.
  //   .NonPublicField("skin", &Ball::skin, DynamicValue::Wired(&Ball::skin,
  //   DynamicValueAttribute("Skin")))
  template <typename C, typename M, typename A>
  static A Wired(M C::*member, A marker) {
    (void)member;
    RegisterComponentIfComponent<M>();
    return marker;
  }
  template <typename... T>
  static void RegisterComponents() {
    (RegisterComponentIfComponent<T>(), ...);
  }

  // Registers a rule type's factory (DynamicRegulationAttribute::Of<TRule>() does it).
  template <typename TRule>
  static void RegisterRule() {
    if constexpr (std::is_base_of_v<IDynamicRegulation, TRule> &&
                  std::is_default_constructible_v<TRule>) {
      AddRuleFactory(System::TypeOf<TRule>(), [] {
        return std::static_pointer_cast<IDynamicRegulation>(std::make_shared<TRule>());
      });
    }
  }

  // Number of rule instances made so far (inspection).
  static size_t RegulationCount();

 private:
  template <typename T>
  static void RegisterComponentIfComponent() {
    using Element = std::remove_cvref_t<T>;
    if constexpr (requires { typename Element::element_type; }) {
      RegisterComponentIfComponent<typename Element::element_type>();
    } else if constexpr (std::is_pointer_v<Element>) {
      RegisterComponentIfComponent<std::remove_pointer_t<Element>>();
    } else if constexpr (std::is_base_of_v<QuarnEngine::Component, Element>) {
      RegisterComponent<Element>();
    }
  }
  static const ComponentKind& AddKind(const ComponentKind& kind);
  static void AddRuleFactory(const System::Type& type,
                             std::shared_ptr<IDynamicRegulation> (*factory)());
};

template <typename TRule>
void DynamicRegulationAttribute::DynamicValueRegisterRule() {
  DynamicValue::RegisterRule<TRule>();
}

// Marks a type that has builder operations (registered methods named exactly "Builder").
class IDynamicBuilder : public virtual IDynamicMonoBehaviour {};

// A builder with one to fourteen parameters (named authoring, or authoring1 ... authoring14 at
// registration). Parameters are handles (QuarnEngine::Ref<T>) of the wanted components; their
// component types are made known to the wiring when the implementing object is constructed.
template <typename... TAuthoring>
class IDynamicBuilderOf : public virtual IDynamicBuilder {
  static_assert(sizeof...(TAuthoring) >= 1 && sizeof...(TAuthoring) <= 14,
                "a builder takes 1 to 14 parameters");

 public:
  virtual void Builder(TAuthoring... authoring) = 0;

 protected:
  IDynamicBuilderOf() {
    [[maybe_unused]] static const bool once =
        (DynamicValue::RegisterComponents<TAuthoring...>(), true);
  }
};

}  // namespace TansyFrameWork
