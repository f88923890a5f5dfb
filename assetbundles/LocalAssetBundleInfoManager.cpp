// The checksum store, the suffix lookup and the data folder cache.
#include "assetbundles/LocalAssetBundleInfoManager.h"

#include <set>

#include "assetbundles/File.h"
#include "assetbundles/KilnABConst.h"
#include "assetbundles/KilnABTools.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Task.h"

namespace KilnABManager {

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
  if (!bundleExists || !File::Exists(infoPath)) return "";
  std::string md5 = File::ReadAllText(infoPath);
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
  System::IO::Directory::CreateDirectory(DataPathLocked(projectName) + "/" +
                                         BUNDLE_FILE_MD5_INFO_DIR);
  File::WriteAllText(infoPath, md5);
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
    if (File::Exists(infoPath)) File::Delete(infoPath);
  } catch (...) {
  }
}

void LocalAssetBundleInfoManager::DeleteAssetBundleMd5(const std::string& projectName,
                                                       const std::string& bundleName) {
  std::lock_guard hold(lock_);
  DeleteMd5Locked(projectName, bundleName);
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
            if (System::IO::Directory::Exists(md5Dir)) {
              for (const std::string& file : System::IO::Directory::GetFiles(md5Dir)) {
                std::string name = System::IO::Path::GetFileName(file);
                if (temp_dictionary.count(name)) continue;
                std::lock_guard hold(lock_);
                if (latestSync_[projectName] != number) break;  // a newer list decides now
                DeleteMd5Locked(projectName, name);
              }
            }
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
  std::unique_lock hold(pendingLock_);
  pendingDone_.wait(hold, [this] { return pending_ == 0; });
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
  File::WriteAllText(KilnABTools::LocalResPath(projectName, SAVE_BUNDLE_SUFFIX), suffix);
  suffixs[projectName] = suffix;
}

}  // namespace KilnABManager
