// Object: instance ids, destruction entry points, DontDestroyOnLoad, Instantiate (hierarchy
// copy with reference remapping) and the scene-wide object walk.
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {
namespace {

using Remapper = std::function<void(Component&, const CloneMap&)>;

// Function-local static, built on first use, so a remapper can be added even from another file's
// static initialisation.
std::vector<Remapper>& Remappers() {
  static std::vector<Remapper> list;
  return list;
}

// Counts up from 1, which keeps ids positive. Relaxed order is enough: the atomic add alone makes
// each id different, and no other data is published through it.
int32_t NextInstanceId() {
  static std::atomic<int32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Recurses depth first, with `map` and `copies` shared by the whole recursion, so the caller can
// re-point references between distant nodes once the tree is complete. `copies` gets the added
// components but not the Transforms, so the remapping steps in InstantiateObject don't run on
// Transforms. Objects waiting for destruction are still copied; only destroyed ones are skipped.
std::shared_ptr<GameObject> Object::CloneTree(const GameObject& source, CloneMap& map,
                                              std::vector<std::shared_ptr<Component>>& copies) {
  auto copy = std::make_shared<GameObject>(GameObject::Token{}, source.name(), 0);
  map.Add(&source, copy.get());
  copy->SetLayer(source.layer());
  copy->SetTag(source.tag());
  if (!source.activeSelf()) copy->SetActive(false);  // detached: no callbacks run
  const auto& components = source.components();
  for (size_t i = 0; i < components.size(); ++i) {
    const Component& original = *components[i];
    if (original.IsDestroyed()) continue;
    std::shared_ptr<Component> clone;
    if (auto cloner = original.cloner()) clone = cloner(original);
    if (i == 0) {
      // The copy's own Transform is replaced by the copy of the template's (same type, local
      // placement and UI data copied by its copy constructor).
      if (auto t = std::dynamic_pointer_cast<Transform>(clone)) {
        // The Transform made with the new GameObject loses its back pointer before the assignment
        // to components_[0] drops it. transform_ is a plain pointer and has to follow the swap, or
        // it would still point at the old one.
        copy->components_[0]->gameObject_ = nullptr;
        t->gameObject_ = copy.get();
        // Keeping the cloner lets the copy serve as the template of a later Instantiate. Clearing
        // awoken_ matters because TryAwake returns at once for a component that is already awake.
        t->cloner_ = original.cloner();
        t->awoken_ = false;
        copy->components_[0] = t;
        copy->transform_ = t.get();
        copy->ComponentsChanged();
      }
      // Maps to whichever Transform the copy has now, so references to the template's Transform
      // resolve even when no clone was made.
      map.Add(&original, copy->transformPtr());
      continue;
    }
    if (!clone) {
      Debug::LogWarning(
          "Instantiate: the component " + original.GetTypeName() + " of '" + source.name() +
          "' has no copy constructor and was not copied; give it one to have it copied.");
      continue;
    }
    auto added = copy->AddComponentInstance(clone, original.cloner());
    map.Add(&original, added.Get());
    copies.push_back(clone);
  }
  if (Transform* t = source.transformPtr()) {
    for (const auto& child : t->childObjects()) {
      if (child->IsDestroyed()) continue;
      auto childCopy = CloneTree(*child, map, copies);
      // A copied rectangle keeps the template's anchoring: the copy's parent is not placed yet,
      // so deriving it from the local position against that parent would lose it.
      auto* rect = dynamic_cast<RectTransform*>(childCopy->transformPtr());
      const Vector2 anchored = rect ? rect->anchoredPosition() : Vector2();
      childCopy->transformPtr()->SetParent(copy->transformPtr(), false);
      if (rect) rect->SetAnchoredPosition(anchored);
    }
  }
  return copy;
}

Object::Object() : instanceId_(NextInstanceId()) {}
Object::Object(std::string name) : name_(std::move(name)), instanceId_(NextInstanceId()) {}
Object::Object(EngineOwned, std::string name)
    : name_(std::move(name)),
      instanceId_(NextInstanceId()),
      handleId_(Detail::HandleTable::Acquire()) {}
// destroyed_ and destroyPending_ are not copied and start false, so a copy of an object queued for
// destruction is not queued itself. Slot 0 stays slot 0: the copy of a shared object is shared
// too.
Object::Object(const Object& other)
    : std::enable_shared_from_this<Object>(),
      name_(other.name_),
      instanceId_(NextInstanceId()),
      handleId_(other.handleId_.slot != 0 ? Detail::HandleTable::Acquire() : Detail::HandleId{}) {}
// The slot is given back when the memory is freed, not when the object is marked destroyed, so
// LiveSceneObjectCount includes objects still held for the end of the frame.
Object::~Object() {
  if (handleId_.slot != 0) Detail::HandleTable::Release(handleId_);
}

// Clearing the id after the release keeps the destructor from releasing the same slot twice; a
// second call does nothing.
void Object::ShareWithHandles() noexcept {
  if (handleId_.slot == 0) return;
  Detail::HandleTable::Release(handleId_);
  handleId_ = {};
}

std::string Object::GetTypeName() const {
  int status = 0;
  const char* mangled = typeid(*this).name();
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If demangling
  // fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> out(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string full = status == 0 && out ? std::string(out.get()) : std::string(mangled);
  // "QuarnEngine::Transform" has its last "::" at 11, so the text from 13 on, "Transform", is
  // returned.
  auto pos = full.rfind("::");
  return pos == std::string::npos ? full : full.substr(pos + 2);
}

std::string Object::ToString() const {
  return name() + " (" + GetTypeName() + ")";
}

Ref<Object> Object::CloneObject() const {
  Debug::LogError("Instantiate: objects of type " + GetTypeName() +
                  " cannot be copied (no CloneObject override).");
  return Ref<Object>();
}

void Object::AddInstantiateRemapper(
    std::function<void(Component& copy, const CloneMap& map)> remapper) {
  // An empty function is dropped here, since calling it would throw for each copied component.
  if (remapper) Remappers().push_back(std::move(remapper));
}

void Object::Destroy(const Ref<Object>& obj, float delay) {
  if (!obj) return;
  ObjectLifecycle::RequestDestroy(*obj.Get(), delay);
}

void Object::DestroyImmediate(const Ref<Object>& obj) {
  if (!obj) return;
  ObjectLifecycle::DestroyNow(*obj.Get());
}

void Object::DontDestroyOnLoad(const Ref<Object>& obj) {
  if (!obj) return;
  GameObject* go = dynamic_cast<GameObject*>(obj.Get());
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(obj.Get())) go = c->gameObjectPtr();
  }
  if (!go) return;  // data assets are not scene objects: nothing to keep
  if (go->isAsset()) return;
  Transform* t = go->transformPtr();
  if (t && t->parentPtr()) {
    Debug::LogWarning(
        "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  const int target = SceneManager::DontDestroyOnLoadHandle();
  if (go->sceneHandle_ == target) return;
  // The scene's root list owns the object, so `owned` must hold it until AddRoot hands it to the
  // target scene. Null means it was not among that scene's roots, and nothing has been changed
  // yet.
  auto owned = SceneRegistry::RemoveRoot(go->sceneHandle_, go);
  if (!owned) return;
  go->VisitHierarchy(true, [&](const GameObject& node) {
    const_cast<GameObject&>(node).sceneHandle_ = target;
    return false;
  });
  SceneRegistry::AddRoot(target, std::move(owned));
}

// Builds the copy detached, remaps references, places it and links it to its parent or scene, and
// only then refreshes activation. Awake and OnEnable therefore see final references and placement.
Ref<Object> Object::InstantiateObject(const Ref<Object>& original, Transform* parent,
                                      bool worldSpace, const Vector3* position,
                                      const Quaternion* rotation) {
  if (!original) throw System::ArgumentException("The Object you want to instantiate is null.");
  GameObject* sourceGo = dynamic_cast<GameObject*>(original.Get());
  Component* sourceComponent = nullptr;
  if (!sourceGo) {
    sourceComponent = dynamic_cast<Component*>(original.Get());
    if (sourceComponent) sourceGo = sourceComponent->gameObjectPtr();
  }
  if (!sourceGo) {
    if (sourceComponent) return Ref<Object>();  // a detached component has nothing to copy
    Ref<Object> copy = original->CloneObject();
    if (copy) copy->SetName(original->name() + "(Clone)");
    return copy;
  }
  if (parent && parent->IsDestroyed()) parent = nullptr;

  CloneMap map;
  std::vector<std::shared_ptr<Component>> copies;
  std::shared_ptr<GameObject> root = CloneTree(*sourceGo, map, copies);
  root->SetName(sourceGo->name() + "(Clone)");
  const auto remappers = Remappers();
  // Runs after the whole tree is copied, because a component may refer to an object that comes
  // later in it. Each step is guarded on its own: an exception is logged and the remaining steps
  // still run.
  for (const auto& c : copies) {
    ObjectLifecycle::Guarded([&] { c->RemapReferences(map); });
    for (const auto& remap : remappers) ObjectLifecycle::Guarded([&] { remap(*c, map); });
  }

  Transform* sourceT = sourceGo->transformPtr();
  Transform* t = root->transformPtr();
  const Vector3 worldPos = position ? *position : sourceT->position();
  const Quaternion worldRot = rotation ? *rotation : sourceT->rotation();
  const int sceneHandle =
      parent ? parent->gameObjectPtr()->sceneHandle_ : SceneManager::ActiveHandleForNewObjects();
  // Must come before RefreshSubtree: ComputeActive decides whether a root is active from its scene
  // handle.
  root->VisitHierarchy(true, [&](const GameObject& node) {
    const_cast<GameObject&>(node).sceneHandle_ = sceneHandle;
    return false;
  });

  if (!parent) {
    // Without a parent, local and world placement are the same, so the world values are stored
    // directly.
    t->localPosition_ = worldPos;
    t->localRotation_ = worldRot;
    t->localScale_ = sourceT->localScale();
    SceneRegistry::AddRoot(sceneHandle, root);
  } else {
    t->parent_ = parent;
    // children_ holds the owning pointer, while parent_ is only a plain link back.
    parent->children_.push_back(root);
    if (position || worldSpace) {
      t->localScale_ = sourceT->localScale();
      t->MarkChanged();
      t->SetPosition(worldPos);
      t->SetRotation(worldRot);
      if (!position) {
        // World placement kept: the world scale too.
        const Vector3 parentScale = parent->lossyScale();
        const Vector3 lossy = sourceT->lossyScale();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        // Divides per axis: a template with world scale 3 under a parent with world scale 2 gets
        // local scale 1.5. On an axis where the parent's scale is 0 the world scale is stored
        // undivided.
        t->localScale_ = Vector3(div(lossy.x, parentScale.x), div(lossy.y, parentScale.y),
                                 div(lossy.z, parentScale.z));
      }
    } else {
      t->localPosition_ = sourceT->localPosition();
      t->localRotation_ = sourceT->localRotation();
      t->localScale_ = sourceT->localScale();
    }
  }
  t->MarkChanged();
  t->OnParentChangedInternal();
  // Callbacks of the copy run inside this call and may even destroy it; `root` keeps the object
  // alive until the return.
  ObjectLifecycle::RefreshSubtree(*root);

  if (sourceComponent) {
    // Finds nothing when the component had no copy constructor and was skipped by CloneTree; the
    // result is then null although the hierarchy was created.
    Object* copy = map.Find(sourceComponent);
    return copy ? RefOf(copy) : Ref<Object>();
  }
  return Ref<Object>(std::static_pointer_cast<Object>(root));
}

void Object::VisitSceneObjects(bool includeInactive, const std::function<bool(Object&)>& visit) {
  for (SceneData* scene : SceneRegistry::All(true)) {
    if (!scene->loaded) continue;
    const auto roots = scene->roots;  // snapshot: visit may change the scene
    for (const auto& root : roots) {
      // Returning true from the inner function ends only this root's walk; the flag carries the
      // stop out to the root and scene loops.
      bool stop = false;
      root->VisitHierarchy(includeInactive, [&](const GameObject& node) {
        auto& go = const_cast<GameObject&>(node);
        if (go.IsDestroyed()) return false;
        if (visit(go)) return stop = true;
        // Copied for the same reason as the roots. A component destroyed by an earlier visit stays
        // in the copy, so each one is checked again before its turn.
        const auto components = go.components();
        for (const auto& c : components) {
          if (c->IsDestroyed()) continue;
          if (visit(*c)) return stop = true;
        }
        return false;
      });
      if (stop) return;
    }
  }
}

}  // namespace QuarnEngine
