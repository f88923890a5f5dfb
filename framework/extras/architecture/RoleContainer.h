// RoleContainer: an architecture's registry of models, systems and utilities by registration
// type; Container: a named container of instances by (type, key), swept of destroyed components
// every frame; DefaultCommandExecutor: the executor that hands each command its architecture.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/system/MemberInfo.h"
#include "engine/system/Type.h"
#include "framework/core/GlobalReflectionSystem.h"
#include "framework/core/MonoHelper.h"
#include "framework/extras/architecture/ArchitectureInterfaces.h"

namespace TansyFrameWork {

// An object seen through the type registry: `object` points at the object of run-time type
// `type`. A polymorphic object whose run-time type is registered is held at its most-derived
// address, so it can be viewed as any registered base or interface.
template <class T>
System::ObjectHandle ToHandle(const std::shared_ptr<T>& value) {
  if (!value) return {};
  if constexpr (std::is_polymorphic_v<T>) {
    if (const System::Type* runtime = GlobalReflectionSystem::TypeOfObject(typeid(*value)))
      return {std::shared_ptr<void>(value, dynamic_cast<void*>(value.get())), runtime};
  }
  return {std::shared_ptr<void>(value, const_cast<std::remove_const_t<T>*>(value.get())),
          &System::TypeOf<T>()};
}
// The handle's object viewed as a T, or null when it is not one.
template <class T>
std::shared_ptr<T> HandleAs(const System::ObjectHandle& handle) {
  if (!handle.object || handle.type == nullptr) return nullptr;
  void* asT = handle.type->CastTo(handle.object.get(), System::TypeOf<T>());
  if (asT == nullptr) return nullptr;
  return std::shared_ptr<T>(handle.object, static_cast<T*>(asT));
}

// Main thread. Keys are registration types; a new registration under a type replaces the old
// one without destroying it.
class RoleContainer {
 public:
  template <class T>
  void Register(const std::shared_ptr<T>& obj) {
    Register(ToHandle(obj), System::TypeOf<T>());
  }
  void Register(System::ObjectHandle obj, const System::Type& type) {
    mInstances[&type] = std::move(obj);
  }
  // The object stored under exactly T when it is a T, else null.
  template <class T>
  std::shared_ptr<T> Get() const {
    auto found = mInstances.find(&System::TypeOf<T>());
    return found == mInstances.end() ? nullptr : HandleAs<T>(found->second);
  }
  // Every stored object that is a T (exact type, subclass or implementer), in map order.
  template <class T>
  std::vector<std::shared_ptr<T>> GetInstanceByType() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& [type, handle] : mInstances)
      if (auto asT = HandleAs<T>(handle)) found.push_back(std::move(asT));
    return found;
  }
  bool ContainsType(const System::Type& type) const { return mInstances.count(&type) != 0; }
  // Whether some stored object's own type is exactly `type`.
  bool ContainsInstance(const System::Type& type) const;
  // Removes the registration; a removed IDestroy is destroyed.
  void Remove(const System::Type& type);
  // Destroys the models, then the systems, in map order, and empties the registry; utilities
  // and other objects are dropped without a call.
  void Clear();
  size_t Count() const { return mInstances.size(); }

 private:
  // Ordered by registration type's full name, then address, so the order is stable.
  struct TypeOrder {
    bool operator()(const System::Type* a, const System::Type* b) const {
      if (a->FullName() != b->FullName()) return a->FullName() < b->FullName();
      return a < b;
    }
  };
  std::map<const System::Type*, System::ObjectHandle, TypeOrder> mInstances;
};

// A named container of instances by (type, key). From its creation (while the application
// plays) until Dispose it sweeps, once a frame, registered component instances whose component
// or scene object has been destroyed. Main thread.
class Container : public std::enable_shared_from_this<Container> {
 public:
  // Made through Create so that the sweep can hold the container weakly.
  static std::shared_ptr<Container> Create();
  ~Container();

  // An empty key is the type's short name. Makes an instance with the type's parameterless
  // constructor (System::MissingMethodException without one) and registers it.
  void Register(const System::Type& type, std::string key = {});
  // Removes (type, key) (an empty key is the type's short name); a removed IDestroy is
  // destroyed. False when the type has no entries or something failed (never throws).
  bool UnRegisterInstance(const System::Type& type, std::string key = {});
  // Stops the sweep and unregisters every instance (each IDestroy destroyed once).
  void Dispose();

  template <class T>
  void RegisterInstance(const std::shared_ptr<T>& instance, std::string key = {}) {
    RegisterInstance(System::TypeOf<T>(), KeyOf(System::TypeOf<T>(), std::move(key)),
                     ToHandle(instance));
  }
  // The instance under (T, key), or null.
  template <class T>
  std::shared_ptr<T> ResolveInstance(std::string key = {}) const {
    const System::Type& type = System::TypeOf<T>();
    auto inner = mInstances.find(&type);
    if (inner == mInstances.end()) return nullptr;
    auto found = inner->second.find(KeyOf(type, std::move(key)));
    return found == inner->second.end() ? nullptr : HandleAs<T>(found->second);
  }
  // Every instance registered under T.
  template <class T>
  std::vector<std::shared_ptr<T>> ResolveEnumerable() const {
    std::vector<std::shared_ptr<T>> out;
    auto inner = mInstances.find(&System::TypeOf<T>());
    if (inner == mInstances.end()) return out;
    for (const auto& [key, handle] : inner->second)
      if (auto asT = HandleAs<T>(handle)) out.push_back(std::move(asT));
    return out;
  }
  template <class T>
  bool UnRegisterInstance(std::string key = {}) {
    return UnRegisterInstance(System::TypeOf<T>(), std::move(key));
  }
  // Registers a scene component (held weakly by the engine object; swept once destroyed).
  template <class C>
  void RegisterComponent(const QuarnEngine::Ref<C>& component, std::string key = {}) {
    std::string k = KeyOf(System::TypeOf<C>(), std::move(key));
    RegisterInstance(System::TypeOf<C>(), k, {});
    components_[{&System::TypeOf<C>(), k}] = QuarnEngine::Ref<QuarnEngine::Component>(component);
  }

  size_t Count(const System::Type& type) const;

 private:
  Container() = default;
  static std::string KeyOf(const System::Type& type, std::string key) {
    return key.empty() ? type.Name() : key;
  }
  void RegisterInstance(const System::Type& type, const std::string& key,
                        System::ObjectHandle value);
  void Sweep(const QuarnEngine::Ref<MonoHelper>& hub);

  std::map<const System::Type*, std::map<std::string, System::ObjectHandle>> mInstances;
  std::vector<std::pair<const System::Type*, std::string>> releaseComponents;
  // Components are kept as engine handles (destroyed means null).
  std::map<std::pair<const System::Type*, std::string>, QuarnEngine::Ref<QuarnEngine::Component>>
      components_;
  MonoHelperHandler sweep_;
  bool sweeping_ = false;
};

// Executes and undoes commands after giving them Architecture (null at construction).
class DefaultCommandExecutor : public ICommandExecutor {
 public:
  IArchitecture* Architecture() const override { return architecture_; }
  void SetArchitecture(IArchitecture* architecture) override { architecture_ = architecture; }
  void Bind(ISetArchitecture& command) override { command.SetArchitecture(architecture_); }
  void Execute(ICommand<>& command) override {
    Bind(command);
    command.Execute();
  }
  void Undo(IUndoCommand<>& command) override {
    Bind(command);
    command.Undo();
  }
  using ICommandExecutor::Execute;
  using ICommandExecutor::Undo;

 private:
  IArchitecture* architecture_ = nullptr;
};

template <class T>
std::shared_ptr<T> IArchitecture::GetModel() {
  RoleContainer* roles = GetRoleContainer();
  return roles == nullptr ? nullptr : roles->template Get<T>();
}
template <class T>
void IArchitecture::UnRegisterModel(const std::shared_ptr<T>&) {
  if (RoleContainer* roles = GetRoleContainer()) roles->Remove(System::TypeOf<T>());
}

}  // namespace TansyFrameWork
