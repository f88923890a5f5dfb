// AssetStore: reading on the pool, delivery on the main thread, dependencies, building, the
// blocking path of WaitForCompletion and unloading at the last release.
#include "engine/addressables/AssetStore.h"

#include <algorithm>
#include <chrono>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/system/SynchronizationContext.h"
#include "engine/system/Task.h"

namespace QuarnEngine::Detail {

// "UI/Icons.sheet[coin]" -> ("UI/Icons.sheet", "coin").
std::pair<std::string_view, std::string_view> SplitSubAsset(std::string_view address) {
  // Brackets count only at the end and after a non-empty path: "[coin]" stays whole, and "a[b][c]"
  // splits into "a[b]" and "c". The returned views point into the argument, so its text must
  // outlive them.
  if (address.size() > 2 && address.back() == ']') {
    const size_t open = address.rfind('[');
    // For "UI/Icons.sheet[coin]" the size is 20 and the bracket is at 14, so the name has 20 - 14
    // - 2 = 4 characters.
    if (open != std::string_view::npos && open > 0)
      return {address.substr(0, open), address.substr(open + 1, address.size() - open - 2)};
  }
  return {address, {}};
}

namespace {

// Gives "Rock" for "Meshes/Rock.obj". Only the last ending is cut, and a name that starts with its
// only dot is kept whole.
std::string NameOf(std::string_view address) {
  const size_t slash = address.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? address : address.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

// Answers Build's lookups from the dependencies the record already holds; it starts no load. It
// keeps a plain reference, so it must not outlive the record.
class RecordLookup final : public DependencyLookup {
 public:
  explicit RecordLookup(const AssetRecord& record) : record_(record) {}
  Ref<Object> Find(std::string_view address, std::string_view typeName) const override {
    const auto [path, sub] = SplitSubAsset(address);
    for (const auto& [reference, dep] : record_.dependencies) {
      // The address must match as written in the file, brackets included. An empty type name
      // accepts the first reference with that address, whatever its type.
      if (reference.address != address || (!typeName.empty() && reference.typeName != typeName))
        continue;
      if (!dep) return Ref<Object>();  // logged when it was refused
      if (dep->state != RecordState::Ready) {
        Debug::LogError(record_.file + ": the asset '" + reference.address +
                        "' it refers to failed to load (" + dep->error +
                        "); the reference stays empty.");
        return Ref<Object>();
      }
      Ref<Object> asset = dep->Asset(sub);
      if (!asset)
        Debug::LogError(record_.file + ": '" + std::string(path) + "' has no asset named '" +
                        std::string(sub) + "'; the reference stays empty.");
      return asset;
    }
    Debug::LogError(record_.file + ": the reference to '" + std::string(address) +
                    "' was not found among its dependencies; the reference stays empty.");
    return Ref<Object>();
  }

 private:
  const AssetRecord& record_;
};

}  // namespace

// ---- ReadJob ----

void ReadJob::Run() {
  // Whoever calls this must first have won the job's claimed flag, so the file is read once.
  // Exceptions are turned into text here because the call may be on a worker thread; a null
  // prepared asset is what marks the failure.
  std::unique_ptr<PreparedAsset> result;
  std::string failure;
  try {
    result = kind->prepare(file);
    if (!result) failure = "could not be read as " + kind->name + ".";
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "could not be read (unknown error).";
  }
  {
    // Result and done flag change under one lock, so a thread waiting in CompleteNow sees the
    // complete result once done is true.
    std::lock_guard lock(mutex);
    prepared = std::move(result);
    error = std::move(failure);
    done = true;
  }
  finished.notify_all();
}

// ---- AssetRecord ----

Ref<Object> AssetRecord::Asset(std::string_view subName) const {
  if (assets.empty()) return Ref<Object>();
  if (subName.empty()) return assets.front();
  for (const auto& asset : assets)
    if (asset && asset->name() == subName) return asset;
  return Ref<Object>();
}

// ---- AssetStore ----

AssetStore& AssetStore::Get() {
  static AssetStore* store = [] {
    auto* s = new AssetStore();  // lives for the process; worker deliveries may still arrive
    Engine::AddResetHook([] { AssetStore::Get().Reset(); });
    return s;
  }();
  return *store;
}

const ContentCatalog& AssetStore::Catalog() {
  // A changed content root reloads the catalog in place, so entries obtained earlier must not be
  // kept across such a call.
  const std::string& root = Resources::contentRoot();
  if (!catalogLoaded_ || root != catalogRoot_) {
    catalog_ = ContentCatalog::Load(root);
    catalogLoaded_ = true;
    catalogRoot_ = root;
    for (const auto& problem : catalog_.problems()) Debug::LogWarning("Addressables: " + problem);
  }
  return catalog_;
}

// Recording the current root makes Catalog() keep this catalog until the root changes or the store
// is reset.
void AssetStore::SetCatalog(ContentCatalog catalog) {
  catalog_ = std::move(catalog);
  catalogLoaded_ = true;
  catalogRoot_ = Resources::contentRoot();
}

void AssetStore::Reset() {
  // The engine reset has destroyed the objects; reads still in flight are ignored on arrival.
  ++generation_;
  records_.clear();
  // The in-flight count is left alone: the pool items still run and count themselves down.
  queuedReads_.clear();
  catalogLoaded_ = false;
  catalog_ = ContentCatalog();
}

// On failure it returns null with the reason in error and takes no reference; on success the
// caller owns one reference and must Release it.
RecordPtr AssetStore::Acquire(const CatalogEntry& entry, std::type_index asked,
                              std::string& error) {
  if (!entry.error.empty()) {
    error = entry.error;
    return nullptr;
  }
  auto kind = AssetKinds::Select(entry.file, asked);
  if (!kind) {
    error = "no asset kind reads '" + entry.file + "'.";
    return nullptr;
  }
  return AcquireWith(entry, std::move(kind));
}

RecordPtr AssetStore::AcquireNamed(const CatalogEntry& entry, std::string_view kindName,
                                   std::string& error) {
  if (kindName.empty()) return Acquire(entry, typeid(Object), error);
  if (!entry.error.empty()) {
    error = entry.error;
    return nullptr;
  }
  auto kind = AssetKinds::Find(kindName);
  if (!kind) {
    error = "there is no asset kind named '" + std::string(kindName) + "'.";
    return nullptr;
  }
  return AcquireWith(entry, std::move(kind));
}

RecordPtr AssetStore::AcquireWith(const CatalogEntry& entry,
                                  std::shared_ptr<const AssetKind> kind) {
  // The kind is part of the key, so one ".png" loaded as Texture2D and as Sprite makes two records
  // with separate counts. Sub-assets of a sheet share one record.
  const std::string key = entry.file + '\n' + kind->name;
  if (auto it = records_.find(key); it != records_.end()) {
    ++it->second->refCount;
    return it->second;
  }
  auto record = std::make_shared<AssetRecord>();
  record->key = key;
  record->address = entry.address;
  record->file = entry.file;
  record->name = NameOf(SplitSubAsset(entry.address).first);
  record->kind = kind;
  record->refCount = 1;
  // Entered before the read starts, so a second request for the same file and kind joins this
  // read.
  records_.emplace(key, record);

  auto job = std::make_shared<ReadJob>();
  job->file =
      catalog_.contentRoot().empty() ? entry.file : catalog_.contentRoot() + "/" + entry.file;
  job->kind = kind;
  job->record = record;
  job->generation = generation_;
  record->job = job;
  if (kind->mainThreadOnly) {
    // Posted, not run here, so the load does not finish inside the call that started it.
    // CompleteNow may claim the job first, and the posted call then does nothing.
    System::Threading::SynchronizationContext::Main().Post([job] {
      if (job->claimed.exchange(true)) return;
      job->Run();
      AssetStore::Get().Deliver(job);
    });
  } else {
    {
      // Counted before the work is queued; otherwise WaitForReads could see zero while this read
      // is still to come.
      std::lock_guard lock(readsMutex_);
      ++readsInFlight_;
    }
    queuedReads_.push_back(job);
    System::Threading::ThreadPool::QueueUserWorkItem([job, this] {
      // The exchange returns the old value, so exactly one of the worker, HelpWithReads and
      // CompleteNow gets false and does the read.
      if (!job->claimed.exchange(true)) {
        job->Run();
        // The delivery is posted before the count goes down, so once WaitForReads returns, the
        // results read by workers are already queued for the main thread.
        System::Threading::SynchronizationContext::Main().Post(
            [job] { AssetStore::Get().Deliver(job); });
      }
      // A job the main thread claimed was delivered there; either way this read is over.
      {
        std::lock_guard lock(readsMutex_);
        --readsInFlight_;
      }
      readsDone_.notify_all();
    });
  }
  return record;
}

void AssetStore::WaitForReads() {
  // Waits for pool items alone: main-thread kinds are not counted, and the records are still
  // undelivered when it returns.
  std::unique_lock lock(readsMutex_);
  readsDone_.wait(lock, [this] { return readsInFlight_ == 0; });
}

void AssetStore::HelpWithReads(double budgetMs) {
  if (queuedReads_.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::duration<double, std::milli>(budgetMs);
  // The budget is checked between files, so one long read can overrun it. With a budget of 0 the
  // loop never starts.
  while (!queuedReads_.empty() && std::chrono::steady_clock::now() - start < budget) {
    std::shared_ptr<ReadJob> job = queuedReads_.front().lock();
    queuedReads_.pop_front();
    if (!job || job->claimed.exchange(true)) continue;
    job->Run();
    Deliver(job);  // may queue the reads of its references
  }
  if (budgetMs <= 0.0) {
    // Without a budget the main thread leaves all reads to the workers.
    std::erase_if(queuedReads_, [](const auto& weak) {
      auto job = weak.lock();
      return !job || job->claimed.load();
    });
  }
}

void AssetStore::Deliver(const std::shared_ptr<ReadJob>& job) {
  // A job can arrive twice, from CompleteNow and from the worker's post; the second is dropped.
  // The flag has no lock, so this must run on the main thread.
  if (job->delivered) return;
  job->delivered = true;
  RecordPtr record = job->record.lock();
  // Drops results nobody waits for: the record was released, or the store was reset since the read
  // began.
  if (!record || job->generation != generation_ || record->job != job) return;
  record->job.reset();
  std::unique_ptr<PreparedAsset> prepared;
  std::string error;
  {
    std::lock_guard lock(job->mutex);
    prepared = std::move(job->prepared);
    error = std::move(job->error);
  }
  OnPrepared(record, std::move(prepared), std::move(error));
}

// Finds reference cycles. If A waits for B and B names A, the walk from A reaches B, so B's
// reference is refused and B builds without it; otherwise both would wait forever. Only waiting
// records are followed, because settled ones block nobody and those still reading have no
// dependencies yet.
bool AssetStore::ReachesRecord(const RecordPtr& from, const AssetRecord* target) const {
  if (!from) return false;
  if (from.get() == target) return true;
  if (from->state != RecordState::WaitingForDependencies) return false;
  return std::any_of(from->dependencies.begin(), from->dependencies.end(),
                     [&](const auto& dep) { return ReachesRecord(dep.second, target); });
}

void AssetStore::OnPrepared(const RecordPtr& record, std::unique_ptr<PreparedAsset> prepared,
                            std::string error) {
  if (!prepared) {
    record->state = RecordState::Failed;
    record->error = record->file + ": " + error;
    Settle(record);
    return;
  }
  record->prepared = std::move(prepared);
  record->state = RecordState::WaitingForDependencies;
  record->pendingDependencies = 1;  // held until every dependency is registered
  const ContentCatalog& catalog = Catalog();
  std::weak_ptr<AssetRecord> weak = record;
  for (const auto& reference : record->prepared->dependencies) {
    RecordPtr dep;
    const CatalogEntry* entry = catalog.Find(SplitSubAsset(reference.address).first);
    std::string why;
    if (!entry) {
      why = "names no address in the catalog";
    } else if (!(dep = AcquireNamed(*entry, reference.typeName, why))) {
      // why holds the reason
    } else if (ReachesRecord(dep, record.get())) {
      why = "refers back to this asset (directly or through other assets)";
      // Gives back the reference AcquireNamed has just taken.
      Release(dep);
      dep = nullptr;
    }
    if (!dep) {
      Debug::LogError(record->file + ": the reference to '" + reference.address + "' " + why +
                      "; the reference stays empty.");
      // The null entry lets RecordLookup return an empty reference without logging the failure a
      // second time.
      record->dependencies.emplace_back(reference, nullptr);
      continue;
    }
    record->dependencies.emplace_back(reference, dep);
    ++record->pendingDependencies;
    // The count is raised first because the callback runs at once for a settled dependency. A
    // failed dependency counts down as well, so it leaves a gap in the asset but does not block
    // it. The weak pointer keeps the callback from holding a released owner alive.
    WhenSettled(dep, [this, weak] {
      RecordPtr owner = weak.lock();
      if (owner && owner->state == RecordState::WaitingForDependencies &&
          --owner->pendingDependencies == 0)
        Build(owner);
    });
  }
  // Drops the initial hold. With two dependencies already settled the count goes 1, 2, 1, 2, 1 and
  // reaches 0 here, so Build runs once, after the whole list is in place.
  if (--record->pendingDependencies == 0) Build(record);
}

void AssetStore::Build(const RecordPtr& record) {
  std::unique_ptr<PreparedAsset> prepared = std::move(record->prepared);
  try {
    RecordLookup lookup(*record);
    record->assets = prepared->Build(record->name, lookup);
    // Nulls are removed so that the front element is a real object, which Asset() returns as the
    // main one.
    std::erase_if(record->assets, [](const Ref<Object>& a) { return !a; });
    if (record->assets.empty()) throw System::Exception("made no " + record->kind->name + ".");
    record->state = RecordState::Ready;
  } catch (const std::exception& e) {
    // Dependencies stay held after a failure; they are given back when the record is released.
    record->assets.clear();
    record->state = RecordState::Failed;
    record->error = record->file + ": " + e.what();
  }
  Settle(record);
}

void AssetStore::Settle(const RecordPtr& record) {
  // The state must be final before this call. The list is moved out first, so callbacks that touch
  // the record's waiters cannot disturb the loop.
  auto waiters = std::move(record->waiters);
  record->waiters.clear();
  for (auto& done : waiters) done();
}

void AssetStore::WhenSettled(const RecordPtr& record, std::function<void()> done) {
  if (record->settled())
    done();
  else
    record->waiters.push_back(std::move(done));
}

// Blocks until the record is settled. It takes over a read nobody has claimed or waits for the
// worker that has it, then does the same for each unsettled dependency. The record itself is built
// by the callback of the last dependency to settle.
void AssetStore::CompleteNow(const RecordPtr& record) {
  if (record->state == RecordState::Reading && record->job) {
    std::shared_ptr<ReadJob> job = record->job;
    if (!job->claimed.exchange(true)) {
      job->Run();
    } else {
      std::unique_lock lock(job->mutex);
      job->finished.wait(lock, [&] { return job->done; });
    }
    Deliver(job);
  }
  if (record->state == RecordState::WaitingForDependencies) {
    auto deps = record->dependencies;  // settling may change the list's owner
    for (const auto& dep : deps)
      if (dep.second && !dep.second->settled()) CompleteNow(dep.second);
  }
}

Ref<Object> AssetStore::LoadNow(std::string_view address, std::string_view typeName) {
  const auto [path, sub] = SplitSubAsset(address);
  const CatalogEntry* entry = Catalog().Find(path);
  std::string error = "it names no address in the catalog";
  RecordPtr record = entry ? AcquireNamed(*entry, typeName, error) : nullptr;
  if (!record) {
    Debug::LogError("The reference to '" + std::string(address) + "' cannot be loaded: " + error);
    return Ref<Object>();
  }
  CompleteNow(record);
  if (record->state != RecordState::Ready) {
    Debug::LogError("The reference to '" + std::string(address) + "' failed: " + record->error);
    return Ref<Object>();
  }
  // The reference taken above is kept, so the returned object stays loaded after this call.
  return record->Asset(sub);
}

void AssetStore::Release(const RecordPtr& record) {
  // A record already at zero is ignored, so an extra release cannot destroy its assets twice.
  if (!record || record->refCount <= 0) return;
  if (--record->refCount > 0) return;
  // After a reset the same key may belong to a newer record, which must stay in the table.
  if (auto it = records_.find(record->key); it != records_.end() && it->second == record)
    records_.erase(it);
  // Without its job the record no longer accepts a read that finishes late, and cleared waiters
  // are never called.
  record->job.reset();
  record->prepared.reset();
  record->waiters.clear();
  // The lists are moved out before anything is destroyed, so the record is already empty if
  // destruction leads back to it.
  auto assets = std::move(record->assets);
  record->assets.clear();
  for (const auto& asset : assets)
    if (asset) Object::DestroyImmediate(asset);
  // Dependencies go after the objects that use them. A texture shared by two materials drops from
  // 2 to 1 here and stays loaded until the other material is released.
  auto deps = std::move(record->dependencies);
  record->dependencies.clear();
  for (const auto& dep : deps) Release(dep.second);
}

}  // namespace QuarnEngine::Detail
