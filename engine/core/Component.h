// Component (attached to a GameObject), Behaviour (can be enabled/disabled) and MonoBehaviour
// (the script base with the engine's lifecycle and message callbacks and its routines).
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace QuarnEngine {

class GameObject;
class Transform;
class Routine;
class Coroutine;
// Defined by the physics modules; core only passes them to the callbacks below.
class Collider;
class Collision;
class Collider2D;
class Collision2D;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

// Original-to-copy table handed to Component::RemapReferences after Instantiate copied a
// hierarchy: every GameObject and Component of the template maps to its copy.
class CloneMap {
 public:
  // The copy of `original`, or null when `original` lies outside the copied hierarchy.
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  // Points `field` at the copy of its target when the target was copied; else leaves it.
  template <class T>
  void Remap(Ref<T>& field) const {
    if (field.IsEmpty()) return;
    if (Object* copy = Find(field.Get())) {
      if (auto* typed = dynamic_cast<T*>(copy)) field = RefOf(typed);
    }
  }
  template <class T>
  void Remap(std::vector<Ref<T>>& fields) const {
    for (auto& f : fields) Remap(f);
  }
  void Add(const Object* original, Object* copy) { map_[original] = copy; }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

// Base of everything attached to a GameObject. The GameObject owns its components; the back
// link is a plain pointer, cleared when the component is destroyed or detached.
class Component : public Object {
 public:
  // Copies a component of the same dynamic type for Instantiate (recorded by AddComponent<T>).
  using CloneFn = std::shared_ptr<Component> (*)(const Component&);

  // The object's name (the component's own while detached).
  const std::string& name() const noexcept override;
  void SetName(std::string name) override;

  Ref<GameObject> gameObject() const;
  Ref<Transform> transform() const;
  // The owning object without taking a handle; null once detached.
  GameObject* gameObjectPtr() const noexcept { return gameObject_; }
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // Forwarding to the GameObject (see GameObject.h).
  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;
  template <class T>
  bool TryGetComponent(Ref<T>& out) const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  Ref<T> GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const;

  void SendMessage(std::string_view methodName,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void SendMessage(std::string_view methodName, const std::string& value,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void BroadcastMessage(std::string_view methodName,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void BroadcastMessage(std::string_view methodName, const std::string& value,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

  // True once Awake ran (the engine has started this component's life).
  bool isAwake() const noexcept { return awoken_; }
  // The copy function recorded when the component was added (null: not copyable).
  CloneFn cloner() const noexcept { return cloner_; }

 protected:
  Component();
  // A copy is detached: it belongs to no object until Instantiate attaches it.
  Component(const Component& other);

  // Lifecycle hooks for engine modules (physics bodies, UI, audio): called at the same moments
  // as MonoBehaviour's Awake / OnEnable / OnDisable / OnDestroy. Enable/disable follow
  // IsEnabledForLifecycle() and the object's active-in-hierarchy state.
  virtual void OnComponentAwake() {}
  virtual void OnComponentEnable() {}
  virtual void OnComponentDisable() {}
  virtual void OnComponentDestroy() {}
  virtual bool IsEnabledForLifecycle() const { return true; }
  // After Instantiate copied a hierarchy: point handle fields that referred into the template
  // at the copies (map.Remap(field) for each such field). Called on every copied component
  // before any of them gets Awake. Fields pointing outside the hierarchy need not be listed.
  virtual void RemapReferences(const CloneMap& map) { (void)map; }
  // Re-evaluates OnEnable/OnDisable after IsEnabledForLifecycle() changed.
  void RefreshEnabledState();

 private:
  friend class Object;
  friend class GameObject;
  friend class ObjectLifecycle;
  friend class Behaviour;
  friend class MonoBehaviour;

  GameObject* gameObject_ = nullptr;
  CloneFn cloner_ = nullptr;
  bool awoken_ = false;         // Awake ran
  bool enableCalled_ = false;   // OnEnable ran and OnDisable has not yet
  bool destroyCalled_ = false;  // OnDestroy ran (or is running)
};

// A component that can be enabled and disabled.
class Behaviour : public Component {
 public:
  bool enabled() const noexcept { return enabled_; }
  // Runs OnEnable/OnDisable at once when the object is active in hierarchy.
  void SetEnabled(bool value);
  // Enabled and its object active in hierarchy (and not destroyed).
  bool isActiveAndEnabled() const;

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour& other) = default;
  bool IsEnabledForLifecycle() const override { return enabled_; }

 private:
  bool enabled_ = true;
};

// Base of game scripts. Every callback is a no-op by default. Lifecycle (engine rules):
// - Awake: when added to an object active in hierarchy (synchronously, inside AddComponent), or
//   at the object's first activation. Then OnEnable when enabled.
// - Start: once, at the start phase of the first frame after Awake in which the behaviour is
//   enabled and active, before its first Update.
// - Update / LateUpdate / FixedUpdate: every frame / fixed step while active and enabled and
//   started; a behaviour destroyed during the frame gets no further calls in that frame.
// - OnEnable / OnDisable: on every change of enabled or of active-in-hierarchy.
// - OnDestroy: when destroyed, after OnDisable, only when Awake ran.
// Routines started here stop when the object is deactivated or the behaviour destroyed.
// Exceptions thrown by callbacks are logged (Debug::LogException) and the frame goes on.
class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}
  virtual void OnGUI() {}
  virtual void OnCanvasGroupChanged() {}
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}
  // Contacts: raised by the physics modules, also to disabled behaviours (engine rule).
  virtual void OnTriggerEnter(const Ref<Collider>& other) { (void)other; }
  virtual void OnTriggerStay(const Ref<Collider>& other) { (void)other; }
  virtual void OnTriggerExit(const Ref<Collider>& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
  virtual void OnTriggerEnter2D(const Ref<Collider2D>& other) { (void)other; }
  virtual void OnTriggerStay2D(const Ref<Collider2D>& other) { (void)other; }
  virtual void OnTriggerExit2D(const Ref<Collider2D>& other) { (void)other; }
  virtual void OnCollisionEnter2D(const Collision2D& collision) { (void)collision; }
  virtual void OnCollisionStay2D(const Collision2D& collision) { (void)collision; }
  virtual void OnCollisionExit2D(const Collision2D& collision) { (void)collision; }
  // Pointer over a collider: raised by the input/UI modules.
  virtual void OnMouseDown() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseUpAsButton() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}
  virtual void OnMouseOver() {}
  virtual void OnMouseDrag() {}
  virtual void OnAnimatorIK(int layerIndex) { (void)layerIndex; }
  // Editor-only in the original engine: never called by the headless loop.
  virtual void OnDrawGizmos() {}
  virtual void OnDrawGizmosSelected() {}
  virtual void OnValidate() {}

  // Starts a routine owned by this behaviour: it runs at once up to its first yield and then
  // from the frame loop. Returns the routine's handle (null when this behaviour's object is
  // inactive or the behaviour destroyed: the engine refuses and logs, as the original does).
  std::shared_ptr<Coroutine> StartCoroutine(Routine routine);
  void StopCoroutine(const std::shared_ptr<Coroutine>& routine);
  void StopAllCoroutines();

  // Calls the message `methodName` (see MessageTable.h) on this behaviour after `delay` seconds
  // of scaled time; `repeatRate` > 0 repeats it.
  void Invoke(std::string_view methodName, float delay);
  void InvokeRepeating(std::string_view methodName, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view methodName);
  bool IsInvoking(std::string_view methodName) const;

  bool isStarted() const noexcept { return started_; }

  // The per-frame messages a behaviour type overrides, so that the frame loop walks only the
  // behaviours that have something to run in a phase (the defaults do nothing).
  enum FrameMessage : uint8_t {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kOnGUI = 8,
    kAllFrameMessages = 15,
  };
  // The frame loop's phase list of each message, in frame order.
  enum FramePhaseIndex : uint8_t {
    kFixedUpdatePhase = 0,
    kUpdatePhase = 1,
    kLateUpdatePhase = 2,
    kOnGUIPhase = 3,
    kFrameMessageCount = 4,
  };
  // The messages T overrides, seen at compile time; a name T declares in another form
  // (overloads, no access) counts as overridden.
  template <class T>
  static constexpr uint8_t FrameMessagesOf() noexcept {
    using Message = void (MonoBehaviour::*)();
    uint8_t messages = 0;
    if constexpr (!requires {
                    { &T::FixedUpdate } -> std::same_as<Message>;
                  })
      messages |= kFixedUpdate;
    if constexpr (!requires {
                    { &T::Update } -> std::same_as<Message>;
                  })
      messages |= kUpdate;
    if constexpr (!requires {
                    { &T::LateUpdate } -> std::same_as<Message>;
                  })
      messages |= kLateUpdate;
    if constexpr (!requires {
                    { &T::OnGUI } -> std::same_as<Message>;
                  })
      messages |= kOnGUI;
    return messages;
  }
  // For component factories that know the type they made: records FrameMessagesOf<T>() when T
  // is this object's dynamic type (else nothing changes). A behaviour made elsewhere gets every
  // message called. Before the behaviour wakes only.
  template <class T>
  void UseFrameMessagesOf() noexcept {
    if (typeid(*this) == typeid(T)) frameMessages_ = FrameMessagesOf<T>();
  }
  uint8_t frameMessages() const noexcept { return frameMessages_; }

 protected:
  MonoBehaviour() = default;
  // A copy starts its own life: not awake, not started, no routines (and every frame message
  // until its factory tells its type, see UseFrameMessagesOf).
  MonoBehaviour(const MonoBehaviour& other);

  void OnComponentAwake() final;
  void OnComponentEnable() final;
  void OnComponentDisable() final;
  void OnComponentDestroy() final;

 private:
  friend class ObjectLifecycle;
  friend class BehaviourRegistry;
  bool started_ = false;
  uint8_t frameMessages_ = kAllFrameMessages;  // FrameMessage bits the loop calls
  int32_t slot_ = -1;  // index in the frame loop's behaviour list, -1 when not registered
  int32_t phaseSlots_[kFrameMessageCount] = {-1, -1, -1, -1};  // index in each phase's list
};

}  // namespace QuarnEngine

#include "engine/core/GameObject.h"
