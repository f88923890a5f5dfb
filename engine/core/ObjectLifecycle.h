// ObjectLifecycle: the engine's rules for component lifecycles (Awake, OnEnable/OnDisable,
// Start, OnDestroy), the behaviour list the frame loop walks, deferred destruction and timed
// Invoke calls. Engine use only (GameObject, Component, Transform, SceneManager, Engine).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QuarnEngine {

class Object;
class GameObject;
class Component;
class MonoBehaviour;

class ObjectLifecycle {
 public:
  // ---- Activation ----
  // Active-in-hierarchy as derived from activeSelf, the parent and the scene.
  static bool ComputeActive(const GameObject& go);
  // Recomputes active-in-hierarchy below `root` (after SetActive, SetParent, scene activation)
  // and runs Awake/OnEnable or OnDisable where it changed, parents first.
  static void RefreshSubtree(GameObject& root);
  // Awake when the component's object is active in hierarchy and it has not woken yet.
  static void TryAwake(Component& component);
  // Brings OnEnable/OnDisable in line with the component's current state.
  static void SyncEnabled(Component& component);

  // ---- Destruction ----
  // Destroy(obj, delay): marks the object for the end of the frame (delay 0) or queues it.
  static void RequestDestroy(Object& object, float delay);
  // DestroyImmediate and the end-of-frame pass.
  static void DestroyNow(Object& object);
  // End of the frame: destroys every queued object that is due (including those queued by
  // OnDestroy callbacks of this pass).
  static void ProcessDeferredDestroys();
  // Marks a whole tree destroyed without any callback (engine reset) and breaks its links.
  static void DestroySilently(GameObject& root);
  // Destroyed objects are held until the end of the frame (so a behaviour that destroyed itself
  // can still return from its callback), then freed. The frame loop calls this last; the engine
  // reset calls it too. Does nothing while the behaviour list is being walked.
  static void ReleaseDestroyed();
  // Keeps a component taken off its object (a replaced Transform) until the end of the frame.
  static void HoldUntilFrameEnd(std::shared_ptr<Component> component);
  // Records a template object made outside every scene (GameObject::CreateAsset).
  static void TrackAsset(const std::shared_ptr<GameObject>& asset);
  // Destroys (silently) every template object still alive (engine reset and shut-down): their
  // components may refer to each other and would outlive the engine otherwise.
  static void DestroyAssets();

  // ---- Frame phases ----
  static void RunStarts();
  static void RunFixedUpdate();
  static void RunUpdate();
  static void RunLateUpdate();
  static void RunOnGUI();
  static void RunInvokes();
  // Calls fn on every awake, enabled behaviour whose object is active (focus, pause, quit).
  static void ForEachActiveBehaviour(const std::function<void(MonoBehaviour&)>& fn);
  // Removes cleared slots from the behaviour list (end of frame).
  static void Compact();
  static size_t BehaviourCount();

  // ---- Invoke ----
  static void AddInvoke(MonoBehaviour& target, std::string_view name, float delay,
                        float repeatRate);
  static void CancelInvokes(const MonoBehaviour& target, std::string_view name, bool all);
  static bool IsInvoking(const MonoBehaviour& target, std::string_view name);

  // Drops every list (engine reset) after releasing the destroyed objects. Live objects are not
  // touched.
  static void Reset();

  // Runs fn, logging an exception it throws (Debug::LogException).
  static void Guarded(const std::function<void()>& fn);

 private:
  static void Register(MonoBehaviour& behaviour);
  static void Unregister(MonoBehaviour& behaviour);
  static void DestroyGameObjectNow(GameObject& go);
  static void DestroyComponentNow(Component& component);
  static void CollectSubtree(GameObject& root, std::vector<std::shared_ptr<GameObject>>& out);
  static void BreakLinks(GameObject& go);
  friend class MonoBehaviour;
};

}  // namespace QuarnEngine
