// LocalAssetBundleInfoManager: the on-device checksum store (one MD5 file per installed bundle
// under "BUNDLE_FILE_MD5_INFO_DIR"), the bundle file suffix of each project, and the cached data
// folder paths.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assetbundles/ProjectBuildInfo.h"

namespace KilnABManager {

// Main thread, except the worker of SyncBundleList and the checksum file writer. The in-memory
// maps are guarded by one lock that every operation takes, so a reader sees either the old or
// the new checksum of a bundle; SyncBundleList runs one worker at a time, and a sync superseded
// by a newer one for the same project before its worker starts does nothing (so an older list
// never deletes the newer list's files).
//
// Checksum files: SetAssetBundleMd5 changes the in-memory copy at once and leaves the file to a
// background writer, which replaces each file through a temporary sibling and a rename (a killed
// process leaves the old file, the new one or none, never a part of one) without a sync per
// file; the end of each SyncBundleList makes everything written so far durable with one sync.
// DeleteAssetBundleMd5 removes the file before it returns, and a write still queued for it is
// dropped, so a deleted checksum never comes back. In web builds the facade's memory map is
// written directly.
class LocalAssetBundleInfoManager {
 public:
  static constexpr const char* SAVE_BUNDLE_SUFFIX = "SAVE_BUNDLE_SUFFIX";
  static constexpr const char* BUNDLE_FILE_MD5_INFO_DIR = "BUNDLE_FILE_MD5_INFO_DIR";

  static LocalAssetBundleInfoManager& Instance();

  std::string GetDataPath(const std::string& projectName);
  void SetDataPath(const std::string& projectName);
  // "{data folder}/BUNDLE_FILE_MD5_INFO_DIR/{bundleName}"; the name is checked to stay inside.
  std::string GetAssetBundleInfoPath(const std::string& projectName, const std::string& bundleName);
  // The stored checksum, or "" (also when neither folder holds the bundle file any more).
  std::string GetAssetBundleMd5(const std::string& projectName, const std::string& bundleName);
  // A failure to create the folder reaches the caller; one to write the file is logged by the
  // writer (the file is then missing, so the next check hashes the bundle again).
  void SetAssetBundleMd5(const std::string& projectName, const std::string& bundleName,
                         const std::string& md5);
  // Swallows every failure.
  void DeleteAssetBundleMd5(const std::string& projectName, const std::string& bundleName);
  // DeleteAssetBundleMd5 for each name, reading the checksum folder once instead of asking for
  // every file (an update forgets the checksum of each bundle it is about to replace).
  void DeleteAssetBundleMd5s(const std::string& projectName,
                             const std::vector<std::string>& bundleNames);
  // Makes the store hold exactly the listed bundles (entries with empty names are skipped), on a
  // thread-pool worker, and then durable; returns at once. A failure is logged and ends the
  // worker.
  void SyncBundleList(const std::string& projectName, const std::vector<BundleInfo>& bundleInfos);
  // Waits for every sync started so far and for the writer to finish the checksum files asked
  // for (tests and shut-down).
  void WaitForSyncs();
  // Has the writer make what was written so far durable, in the background (an update asks for
  // it once its downloads are verified, so that the sync at its end finds little left).
  void RequestDurable();

  std::string GetSuffix(const std::string& projectName);
  void SaveSuffix(const std::string& projectName, const std::string& suffix);

  // Replaces a small file of a data folder ("version.txt", the saved suffix) through a
  // temporary sibling and a rename before it returns (a failure reaches the caller), and leaves
  // the wait for the disk to the background writer, which makes it durable with one sync.
  void WriteDataFile(const std::string& path, const std::string& text);

  // Forgets every cached value (engine reset).
  void Clear();

 private:
  LocalAssetBundleInfoManager() = default;
  void SetMd5Locked(const std::string& projectName, const std::string& bundleName,
                    const std::string& md5);
  void DeleteMd5Locked(const std::string& projectName, const std::string& bundleName);
  std::string DataPathLocked(const std::string& projectName);
  void QueueFileWrite(const std::string& path, const std::string& md5);
  void RemoveFileNow(const std::string& path);
  void StartWriterLocked();
  void RunWriter();

  std::recursive_mutex lock_;
  std::map<std::string, std::map<std::string, std::string>> bundle_md5_infos;
  std::map<std::string, std::string> suffixs;
  std::map<std::string, std::string> data_paths;
  // Checksum folders made since the last Clear: asked for once, not for every checksum (the
  // writer makes a folder again that went meanwhile).
  std::set<std::string> madeFolders_;
  // Newest sync asked for per project; a worker whose number is older does nothing.
  std::map<std::string, std::uint64_t> latestSync_;
  std::uint64_t syncCounter_ = 0;
  std::mutex syncRun_;
  std::mutex pendingLock_;
  std::condition_variable pendingDone_;
  int pending_ = 0;

  // The writer's state, guarded by filesLock_ (taken after lock_, never before it). The writer
  // lets the lock go while it writes a file; a delete of that very file waits for it.
  struct PendingFile {
    std::uint64_t number;
    std::string md5;
  };
  std::mutex filesLock_;
  std::condition_variable writerIdle_;
  std::map<std::string, PendingFile> pendingFiles_;  // newest content asked for, by path
  std::deque<std::pair<std::string, std::uint64_t>> writeQueue_;
  std::uint64_t writeCounter_ = 0;
  std::set<std::string> changedFiles_;  // written or deleted since the last sync
  std::string writing_;  // the checksum file the writer is replacing now, if any
  std::condition_variable written_;
  bool durableAsked_ = false;
  bool writerRunning_ = false;
};

}  // namespace KilnABManager
