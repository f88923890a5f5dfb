// GameObject: creation, activation, layer and tag, components, messages and the global finds.
#include "engine/core/GameObject.h"

#include <typeinfo>

#include "engine/core/Debug.h"
#include "engine/core/MessageTable.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"

namespace QuarnEngine {

// Builds game objects with a Transform already in slot 0, registers them in a scene or as assets,
// and leaves lifecycle work such as Awake, enable state and delayed release to ObjectLifecycle. A
// component is linked into its object before ObjectLifecycle is told, so callbacks see a finished
// object. Messages and finds share two walkers, VisitHierarchy going down and VisitAncestors going
// up, and a visitor that returns true ends the walk. Loops that call handlers run over a copy of
// the component list, because a handler may change the list.
GameObject::GameObject(Token, std::string name, int sceneHandle)
    : Object(EngineOwned{}, std::move(name)), sceneHandle_(sceneHandle) {
  // Linked by hand, not through AddComponentInstance, whose Transform branch expects a Transform
  // in components_[0] already. Nothing is awoken here.
  auto t = std::make_shared<Transform>();
  t->gameObject_ = this;
  t->cloner_ = &CloneComponent<Transform>;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

// One counter serves all objects: if A and B are built first they hold 1 and 2, and adding a
// component to A then gives it 3. Zero is not handed out, as the count is raised before it is
// returned.
uint64_t GameObject::NextComponentsVersion() noexcept {
  static uint64_t last = 0;  // main thread, as every component change
  return ++last;
}

GameObject::~GameObject() {
  // A component shared from elsewhere can outlive its object, so its back pointer is cleared, not
  // left dangling. One that no longer points at this object is left alone.
  for (const auto& c : components_) {
    if (c->gameObject_ == this) c->gameObject_ = nullptr;
  }
}

Ref<GameObject> GameObject::Create(std::string name) {
  const int scene = SceneManager::ActiveHandleForNewObjects();
  auto go = std::make_shared<GameObject>(Token{}, std::move(name), scene);
  // The scene takes ownership before the refresh, so the object is already a registered root when
  // callbacks run. activeInHierarchy_ starts false, and the refresh is what brings a new object to
  // life.
  SceneRegistry::AddRoot(scene, go);
  ObjectLifecycle::RefreshSubtree(*go);
  return Ref<GameObject>(go);
}

Ref<GameObject> GameObject::CreateAsset(std::string name) {
  // Scene handle 0 is what isAsset() tests. RefreshSubtree is not called here, so
  // activeInHierarchy_ keeps its initial false.
  auto go = std::make_shared<GameObject>(Token{}, std::move(name), 0);
  go->ShareWithHandles();
  ObjectLifecycle::TrackAsset(go);
  return Ref<GameObject>(go);
}

void GameObject::SetActive(bool value) {
  // Setting the current value again stops here, so a repeated call triggers no second refresh.
  if (activeSelf_ == value || destroyed_) return;
  activeSelf_ = value;
  ObjectLifecycle::RefreshSubtree(*this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogError(
        "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    return;
  }
  layer_ = layer;
}

void GameObject::SetTag(std::string tag) {
  tag_ = std::move(tag);
}

Scene GameObject::scene() const {
  return Scene(sceneHandle_);
}

Ref<Transform> GameObject::transform() const {
  return RefOf(transform_);
}

Ref<Component> GameObject::AddComponentInstance(std::shared_ptr<Component> component,
                                                Component::CloneFn cloner) {
  if (!component) return Ref<Component>();
  if (destroyed_) {
    Debug::LogError("AddComponent on the destroyed object '" + name() +
                    "' was ignored; check the object before adding.");
    return Ref<Component>();
  }
  // A component has one owner at a time; linking it to a second object would leave two lists
  // sharing one back pointer.
  if (component->gameObject_) {
    Debug::LogError("AddComponent: the component already belongs to '" +
                    component->gameObject_->name() + "'.");
    return Ref<Component>();
  }
  if (auto newTransform = std::dynamic_pointer_cast<Transform>(component)) {
    // One Transform per object: the same type answers the existing one, another Transform type
    // (RectTransform) takes the place of the current one.
    if (transform_ && typeid(*transform_) == typeid(*newTransform))
      return RefOf<Component>(transform_);
    auto old = std::static_pointer_cast<Transform>(components_[0]);
    newTransform->gameObject_ = this;
    newTransform->cloner_ = cloner;
    newTransform->AdoptPlacementFrom(*old);
    // Slot 0 and transform_ must change together: the next replacement takes the old Transform
    // from the slot, while the walkers go through transform_.
    components_[0] = newTransform;
    transform_ = newTransform.get();
    // The old Transform is marked destroyed and unlinked only after its placement has been
    // adopted. The local pointer is moved away below, so it must not be used after that.
    old->destroyed_ = true;
    old->gameObject_ = nullptr;
    ComponentsChanged();
    ObjectLifecycle::HoldUntilFrameEnd(std::move(old));  // code up the stack may still use it
    ObjectLifecycle::TryAwake(*newTransform);
    ObjectLifecycle::SyncEnabled(*newTransform);
    return Ref<Component>(std::static_pointer_cast<Component>(newTransform));
  }
  component->gameObject_ = this;
  component->cloner_ = cloner;
  // The pointer is copied, not moved, so the component stays alive through the calls below even if
  // its own Awake takes it out of the list.
  components_.push_back(component);
  ComponentsChanged();
  // An object already waiting for destruction passes that state on, so a late component does not
  // count as staying alive.
  if (destroyPending_) component->destroyPending_ = true;
  // Awake comes before the enable step, and both come after linking, so Awake can already query
  // this object and find the new component.
  ObjectLifecycle::TryAwake(*component);
  ObjectLifecycle::SyncEnabled(*component);
  return Ref<Component>(std::move(component));
}

void GameObject::ForEachMonoBehaviourImpl(const std::function<void(MonoBehaviour&)>& fn,
                                          bool includeDisabled) const {
  const auto snapshot = components_;
  for (const auto& c : snapshot) {
    // Flags are read at each step, not when the snapshot is taken, so a behaviour destroyed by an
    // earlier call is skipped.
    if (c->destroyed_ || c->destroyPending_) continue;
    auto* mono = dynamic_cast<MonoBehaviour*>(c.get());
    if (!mono) continue;
    if (!includeDisabled && !mono->enableCalled_) continue;
    ObjectLifecycle::Guarded([&] { fn(*mono); });
  }
}

void GameObject::SendMessageImpl(std::string_view methodName, const std::string* value,
                                 SendMessageOptions options, bool logMissing) const {
  // A null value means the message carries no argument. Broadcasts pass logMissing as false and
  // judge the lack of a receiver over their whole walk, otherwise each object without a handler
  // would log its own error.
  bool received = false;
  const auto snapshot = components_;
  for (const auto& c : snapshot) {
    if (c->destroyed_) continue;
    ObjectLifecycle::Guarded([&] {
      if (MessageTable::Dispatch(*c, methodName, value)) received = true;
    });
  }
  if (!received && logMissing && options == SendMessageOptions::RequireReceiver) {
    Debug::LogError("SendMessage " + std::string(methodName) + " has no receiver!");
  }
}

void GameObject::SendMessage(std::string_view methodName, SendMessageOptions options) const {
  SendMessageImpl(methodName, nullptr, options, true);
}
void GameObject::SendMessage(std::string_view methodName, const std::string& value,
                             SendMessageOptions options) const {
  SendMessageImpl(methodName, &value, options, true);
}

namespace {
bool HasReceiver(const GameObject& go, std::string_view name) {
  for (const auto& c : go.components()) {
    if (!c->IsDestroyed() && MessageTable::HasHandler(*c, name)) return true;
  }
  return false;
}
}  // namespace

void GameObject::BroadcastMessage(std::string_view methodName, SendMessageOptions options) const {
  bool any = false;
  VisitHierarchy(false, [&](const GameObject& go) {
    // Receivers are looked up before sending, since a handler may destroy its own component and
    // then no longer be found. Once one is known, the short circuit skips further look-ups. On an
    // inactive object nothing is visited, so RequireReceiver logs the error.
    any = any || HasReceiver(go, methodName);
    go.SendMessageImpl(methodName, nullptr, options, false);
    return false;
  });
  if (!any && options == SendMessageOptions::RequireReceiver) {
    Debug::LogError("BroadcastMessage " + std::string(methodName) + " has no receiver!");
  }
}
void GameObject::BroadcastMessage(std::string_view methodName, const std::string& value,
                                  SendMessageOptions options) const {
  bool any = false;
  VisitHierarchy(false, [&](const GameObject& go) {
    any = any || HasReceiver(go, methodName);
    go.SendMessageImpl(methodName, &value, options, false);
    return false;
  });
  if (!any && options == SendMessageOptions::RequireReceiver) {
    Debug::LogError("BroadcastMessage " + std::string(methodName) + " has no receiver!");
  }
}
void GameObject::SendMessageUpwards(std::string_view methodName, SendMessageOptions options) const {
  bool any = false;
  VisitAncestors(false, [&](const GameObject& go) {
    // Asked before the send for the same reason as in BroadcastMessage.
    any = any || HasReceiver(go, methodName);
    go.SendMessageImpl(methodName, nullptr, options, false);
    return false;
  });
  if (!any && options == SendMessageOptions::RequireReceiver) {
    Debug::LogError("SendMessage " + std::string(methodName) + " has no receiver!");
  }
}

void GameObject::VisitHierarchy(bool includeInactive,
                                const std::function<bool(const GameObject&)>& visit) const {
  // Holding shared pointers keeps waiting children alive if a visit detaches or destroys them.
  std::vector<std::shared_ptr<GameObject>> stack;
  if (destroyed_) return;
  if (!includeInactive && !activeInHierarchy_) return;
  if (visit(*this)) return;
  auto pushChildren = [&](const GameObject& go) {
    if (!go.transform_) return;
    const auto& children = go.transform_->children_;
    // Pushed in reverse so that they pop in order: children A, B, C go in as C, B, A, then A comes
    // out and its own children are walked before B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  };
  pushChildren(*this);
  while (!stack.empty()) {
    auto go = std::move(stack.back());
    stack.pop_back();
    // Checked on popping, because an earlier visit may have destroyed or deactivated the object.
    // Skipping it also skips its subtree, whose children are never pushed.
    if (go->destroyed_) continue;
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (visit(*go)) return;
    pushChildren(*go);
  }
}

void GameObject::VisitAncestors(bool includeInactive,
                                const std::function<bool(const GameObject&)>& visit) const {
  const GameObject* go = this;
  while (go) {
    // A destroyed or inactive ancestor is not visited, but the climb continues past it.
    if (!go->destroyed_ && (includeInactive || go->activeInHierarchy_)) {
      if (visit(*go)) return;
    }
    // The parent is read after the visit, so a visitor that moves the object changes where the
    // climb goes next.
    Transform* parent = go->transform_ ? go->transform_->parent_ : nullptr;
    go = parent ? parent->gameObject_ : nullptr;
  }
}

// ---- Global finds ----

namespace {

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The <= yields a last part even when it is empty: "a/b" gives "a" and "b", "a/" gives "a" and
  // "", and an empty path gives one empty part. So parts[0] exists for any input.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Walks direct active children by the remaining path parts.
const GameObject* Descend(const GameObject* go, const std::vector<std::string_view>& parts,
                          size_t from) {
  // The first matching child is taken at each level, with no return to a later sibling of the same
  // name. With no parts left from the start, the object itself is the answer.
  for (size_t i = from; i < parts.size() && go; ++i) {
    const GameObject* next = nullptr;
    for (const auto& child : go->transformPtr()->childObjects()) {
      if (!child->IsDestroyed() && child->activeInHierarchy() && child->name() == parts[i]) {
        next = child.get();
        break;
      }
    }
    go = next;
  }
  return go;
}

}  // namespace

Ref<GameObject> GameObject::Find(std::string_view nameOrPath) {
  const bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
  if (rooted) nameOrPath.remove_prefix(1);
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  const auto parts = SplitPath(nameOrPath);
  Ref<GameObject> found;
  for (SceneData* scene : SceneRegistry::All(true)) {
    if (!scene->loaded) continue;
    for (const auto& root : scene->roots) {
      if (rooted || isPath) {
        // Paths start at an object named like the first part (a root when rooted).
        root->VisitHierarchy(false, [&](const GameObject& go) {
          // Returning rooted ends the walk at the root for "/a/b" but lets "a/b" go on searching
          // deeper. For "/a" the only part is the root's name, so Descend returns the root itself.
          if (go.name() != parts[0]) return rooted;  // rooted: only the root itself
          if (const GameObject* hit = Descend(&go, parts, 1)) {
            found = RefOf(const_cast<GameObject*>(hit));
            return true;
          }
          return rooted;
        });
      } else {
        root->VisitHierarchy(false, [&](const GameObject& go) {
          if (go.name() != nameOrPath) return false;
          found = RefOf(const_cast<GameObject*>(&go));
          return true;
        });
      }
      if (found) return found;
    }
  }
  return found;
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
  Ref<GameObject> found;
  for (SceneData* scene : SceneRegistry::All(true)) {
    if (!scene->loaded) continue;
    for (const auto& root : scene->roots) {
      root->VisitHierarchy(false, [&](const GameObject& go) {
        if (go.tag_ != tag) return false;
        found = RefOf(const_cast<GameObject*>(&go));
        return true;
      });
      // Returning true ends the walk of one root only, so the outer loops need their own exit.
      if (found) return found;
    }
  }
  return found;
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<Ref<GameObject>> found;
  for (SceneData* scene : SceneRegistry::All(true)) {
    if (!scene->loaded) continue;
    for (const auto& root : scene->roots) {
      root->VisitHierarchy(false, [&](const GameObject& go) {
        if (go.tag_ == tag) found.push_back(RefOf(const_cast<GameObject*>(&go)));
        // Returning false throughout keeps the walk going, so matches are collected in scene, root
        // and depth-first order.
        return false;
      });
    }
  }
  return found;
}

}  // namespace QuarnEngine
