// DynamicValue: the wiring walk (builders, then fields by marker precedence), the component and
// scene look-ups, and the one-instance-per-type rule cache.
#include "framework/core/DynamicValue.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/system/Exceptions.h"
#include "framework/core/GlobalReflectionSystem.h"

namespace TansyFrameWork {

namespace {

// Fills the marked fields of a behaviour, and the parameters of its Builder methods, with
// components or rule-built values. Inject finds the run-time type and InjectAllFields walks it;
// each marker leads to a rule, a look-up around the behaviour's own object, or a scene look-up.
// Results travel as std::any, where empty means nothing was found. Component kinds must be added
// before the walk, since a type without one is warned about and yields an empty result. Kinds,
// rule factories and rule instances live in one shared state.
struct WiringState {
  // Kinds are made known while type descriptors are built, which may happen on any thread.
  std::mutex kindsLock;
  // KindOf hands out pointers into this map that are used after the lock is released, so erasing
  // an entry would leave them dangling.
  std::unordered_map<const System::Type*, ComponentKind> kinds;
  std::unordered_map<const System::Type*, std::shared_ptr<IDynamicRegulation> (*)()> ruleFactories;
  // dynamicRegulationCache: one rule instance per rule type.
  std::unordered_map<const System::Type*, std::shared_ptr<IDynamicRegulation>>
      dynamicRegulationCache;
};

// A function-local static is built on first use, so kinds and factories can be added during static
// initialisation, whatever the order of the source files.
WiringState& State() {
  static WiringState state;
  return state;
}

// The first component of the kind on the object, as a handle value; empty when none.
std::any ComponentOn(const QuarnEngine::GameObject& go, const ComponentKind& kind) {
  for (const auto& component : go.components()) {
    if (!component || component->IsDestroyed() || !kind.isInstance(*component)) continue;
    // The handle shares ownership with the component but points at the view for the requested
    // kind, which may be a different address. It carries the kind's type, not the component's own.
    return std::any(
        System::ObjectHandle{std::shared_ptr<void>(component, kind.view(*component)), kind.type});
  }
  return {};
}

// The first object named `name` among `root` and its descendants, depth first, self first.
const QuarnEngine::GameObject* FindNamed(const QuarnEngine::GameObject& root,
                                         const std::string& name, bool includeInactive) {
  const QuarnEngine::GameObject* found = nullptr;
  // Returning true ends the walk, so the first match is kept.
  root.VisitHierarchy(includeInactive, [&](const QuarnEngine::GameObject& go) {
    if (go.name() != name) return false;
    found = &go;
    return true;
  });
  return found;
}

const ComponentKind* ComponentKindOrWarn(const System::Type& fieldType) {
  const ComponentKind* kind = DynamicValue::KindOf(fieldType);
  if (kind == nullptr)
    QuarnEngine::Debug::LogWarning(std::string(DynamicValue::NotComponentWarning) +
                                   fieldType.FullName());
  return kind;
}

}  // namespace

const ComponentKind& DynamicValue::AddKind(const ComponentKind& kind) {
  std::lock_guard<std::mutex> hold(State().kindsLock);
  // The first registration of a type wins. The reference returned is to the stored entry, not to
  // the argument, so it outlives a temporary.
  auto [it, inserted] = State().kinds.try_emplace(kind.type, kind);
  (void)inserted;
  return it->second;
}

const ComponentKind* DynamicValue::KindOf(const System::Type& type) {
  std::lock_guard<std::mutex> hold(State().kindsLock);
  auto& kinds = State().kinds;
  auto it = kinds.find(&type);
  return it == kinds.end() ? nullptr : &it->second;  // nodes never move or die
}

void DynamicValue::AddRuleFactory(const System::Type& type,
                                  std::shared_ptr<IDynamicRegulation> (*factory)()) {
  // A second factory for the same type is ignored.
  State().ruleFactories.try_emplace(&type, factory);
}

size_t DynamicValue::RegulationCount() {
  // Counts the rule types resolved so far, not the registered factories: with two factories added
  // and one used, this is 1.
  return State().dynamicRegulationCache.size();
}

void DynamicValue::Inject(IDynamicMonoBehaviour& monoBehaviour) {
  // typeid on a polymorphic reference gives the most-derived type, so markers declared in
  // subclasses are seen.
  const System::Type* type = GlobalReflectionSystem::TypeOfObject(typeid(monoBehaviour));
  if (type == nullptr) return;  // not registered: nothing is marked
  InjectAllFields(*type, monoBehaviour);
}

void DynamicValue::InjectAllFields(const System::Type& type, IDynamicMonoBehaviour& monoBehaviour) {
  // Descriptors of the run-time type address the most-derived object.
  void* self = dynamic_cast<void*>(&monoBehaviour);

  // Builders run before fields are wired, so they cannot rely on marked fields being set. A field
  // look-up that succeeds afterwards overwrites what a builder stored there; one that comes back
  // empty leaves it.
  if (dynamic_cast<IDynamicBuilder*>(&monoBehaviour) != nullptr) {
    for (const auto& method : type.GetMethods()) {
      // The match is by name alone, so each overload called Builder is invoked.
      if (method.Name() != "Builder") continue;
      std::vector<System::ParameterInfo> parameters = method.GetParameters();
      if (parameters.empty()) {
        method.Invoke(self);
      } else {
        GeneratorParameter(method, parameters, monoBehaviour);
      }
    }
  }

  const std::vector<System::FieldInfo>* fields = GlobalReflectionSystem::GetRealFields(&type);
  for (const auto& field : *fields) {
    std::any value;
    // One marker decides: a rule beats a value marker, which beats a scene marker. A rule type
    // that cannot be resolved skips the field without falling back to its other markers.
    if (const auto* rule = field.GetCustomAttribute<DynamicRegulationAttribute>()) {
      std::shared_ptr<IDynamicRegulation> regulation = GetDynamicRegulation(rule->RegulationType);
      if (!regulation) continue;
      value = regulation->Build(field.FieldType(), monoBehaviour);
    } else if (const auto* marker = field.GetCustomAttribute<DynamicValueAttribute>()) {
      value = CreateField(monoBehaviour, field.FieldType(), *marker);
    } else if (const auto* sceneMarker =
                   field.GetCustomAttribute<DynamicValueFromSceneAttribute>()) {
      value = CreateFieldFromScene(field.FieldType(), *sceneMarker);
    } else {
      continue;
    }
    // An empty result must not be written, so the field's initial value survives a failed look-up.
    if (value.has_value()) field.SetValue(self, std::move(value));
  }
}

std::any DynamicValue::CreateField(IDynamicMonoBehaviour& monoBehaviour,
                                   const System::Type& fieldType,
                                   const DynamicValueAttribute& valueAttribute) {
  const ComponentKind* kind = ComponentKindOrWarn(fieldType);
  if (kind == nullptr) return {};
  QuarnEngine::Ref<QuarnEngine::GameObject> go = monoBehaviour.gameObject();
  if (go.IsEmpty()) return {};
  const bool includeInactive = !valueAttribute.OnlyMonoEnable;

  if (valueAttribute.ChildObjName.empty()) {
    // With no child name and no child search, just the behaviour's own object is examined.
    if (!valueAttribute.FindAllChild) return ComponentOn(*go, *kind);
    std::any found;
    go->VisitHierarchy(includeInactive, [&](const QuarnEngine::GameObject& each) {
      found = ComponentOn(each, *kind);
      return found.has_value();
    });
    return found;
  }

  // The search starts at the object itself, so its own name can match too.
  const QuarnEngine::GameObject* child =
      FindNamed(*go, valueAttribute.ChildObjName, includeInactive);
  // A missing child throws, whereas a missing component merely gives an empty result. The
  // exception leaves the field loop, so later fields stay unwired while earlier ones keep their
  // new values.
  if (child == nullptr)
    throw System::NullReferenceException(std::string(MissingChildMessage) +
                                         valueAttribute.ChildObjName);
  // The first object with the name decides. If two children are called "Icon" and just the second
  // has the component, the result is empty.
  return ComponentOn(*child, *kind);
}

std::any DynamicValue::CreateFieldFromScene(
    const System::Type& fieldType, const DynamicValueFromSceneAttribute& sceneValueAttribute) {
  const ComponentKind* kind = ComponentKindOrWarn(fieldType);
  if (kind == nullptr) return {};

  const std::string& label = sceneValueAttribute.SceneObjLabel;
  if (label.empty()) {
    std::any found;
    QuarnEngine::Object::VisitSceneObjects(
        !sceneValueAttribute.OnlyMonoEnable, [&](QuarnEngine::Object& object) {
          // The visit yields engine objects of various sorts, so anything that is not a component
          // is passed over.
          auto* component = dynamic_cast<QuarnEngine::Component*>(&object);
          if (component == nullptr || !kind->isInstance(*component)) return false;
          // Joins the object's existing ownership through its weak reference; a shared_ptr made
          // from the raw address alone would create a second owner.
          auto shared = std::static_pointer_cast<QuarnEngine::Component>(
              std::shared_ptr<QuarnEngine::Object>(object.weak_from_this().lock(), &object));
          found = std::any(System::ObjectHandle{
              std::shared_ptr<void>(shared, kind->view(*component)), kind->type});
          return true;
        });
    return found;
  }

  QuarnEngine::Ref<QuarnEngine::GameObject> target;
  switch (sceneValueAttribute.DynamicValueFromSceneMode) {
    case DynamicValueFromSceneMode::Path:
      target = QuarnEngine::GameObject::Find(label);
      break;
    case DynamicValueFromSceneMode::Name:
      // Name mode compares root objects of the active scene only; a nested object with that name
      // is not found.
      for (const auto& root : QuarnEngine::SceneManager::GetActiveScene().GetRootGameObjects()) {
        if (root && root->name() == label) {
          target = root;
          break;
        }
      }
      break;
    case DynamicValueFromSceneMode::Tag:
      target = QuarnEngine::GameObject::FindWithTag(label);
      break;
    // An unknown mode gives an empty result without a warning.
    default:
      return {};
  }
  if (!target) {
    // No object carries the label: the field keeps its value, and the label is named.
    QuarnEngine::Debug::LogWarning(std::string(NoSceneObjectWarning) + label);
    return {};
  }
  return ComponentOn(*target, *kind);
}

std::shared_ptr<IDynamicRegulation> DynamicValue::GetDynamicRegulation(const System::Type* type) {
  // A null type throws, while a type that is not a rule is warned about and returns null.
  if (type == nullptr) throw System::Exception(NullRegulationMessage);
  WiringState& state = State();
  auto factory = state.ruleFactories.find(type);
  // A registered factory is proof enough that the type is a rule; otherwise its type descriptor
  // must show that it implements the interface.
  const bool isRule = factory != state.ruleFactories.end() ||
                      System::TypeOf<IDynamicRegulation>().IsAssignableFrom(*type);
  if (!isRule) {
    QuarnEngine::Debug::LogWarning(std::string(NotRegulationWarning) + type->FullName());
    return nullptr;
  }
  if (auto cached = state.dynamicRegulationCache.find(type);
      cached != state.dynamicRegulationCache.end())
    return cached->second;
  // The factory is preferred, and creation through the type descriptor is the fallback. If either
  // throws, nothing is cached and the next request tries again.
  std::shared_ptr<IDynamicRegulation> made = factory != state.ruleFactories.end()
                                                 ? factory->second()
                                                 : type->Create<IDynamicRegulation>(false);
  // Fields and parameters naming this rule type share the instance from now on, so state kept in a
  // rule carries over from one behaviour to the next.
  state.dynamicRegulationCache.emplace(type, made);
  return made;
}

void DynamicValue::GeneratorParameter(const System::MethodInfo& method,
                                      const std::vector<System::ParameterInfo>& parameters,
                                      IDynamicMonoBehaviour& monoBehaviour) {
  std::vector<std::any> arguments;
  arguments.reserve(parameters.size());
  // Arguments are matched by position, so each branch must push exactly one entry. With three
  // parameters and the second unresolved, the list still has three entries and the middle one is
  // empty.
  for (const auto& parameter : parameters) {
    const System::Type& parameterType = parameter.ParameterType();
    if (const auto* rule = parameter.GetCustomAttribute<DynamicRegulationAttribute>()) {
      std::shared_ptr<IDynamicRegulation> regulation = GetDynamicRegulation(rule->RegulationType);
      arguments.push_back(regulation ? regulation->Build(parameterType, monoBehaviour)
                                     : std::any());
    } else if (const auto* marker = parameter.GetCustomAttribute<DynamicValueAttribute>()) {
      arguments.push_back(CreateField(monoBehaviour, parameterType, *marker));
    } else if (const auto* sceneMarker =
                   parameter.GetCustomAttribute<DynamicValueFromSceneAttribute>()) {
      arguments.push_back(CreateFieldFromScene(parameterType, *sceneMarker));
    } else if (const ComponentKind* kind = KindOf(parameterType)) {
      QuarnEngine::Ref<QuarnEngine::GameObject> go = monoBehaviour.gameObject();
      arguments.push_back(go.IsEmpty() ? std::any() : ComponentOn(*go, *kind));
    } else {
      QuarnEngine::Debug::LogWarning(std::string(NotEngineObjectWarning) +
                                     parameterType.FullName());
      arguments.emplace_back();
    }
  }
  // The cast yields the address of the most-derived object, which the method descriptor expects; a
  // plain pointer to the interface could differ from it.
  method.Invoke(dynamic_cast<void*>(&monoBehaviour), std::move(arguments));
}

}  // namespace TansyFrameWork
