// SingletonFectory: the locked instance cache and the three ways of making an instance.
#include "framework/core/SingletonFectory.h"

#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/system/Exceptions.h"

namespace TansyFrameWork {

namespace {

// An entry with a null kit still counts as cached: it records a type whose object turned out to be
// no ISingletonKit.
struct CacheEntry {
  std::shared_ptr<ISingletonKit> kit;
  // Components and data assets belong to one engine run: a fresh engine drops them.
  bool engineObject = false;
};

// Both maps are keyed by the address of the type descriptor, so a type must always be passed as
// the same Type object. One lock guards both.
struct FactoryState {
  std::recursive_mutex lock;
  std::unordered_map<const System::Type*, CacheEntry> singletonInstance;
  std::unordered_map<const System::Type*, SingletonKitInfo> kinds;
};

FactoryState& State() {
  static FactoryState* state = [] {
    auto* made = new FactoryState();  // process lifetime: singletons may be used during exit
    // The hook calls State() itself, so it must not run before the static above is initialised.
    QuarnEngine::Engine::AddResetHook([] {
      FactoryState& s = State();
      std::lock_guard<std::recursive_mutex> hold(s.lock);
      for (auto it = s.singletonInstance.begin(); it != s.singletonInstance.end();) {
        if (it->second.engineObject) {
          // erase returns the following iterator, so only the other branch advances.
          it = s.singletonInstance.erase(it);
        } else {
          ++it;
        }
      }
    });
    return made;
  }();
  return *state;
}

// The pointer stays usable after the lock is released, because a rehash of an unordered_map does
// not move its elements.
const SingletonKitInfo* KindOf(const System::Type& type) {
  FactoryState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  auto it = s.kinds.find(&type);
  return it == s.kinds.end() ? nullptr : &it->second;  // entries are never erased
}

// Returns whether an entry exists, not whether its kit is non-null; callers that get true with a
// null kit return null instead of constructing again.
bool FindCached(const System::Type& type, std::shared_ptr<ISingletonKit>& out) {
  FactoryState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  auto it = s.singletonInstance.find(&type);
  if (it == s.singletonInstance.end()) return false;
  out = it->second.kit;
  return true;
}

// Stores the new instance unless another thread cached one meanwhile; returns the cached one.
std::shared_ptr<ISingletonKit> Store(const System::Type& type, std::shared_ptr<ISingletonKit> kit,
                                     bool engineObject) {
  FactoryState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  // try_emplace keeps an existing entry, so the first stored instance wins and the caller's kit is
  // dropped in favour of it.
  auto [it, inserted] =
      s.singletonInstance.try_emplace(&type, CacheEntry{std::move(kit), engineObject});
  (void)inserted;
  return it->second.kit;
}

std::shared_ptr<ISingletonKit> ViewAsKit(const System::Type& type,
                                         const std::shared_ptr<void>& object) {
  if (!object) return nullptr;
  // A recorded asKit has the final word: when it returns null, reflection is not tried.
  if (const SingletonKitInfo* kind = KindOf(type); kind != nullptr && kind->asKit)
    return kind->asKit(object);
  void* asKit = type.CastTo(object.get(), System::TypeOf<ISingletonKit>());
  if (asKit == nullptr) return nullptr;
  // Shares ownership with the original object while pointing at its ISingletonKit part, whose
  // address may differ under multiple inheritance.
  return std::shared_ptr<ISingletonKit>(object, static_cast<ISingletonKit*>(asKit));
}

}  // namespace

// The first record for a type is kept, so repeated Describe calls change nothing and pointers from
// KindOf keep their contents.
void SingletonFectory::Record(const System::Type& type, SingletonKitInfo info) {
  FactoryState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  s.kinds.try_emplace(&type, std::move(info));
}

std::shared_ptr<ISingletonKit> SingletonFectory::CreateNoPublicConstructorObject(
    const System::Type& type) {
  std::shared_ptr<ISingletonKit> cached;
  if (FindCached(type, cached)) return cached;
  if (!type.HasNonPublicConstructor()) {
    throw System::NullReferenceException(std::string(NoPublicConstructorMessage) + type.FullName());
  }
  std::shared_ptr<void> made = type.CreateInstance(true);
  // The false flag lets plain objects outlive an engine reset.
  return Store(type, ViewAsKit(type, made), false);
}

// IsDonDestoryLoad affects only a newly made scene object; a cached or found component is returned
// as it is. SingletonMono passes false and does its own marking in Awake.
std::shared_ptr<ISingletonKit> SingletonFectory::CreateMonoConstructorObject(
    const System::Type& type, bool IsDonDestoryLoad) {
  std::shared_ptr<ISingletonKit> cached;
  if (FindCached(type, cached)) return cached;
  const SingletonKitInfo* kind = KindOf(type);

  std::shared_ptr<ISingletonKit> kit;
  if (kind != nullptr && kind->findComponent) {
    kit = kind->findComponent();
  } else if (type.CppType() != nullptr) {
    // A type known only by its descriptor: its exact run-time type in the loaded scenes.
    QuarnEngine::Object::VisitSceneObjects(true, [&](QuarnEngine::Object& object) {
      // Compares exact types, so a component of a derived class does not match.
      if (typeid(object) != *type.CppType()) return false;
      kit = std::dynamic_pointer_cast<ISingletonKit>(object.weak_from_this().lock());
      return kit != nullptr;
    });
  }
  if (!kit) {
    if (kind == nullptr || !kind->addComponent) {
      throw System::NotSupportedException(
          "The component singleton " + type.FullName() +
          " cannot be created: ask for it through its generic form first.");
    }
    auto go = QuarnEngine::GameObject::Create(type.Name());
    if (IsDonDestoryLoad) QuarnEngine::Object::DontDestroyOnLoad(go);
    kit = kind->addComponent(go);
  }
  return Store(type, std::move(kit), true);
}

// Unlike the other two forms, this one has no reflection fallback: without a recorded createAsset
// it throws.
std::shared_ptr<ISingletonKit> SingletonFectory::CreateScriptableConstructorObject(
    const System::Type& type) {
  std::shared_ptr<ISingletonKit> cached;
  if (FindCached(type, cached)) return cached;
  const SingletonKitInfo* kind = KindOf(type);
  if (kind == nullptr || !kind->createAsset) {
    throw System::NotSupportedException(
        "The data-asset singleton " + type.FullName() +
        " cannot be created: ask for it through its generic form first.");
  }
  return Store(type, kind->createAsset(), true);
}

// Drops only the factory's reference, so other holders keep the object alive. The recorded kind
// remains, and the type can be created again.
void SingletonFectory::ReleaseInstance(const System::Type& type) {
  FactoryState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  s.singletonInstance.erase(&type);
}

void SingletonFectory::ClearCache() {
  // The copy is needed because OnDestroy may call ReleaseInstance, which erases from the map and
  // would invalidate a running iteration. It also keeps each instance alive through its callback,
  // which runs without the lock held.
  std::vector<std::shared_ptr<ISingletonKit>> values;
  {
    FactoryState& s = State();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    values.reserve(s.singletonInstance.size());
    for (const auto& [type, entry] : s.singletonInstance) values.push_back(entry.kit);
  }
  for (const auto& kit : values) {
    if (kit) kit->OnDestroy();
  }
  FactoryState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  // Removes what OnDestroy left behind, such as a SingletonMono with IsDonDestroyLoad set, whose
  // OnDestroy returns early.
  s.singletonInstance.clear();
}

// Null means either no entry or an entry with a null kit.
std::shared_ptr<ISingletonKit> SingletonFectory::Cached(const System::Type& type) {
  std::shared_ptr<ISingletonKit> cached;
  FindCached(type, cached);
  return cached;
}

// Entries with a null kit are counted too.
size_t SingletonFectory::CachedCount() {
  FactoryState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  return s.singletonInstance.size();
}

}  // namespace TansyFrameWork
