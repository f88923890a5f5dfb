// RoleContainer and Container.
#include "framework/extras/architecture/RoleContainer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace TansyFrameWork {

namespace {
// Objects that are not an IDestroy, and handles with no object, are passed over, since HandleAs
// yields null for both.
void DestroyIfDestroyable(const System::ObjectHandle& handle) {
  if (auto destroyable = HandleAs<IDestroy>(handle)) destroyable->Destroy();
}
}  // namespace

// Compares the stored object's own type, not the map key. A Foo registered under IFoo answers true
// for Foo here, while ContainsType answers true for IFoo.
bool RoleContainer::ContainsInstance(const System::Type& type) const {
  for (const auto& [key, handle] : mInstances)
    if (handle.type == &type) return true;
  return false;
}

void RoleContainer::Remove(const System::Type& type) {
  auto found = mInstances.find(&type);
  if (found == mInstances.end()) return;
  // The handle is taken out and its entry erased before Destroy runs, so a Destroy that calls back
  // into the registry no longer finds the object and cannot upset the iterator.
  System::ObjectHandle removed = std::move(found->second);
  mInstances.erase(found);
  DestroyIfDestroyable(removed);
}

void RoleContainer::Clear() {
  // The objects are gathered first and destroyed afterwards, so no Destroy runs while mInstances
  // is being walked. An object that is both a model and a system counts as a model.
  std::vector<std::shared_ptr<IModel>> models;
  std::vector<std::shared_ptr<ISystem>> systems;
  for (const auto& [key, handle] : mInstances) {
    if (auto model = HandleAs<IModel>(handle))
      models.push_back(std::move(model));
    else if (auto system = HandleAs<ISystem>(handle))
      systems.push_back(std::move(system));
  }
  for (const auto& model : models) model->Destroy();
  for (const auto& system : systems) system->Destroy();
  mInstances.clear();
}

std::shared_ptr<Container> Container::Create() {
  // The constructor is private, so std::make_shared cannot reach it.
  std::shared_ptr<Container> container(new Container());
  if (QuarnEngine::Application::isPlaying()) {
    // The handler is stored in the container itself, so capturing a shared_ptr would make a cycle
    // and the container would never be freed.
    std::weak_ptr<Container> weak = container;
    container->sweep_ = MonoHelperHandler([weak](const QuarnEngine::Ref<MonoHelper>& hub) {
      if (auto self = weak.lock()) self->Sweep(hub);
    });
    MonoHelper::Update_AddListener(container->sweep_);
    container->sweeping_ = true;
  }
  return container;
}

Container::~Container() {
  // After Dispose the flag is already false and the listener is not removed a second time.
  if (sweeping_) MonoHelper::Update_RemoveListener(sweep_);
}

void Container::Register(const System::Type& type, std::string key) {
  RegisterInstance(type, KeyOf(type, std::move(key)), {type.CreateInstance(), &type});
}

void Container::RegisterInstance(const System::Type& type, const std::string& key,
                                 System::ObjectHandle value) {
  mInstances[&type][key] = std::move(value);
}

bool Container::UnRegisterInstance(const System::Type& type, std::string key) {
  try {
    auto inner = mInstances.find(&type);
    if (inner == mInstances.end()) return false;
    std::string k = KeyOf(type, std::move(key));
    auto found = inner->second.find(k);
    // A type that once had entries keeps its inner map, so a missing key under it still reports
    // true; only a type never registered gives false here.
    if (found == inner->second.end()) return true;
    System::ObjectHandle removed = std::move(found->second);
    inner->second.erase(found);
    components_.erase({&type, k});
    // Both maps are already updated at this point. If Destroy throws, the result is false but the
    // entry stays removed.
    DestroyIfDestroyable(removed);
    return true;
  } catch (...) {
    return false;
  }
}

void Container::Dispose() {
  if (sweeping_) {
    MonoHelper::Update_RemoveListener(sweep_);
    sweeping_ = false;
  }
  // UnRegisterInstance erases from the maps, so the keys are copied before the loop that calls it.
  std::vector<std::pair<const System::Type*, std::string>> snapshot;
  for (const auto& [type, inner] : mInstances)
    for (const auto& [key, value] : inner) snapshot.emplace_back(type, key);
  for (const auto& [type, key] : snapshot) UnRegisterInstance(*type, key);
}

size_t Container::Count(const System::Type& type) const {
  auto inner = mInstances.find(&type);
  return inner == mInstances.end() ? 0 : inner->second.size();
}

void Container::Sweep(const QuarnEngine::Ref<MonoHelper>&) {
  // Dead slots are only noted in this loop, because UnRegisterInstance erases from components_ and
  // would invalidate the iteration.
  for (const auto& [slot, component] : components_) {
    if (!component || !component->gameObject()) releaseComponents.push_back(slot);
  }
  if (releaseComponents.empty()) return;
  auto released = std::move(releaseComponents);
  releaseComponents.clear();
  for (const auto& [type, key] : released) UnRegisterInstance(*type, key);
}

}  // namespace TansyFrameWork
