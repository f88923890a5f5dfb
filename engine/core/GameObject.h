// GameObject: a scene object with an active flag, layer, tag, owning scene, a Transform and its
// components; component queries, messages by name and the global find functions.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace QuarnEngine {

class Transform;
class MonoBehaviour;

// A scene object. Its scene owns it while it is a root; its parent's Transform owns it while
// it is a child; it owns its components. Handles to it only watch it. Made with
// GameObject::Create (into the active scene) or GameObject::CreateAsset (template objects kept
// outside every scene, e.g. prefabs: they are never active in hierarchy, their components get no
// lifecycle calls, and their handles share them like an asset's).
class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new active object with a Transform at the origin, root of the active scene.
  static Ref<GameObject> Create(std::string name = "New Game Object");
  // A template object outside every scene (prefab roots and their children). It lives while
  // handles to it do, until destroyed (Object::Destroy frees its components like a scene
  // object's) or until the engine resets or shuts down, which destroys every template left.
  static Ref<GameObject> CreateAsset(std::string name);

  bool activeSelf() const noexcept { return activeSelf_; }
  bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
  // Runs Awake/OnEnable or OnDisable on this object and its descendants whose
  // active-in-hierarchy state changes.
  void SetActive(bool value);

  int layer() const noexcept { return layer_; }
  // Layers are 0..31; another value logs an error and keeps the layer.
  void SetLayer(int layer);
  const std::string& tag() const noexcept { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const noexcept { return tag_ == tag; }

  // The scene this object belongs to (an invalid Scene for asset objects).
  Scene scene() const;
  // True for objects made with CreateAsset (and their descendants): outside every scene.
  bool isAsset() const noexcept { return sceneHandle_ == 0; }

  Ref<Transform> transform() const;
  Transform* transformPtr() const noexcept { return transform_; }

  // Adds a component. On an object active in hierarchy Awake runs before this returns, then
  // OnEnable when enabled. Adding a Transform type (RectTransform) replaces the Transform and
  // keeps placement, parent and children.
  template <class T>
  Ref<T> AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
    auto component = std::make_shared<T>();
    UseFrameMessages<T>(*component);
    return RefCast<T>(AddComponentInstance(std::move(component), &CloneComponent<T>));
  }
  // Attaches a freshly made, detached component (component registries use this). `cloner`
  // copies it for Instantiate; null means "default-construct the type again" is unknown and the
  // component is skipped when copying.
  Ref<Component> AddComponentInstance(std::shared_ptr<Component> component,
                                      Component::CloneFn cloner);

  template <class T>
  Ref<T> GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return RefOf(t);
    }
    return Ref<T>();
  }
  template <class T>
  bool TryGetComponent(Ref<T>& out) const {
    out = GetComponent<T>();
    return static_cast<bool>(out);
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> result;
    AppendComponents<T>(result);
    return result;
  }
  // Depth first, this object first; inactive objects only when includeInactive.
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    Ref<T> found;
    VisitHierarchy(includeInactive, [&](const GameObject& go) {
      found = go.GetComponent<T>();
      return static_cast<bool>(found);
    });
    return found;
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> result;
    VisitHierarchy(includeInactive, [&](const GameObject& go) {
      go.AppendComponents<T>(result);
      return false;
    });
    return result;
  }
  // This object, then its parent, up to the root.
  template <class T>
  Ref<T> GetComponentInParent(bool includeInactive = false) const {
    Ref<T> found;
    VisitAncestors(includeInactive, [&](const GameObject& go) {
      found = go.GetComponent<T>();
      return static_cast<bool>(found);
    });
    return found;
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<Ref<T>> result;
    VisitAncestors(includeInactive, [&](const GameObject& go) {
      go.AppendComponents<T>(result);
      return false;
    });
    return result;
  }
  // Live components in order (Transform first).
  const std::vector<std::shared_ptr<Component>>& components() const noexcept { return components_; }
  // Moves on whenever a component is added, replaced or destroyed. Its values come from one
  // counter for all objects, so what is cached against it (a component looked up once) cannot be
  // taken for another object's.
  uint64_t componentsVersion() const noexcept { return componentsVersion_; }

  // Calls `fn(MonoBehaviour&)` on every live MonoBehaviour of this object, in component order,
  // over a snapshot (components added meanwhile are not visited; destroyed ones are skipped).
  // Disabled behaviours are included only with includeDisabled (contact and trigger messages
  // go to disabled behaviours too). Exceptions from fn are logged and the walk goes on.
  template <class F>
  void ForEachMonoBehaviour(F&& fn, bool includeDisabled = false) const {
    ForEachMonoBehaviourImpl(std::function<void(MonoBehaviour&)>(std::forward<F>(fn)),
                             includeDisabled);
  }

  // Calls the message `methodName` on every MonoBehaviour of this object whose type registered
  // it (MessageTable.h). With RequireReceiver and no receiver, logs
  // "SendMessage <name> has no receiver!".
  void SendMessage(std::string_view methodName,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void SendMessage(std::string_view methodName, const std::string& value,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  // SendMessage on this object and every descendant (active ones, depth first).
  void BroadcastMessage(std::string_view methodName,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void BroadcastMessage(std::string_view methodName, const std::string& value,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  // SendMessage on this object and its ancestors.
  void SendMessageUpwards(std::string_view methodName,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

  // First active object named `name` in the loaded scenes; a path with '/' ("a/b", "/a/b" for a
  // root) walks from a root object through direct children. Null when none.
  static Ref<GameObject> Find(std::string_view nameOrPath);
  // First active object with the tag; null when none.
  static Ref<GameObject> FindWithTag(std::string_view tag);
  static Ref<GameObject> FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);

  // Depth first walk of this object and its descendants (self first) until visit returns true;
  // inactive objects (and their subtrees) skipped unless includeInactive.
  void VisitHierarchy(bool includeInactive,
                      const std::function<bool(const GameObject&)>& visit) const;
  void VisitAncestors(bool includeInactive,
                      const std::function<bool(const GameObject&)>& visit) const;

  // Private use of the engine; public so that the factory can make_shared.
  struct Token {
    explicit Token() = default;
  };
  GameObject(Token, std::string name, int sceneHandle);

 private:
  friend class Transform;
  friend class Component;
  friend class Object;
  friend class ObjectLifecycle;
  friend class SceneManager;

  template <class T>
  static std::shared_ptr<Component> CloneComponent(const Component& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
      auto copy = std::make_shared<T>(static_cast<const T&>(source));
      UseFrameMessages<T>(*copy);
      return copy;
    } else {
      return nullptr;
    }
  }
  template <class T>
  static void UseFrameMessages(T& component) noexcept {
    if constexpr (std::is_base_of_v<MonoBehaviour, T>)
      static_cast<MonoBehaviour&>(component).UseFrameMessagesOf<T>();
  }
  template <class T>
  void AppendComponents(std::vector<Ref<T>>& out) const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(RefOf(t));
    }
  }
  static uint64_t NextComponentsVersion() noexcept;
  void ComponentsChanged() noexcept { componentsVersion_ = NextComponentsVersion(); }
  void ForEachMonoBehaviourImpl(const std::function<void(MonoBehaviour&)>& fn,
                                bool includeDisabled) const;
  void SendMessageImpl(std::string_view methodName, const std::string* value,
                       SendMessageOptions options, bool logMissing) const;

  std::vector<std::shared_ptr<Component>> components_;  // components_[0] is the Transform
  Transform* transform_ = nullptr;
  std::string tag_ = "Untagged";
  int sceneHandle_ = 0;  // 0: asset object outside scenes
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  uint64_t componentsVersion_ = NextComponentsVersion();
};

// ---- Component forwarding (declared in Component.h) ----
template <class T>
Ref<T> Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : Ref<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<Ref<T>>();
}
template <class T>
bool Component::TryGetComponent(Ref<T>& out) const {
  out = GetComponent<T>();
  return static_cast<bool>(out);
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : Ref<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive)
                     : std::vector<Ref<T>>();
}
template <class T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : Ref<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInParent<T>(includeInactive)
                     : std::vector<Ref<T>>();
}

}  // namespace QuarnEngine
