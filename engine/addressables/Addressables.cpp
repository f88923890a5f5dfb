// Addressables: the operations (single loads, label loads, instantiation, scenes), their
// completion rules, the tracked instances and release.
#include "engine/addressables/Addressables.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/addressables/AssetStore.h"
#include "engine/addressables/BuiltinKinds.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/storage/FileSystem.h"

namespace QuarnEngine {

namespace Detail {

namespace {

struct State {
  // Operations not yet released, oldest first (release by object searches the newest first).
  std::vector<std::shared_ptr<OperationBase>> live;
  // Tracked instances by instance id (never reused), with the operation that made each.
  struct Tracked {
    Ref<GameObject> instance;
    // Shared ownership keeps the operation, and through it the hold on the template's record,
    // until the instance is released, even if the caller drops its handle.
    std::shared_ptr<OperationBase> op;
  };
  std::unordered_map<std::int32_t, Tracked> instances;
};

State& S();

void SweepDestroyedInstances();

// The first call builds the state and registers the hooks and built-in kinds, once per process.
// That is why entry points call S() even when they ignore its result. The hooks call S() too, but
// only when they run later, after the static pointer is set. The state is never deleted, so it
// stays usable during program exit.
State& S() {
  static State* state = [] {
    auto* s = new State();
    Engine::AddResetHook([] {
      // A reset only drops the references. It does not go through ReleaseOperation, so no
      // operation is completed as failed from here.
      S().live.clear();
      S().instances.clear();
    });
    // A tracked instance destroyed by other means gives back its template at the next frame.
    Engine::AddHook(FramePhase::Input, [] {
      SweepDestroyedInstances();
      AssetStore::Get().HelpWithReads(AssetStore::Get().frameReadBudgetMs);
    });
    RegisterBuiltinKinds();
    return s;
  }();
  return *state;
}

// Works in two steps because ReleaseOperation ends in ReleaseHeld, which erases the entry from
// this same map; releasing inside the loop would invalidate the iterator. The copied pointers also
// keep the operations alive until they have been released.
void SweepDestroyedInstances() {
  auto& instances = S().instances;
  if (instances.empty()) return;
  std::vector<std::shared_ptr<OperationBase>> gone;
  for (const auto& [id, tracked] : instances) {
    if (!tracked.instance) gone.push_back(tracked.op);
  }
  for (const auto& op : gone) op->ReleaseOperation();
}

std::string CatalogName() {
  return Resources::contentRoot() + "/catalog.json";
}

// The catalog entry of an address, or null with the failure text.
const CatalogEntry* FindEntry(std::string_view address, std::string& error) {
  const CatalogEntry* entry = AssetStore::Get().Catalog().Find(address);
  if (!entry)
    error = "No asset has the address '" + std::string(address) + "' in the catalog " +
            CatalogName() + ".";
  return entry;
}

// One record and what the load asked of it.
struct Item {
  std::string address;
  RecordPtr record;
  std::string subName;
  std::string error;  // failed before loading (missing address, broken entry)
};

Item Acquire(std::string_view address, std::type_index asked) {
  Item item;
  item.address = std::string(address);
  const auto [path, sub] = SplitSubAsset(address);
  item.subName = std::string(sub);
  if (const CatalogEntry* entry = FindEntry(path, item.error)) {
    item.record = AssetStore::Get().Acquire(*entry, asked, item.error);
    // The catalog entry's own error replaces whatever the store wrote, with the file in front if
    // there is one: file "a.json" and error "bad type" give "a.json: bad type".
    if (!item.record && !entry->error.empty())
      item.error = entry->file.empty() ? entry->error : entry->file + ": " + entry->error;
  }
  return item;
}

// Waits for (or with block, settles) the item's record; true once settled or failed early.
bool Settle(Item& item, bool block) {
  // Without a record there is nothing to wait for. True sends the caller on to look at item.error.
  if (!item.record) return true;
  if (block) AssetStore::Get().CompleteNow(item.record);
  return item.record->settled();
}

void ReleaseItem(Item& item) {
  // Clearing the record makes a second call do nothing, so one Acquire is never matched by two
  // releases.
  if (item.record) AssetStore::Get().Release(item.record);
  item.record.reset();
}

// "The asset at 'X' is a Texture2D, not a Sprite."
std::string WrongKind(const Item& item, const std::string& asked) {
  // Names the type of the first asset, so the item needs a record that holds at least one.
  return "The asset at '" + item.address + "' is a " + item.record->assets.front()->GetTypeName() +
         ", not a " + asked + ".";
}

// Progress comes in three steps: reading is 0, waiting for dependencies is 0.5, and everything
// else is 1. Failed records and items without a record count as 1 too, since nothing more will
// happen to them.
float ItemProgress(const Item& item) {
  if (!item.record) return 1.0f;
  switch (item.record->state) {
    case RecordState::Reading:
      return 0.0f;
    case RecordState::WaitingForDependencies:
      return 0.5f;
    default:
      return 1.0f;
  }
}

// ---- single asset ----

class AssetLoad final : public OperationLogic {
 public:
  AssetLoad(Item item, std::string askedName, IsAsked isAsked, Deliver set)
      : item_(std::move(item)),
        askedName_(std::move(askedName)),
        isAsked_(isAsked),
        set_(std::move(set)) {}

  bool Advance(OperationBase& op, bool block) override {
    if (!Settle(item_, block)) return false;
    // Must be tested before the state, because an item that failed early may have no record to
    // look into.
    if (!item_.error.empty()) {
      op.Fail(item_.error);
    } else if (item_.record->state == RecordState::Failed) {
      op.Fail(item_.record->error);
    } else if (Ref<Object> asset = Pick()) {
      asset_ = asset;
      // The result is stored before Advance returns, so it is in place when Finish calls the
      // completion handlers.
      set_(asset);
      op.Succeed();
    } else if (!item_.subName.empty() && !item_.record->Asset(item_.subName)) {
      // Reached when Pick found nothing and the name does not exist in the record. A name that
      // exists but has the wrong type falls through to the WrongKind message.
      op.Fail(item_.record->file + " has no asset named '" + item_.subName + "'.");
    } else {
      op.Fail(WrongKind(item_, askedName_));
    }
    return true;
  }
  void ReleaseHeld(OperationBase&) override {
    // With the reference gone, Holds no longer matches, so a later release by object cannot pick
    // this operation again.
    asset_.Reset();
    ReleaseItem(item_);
  }
  float PercentComplete() const override { return ItemProgress(item_); }
  bool Holds(const Object* object) const override { return object && asset_.Get() == object; }

 private:
  // The named sub-asset, else the first asset of the asked type.
  Ref<Object> Pick() const {
    if (!item_.subName.empty()) {
      // A named sub-asset is matched by name alone. If its type is wrong the result is empty, with
      // no fallback to another asset of the asked type.
      Ref<Object> named = item_.record->Asset(item_.subName);
      return named && isAsked_(*named) ? named : Ref<Object>();
    }
    for (const auto& asset : item_.record->assets)
      if (asset && isAsked_(*asset)) return asset;
    return Ref<Object>();
  }

  Item item_;
  std::string askedName_;
  IsAsked isAsked_;
  Deliver set_;
  Ref<Object> asset_;
};

// ---- label ----

class LabelLoad final : public OperationLogic {
 public:
  LabelLoad(std::string key, std::vector<Item> items, std::string error, std::string askedName,
            IsAsked isAsked, Deliver add)
      : key_(std::move(key)),
        items_(std::move(items)),
        startError_(std::move(error)),
        askedName_(std::move(askedName)),
        isAsked_(isAsked),
        add_(std::move(add)) {}

  // Can be called many times: next_ remembers how far the delivery got, so each call goes on from
  // the first item not yet handed over. An item that is still loading holds back those after it,
  // even if they are ready.
  bool Advance(OperationBase& op, bool block) override {
    if (!startError_.empty()) {
      op.Fail(startError_);
      return true;
    }
    // Assets are handed over in catalog order, each as soon as it and those before it are in.
    while (next_ < items_.size()) {
      Item& item = items_[next_];
      if (!Settle(item, block)) return false;
      // Moves on before the callbacks run, so if a callback makes this operation advance again,
      // the same item is not delivered twice.
      ++next_;
      if (!item.error.empty()) {
        failures_.push_back(item.error);
      } else if (item.record->state == RecordState::Failed) {
        failures_.push_back(item.record->error);
      } else {
        bool any = false;
        // A copy, because a callback may release the handle, which gives up the record while this
        // loop is still walking its assets.
        const auto assets = item.record->assets;
        for (const auto& asset : assets) {
          if (!asset || !isAsked_(*asset)) continue;
          any = true;
          CallGuarded([&] { add_(asset); });
          // The release has already finished the operation as failed and reset the records, so
          // nothing of the item may be touched now. Returning true is harmless, as Finish returns
          // at once for an operation that is done.
          if (op.released()) return true;  // a callback released the handle
        }
        // One asset of the asked type is enough for the item to count as loaded; its other assets
        // are passed over silently.
        if (!any) failures_.push_back(WrongKind(item, askedName_));
      }
    }
    if (failures_.empty()) {
      op.Succeed();
    } else {
      // A single failure fails the whole operation, though the assets already handed over stay
      // delivered. With two bad items of five under 'coins' the text starts "Loading 'coins': 2 of
      // 5 assets failed:", followed by one line per failure.
      std::string text = "Loading '" + key_ + "': " + std::to_string(failures_.size()) + " of " +
                         std::to_string(items_.size()) + " assets failed:";
      for (const auto& failure : failures_) text += "\n  " + failure;
      op.Fail(std::move(text));
    }
    return true;
  }
  void ReleaseHeld(OperationBase&) override {
    // Covers items that were never delivered as well, since all of them were acquired when the
    // load started.
    for (auto& item : items_) ReleaseItem(item);
  }
  float PercentComplete() const override {
    // Avoids dividing by zero when the key matched nothing.
    if (items_.empty()) return 0.0f;
    float sum = 0.0f;
    // The average over all items: four items at 1, 1, 0.5 and 0 give 2.5 / 4 = 0.625.
    for (const auto& item : items_) sum += ItemProgress(item);
    return sum / static_cast<float>(items_.size());
  }

 private:
  std::string key_;
  std::vector<Item> items_;
  std::string startError_;
  std::string askedName_;
  IsAsked isAsked_;
  Deliver add_;
  size_t next_ = 0;
  std::vector<std::string> failures_;
};

// ---- instantiation ----

class InstantiateLoad final : public OperationLogic {
 public:
  struct Placement {
    Ref<Transform> parent;
    // Remembers that a parent was given. The reference tests false once the parent is destroyed,
    // so on its own it could not tell that case from a call without a parent.
    bool hadParent = false;
    bool worldSpace = false;
    bool hasPose = false;
    Vector3 position;
    Quaternion rotation;
    bool track = true;
  };

  // The result pointer leads into the operation that owns this logic, so it is valid whenever the
  // operation calls Advance.
  InstantiateLoad(Item item, Placement placement, Ref<GameObject>* result)
      : item_(std::move(item)), placement_(std::move(placement)), result_(result) {}

  bool Advance(OperationBase& op, bool block) override {
    if (!Settle(item_, block)) return false;
    if (!item_.error.empty()) {
      op.Fail(item_.error);
      return true;
    }
    if (item_.record->state == RecordState::Failed) {
      op.Fail(item_.record->error);
      return true;
    }
    Ref<GameObject> prefab = RefCast<GameObject>(item_.record->Asset(item_.subName));
    if (!prefab) {
      op.Fail(WrongKind(item_, "template (GameObject)"));
      return true;
    }
    // Checked only now because the parent may have been destroyed during the frames spent loading.
    // Failing here avoids placing the copy at the scene root by surprise.
    if (placement_.hadParent && !placement_.parent) {
      op.Fail("The parent given for an instance of '" + item_.address +
              "' was destroyed before the template was loaded.");
      return true;
    }
    Transform* parent = placement_.parent.Get();
    // A given pose also turns on the world-space argument. Without one, null is passed for both
    // position and rotation.
    Ref<Object> made =
        Object::InstantiateObject(prefab, parent, placement_.hasPose || placement_.worldSpace,
                                  placement_.hasPose ? &placement_.position : nullptr,
                                  placement_.hasPose ? &placement_.rotation : nullptr);
    instance_ = RefCast<GameObject>(made);
    if (!instance_) {
      op.Fail("The template at '" + item_.address + "' could not be copied.");
      return true;
    }
    *result_ = instance_;
    // Only a tracked instance can be found by ReleaseInstance with the object, or by the sweep
    // after it is destroyed. An untracked one has to be released through its handle or by Release
    // on the object.
    if (placement_.track) {
      id_ = instance_->GetInstanceID();
      S().instances[id_] =
          State::Tracked{instance_, std::static_pointer_cast<OperationBase>(op.shared_from_this())};
      tracked_ = true;
    }
    op.Succeed();
    return true;
  }
  void ReleaseHeld(OperationBase&) override {
    if (tracked_) S().instances.erase(id_);
    // When the sweep triggers the release the object is already destroyed, the reference tests
    // false and Destroy is skipped. The template's record is given up last.
    if (instance_) Object::Destroy(instance_);
    instance_.Reset();
    ReleaseItem(item_);
  }
  float PercentComplete() const override { return ItemProgress(item_); }
  bool Holds(const Object* object) const override { return object && instance_.Get() == object; }

 private:
  Item item_;
  Placement placement_;
  Ref<GameObject>* result_;
  Ref<GameObject> instance_;
  bool tracked_ = false;
  std::int32_t id_ = 0;
};

// ---- scenes ----

class SceneLoad final : public OperationLogic {
 public:
  // Serves both loading and unloading a scene. The caller may pass no scene operation, in which
  // case the first Advance fails with the given error or a general text.
  SceneLoad(std::shared_ptr<AsyncOperation> scene, Scene handle, std::string error,
            SceneInstance* result)
      : scene_(std::move(scene)), handle_(handle), error_(std::move(error)), result_(result) {}

  bool Advance(OperationBase& op, bool block) override {
    if (!error_.empty() || !scene_) {
      op.Fail(error_.empty() ? "The scene could not be loaded." : error_);
      return true;
    }
    if (block && !scene_->isDone())
      Debug::LogWarning(
          "Addressables: a scene load cannot complete inside WaitForCompletion; it goes on over "
          "the next frames.");
    // With activation held back, a load stops at 0.9 and is not done until it is allowed to
    // activate. Counting that as ready lets the caller receive the SceneInstance, whose
    // ActivateAsync lifts the hold; waiting for isDone alone would never end.
    const bool ready =
        scene_->isDone() || (!scene_->allowSceneActivation() && scene_->progress() >= 0.9f);
    if (!ready) return false;
    // After a finished load an invalid handle means the scene was not built. After an unload it is
    // the expected outcome, hence the flag.
    if (scene_->isDone() && !unloading && !handle_.IsValid()) {
      op.Fail("The scene file of '" + address_ + "' could not be built.");
      return true;
    }
    *result_ = SceneInstance(handle_, scene_);
    op.Succeed();
    return true;
  }
  // Releasing the handle does not unload the scene; that takes UnloadSceneAsync.
  void ReleaseHeld(OperationBase&) override {}
  float PercentComplete() const override { return scene_ ? scene_->progress() : 0.0f; }

  std::string address_;
  bool unloading = false;

 private:
  std::shared_ptr<AsyncOperation> scene_;
  Scene handle_;
  std::string error_;
  SceneInstance* result_;
};

// Lists the operation before starting it, so it can be released from the start. The list's
// reference also keeps it alive when the caller discards the handle.
std::shared_ptr<OperationBase> Register(const std::shared_ptr<OperationBase>& op,
                                        std::unique_ptr<OperationLogic> logic) {
  S().live.push_back(op);
  op->Start(std::move(logic));
  return op;
}

}  // namespace

// ---- OperationBase ----

OperationBase::OperationBase() : startFrame_(Time::frameCount()) {}

// A failed operation reports 1 as well, so this says that the work is over, not that it succeeded.
float OperationBase::percentComplete() const {
  if (isDone()) return 1.0f;
  return logic_ ? logic_->PercentComplete() : 0.0f;
}

// Uses shared_from_this, so the operation must already be owned by a shared_ptr.
void OperationBase::Start(std::unique_ptr<OperationLogic> logic) {
  logic_ = std::move(logic);
  Track(shared_from_this());
}

// An operation started in frame 10 is first advanced in frame 11. CompleteNow has no such wait.
void OperationBase::Tick() {
  // Never in the frame that started it: a real load takes at least until the next frame.
  if (Time::frameCount() <= startFrame_ || !logic_) return;
  if (logic_->Advance(*this, false)) Finish(true);
}

void OperationBase::CompleteNow() {
  if (isDone() || released_ || !logic_) return;
  if (!logic_->Advance(*this, true)) return;  // scenes go on over frames
  Finish(true);
}

// Only records the outcome. The handlers run later in Finish, so logic can call this in the middle
// of Advance.
void OperationBase::Fail(std::string message) {
  status_ = AsyncOperationStatus::Failed;
  error_ = std::move(message);
}

// Runs the completion once, in a fixed order: Complete, the typed handlers, the untyped handlers,
// then the resumers. The isDone test at the top stops any later call.
void OperationBase::Finish(bool report) {
  if (isDone()) return;
  // A handler may drop the last outside reference; this one keeps the object alive to the end of
  // the method.
  auto keep = shared_from_this();
  if (status_ == AsyncOperationStatus::None) Fail("The operation ended without a result.");
  if (report && status_ == AsyncOperationStatus::Failed) Debug::LogError("Addressables: " + error_);
  Complete();
  InvokeTyped();
  completedTypeless.Invoke(
      AsyncOperationHandle<>(std::static_pointer_cast<OperationBase>(shared_from_this())));
  // The list is moved out first, so a resumer that adds another does not change the vector being
  // walked.
  auto resume = std::move(resumers);
  resumers.clear();
  for (auto& r : resume) r();
}

void OperationBase::ReleaseOperation() {
  if (released_) return;
  auto keep = shared_from_this();
  // A pending operation is first completed as failed, so its handlers and resumers still run
  // instead of waiting forever. Passing false keeps this deliberate end out of the error log.
  if (!isDone()) {
    Fail("The operation was released before it completed.");
    Finish(false);
  }
  released_ = true;
  if (logic_) logic_->ReleaseHeld(*this);
  auto& live = S().live;
  auto it = std::find(live.begin(), live.end(), keep);
  // The entry can be missing, for example after an engine reset has emptied the list.
  if (it != live.end()) live.erase(it);
}

// ---- entry points ----

void StartAssetLoad(const std::shared_ptr<OperationBase>& op, std::string_view address,
                    std::type_index asked, std::string askedName, IsAsked isAsked, Deliver set) {
  S();
  Item item = Acquire(address, asked);
  Register(op, std::make_unique<AssetLoad>(std::move(item), std::move(askedName), isAsked,
                                           std::move(set)));
}

void StartLabelLoad(const std::shared_ptr<OperationBase>& op, std::string_view key,
                    std::type_index asked, std::string askedName, IsAsked isAsked, Deliver add) {
  S();
  const ContentCatalog& catalog = AssetStore::Get().Catalog();
  std::vector<const CatalogEntry*> entries = catalog.WithLabel(key);
  std::string error;
  // A label takes precedence; only when no entry carries it is the key tried as a single address.
  // If both miss, the error travels with the operation and is raised when it first advances.
  if (entries.empty()) {
    if (const CatalogEntry* entry = catalog.Find(key))
      entries.push_back(entry);
    else
      error = "No asset has the label or address '" + std::string(key) + "' in the catalog " +
              CatalogName() + ".";
  }
  std::vector<Item> items;
  items.reserve(entries.size());
  // Every record is acquired up front, before any asset is delivered, so LabelLoad owes the store
  // a release for each of them.
  for (const CatalogEntry* entry : entries) items.push_back(Acquire(entry->address, asked));
  Register(op, std::make_unique<LabelLoad>(std::string(key), std::move(items), std::move(error),
                                           std::move(askedName), isAsked, std::move(add)));
}

void ReleaseObject(const Object* asset) {
  S();
  if (!asset) {
    Debug::LogWarning("Addressables.Release was called with no object; nothing was released.");
    return;
  }
  auto& live = S().live;
  // Goes from newest to oldest and stops at the first match, so one call undoes one load. An asset
  // loaded twice needs two calls.
  for (auto it = live.rbegin(); it != live.rend(); ++it) {
    if ((*it)->logic() && (*it)->logic()->Holds(asset)) {
      // Copied because ReleaseOperation erases the entry from the list and so invalidates the
      // iterator.
      auto op = *it;
      op->ReleaseOperation();
      return;
    }
  }
  Debug::LogWarning("Addressables.Release was called on '" + asset->name() +
                    "', which no valid load gave; nothing was released.");
}

}  // namespace Detail

// ---- SceneInstance ----

std::shared_ptr<AsyncOperation> SceneInstance::ActivateAsync() const {
  if (operation_) operation_->SetAllowSceneActivation(true);
  return operation_;
}

// ---- Addressables ----

using Detail::S;

namespace {

AsyncOperationHandle<Ref<GameObject>> StartInstantiate(std::string_view address,
                                                       Detail::InstantiateLoad::Placement place) {
  Detail::S();
  auto op = std::make_shared<Detail::ResultOperation<Ref<GameObject>>>();
  Detail::Item item = Detail::Acquire(address, typeid(GameObject));
  Detail::Register(op, std::make_unique<Detail::InstantiateLoad>(std::move(item), std::move(place),
                                                                 &op->result));
  return AsyncOperationHandle<Ref<GameObject>>(op);
}

}  // namespace

AsyncOperationHandle<Ref<GameObject>> Addressables::InstantiateAsync(std::string_view address,
                                                                     const Ref<Transform>& parent,
                                                                     bool instantiateInWorldSpace,
                                                                     bool trackHandle) {
  Detail::InstantiateLoad::Placement place;
  place.parent = parent;
  // Noted at the time of the call, while the parent is known to be there.
  place.hadParent = static_cast<bool>(parent);
  place.worldSpace = instantiateInWorldSpace;
  place.track = trackHandle;
  return StartInstantiate(address, std::move(place));
}

AsyncOperationHandle<Ref<GameObject>> Addressables::InstantiateAsync(std::string_view address,
                                                                     const Vector3& position,
                                                                     const Quaternion& rotation,
                                                                     const Ref<Transform>& parent,
                                                                     bool trackHandle) {
  Detail::InstantiateLoad::Placement place;
  place.parent = parent;
  place.hadParent = static_cast<bool>(parent);
  place.hasPose = true;
  place.position = position;
  place.rotation = rotation;
  place.track = trackHandle;
  return StartInstantiate(address, std::move(place));
}

AsyncOperationHandle<SceneInstance> Addressables::LoadSceneAsync(std::string_view address,
                                                                 LoadSceneMode mode,
                                                                 bool activateOnLoad,
                                                                 int priority) {
  Detail::S();
  auto op = std::make_shared<Detail::ResultOperation<SceneInstance>>();
  // Errors are collected rather than returned, so the caller gets a handle in every case and
  // learns of a failure through it.
  std::string error;
  std::shared_ptr<AsyncOperation> sceneOp;
  Scene scene;
  if (const CatalogEntry* entry = Detail::FindEntry(address, error)) {
    if (!entry->error.empty()) {
      error = entry->error;
    } else {
      sceneOp = SceneManager::LoadSceneAsyncAtPath(entry->file, mode, &scene);
      if (!sceneOp) {
        error = "The scene '" + std::string(address) + "' could not be started.";
      } else {
        // Set right after the start and before any frame can run, so a scene meant to wait does
        // not activate early.
        sceneOp->SetAllowSceneActivation(activateOnLoad);
        sceneOp->SetPriority(priority);
      }
    }
  }
  auto logic = std::make_unique<Detail::SceneLoad>(sceneOp, scene, std::move(error), &op->result);
  logic->address_ = std::string(address);
  Detail::Register(op, std::move(logic));
  return AsyncOperationHandle<SceneInstance>(op);
}

AsyncOperationHandle<SceneInstance> Addressables::UnloadSceneAsync(const SceneInstance& scene) {
  Detail::S();
  auto op = std::make_shared<Detail::ResultOperation<SceneInstance>>();
  std::string error;
  std::shared_ptr<AsyncOperation> unload;
  if (!scene.Scene().IsValid())
    error = "UnloadSceneAsync: the scene is not loaded.";
  else if (!(unload = SceneManager::UnloadSceneAsync(scene.Scene())))
    error = "UnloadSceneAsync: the scene '" + scene.Scene().name() +
            "' cannot be unloaded (it may be the only loaded scene).";
  auto logic =
      std::make_unique<Detail::SceneLoad>(unload, scene.Scene(), std::move(error), &op->result);
  // Set before the operation is registered, so no Advance can take the vanished scene for a failed
  // load.
  logic->unloading = true;
  Detail::Register(op, std::move(logic));
  return AsyncOperationHandle<SceneInstance>(op);
}

AsyncOperationHandle<SceneInstance> Addressables::UnloadSceneAsync(
    const AsyncOperationHandle<SceneInstance>& handle) {
  return UnloadSceneAsync(handle.Result());
}

void Addressables::Release(const AsyncOperationHandle<>& handle) {
  if (!handle.IsValid()) {
    Debug::LogError(
        "Addressables.Release was called on an invalid handle (already released, or never "
        "started); nothing was released.");
    return;
  }
  handle.operation()->ReleaseOperation();
}

bool Addressables::ReleaseInstance(const Ref<GameObject>& instance) {
  if (instance.IsEmpty()) return false;
  auto& instances = S().instances;
  auto it = instances.find(instance.Get()->GetInstanceID());
  if (it == instances.end()) return false;
  // A copy is needed, as the release erases the map entry that the iterator points to.
  auto op = it->second.op;
  op->ReleaseOperation();
  return true;
}

bool Addressables::ReleaseInstance(const AsyncOperationHandle<>& handle) {
  // Only handles from InstantiateAsync are accepted. A handle of a plain load gives false and
  // stays unreleased.
  if (!handle.IsValid() || !dynamic_cast<Detail::InstantiateLoad*>(handle.operation()->logic()))
    return false;
  handle.operation()->ReleaseOperation();
  return true;
}

void Addressables::Initialize() {
  Detail::S();
}

const ContentCatalog& Addressables::Catalog() {
  Detail::S();
  return Detail::AssetStore::Get().Catalog();
}

std::size_t Addressables::LoadedAssetCount() {
  // Counts records, not single assets; one record can hold several.
  return Detail::AssetStore::Get().RecordCount();
}

void Addressables::SetFrameReadBudget(double milliseconds) {
  // Negative budgets become 0, so -5 is stored as 0.
  Detail::AssetStore::Get().frameReadBudgetMs = milliseconds < 0.0 ? 0.0 : milliseconds;
}

double Addressables::FrameReadBudget() {
  return Detail::AssetStore::Get().frameReadBudgetMs;
}

void Addressables::WaitForPendingReads() {
  Detail::AssetStore::Get().WaitForReads();
}

std::string Addressables::BuildPath() {
  return System::IO::Path::Combine(Resources::contentRoot(), "aa");
}

std::string Addressables::RuntimePath() {
  return Resources::contentRoot();
}

}  // namespace QuarnEngine
