// The engine's lifecycle rules: activation, enable/disable, Start, destruction order, the
// behaviour list walked by the frame loop and timed Invoke calls.
//
// Destruction order (one rule for Destroy at the end of the frame and DestroyImmediate): the
// whole tree is walked parents first; every enabled component gets OnDisable (and its routines
// stop), then every awake component gets OnDestroy in the same order, then the tree leaves its
// parent or scene and is marked destroyed. Components that never woke get no OnDestroy.
#include "engine/core/ObjectLifecycle.h"

#include <algorithm>
#include <exception>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageTable.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/TimeControl.h"
#include "engine/core/Transform.h"

namespace QuarnEngine {
namespace {

struct DeferredDestroy {
  std::shared_ptr<Object> object;
  double due;
};

struct InvokeEntry {
  std::weak_ptr<Object> target;
  MonoBehaviour* behaviour;
  std::string name;
  double due;
  float repeatRate;
  bool cancelled = false;
};

// The frame messages in phase order; a behaviour sits in the list of each message its type
// overrides, so that a phase walks only its own behaviours.
constexpr uint8_t kPhaseMessages[MonoBehaviour::kFrameMessageCount] = {
    MonoBehaviour::kFixedUpdate, MonoBehaviour::kUpdate, MonoBehaviour::kLateUpdate,
    MonoBehaviour::kOnGUI};

// Behaviours in registration order; removed ones leave null until the list is compacted.
struct BehaviourList {
  std::vector<MonoBehaviour*> items;
  size_t live = 0;
};

struct LifecycleState {
  BehaviourList behaviours;  // every registered behaviour (focus, pause, quit)
  BehaviourList phases[MonoBehaviour::kFrameMessageCount];
  bool needsCompact = false;
  int iterating = 0;
  std::vector<std::weak_ptr<Object>> pendingStart;
  std::vector<DeferredDestroy> destroyQueue;
  std::vector<InvokeEntry> invokes;
  // Destroyed this frame, held until ReleaseDestroyed (see there).
  std::vector<std::shared_ptr<Component>> deadComponents;
  std::vector<std::shared_ptr<GameObject>> deadObjects;
  std::vector<std::weak_ptr<GameObject>> assets;  // CreateAsset objects, pruned as they expire
  size_t assetPruneAt = 64;
};

LifecycleState& L() {
  // Never destroyed: objects freed by other statics at exit (a scene, a cache, a pool) still
  // leave the frame lists through here, whatever order the statics go in.
  static LifecycleState* state = new LifecycleState();
  return *state;
}

template <class F>
void Call(F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogMessage(LogType::Exception, "Exception: unknown exception");
  }
}

double Now() {
  return TimeControl::State().time;
}

}  // namespace

void ObjectLifecycle::Guarded(const std::function<void()>& fn) {
  Call(fn);
}

// ---- Activation ----

bool ObjectLifecycle::ComputeActive(const GameObject& go) {
  if (!go.activeSelf_ || go.destroyed_ || go.destroyPending_ || !go.transform_) return false;
  if (Transform* parent = go.transform_->parent_) {
    GameObject* parentGo = parent->gameObject_;
    return parentGo && parentGo->activeInHierarchy_;
  }
  return SceneRegistry::IsLive(go.sceneHandle_);
}

void ObjectLifecycle::RefreshSubtree(GameObject& root) {
  // Gather the objects whose state flips (pruning unchanged subtrees: their descendants derive
  // from them), set the flags first, then run callbacks parents first.
  std::vector<std::shared_ptr<GameObject>> changed;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    const bool next = ComputeActive(*go);
    if (next == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = next;
    changed.push_back(std::static_pointer_cast<GameObject>(go->shared_from_this()));
    if (go->transform_) {
      const auto& children = go->transform_->children_;
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
  }
  for (const auto& go : changed) {
    std::vector<std::shared_ptr<Component>> components = go->components_;
    for (const auto& c : components) {
      if (c->destroyed_) continue;
      if (go->activeInHierarchy_) {
        TryAwake(*c);
        SyncEnabled(*c);
      } else {
        SyncEnabled(*c);
        if (auto* mono = dynamic_cast<MonoBehaviour*>(c.get()))
          RoutineScheduler::Main().StopAll(mono);
      }
    }
  }
}

void ObjectLifecycle::TryAwake(Component& c) {
  if (c.awoken_ || c.destroyed_ || c.destroyPending_) return;
  GameObject* go = c.gameObject_;
  if (!go || !go->activeInHierarchy_) return;
  c.awoken_ = true;
  if (auto* mono = dynamic_cast<MonoBehaviour*>(&c)) Register(*mono);
  Call([&] { c.OnComponentAwake(); });
}

void ObjectLifecycle::SyncEnabled(Component& c) {
  GameObject* go = c.gameObject_;
  const bool should = c.awoken_ && !c.destroyed_ && !c.destroyPending_ && !c.destroyCalled_ && go &&
                      go->activeInHierarchy_ && c.IsEnabledForLifecycle();
  if (should && !c.enableCalled_) {
    c.enableCalled_ = true;
    Call([&] { c.OnComponentEnable(); });
  } else if (!should && c.enableCalled_) {
    c.enableCalled_ = false;
    Call([&] { c.OnComponentDisable(); });
  }
}

// ---- Behaviour list ----

void ObjectLifecycle::Register(MonoBehaviour& b) {
  auto& s = L();
  if (b.slot_ >= 0) return;
  b.slot_ = static_cast<int32_t>(s.behaviours.items.size());
  s.behaviours.items.push_back(&b);
  ++s.behaviours.live;
  for (size_t k = 0; k < MonoBehaviour::kFrameMessageCount; ++k) {
    if (!(b.frameMessages_ & kPhaseMessages[k])) continue;
    b.phaseSlots_[k] = static_cast<int32_t>(s.phases[k].items.size());
    s.phases[k].items.push_back(&b);
    ++s.phases[k].live;
  }
  s.pendingStart.push_back(b.weak_from_this());
}

namespace {
void RemoveFrom(BehaviourList& list, int32_t& slot, const MonoBehaviour& b) {
  if (slot < 0) return;
  if (QUARN_ASSERT(static_cast<size_t>(slot) < list.items.size() && list.items[slot] == &b)) {
    list.items[slot] = nullptr;
    --list.live;
  }
  slot = -1;
}

void CompactList(BehaviourList& list, int32_t MonoBehaviour::*slot) {
  std::erase(list.items, nullptr);
  for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->*slot = static_cast<int32_t>(i);
}
}  // namespace

void ObjectLifecycle::Unregister(MonoBehaviour& b) {
  auto& s = L();
  if (b.slot_ < 0) return;
  RemoveFrom(s.behaviours, b.slot_, b);
  for (size_t k = 0; k < MonoBehaviour::kFrameMessageCount; ++k)
    RemoveFrom(s.phases[k], b.phaseSlots_[k], b);
  s.needsCompact = true;
}

void ObjectLifecycle::Compact() {
  auto& s = L();
  if (!s.needsCompact || s.iterating > 0) return;
  CompactList(s.behaviours, &MonoBehaviour::slot_);
  for (size_t k = 0; k < MonoBehaviour::kFrameMessageCount; ++k) {
    std::erase(s.phases[k].items, nullptr);
    for (size_t i = 0; i < s.phases[k].items.size(); ++i)
      s.phases[k].items[i]->phaseSlots_[k] = static_cast<int32_t>(i);
  }
  s.needsCompact = false;
}

size_t ObjectLifecycle::BehaviourCount() {
  return L().behaviours.live;
}

void ObjectLifecycle::RunStarts() {
  auto& s = L();
  std::vector<std::weak_ptr<Object>> pending;
  pending.swap(s.pendingStart);
  std::vector<std::weak_ptr<Object>> waiting;
  for (auto& weak : pending) {
    auto object = weak.lock();
    if (!object) continue;
    auto* b = static_cast<MonoBehaviour*>(object.get());
    if (b->destroyed_ || b->destroyPending_ || b->started_) continue;
    if (!b->enableCalled_) {
      waiting.push_back(std::move(weak));  // starts once it is enabled and active
      continue;
    }
    b->started_ = true;
    Call([&] { b->Start(); });
  }
  // Keep the waiting ones ahead of those awoken during this pass.
  waiting.insert(waiting.end(), std::make_move_iterator(s.pendingStart.begin()),
                 std::make_move_iterator(s.pendingStart.end()));
  s.pendingStart = std::move(waiting);
}

namespace {
// Walks the behaviours of phase `k` (those whose type overrides its message). The list may grow
// during the walk (behaviours added by callbacks run from the next frame), so it is indexed.
template <class F>
void ForRunnable(size_t k, F&& fn) {
  auto& s = L();
  ++s.iterating;
  const auto& items = s.phases[k].items;
  const size_t count = items.size();
  for (size_t i = 0; i < count; ++i) {
    MonoBehaviour* b = items[i];
    if (!b || !b->isStarted() || !b->isAwake()) continue;
    fn(*b);
  }
  --s.iterating;
}
}  // namespace

#define QUARN_RUN_PHASE(Method)                                              \
  ForRunnable(MonoBehaviour::k##Method##Phase, [](MonoBehaviour& b) {        \
    if (!b.enableCalled_ || b.destroyPending_) return;                       \
    try {                                                                    \
      b.Method();                                                            \
    } catch (const std::exception& e) {                                      \
      Debug::LogException(e);                                                \
    } catch (...) {                                                          \
      Debug::LogMessage(LogType::Exception, "Exception: unknown exception"); \
    }                                                                        \
  })

void ObjectLifecycle::RunFixedUpdate() {
  QUARN_RUN_PHASE(FixedUpdate);
}
void ObjectLifecycle::RunUpdate() {
  QUARN_RUN_PHASE(Update);
}
void ObjectLifecycle::RunLateUpdate() {
  QUARN_RUN_PHASE(LateUpdate);
}
void ObjectLifecycle::RunOnGUI() {
  QUARN_RUN_PHASE(OnGUI);
}

#undef QUARN_RUN_PHASE

void ObjectLifecycle::ForEachActiveBehaviour(const std::function<void(MonoBehaviour&)>& fn) {
  auto& s = L();
  ++s.iterating;
  const size_t count = s.behaviours.items.size();
  for (size_t i = 0; i < count; ++i) {
    MonoBehaviour* b = s.behaviours.items[i];
    if (!b || !b->enableCalled_ || b->destroyPending_) continue;
    Call([&] { fn(*b); });
  }
  --s.iterating;
}

// ---- Destruction ----

void ObjectLifecycle::RequestDestroy(Object& object, float delay) {
  if (object.destroyed_) return;
  auto& s = L();
  auto shared = object.shared_from_this();
  if (delay > 0.0f) {
    s.destroyQueue.push_back(DeferredDestroy{std::move(shared), Now() + delay});
    return;
  }
  if (object.destroyPending_) return;  // already queued for this frame
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    std::vector<std::shared_ptr<GameObject>> nodes;
    CollectSubtree(*go, nodes);
    for (const auto& n : nodes) {
      n->destroyPending_ = true;
      for (const auto& c : n->components_) c->destroyPending_ = true;
    }
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (c->gameObject_ && c == c->gameObject_->transform_) {
      DestroyNow(object);  // logs the refusal at once
      return;
    }
    c->destroyPending_ = true;
  } else {
    object.destroyPending_ = true;
  }
  s.destroyQueue.push_back(DeferredDestroy{std::move(shared), -1.0});
}

void ObjectLifecycle::ProcessDeferredDestroys() {
  auto& s = L();
  // OnDestroy callbacks may queue more objects for this frame; a bounded number of passes
  // keeps a callback that destroys-and-recreates forever from hanging the frame.
  for (int pass = 0; pass < 16; ++pass) {
    const double now = Now();
    std::vector<DeferredDestroy> due;
    std::vector<DeferredDestroy> later;
    for (auto& entry : s.destroyQueue) {
      if (entry.due <= now + 1e-9)
        due.push_back(std::move(entry));
      else
        later.push_back(std::move(entry));
    }
    s.destroyQueue = std::move(later);
    if (due.empty()) break;
    for (auto& entry : due) DestroyNow(*entry.object);
  }
  Compact();
}

void ObjectLifecycle::DestroyNow(Object& object) {
  if (object.destroyed_) return;
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyGameObjectNow(*go);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    DestroyComponentNow(*c);
  } else {
    auto keep = object.shared_from_this();
    Call([&] { object.OnObjectDestroyed(); });
    object.destroyed_ = true;
    object.destroyPending_ = false;
  }
}

void ObjectLifecycle::CollectSubtree(GameObject& root,
                                     std::vector<std::shared_ptr<GameObject>>& out) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    out.push_back(std::static_pointer_cast<GameObject>(go->shared_from_this()));
    if (go->transform_) {
      const auto& children = go->transform_->children_;
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
  }
}

void ObjectLifecycle::DestroyGameObjectNow(GameObject& root) {
  std::vector<std::shared_ptr<GameObject>> nodes;
  CollectSubtree(root, nodes);
  for (const auto& n : nodes) {
    n->destroyPending_ = true;
    for (const auto& c : n->components_) c->destroyPending_ = true;
  }
  // 1. OnDisable of every enabled component, parents first; routines stop.
  for (const auto& n : nodes) {
    n->activeInHierarchy_ = false;
    std::vector<std::shared_ptr<Component>> components = n->components_;
    for (const auto& c : components) {
      SyncEnabled(*c);
      if (auto* mono = dynamic_cast<MonoBehaviour*>(c.get())) {
        RoutineScheduler::Main().StopAll(mono);
        CancelInvokes(*mono, {}, true);
      }
    }
  }
  // 2. OnDestroy of every awake component, parents first.
  for (const auto& n : nodes) {
    std::vector<std::shared_ptr<Component>> components = n->components_;
    for (const auto& c : components) {
      if (!c->awoken_ || c->destroyCalled_) continue;
      c->destroyCalled_ = true;
      Call([&] { c->OnComponentDestroy(); });
    }
  }
  // 3. The tree leaves its parent or scene.
  std::shared_ptr<GameObject> keep = nodes.front();
  GameObject* oldParentGo = nullptr;
  if (Transform* t = root.transform_) {
    if (Transform* parent = t->parent_) {
      oldParentGo = parent->gameObject_;
      parent->RemoveChildEntry(&root);
      t->parent_ = nullptr;
    } else {
      SceneRegistry::RemoveRoot(root.sceneHandle_, &root);
    }
  }
  // 4. Marked destroyed; the tree is taken apart and held until the end of the frame.
  for (const auto& n : nodes) {
    n->destroyed_ = true;
    n->destroyPending_ = false;
    BreakLinks(*n);
  }
  if (oldParentGo && !oldParentGo->destroyed_ && !oldParentGo->destroyPending_) {
    oldParentGo->ForEachMonoBehaviour([](MonoBehaviour& b) { b.OnTransformChildrenChanged(); });
  }
}

void ObjectLifecycle::BreakLinks(GameObject& go) {
  // The Transform stays (a destroyed object still answers transform()); every other component
  // is detached and dropped (held until the end of the frame); children were collected by the
  // caller and are dropped too.
  auto& s = L();
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    c.destroyed_ = true;
    c.destroyPending_ = false;
    c.enableCalled_ = false;
    if (auto* mono = dynamic_cast<MonoBehaviour*>(&c)) Unregister(*mono);
    if (i > 0) c.gameObject_ = nullptr;
    s.deadComponents.push_back(go.components_[i]);
  }
  s.deadObjects.push_back(std::static_pointer_cast<GameObject>(go.shared_from_this()));
  if (go.components_.size() > 1) go.components_.resize(1);
  go.ComponentsChanged();
  if (go.transform_) {
    for (const auto& child : go.transform_->children_) {
      if (child->transform_) child->transform_->parent_ = nullptr;
    }
    go.transform_->children_.clear();
    go.transform_->parent_ = nullptr;
  }
  go.activeInHierarchy_ = false;
}

void ObjectLifecycle::DestroyComponentNow(Component& c) {
  GameObject* go = c.gameObject_;
  if (go && &c == go->transform_) {
    c.destroyPending_ = false;
    Debug::LogError("Can't destroy Transform component of '" + go->name() +
                    "'. If you want to destroy the game object, please call 'Destroy' on the game "
                    "object instead. "
                    "Destroying the transform component is not allowed.");
    return;
  }
  auto keep = c.shared_from_this();
  c.destroyPending_ = true;
  SyncEnabled(c);
  if (auto* mono = dynamic_cast<MonoBehaviour*>(&c)) {
    RoutineScheduler::Main().StopAll(mono);
    CancelInvokes(*mono, {}, true);
  }
  if (c.awoken_ && !c.destroyCalled_) {
    c.destroyCalled_ = true;
    Call([&] { c.OnComponentDestroy(); });
  }
  c.destroyed_ = true;
  c.destroyPending_ = false;
  if (auto* mono = dynamic_cast<MonoBehaviour*>(&c)) Unregister(*mono);
  if (go) {
    std::erase_if(go->components_,
                  [&](const std::shared_ptr<Component>& p) { return p.get() == &c; });
    go->ComponentsChanged();
  }
  c.gameObject_ = nullptr;
  L().deadComponents.push_back(std::static_pointer_cast<Component>(std::move(keep)));
}

void ObjectLifecycle::DestroySilently(GameObject& root) {
  std::vector<std::shared_ptr<GameObject>> nodes;
  CollectSubtree(root, nodes);
  for (const auto& n : nodes) {
    for (const auto& c : n->components_) {
      if (auto* mono = dynamic_cast<MonoBehaviour*>(c.get()))
        RoutineScheduler::Main().StopAll(mono);
    }
  }
  for (const auto& n : nodes) {
    n->destroyed_ = true;
    n->destroyPending_ = false;
    BreakLinks(*n);
  }
}

void ObjectLifecycle::ReleaseDestroyed() {
  auto& s = L();
  if (s.iterating > 0) return;
  // Nothing else owns a destroyed scene object: dropping the lists frees them, and their handles
  // read as freed from here on. A destructor that destroys more is caught by the next pass.
  for (int pass = 0; pass < 16 && !(s.deadComponents.empty() && s.deadObjects.empty()); ++pass) {
    std::vector<std::shared_ptr<Component>> components;
    std::vector<std::shared_ptr<GameObject>> objects;
    components.swap(s.deadComponents);
    objects.swap(s.deadObjects);
    components.clear();
    objects.clear();
  }
}

void ObjectLifecycle::HoldUntilFrameEnd(std::shared_ptr<Component> component) {
  if (component) L().deadComponents.push_back(std::move(component));
}

void ObjectLifecycle::TrackAsset(const std::shared_ptr<GameObject>& asset) {
  auto& s = L();
  if (s.assets.size() >= s.assetPruneAt) {
    std::erase_if(s.assets, [](const std::weak_ptr<GameObject>& w) { return w.expired(); });
    s.assetPruneAt = std::max<size_t>(64, s.assets.size() * 2);
  }
  s.assets.push_back(asset);
}

void ObjectLifecycle::DestroyAssets() {
  auto& s = L();
  std::vector<std::weak_ptr<GameObject>> assets;
  assets.swap(s.assets);
  s.assetPruneAt = 64;
  // Roots first (taking their children along), then anything left over.
  for (bool rootsOnly : {true, false}) {
    for (const auto& weak : assets) {
      auto go = weak.lock();
      if (!go || go->destroyed_) continue;
      if (rootsOnly && go->transform_ && go->transform_->parent_) continue;
      DestroySilently(*go);
    }
  }
}

// ---- Invoke ----

void ObjectLifecycle::AddInvoke(MonoBehaviour& target, std::string_view name, float delay,
                                float repeatRate) {
  if (target.destroyed_) return;
  L().invokes.push_back(InvokeEntry{target.weak_from_this(), &target, std::string(name),
                                    Now() + std::max(0.0f, delay), repeatRate});
}

void ObjectLifecycle::CancelInvokes(const MonoBehaviour& target, std::string_view name, bool all) {
  for (auto& e : L().invokes) {
    if (e.behaviour == &target && (all || e.name == name)) e.cancelled = true;
  }
}

bool ObjectLifecycle::IsInvoking(const MonoBehaviour& target, std::string_view name) {
  for (const auto& e : L().invokes) {
    if (!e.cancelled && e.behaviour == &target && (name.empty() || e.name == name) &&
        !e.target.expired())
      return true;
  }
  return false;
}

void ObjectLifecycle::RunInvokes() {
  auto& s = L();
  const double now = Now();
  // Entries added by the called methods run from the next frame on.
  const size_t count = s.invokes.size();
  for (size_t i = 0; i < count; ++i) {
    if (s.invokes[i].cancelled || s.invokes[i].due > now + 1e-9) continue;
    auto object = s.invokes[i].target.lock();
    if (!object || object->destroyed_ || object->destroyPending_) {
      s.invokes[i].cancelled = true;
      continue;
    }
    auto* b = s.invokes[i].behaviour;
    std::string name = s.invokes[i].name;
    if (s.invokes[i].repeatRate > 0.0f) {
      s.invokes[i].due += s.invokes[i].repeatRate;
    } else {
      s.invokes[i].cancelled = true;
    }
    bool called = false;
    Call([&] { called = MessageTable::Dispatch(*b, name, nullptr); });
    if (!called) {
      Debug::LogError("Trying to Invoke method: " + b->GetTypeName() + "." + name +
                      " couldn't be called.");
      s.invokes[i].cancelled = true;
    }
  }
  std::erase_if(s.invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void ObjectLifecycle::Reset() {
  auto& s = L();
  ReleaseDestroyed();
  for (MonoBehaviour* b : s.behaviours.items) {
    if (!b) continue;
    b->slot_ = -1;
    for (int32_t& slot : b->phaseSlots_) slot = -1;
  }
  auto assets = std::move(s.assets);  // templates outlive a reset only when nobody destroyed them
  s = LifecycleState{};
  s.assets = std::move(assets);
}

}  // namespace QuarnEngine
