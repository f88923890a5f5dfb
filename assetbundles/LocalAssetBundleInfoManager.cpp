// The checksum store, the suffix lookup and the data folder cache.
#include "assetbundles/LocalAssetBundleInfoManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "assetbundles/File.h"
#include "assetbundles/KilnABConst.h"
#include "assetbundles/KilnABTools.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Task.h"

namespace KilnABManager {

namespace {

std::string OwnTemporaryMark() {
  return ".tmp-" + std::to_string(::getpid()) + "-";
}

// A temporary file this process writes now (the writer lets its lock go meanwhile); those of
// a killed process are left to the sync's clean-up.
bool IsOwnTemporary(const std::string& name) {
  return name.find(OwnTemporaryMark()) != std::string::npos;
}

// Replaces the file through a temporary sibling and a rename, without waiting for the disk: a
// process killed at any moment leaves the old file or the new one. With `startWriteOut` the
// data's write-out is started at once (where the platform allows), so that MakeDurable finds
// little left to do. A temporary file a kill leaves behind in the checksum folder is removed by
// the next SyncBundleList (its name is no bundle's).
void ReplaceFile(const std::string& path, const std::string& text, bool startWriteOut = true) {
  static std::atomic<unsigned> counter{0};
  const std::string tmp = path + OwnTemporaryMark() + std::to_string(counter.fetch_add(1));
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), kFlags, 0666);
  if (fd < 0 && errno == ENOENT) {  // the folder went since it was made
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    fd = ::open(tmp.c_str(), kFlags, 0666);
  }
  if (fd < 0) throw System::IO::IOException("could not create '" + tmp + "'");
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
#if defined(__linux__)
  if (startWriteOut && done == text.size()) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  if (::close(fd) != 0 || done != text.size()) {
    ::unlink(tmp.c_str());
    throw System::IO::IOException("could not write '" + tmp + "'");
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(tmp.c_str());
    throw System::IO::IOException("could not replace '" + path + "': " + std::strerror(error));
  }
}

// Whether the file's whole content is `text` (false when it cannot be read).
bool HoldsExactly(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string content(text.size() + 1, '\0');  // one byte more tells a longer file
  size_t done = 0;
  for (;;) {
    const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    if (done == content.size()) break;
  }
  ::close(fd);
  return done == text.size() && content.compare(0, done, text) == 0;
}

// Puts the changed files and their folders' entries on the disk with one journal commit per
// folder (on Linux the files' data are written out first and the folder's sync commits their
// metadata with its own; elsewhere each file is synced).
void MakeDurable(const std::set<std::string>& files) {
  std::set<std::string> folders;
  for (const std::string& file : files) {
    folders.insert(std::filesystem::path(file).parent_path().string());
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // deleted since: its folder's sync keeps that
#if defined(__linux__)
    ::sync_file_range(fd, 0, 0,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                          SYNC_FILE_RANGE_WAIT_AFTER);
#else
    ::fsync(fd);
#endif
    ::close(fd);
  }
  for (const std::string& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

LocalAssetBundleInfoManager& LocalAssetBundleInfoManager::Instance() {
  static LocalAssetBundleInfoManager* instance = [] {
    auto* made = new LocalAssetBundleInfoManager();  // process lifetime: workers may outlive exit
    QuarnEngine::Engine::AddResetHook([] { Instance().Clear(); });
    return made;
  }();
  return *instance;
}

void LocalAssetBundleInfoManager::Clear() {
  WaitForSyncs();
  std::lock_guard hold(lock_);
  bundle_md5_infos.clear();
  suffixs.clear();
  data_paths.clear();
  latestSync_.clear();
  madeFolders_.clear();
}

std::string LocalAssetBundleInfoManager::DataPathLocked(const std::string& projectName) {
  auto it = data_paths.find(projectName);
  if (it != data_paths.end()) return it->second;
  std::string path = KilnABTools::DataPath(projectName);
  data_paths.emplace(projectName, path);
  return path;
}

std::string LocalAssetBundleInfoManager::GetDataPath(const std::string& projectName) {
  std::lock_guard hold(lock_);
  return DataPathLocked(projectName);
}

void LocalAssetBundleInfoManager::SetDataPath(const std::string& projectName) {
  GetDataPath(projectName);
}

std::string LocalAssetBundleInfoManager::GetAssetBundleInfoPath(const std::string& projectName,
                                                                const std::string& bundleName) {
  return KilnABTools::JoinInside(GetDataPath(projectName) + "/" + BUNDLE_FILE_MD5_INFO_DIR,
                                 bundleName);
}

std::string LocalAssetBundleInfoManager::GetAssetBundleMd5(const std::string& projectName,
                                                           const std::string& bundleName) {
  if (bundleName.empty()) return "";
  std::lock_guard hold(lock_);
  if (auto p = bundle_md5_infos.find(projectName); p != bundle_md5_infos.end()) {
    if (auto b = p->second.find(bundleName); b != p->second.end()) return b->second;
  }
  if (!KilnABTools::IsSafeRelativeName(bundleName)) return "";
  bool bundleExists = File::Exists(KilnABTools::LocalResPath(projectName, bundleName)) ||
                      File::Exists(KilnABTools::BuildInDataPath(projectName, bundleName));
  std::string infoPath = GetAssetBundleInfoPath(projectName, bundleName);
  if (!bundleExists) return "";
  std::string md5;
  {
    std::lock_guard files(filesLock_);
    auto queued = pendingFiles_.find(infoPath);
    if (queued != pendingFiles_.end()) {
      md5 = queued->second.md5;
    } else {
      if (!File::Exists(infoPath)) return "";
      md5 = File::ReadAllText(infoPath);
    }
  }
  bundle_md5_infos[projectName][bundleName] = md5;
  return md5;
}

void LocalAssetBundleInfoManager::SetMd5Locked(const std::string& projectName,
                                               const std::string& bundleName,
                                               const std::string& md5) {
  auto& inner = bundle_md5_infos[projectName];
  if (auto it = inner.find(bundleName); it != inner.end() && it->second == md5) return;
  std::string infoPath = GetAssetBundleInfoPath(projectName, bundleName);
  inner[bundleName] = md5;
  if (std::string folder = DataPathLocked(projectName) + "/" + BUNDLE_FILE_MD5_INFO_DIR;
      !madeFolders_.count(folder)) {
    System::IO::Directory::CreateDirectory(folder);
    madeFolders_.insert(std::move(folder));
  }
  if (File::UsesMemory()) {
    File::WriteAllText(infoPath, md5);
  } else {
    QueueFileWrite(infoPath, md5);
  }
}

void LocalAssetBundleInfoManager::SetAssetBundleMd5(const std::string& projectName,
                                                    const std::string& bundleName,
                                                    const std::string& md5) {
  std::lock_guard hold(lock_);
  SetMd5Locked(projectName, bundleName, md5);
}

void LocalAssetBundleInfoManager::DeleteMd5Locked(const std::string& projectName,
                                                  const std::string& bundleName) {
  try {
    if (auto p = bundle_md5_infos.find(projectName); p != bundle_md5_infos.end())
      p->second.erase(bundleName);
    std::string infoPath = GetAssetBundleInfoPath(projectName, bundleName);
    if (File::UsesMemory()) {
      if (File::Exists(infoPath)) File::Delete(infoPath);
    } else {
      RemoveFileNow(infoPath);
    }
  } catch (...) {
  }
}

void LocalAssetBundleInfoManager::DeleteAssetBundleMd5(const std::string& projectName,
                                                       const std::string& bundleName) {
  std::lock_guard hold(lock_);
  DeleteMd5Locked(projectName, bundleName);
}

void LocalAssetBundleInfoManager::DeleteAssetBundleMd5s(
    const std::string& projectName, const std::vector<std::string>& bundleNames) {
  if (File::UsesMemory()) {
    for (const std::string& name : bundleNames) DeleteAssetBundleMd5(projectName, name);
    return;
  }
  std::lock_guard hold(lock_);
  std::vector<std::pair<std::string, std::string>> files;  // name, checksum file
  std::set<std::string> paths;
  auto p = bundle_md5_infos.find(projectName);
  for (const std::string& name : bundleNames) {
    if (p != bundle_md5_infos.end()) p->second.erase(name);
    try {
      std::string path = GetAssetBundleInfoPath(projectName, name);
      paths.insert(path);
      files.emplace_back(name, std::move(path));
    } catch (...) {
    }
  }
  if (files.empty()) return;
  std::unique_lock hold_files(filesLock_);
  written_.wait(hold_files, [&] { return writing_.empty() || !paths.count(writing_); });
  // With the queued writes dropped under the lock, the writer makes none of these files again.
  for (const auto& [name, path] : files) pendingFiles_.erase(path);
  FolderFiles present(DataPathLocked(projectName) + "/" + BUNDLE_FILE_MD5_INFO_DIR);
  for (const auto& [name, path] : files) {
    std::error_code ec;
    if (present.Exists(name) && std::filesystem::remove(path, ec)) changedFiles_.insert(path);
  }
}

void LocalAssetBundleInfoManager::SyncBundleList(const std::string& projectName,
                                                 const std::vector<BundleInfo>& bundleInfos) {
  if (bundleInfos.empty()) return;
  std::uint64_t number;
  std::string md5Dir;
  {
    std::lock_guard hold(lock_);
    md5Dir = DataPathLocked(projectName) + "/" + BUNDLE_FILE_MD5_INFO_DIR;
    number = ++syncCounter_;
    latestSync_[projectName] = number;
  }
  {
    std::lock_guard hold(pendingLock_);
    ++pending_;
  }
  // The worker's data is its own copy; shared state is touched only under the lock.
  std::vector<BundleInfo> list = bundleInfos;
  System::Threading::ThreadPool::QueueUserWorkItem(
      [this, projectName, number, md5Dir, list = std::move(list)] {
        try {
          std::lock_guard run(syncRun_);
          bool superseded;
          {
            std::lock_guard hold(lock_);
            superseded = latestSync_[projectName] != number;
          }
          if (!superseded) {
            std::set<std::string> temp_dictionary;
            for (const BundleInfo& b : list) {
              if (b.bundleName.empty()) continue;
              temp_dictionary.insert(b.bundleName);
              std::lock_guard hold(lock_);
              SetMd5Locked(projectName, b.bundleName, b.md5);
            }
            // What is on disk, and what an earlier sync stored whose file the writer may not
            // have written yet (it would otherwise land after this scan and outlive the list).
            std::set<std::string> stored;
            if (System::IO::Directory::Exists(md5Dir)) {
              for (const std::string& file : System::IO::Directory::GetFiles(md5Dir))
                stored.insert(System::IO::Path::GetFileName(file));
            }
            {
              std::lock_guard hold(lock_);
              if (auto p = bundle_md5_infos.find(projectName); p != bundle_md5_infos.end())
                for (const auto& entry : p->second) stored.insert(entry.first);
            }
            for (const std::string& name : stored) {
              if (temp_dictionary.count(name) || IsOwnTemporary(name)) continue;
              std::lock_guard hold(lock_);
              if (latestSync_[projectName] != number) break;  // a newer list decides now
              DeleteMd5Locked(projectName, name);
            }
            RequestDurable();
          }
        } catch (const std::exception& e) {
          QuarnEngine::Debug::LogException(e);
        } catch (...) {
          QuarnEngine::Debug::LogError("checksum store sync failed");
        }
        std::lock_guard hold(pendingLock_);
        --pending_;
        pendingDone_.notify_all();
      });
}

void LocalAssetBundleInfoManager::WaitForSyncs() {
  {
    std::unique_lock hold(pendingLock_);
    pendingDone_.wait(hold, [this] { return pending_ == 0; });
  }
  std::unique_lock files(filesLock_);
  writerIdle_.wait(files, [this] { return !writerRunning_; });
}

void LocalAssetBundleInfoManager::QueueFileWrite(const std::string& path, const std::string& md5) {
  std::lock_guard files(filesLock_);
  const std::uint64_t number = ++writeCounter_;
  pendingFiles_[path] = {number, md5};
  writeQueue_.emplace_back(path, number);
  StartWriterLocked();
}

void LocalAssetBundleInfoManager::RemoveFileNow(const std::string& path) {
  std::unique_lock files(filesLock_);
  written_.wait(files, [&] { return writing_ != path; });
  pendingFiles_.erase(path);  // a queued write of it is dropped
  std::error_code ec;
  if (std::filesystem::remove(path, ec)) changedFiles_.insert(path);
}

void LocalAssetBundleInfoManager::RequestDurable() {
  std::lock_guard files(filesLock_);
  durableAsked_ = true;
  StartWriterLocked();
}

void LocalAssetBundleInfoManager::StartWriterLocked() {
  if (writerRunning_) return;
  writerRunning_ = true;
  System::Threading::ThreadPool::QueueUserWorkItem([this] { RunWriter(); });
}

// Writes the queued files in the order asked for, each with its newest content (an older
// request of a path written again or deleted since is skipped); with nothing left to write,
// makes the changed folders durable when a sync asked for it.
void LocalAssetBundleInfoManager::RunWriter() {
  std::unique_lock files(filesLock_);
  for (;;) {
    if (!writeQueue_.empty()) {
      auto [path, number] = std::move(writeQueue_.front());
      writeQueue_.pop_front();
      auto it = pendingFiles_.find(path);
      if (it == pendingFiles_.end() || it->second.number != number) continue;
      const std::string md5 = it->second.md5;
      // The entry stays while the file is written, so that readers still find the content.
      writing_ = path;
      files.unlock();
      bool replaced = false;
      try {
        ReplaceFile(path, md5);
        replaced = true;
      } catch (const std::exception& e) {
        QuarnEngine::Debug::LogError(std::string("checksum file not written: ") + e.what());
      }
      files.lock();
      writing_.clear();
      if (replaced) changedFiles_.insert(path);
      // A newer content asked for meanwhile has its own place in the queue.
      if (auto done = pendingFiles_.find(path);
          done != pendingFiles_.end() && done->second.number == number)
        pendingFiles_.erase(done);
      written_.notify_all();
      continue;
    }
    if (durableAsked_ && !changedFiles_.empty()) {
      durableAsked_ = false;
      std::set<std::string> changed = std::move(changedFiles_);
      changedFiles_.clear();
      files.unlock();
      MakeDurable(changed);
      files.lock();
      continue;
    }
    durableAsked_ = false;
    writerRunning_ = false;
    break;
  }
  files.unlock();
  writerIdle_.notify_all();
}

std::string LocalAssetBundleInfoManager::GetSuffix(const std::string& projectName) {
  std::lock_guard hold(lock_);
  if (auto it = suffixs.find(projectName); it != suffixs.end()) return it->second;
  std::string file = KilnABTools::LocalResPath(projectName, KilnABConst::bundles_suffix_info);
  if (!File::Exists(file))
    file = KilnABTools::BuildInDataPath(projectName, KilnABConst::bundles_suffix_info);
  auto keep = [&](std::string suffix) {
    suffixs[projectName] = suffix;
    return suffix;
  };
  if (File::Exists(file)) {
    std::string suffix = File::ReadAllText(file);
    if (KilnABTools::IsSafeSuffix(suffix)) return keep(suffix);
    QuarnEngine::Debug::LogError("the suffix file " + file +
                                 " holds characters other than letters, digits, \".\", \"_\" "
                                 "and \"-\"; it is ignored");
  } else {
    try {
      std::string info = KilnABTools::LocalResPath(projectName, KilnABConst::project_build_info);
      if (!File::Exists(info))
        info = KilnABTools::BuildInDataPath(projectName, KilnABConst::project_build_info);
      return keep(ProjectBuildInfo::Parse(File::ReadAllText(info)).suffix);
    } catch (...) {
    }
  }
  std::string saved = KilnABTools::LocalResPath(projectName, SAVE_BUNDLE_SUFFIX);
  if (File::Exists(saved)) {
    std::string suffix = File::ReadAllText(saved);
    if (KilnABTools::IsSafeSuffix(suffix)) return keep(suffix);
  }
  return "";
}

void LocalAssetBundleInfoManager::SaveSuffix(const std::string& projectName,
                                             const std::string& suffix) {
  std::lock_guard hold(lock_);
  if (auto it = suffixs.find(projectName); it != suffixs.end() && it->second == suffix) return;
  if (!KilnABTools::IsSafeSuffix(suffix))
    throw System::ArgumentException("unsafe bundle suffix \"" + suffix + "\"");
  System::IO::Directory::CreateDirectory(DataPathLocked(projectName));
  WriteDataFile(KilnABTools::LocalResPath(projectName, SAVE_BUNDLE_SUFFIX), suffix);
  suffixs[projectName] = suffix;
}

void LocalAssetBundleInfoManager::WriteDataFile(const std::string& path, const std::string& text) {
  if (File::UsesMemory()) {
    File::WriteAllText(path, text);
    return;
  }
  // A file that holds the text already stays as it is: nothing to replace or make durable
  // again (an update records its version in its last check and once more when it finishes).
  if (HoldsExactly(path, text)) return;
  // Starting the write-out can wait behind the disk's queue: the writer does it.
  ReplaceFile(path, text, false);
  std::lock_guard files(filesLock_);
  changedFiles_.insert(path);
  durableAsked_ = true;
  StartWriterLocked();
}

}  // namespace KilnABManager
