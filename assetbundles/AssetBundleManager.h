// AssetBundleManager: the static facade of the asset-bundle manager. This header holds the
// shared part: one request per key (ExecuteOnlyOnceAtATime), the server-path provider, profiles
// and the bundle suffix; the bundle, asset and scene parts follow below.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/KilnABManagerSettings.h"
#include "assetbundles/ServerFilePath.h"
#include "assetbundles/update/ProjectRequests.h"

namespace KilnABManager {

class CheckResUpdateRequest;
class CheckResUpdatesRequest;
class CheckUpdateResult;
class ExtractResRequest;
class ReadyResRequest;
class UpdateOrDownloadResRequest;

// Makes a new request (the routine it starts runs its first step inside the call).
using AsyncOperationDelegate = std::function<std::shared_ptr<AsyncRequest>()>;

// Main thread. The facade starts itself at its first use (tables, default providers, the two
// release routines on the frame hub) and again after an engine reset.
class AssetBundleManager {
 public:
  AssetBundleManager() = delete;

  // ---- One request per key ----
  // The running request under `key` (null when it is not a T), or a new one from `execute`.
  // The entry leaves the table in the frame step after its request completed; only that same
  // request's entry is removed, so a newer request under the key stays joinable.
  template <class T>
  static std::shared_ptr<T> ExecuteOnlyOnceAtATime(const std::string& key,
                                                   const AsyncOperationDelegate& execute) {
    return std::dynamic_pointer_cast<T>(ExecuteOnlyOnceAtATimeUntyped(key, execute));
  }
  static std::shared_ptr<AsyncRequest> ExecuteOnlyOnceAtATimeUntyped(
      const std::string& key, const AsyncOperationDelegate& execute);
  // The request registered under `key`, if any (inspection).
  static std::shared_ptr<AsyncRequest> RunningRequest(const std::string& key);

  // ---- Server layout ----
  static const std::shared_ptr<IServerFilePath>& ServerFilePath();
  static void SetServerFilePath(std::shared_ptr<IServerFilePath> serverFilePath);

  // ---- Profiles ----
  // The current group's profiles (KilnABManagerSettings::Instances; throws when missing).
  static std::vector<Profile*> profiles();
  // The project's profile in the current group, else the group's "Default" profile, else null.
  static Profile* GetProfile(const std::string& projectName);
  // Sets the url of the project's profiles in the current group (every profile of the group for
  // an empty project name); in memory only.
  static void SetProfileUrl(const std::string& url, const std::string& projectName);
  static void SetProjectUpdateUrl(const std::string& url, const std::string& projectName) {
    SetProfileUrl(url, projectName);
  }

  // ---- Bundles ----
  static std::string GetAssetBundleSuffix(const std::string& projectName);

  // ---- Update pipeline (update/) ----
  static std::shared_ptr<CheckResUpdatesRequest> CheckResUpdates(const std::string& projectName);
  static std::shared_ptr<CheckResUpdateRequest> CheckResUpdate(const std::string& projectName);
  static std::shared_ptr<GetFileFromServerRequest> GetFileFromServer(const std::string& projectName,
                                                                     const std::string& version,
                                                                     const std::string& fileName);
  static std::shared_ptr<UpdateOrDownloadResRequest> UpdateOrDownloadRes(
      const std::string& projectName);
  static std::shared_ptr<UpdateOrDownloadResRequest> UpdateOrDownloadRes(
      std::shared_ptr<CheckUpdateResult> result);
  static std::shared_ptr<ExtractResRequest> ExtractRes(const std::string& projectName);
  static std::shared_ptr<ExtractResRequest> ExtractRes(std::shared_ptr<CheckUpdateResult> result);
  static std::shared_ptr<ReadyResRequest> ReadyRes(const std::string& projectName);
  static std::shared_ptr<ReadyResRequest> ReadyRes(std::shared_ptr<CheckUpdateResult> result);
  static std::shared_ptr<ReadyResRequest> ReadyRes(
      std::vector<std::shared_ptr<CheckUpdateResult>> results);
  static std::shared_ptr<GetProjectVersionRequest> GetProjectVersion(
      const std::string& projectName) {
    return ProjectRequests::GetProjectVersion(projectName);
  }
  static std::shared_ptr<IsHaveBuiltInResRequest> IsHaveBuiltInRes(const std::string& projectName) {
    return ProjectRequests::IsHaveBuiltInRes(projectName);
  }
  static bool IsHaveResOnLocal(const std::string& projectName) {
    return ProjectRequests::IsHaveResOnLocal(projectName);
  }
  static std::shared_ptr<GetProjectDependenciesRequest> GetProjectDependencies(
      const std::string& projectName) {
    return ProjectRequests::GetProjectDependencies(projectName);
  }
  static std::int64_t GetAssetBundleFilesSize(const std::string& projectName) {
    return ProjectRequests::GetAssetBundleFilesSize(projectName);
  }
  static void DeleteAssetBundleFiles(const std::string& projectName) {
    ProjectRequests::DeleteAssetBundleFiles(projectName);
  }
  static void SetGetProjectVersion(const System::Type& type) { ProjectVersionProviders::Set(type); }
  template <class T>
  static void SetGetProjectVersion(const std::shared_ptr<T>& getProjectVersion) {
    ProjectVersionProviders::Set(getProjectVersion);
  }
  template <class T>
  static void SetGetProjectVersion() {
    ProjectVersionProviders::Set<T>();
  }
  static std::shared_ptr<IGetProjectVersion> CreateProjectVersionInstance() {
    return ProjectVersionProviders::Create();
  }
  static void ReleaseProjectVersionInstance(const std::shared_ptr<IGetProjectVersion>& version) {
    ProjectVersionProviders::Release(version);
  }

  // Runs the start-up when it has not run since the process began or the last engine reset.
  static void EnsureStarted();
};

}  // namespace KilnABManager
