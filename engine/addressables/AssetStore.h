// AssetStore: the loaded assets of the addressable system, one reference-counted record per file
// and kind; files are read on the engine's worker threads and finished on the main thread.
// Private to engine/addressables.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/addressables/AssetKinds.h"
#include "engine/addressables/ContentCatalog.h"
#include "engine/core/Object.h"

namespace QuarnEngine::Detail {

// "UI/Icons.sheet[coin]" -> ("UI/Icons.sheet", "coin"); an address without brackets has no
// sub-asset name.
std::pair<std::string_view, std::string_view> SplitSubAsset(std::string_view address);

enum class RecordState { Reading, WaitingForDependencies, Ready, Failed };

struct AssetRecord;
using RecordPtr = std::shared_ptr<AssetRecord>;

// One file read: queued on the pool, claimed by a worker or (WaitForCompletion) by the main
// thread, whichever comes first; its result reaches the main thread through the main
// synchronization context.
struct ReadJob {
  std::string file;  // on disk
  std::shared_ptr<const AssetKind> kind;
  std::weak_ptr<AssetRecord> record;
  std::uint64_t generation = 0;
  std::atomic<bool> claimed{false};
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;       // guarded by mutex
  bool delivered = false;  // main thread
  std::unique_ptr<PreparedAsset> prepared;
  std::string error;

  void Run();  // reads the file (any thread); the caller must have claimed the job
};

struct AssetRecord {
  std::string key;      // file + '\n' + kind name
  std::string address;  // the first address it was loaded by (for messages)
  std::string file;     // below the content root
  std::string name;     // asset name: the address's last segment without extension
  std::shared_ptr<const AssetKind> kind;
  RecordState state = RecordState::Reading;
  std::shared_ptr<ReadJob> job;
  std::unique_ptr<PreparedAsset> prepared;
  std::vector<std::pair<AssetReference, RecordPtr>> dependencies;
  int pendingDependencies = 0;
  std::vector<Ref<Object>> assets;
  std::string error;  // Failed: "<file>: <reason>"
  int refCount = 0;
  // Run once when the record becomes Ready or Failed (main thread).
  std::vector<std::function<void()>> waiters;

  bool settled() const noexcept {
    return state == RecordState::Ready || state == RecordState::Failed;
  }
  // The asset of that name ("" or no match: the first one for an empty name), or null.
  Ref<Object> Asset(std::string_view subName) const;
};

// Main thread only (the worker side is ReadJob::Run).
class AssetStore {
 public:
  static AssetStore& Get();

  // The catalog of the current content root (read on first use and after the root changes).
  const ContentCatalog& Catalog();
  void SetCatalog(ContentCatalog catalog);

  // A counted reference to the record of `entry` read as `asked`; reading starts when the
  // record is new. Null with the reason in `error` when the entry is broken or no kind reads it.
  RecordPtr Acquire(const CatalogEntry& entry, std::type_index asked, std::string& error);
  // Acquire by kind name ("" for the file's own kind).
  RecordPtr AcquireNamed(const CatalogEntry& entry, std::string_view kindName, std::string& error);
  // Drops one reference; the last one unloads the record (its objects are destroyed and its
  // dependencies released).
  void Release(const RecordPtr& record);
  // Runs `done` once the record is settled (at once when it is).
  void WhenSettled(const RecordPtr& record, std::function<void()> done);
  // Settles the record now, blocking on a worker's read when one is under way.
  void CompleteNow(const RecordPtr& record);

  // Loads an address at once and keeps it for the rest of the run (until the engine resets):
  // references in files read outside the asynchronous loads (scene files, Resources). Null,
  // after an error log, when it cannot be loaded.
  Ref<Object> LoadNow(std::string_view address, std::string_view typeName);

  // Records loaded now (for tests and the release checks).
  std::size_t RecordCount() const noexcept { return records_.size(); }
  // Main-thread delivery of a finished read.
  void Deliver(const std::shared_ptr<ReadJob>& job);
  void Reset();
  // Blocks until no worker read is queued or under way (their results reach the main thread
  // at the next frame).
  void WaitForReads();
  // Reads queued files on the main thread, while the workers have not taken them, for at most
  // `budgetMs` (called once a frame: a busy machine's workers must not hold loads back).
  void HelpWithReads(double budgetMs);
  double frameReadBudgetMs = 4.0;

 private:
  RecordPtr AcquireWith(const CatalogEntry& entry, std::shared_ptr<const AssetKind> kind);
  void OnPrepared(const RecordPtr& record, std::unique_ptr<PreparedAsset> prepared,
                  std::string error);
  void Build(const RecordPtr& record);
  void Settle(const RecordPtr& record);
  bool ReachesRecord(const RecordPtr& from, const AssetRecord* target) const;

  std::unordered_map<std::string, RecordPtr> records_;
  ContentCatalog catalog_;
  bool catalogLoaded_ = false;
  std::string catalogRoot_;
  std::uint64_t generation_ = 1;
  std::mutex readsMutex_;
  std::condition_variable readsDone_;
  int readsInFlight_ = 0;                           // guarded by readsMutex_
  std::deque<std::weak_ptr<ReadJob>> queuedReads_;  // main thread; in the order queued
};

}  // namespace QuarnEngine::Detail
