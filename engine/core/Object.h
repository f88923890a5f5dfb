// Object: base of every engine object (scene objects, components, data assets): name, instance
// id, the destroyed flag, and the static destroy / instantiate / find entry points.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace System {
template <typename Root>
struct ImplicitBase;
}  // namespace System

namespace QuarnEngine {

class Transform;
class GameObject;
class Component;
class CloneMap;

// Base of all engine objects. Objects are always made through factories (GameObject::Create,
// GameObject::AddComponent<T>(), Object::Instantiate, or std::make_shared for data assets).
// Instance ids are unique, positive and never reused in a process.
// Ownership: scene objects (GameObjects and Components) belong to the engine: a scene owns its
// root objects (the DontDestroyOnLoad scene those kept across loads), a Transform its children,
// a GameObject its components. Handles to them only watch (see Ref.h). A destroyed scene object
// reports IsDestroyed() and its handles compare equal to null; its memory is freed at the end of
// the frame. Other objects (assets) are shared by their handles and live while one does.
// Not thread-safe: engine objects belong to the main thread.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object();
  Object& operator=(const Object&) = delete;

  // A component answers (and sets) its GameObject's name.
  virtual const std::string& name() const noexcept { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int32_t GetInstanceID() const noexcept { return instanceId_; }
  bool IsDestroyed() const noexcept { return destroyed_; }
  // The id handles check (slot 0: not engine-owned, handles share the object).
  Detail::HandleId handleId() const noexcept { return handleId_; }
  // Scene objects made and not yet freed (destroyed ones count until the end of their frame).
  static size_t LiveSceneObjectCount() noexcept { return Detail::HandleTable::InUse(); }
  // "name (TypeName)", the engine's text for an object.
  std::string ToString() const;
  // The dynamic type's name without namespaces ("MyComponent").
  std::string GetTypeName() const;

  // Destroys the object at the end of the current frame, or once `delay` seconds of scaled time
  // have passed. A GameObject takes its components and children with it; a Component is removed
  // from its object. Destroying a null or already destroyed object does nothing.
  static void Destroy(const Ref<Object>& obj, float delay = 0.0f);
  // Destroys the object now (OnDisable, OnDestroy run before this returns).
  static void DestroyImmediate(const Ref<Object>& obj);
  // Moves a root scene object (or the object of a component) into the "DontDestroyOnLoad"
  // scene, so single-mode scene loads keep it. Only root objects can be kept; for a child the
  // engine logs a warning and does nothing.
  static void DontDestroyOnLoad(const Ref<Object>& obj);

  // Copies `original`. A GameObject (or the object of a Component) is copied with its whole
  // hierarchy and every component; the copy is named "<name>(Clone)" and goes into the active
  // scene; for a Component the matching component of the copy is returned. Other objects (data
  // assets) are copied through their CloneObject(). Null gives null.
  template <class T>
  static Ref<T> Instantiate(const Ref<T>& original) {
    return RefCast<T>(InstantiateObject(original, nullptr, false, nullptr, nullptr));
  }
  // Copy placed under `parent`: with instantiateInWorldSpace the template's world placement is
  // kept, otherwise its local placement is used under the parent.
  template <class T>
  static Ref<T> Instantiate(const Ref<T>& original, const Ref<Transform>& parent,
                            bool instantiateInWorldSpace = false) {
    return RefCast<T>(
        InstantiateObject(original, parent.Get(), instantiateInWorldSpace, nullptr, nullptr));
  }
  // Copy at a world position and rotation (root, or under `parent`).
  template <class T>
  static Ref<T> Instantiate(const Ref<T>& original, const Vector3& position,
                            const Quaternion& rotation) {
    return RefCast<T>(InstantiateObject(original, nullptr, true, &position, &rotation));
  }
  template <class T>
  static Ref<T> Instantiate(const Ref<T>& original, const Vector3& position,
                            const Quaternion& rotation, const Ref<Transform>& parent) {
    return RefCast<T>(InstantiateObject(original, parent.Get(), true, &position, &rotation));
  }

  // First object of type T in all loaded scenes (scene order, then hierarchy order depth first,
  // an object before its components). Inactive objects only when includeInactive.
  template <class T>
  static Ref<T> FindObjectOfType(bool includeInactive = false) {
    Ref<T> found;
    VisitSceneObjects(includeInactive, [&](Object& o) {
      if (auto* t = dynamic_cast<T*>(&o)) {
        found = RefOf(t);
        return true;
      }
      return false;
    });
    return found;
  }
  template <class T>
  static std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
    std::vector<Ref<T>> found;
    VisitSceneObjects(includeInactive, [&](Object& o) {
      if (auto* t = dynamic_cast<T*>(&o)) found.push_back(RefOf(t));
      return false;
    });
    return found;
  }

  // Visits every live GameObject and Component of all loaded scenes in the order above until
  // `visit` returns true.
  static void VisitSceneObjects(bool includeInactive, const std::function<bool(Object&)>& visit);

  // Adds a process-wide step run on every component copied by Instantiate, after the copy's own
  // RemapReferences (modules with field registries use it to re-point registered reference
  // fields). Stays across engine resets; register once at start-up, main thread.
  static void AddInstantiateRemapper(
      std::function<void(Component& copy, const CloneMap& map)> remapper);

  // Core of Instantiate. `parent` may be null; `position`/`rotation` null means "template's".
  static Ref<Object> InstantiateObject(const Ref<Object>& original, Transform* parent,
                                       bool worldSpace, const Vector3* position,
                                       const Quaternion* rotation);

 protected:
  // Shared objects (assets).
  Object();
  explicit Object(std::string name);
  // Scene objects: owned by the engine, watched by their handles.
  struct EngineOwned {
    explicit EngineOwned() = default;
  };
  explicit Object(EngineOwned, std::string name = {});
  // A copy gets a fresh instance id (and a fresh handle slot when engine-owned) and is alive;
  // the name is copied.
  Object(const Object& other);
  // Turns an engine-owned object into one its handles share (prefab templates), before any
  // handle to it exists.
  void ShareWithHandles() noexcept;

  // Copy of a non-scene object for Instantiate (data assets override it). The default logs an
  // error and returns null.
  virtual Ref<Object> CloneObject() const;
  // Destruction of a non-scene object (data assets): called once, before the flag is set.
  virtual void OnObjectDestroyed() {}

 private:
  friend class GameObject;
  friend class Component;
  friend class ObjectLifecycle;

  // Copies `source` and its descendants into detached objects (outside every scene, so no
  // lifecycle runs yet), recording every original-to-copy pair in `map`.
  static std::shared_ptr<GameObject> CloneTree(const GameObject& source, CloneMap& map,
                                               std::vector<std::shared_ptr<Component>>& copies);
  std::string name_;
  int32_t instanceId_;
  Detail::HandleId handleId_;
  bool destroyed_ = false;
  bool destroyPending_ = false;  // Destroy() was called; takes effect at the end of the frame
};

// Every engine object type's descriptor derives from Object, registered or not, so the type
// registry can tell engine asset and component types apart from plain classes.
System::ImplicitBase<Object> SystemImplicitBase(const Object*);

}  // namespace QuarnEngine
