// GameObjectExtension: chainable helpers on scene objects and components: visibility, look-up by
// name, get-or-add of components, creation, destruction, hand-back to the pooled object loader
// and object properties. The transform setters and component queries extend the same namespace
// (TransformSetters.h, ComponentQueries.h, ControlListeners.h).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/system/Delegate.h"

// Sections: concepts | visibility | look-up | creation and destruction | properties.
// Receivers come first and are returned by the helpers that change something, so calls chain;
// queries return their answer. Every helper has a scene-object form and a form generic over a
// component type T that acts on the component's scene object and returns the component.
// includeInactive defaults to false. Engine errors pass through unchanged (an empty receiver
// throws System::NullReferenceException) except where a helper says otherwise. Main thread.
namespace TansyFrameWork::GameObjectExtension {

using QuarnEngine::Component;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::Transform;

template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;
template <class T>
concept EngineObjectType = std::is_base_of_v<QuarnEngine::Object, T>;

namespace Detail {
// The component's scene object (throws System::NullReferenceException for an empty handle).
template <ComponentType T>
Ref<GameObject> ObjectOf(const Ref<T>& core) {
  return core->gameObject();
}
}  // namespace Detail

// ============================================================================ visibility
inline Ref<GameObject> ShowOrHide(const Ref<GameObject>& core, bool active) {
  core->SetActive(active);
  return core;
}
template <ComponentType T>
Ref<T> ShowOrHide(const Ref<T>& core, bool active) {
  Detail::ObjectOf(core)->SetActive(active);
  return core;
}
inline Ref<GameObject> Show(const Ref<GameObject>& core) {
  return ShowOrHide(core, true);
}
inline Ref<GameObject> Hide(const Ref<GameObject>& core) {
  return ShowOrHide(core, false);
}
template <ComponentType T>
Ref<T> Show(const Ref<T>& core) {
  return ShowOrHide(core, true);
}
template <ComponentType T>
Ref<T> Hide(const Ref<T>& core) {
  return ShowOrHide(core, false);
}
// List (and array) forms: each element in index order.
template <class T>
requires ComponentType<T> || std::is_same_v<T, GameObject> std::vector<Ref<T>>
&Show(std::vector<Ref<T>>& core) {
  for (size_t i = 0; i < core.size(); ++i) Show(core[i]);
  return core;
}
template <class T>
requires ComponentType<T> || std::is_same_v<T, GameObject> std::vector<Ref<T>>
&Hide(std::vector<Ref<T>>& core) {
  for (size_t i = 0; i < core.size(); ++i) Hide(core[i]);
  return core;
}

// Direct children only; the child count is read again before every step.
Ref<GameObject> ChildShow(const Ref<GameObject>& core);
Ref<GameObject> ChildHide(const Ref<GameObject>& core);
template <ComponentType T>
Ref<T> ChildShow(const Ref<T>& core) {
  ChildShow(Detail::ObjectOf(core));
  return core;
}
template <ComponentType T>
Ref<T> ChildHide(const Ref<T>& core) {
  ChildHide(Detail::ObjectOf(core));
  return core;
}

inline bool Active(const Ref<GameObject>& core) {
  return core->activeSelf();
}
template <ComponentType T>
bool Active(const Ref<T>& core) {
  return Detail::ObjectOf(core)->activeSelf();
}
inline bool ActiveInHierarchy(const Ref<GameObject>& core) {
  return core->activeInHierarchy();
}
template <ComponentType T>
bool ActiveInHierarchy(const Ref<T>& core) {
  return Detail::ObjectOf(core)->activeInHierarchy();
}

// ============================================================================ look-up
// The first object named objName (exact) among core and its descendants, depth first, core
// first; inactive objects only with includeInactive. Null when none.
Ref<GameObject> FindObject(const Ref<GameObject>& core, std::string_view objName,
                           bool includeInactive = false);

template <ComponentType T>
Ref<T> GetOrAddComponent(const Ref<GameObject>& core) {
  Ref<T> found = core->GetComponent<T>();
  if (found) return found;
  return core->AddComponent<T>();
}
template <ComponentType T, ComponentType C>
Ref<T> GetOrAddComponent(const Ref<C>& core) {
  return GetOrAddComponent<T>(Detail::ObjectOf(core));
}

// The T of the first object named objName (the search stops there: a later object of that
// name is never considered); added when missing with isAddComponent.
template <ComponentType T>
Ref<T> FindRoot(const Ref<GameObject>& core, std::string_view objName, bool isAddComponent,
                bool includeInactive = false) {
  Ref<GameObject> found = FindObject(core, objName, includeInactive);
  if (!found) return Ref<T>();
  if (isAddComponent) return GetOrAddComponent<T>(found);
  return found->GetComponent<T>();
}

template <ComponentType T>
Ref<T> Find(const Ref<GameObject>& core, std::string_view objName, bool includeInactive = false) {
  return FindRoot<T>(core, objName, false, includeInactive);
}
template <ComponentType T, ComponentType C>
Ref<T> Find(const Ref<C>& core, std::string_view objName, bool includeInactive = false) {
  return FindRoot<T>(Detail::ObjectOf(core), objName, false, includeInactive);
}
// The transform of the first object named objName, or null.
Ref<Transform> Find(const Ref<GameObject>& core, std::string_view objName,
                    bool includeInactive = false);
inline Ref<Transform> Find(const Ref<Component>& core, std::string_view objName,
                           bool includeInactive = false) {
  return Find(core->gameObject(), objName, includeInactive);
}

inline constexpr const char* TransformAddWarning =
    "Transform is held by default and does not trigger additions";

template <ComponentType T>
Ref<T> FindOrAdd(const Ref<GameObject>& core, std::string_view objName,
                 bool includeInactive = false) {
  if constexpr (std::is_same_v<T, Transform>) QuarnEngine::Debug::LogWarning(TransformAddWarning);
  return FindRoot<T>(core, objName, true, includeInactive);
}
template <ComponentType T, ComponentType C>
Ref<T> FindOrAdd(const Ref<C>& core, std::string_view objName, bool includeInactive = false) {
  return FindOrAdd<T>(Detail::ObjectOf(core), objName, includeInactive);
}

// Root objects of a loaded scene in the engine's order.
Ref<GameObject> FindRootGameObject(const QuarnEngine::Scene& scene, std::string_view name);
std::vector<Ref<GameObject>> FindRootGameObjects(const QuarnEngine::Scene& scene,
                                                 std::string_view name);

// ============================================================================ creation and
// destruction
template <EngineObjectType T>
Ref<T> Instantiate(const Ref<T>& obj) {
  return QuarnEngine::Object::Instantiate(obj);
}
// Under parent's transform; local placement from the template (or world placement kept with
// instanitateInWorldSpace).
template <EngineObjectType T, ComponentType P>
Ref<T> Instantiate(const Ref<T>& obj, const Ref<P>& parent, bool instanitateInWorldSpace = false) {
  return QuarnEngine::Object::Instantiate(obj, parent->transform(), instanitateInWorldSpace);
}
template <EngineObjectType T>
Ref<T> Instantiate(const Ref<T>& obj, const QuarnEngine::Vector3& position,
                   const QuarnEngine::Quaternion& quaternion) {
  return QuarnEngine::Object::Instantiate(obj, position, quaternion);
}
template <EngineObjectType T>
Ref<T> Instantiate(const Ref<T>& obj, const QuarnEngine::Vector3& position,
                   const QuarnEngine::Quaternion& quaternion, const Ref<Transform>& parent) {
  return QuarnEngine::Object::Instantiate(obj, position, quaternion, parent);
}

// Asks the engine to destroy obj after time seconds; false (never an exception) when the
// engine raised an error.
bool DestroyObject(const Ref<QuarnEngine::Object>& obj, float time = 0.0f) noexcept;
template <EngineObjectType T>
bool Destroy(const Ref<T>& obj, float time = 0.0f) noexcept {
  return DestroyObject(Ref<QuarnEngine::Object>(obj), time);
}
inline bool DestroyGameObject(const Ref<GameObject>& obj) noexcept {
  return Destroy(obj);
}
template <ComponentType T>
bool DestroyGameObject(const Ref<T>& obj) noexcept {
  try {
    return Destroy(Detail::ObjectOf(obj));
  } catch (...) {
    return false;
  }
}

// Destroys every direct child's object (count read once; destruction takes effect at the end
// of the frame, so the indices stay valid).
Ref<GameObject> DestroyChildren(const Ref<GameObject>& core);
Ref<GameObject> DestroyChildrenWithCondition(const Ref<GameObject>& core,
                                             const System::Func<bool, Ref<Transform>>& condition);
template <ComponentType T>
Ref<T> DestroyChildren(const Ref<T>& core) {
  DestroyChildren(Detail::ObjectOf(core));
  return core;
}
template <ComponentType T>
Ref<T> DestroyChildrenWithCondition(const Ref<T>& core,
                                    const System::Func<bool, Ref<Transform>>& condition) {
  DestroyChildrenWithCondition(Detail::ObjectOf(core), condition);
  return core;
}

// True when the object is missing or destroyed; never throws.
template <class T>
bool IsDestroy(const Ref<T>& component) noexcept {
  try {
    return !component;
  } catch (...) {
    return true;
  }
}

template <EngineObjectType T>
Ref<T> DonDestroyOnLoad(const Ref<T>& core) {
  QuarnEngine::Object::DontDestroyOnLoad(core);
  return core;
}

// Hands the object to the pooled object loader; null (nothing handed over) when it no longer
// exists.
Ref<GameObject> UnLoad(const Ref<GameObject>& core);
Ref<GameObject> UnLoadChildren(const Ref<GameObject>& core);
Ref<GameObject> UnLoadChildrenWithCondition(const Ref<GameObject>& core,
                                            const System::Func<bool, Ref<Transform>>& condition);
template <ComponentType T>
Ref<T> UnLoad(const Ref<T>& core) {
  if (!core) return Ref<T>();
  UnLoad(Detail::ObjectOf(core));
  return core;
}
template <ComponentType T>
Ref<T> UnLoadChildren(const Ref<T>& core) {
  UnLoadChildren(Detail::ObjectOf(core));
  return core;
}
template <ComponentType T>
Ref<T> UnLoadChildrenWithCondition(const Ref<T>& core,
                                   const System::Func<bool, Ref<Transform>>& condition) {
  UnLoadChildrenWithCondition(Detail::ObjectOf(core), condition);
  return core;
}

// ============================================================================ properties
inline Ref<GameObject> Layer(const Ref<GameObject>& core, int layer) {
  core->SetLayer(layer);
  return core;
}
inline Ref<GameObject> Layer(const Ref<GameObject>& core, std::string_view layerName) {
  return Layer(core, QuarnEngine::LayerMask::NameToLayer(layerName));
}
template <ComponentType T>
Ref<T> Layer(const Ref<T>& core, int layer) {
  Layer(Detail::ObjectOf(core), layer);
  return core;
}
template <ComponentType T>
Ref<T> Layer(const Ref<T>& core, std::string_view layerName) {
  Layer(Detail::ObjectOf(core), layerName);
  return core;
}
inline Ref<GameObject> Tag(const Ref<GameObject>& core, std::string tag) {
  core->SetTag(std::move(tag));
  return core;
}
template <ComponentType T>
Ref<T> Tag(const Ref<T>& core, std::string tag) {
  Detail::ObjectOf(core)->SetTag(std::move(tag));
  return core;
}
template <EngineObjectType T>
Ref<T> SetName(const Ref<T>& core, std::string name) {
  core->SetName(std::move(name));
  return core;
}
// True when the component's object belongs to no loaded scene (a template never placed).
bool IsSceneObj(const Ref<QuarnEngine::MonoBehaviour>& mono);
// Calls coreEvent with core when it is set; returns core.
template <class T>
T Core(T core, const System::Action<T>& coreEvent) {
  if (coreEvent) coreEvent(core);
  return core;
}

}  // namespace TansyFrameWork::GameObjectExtension
