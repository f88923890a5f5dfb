// AssetBundleManager: the static facade of the asset-bundle manager. This header holds the
// shared part: one request per key (ExecuteOnlyOnceAtATime), the server-path provider, profiles
// and the bundle suffix; the bundle, asset and scene parts follow below.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/AssetBundle.h"
#include "assetbundles/AssetRequests.h"
#include "assetbundles/BundleRequests.h"
#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/KilnABManagerSettings.h"
#include "assetbundles/LoadSceneRequest.h"
#include "assetbundles/ManagerTables.h"
#include "assetbundles/SceneObject.h"
#include "assetbundles/ServerFilePath.h"
#include "assetbundles/update/ProjectRequests.h"
#include "engine/system/Exceptions.h"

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
  // Keys are "{project}_{bundle name}", lower-cased by every load (any case may be given).
  static std::string GetAssetBundleSuffix(const std::string& projectName);
  // The local data folder's file when it exists, else the built-in folder's path (unchecked).
  static std::string GetAssetBundlePath(const std::string& projectName,
                                        const std::string& bundleName, const std::string& suffix);
  // Every bundle key the bundle depends on, directly or not (one manifest bundle held at a time).
  static std::vector<std::string> GetAssetBundleDependences(const std::string& projectName,
                                                            const std::string& bundleName);
  // Whether the key is loaded, compared as given (not lower-cased).
  static bool IsLoadedAssetBundle(const std::string& projectName, const std::string& bundleName);
  // Loads the bundle now with its dependencies; null when its file cannot be loaded.
  static QuarnEngine::Ref<AssetBundle> LoadAssetBundle(const std::string& projectName,
                                                       const std::string& bundleName);
  // One request per "LoadAssetBundleAsync:{project}{key}".
  static std::shared_ptr<LoadAssetBundleRequest> LoadAssetBundleAsync(
      const std::string& projectName, const std::string& bundleName);
  // Every bundle the local data folder's mapping names (one request per project).
  static std::shared_ptr<LoadAllAssetBundlesRequest> LoadAllAssetBundles(
      const std::string& projectName);
  // Unloads the bundle of key "{project}_{bundleName}" (and dependencies it alone held).
  static void UnLoadAssetBundle(const std::string& projectName, const std::string& bundleName);
  static void UnLoadAllAssetBundles(const std::string& projectName,
                                    bool unloadAllLoadedObjects = true);
  // Whether another loaded bundle of the project depends on the bundle.
  static bool IsHaveInUseAssetBundleDependence(const std::string& projectName,
                                               const std::string& bundleName);
  // The project's decryption secret (never logged).
  static void SetSecret(const std::string& projectName, const std::string& secret);
  static std::string GetSecret(const std::string& projectName);
  // Loaded bundle keys of each project (inspection).
  static std::vector<std::string> LoadedBundleKeys(const std::string& projectName);
  // The dependants recorded for a loaded bundle ("{project}/{key}"), empty when none.
  static std::vector<std::string> DependantsOf(const std::string& projectName,
                                               const std::string& key);
  // The tables themselves: loaded bundles by project and key, filed assets by project and
  // bundle name.
  static LoadedBundleTable& AssetBundles();
  static BundleAssetTable& BundleLoadedAssets();
  // The file loaders: null when the file is missing or cannot be loaded (logged).
  static QuarnEngine::Ref<AssetBundle> LoadAssetBundleFromFilePath(const std::string& bundle_path,
                                                                   const std::string& projectName);
  static std::shared_ptr<AssetBundleCreateRequest> LoadAssetBundleFromFilePathAsync(
      const std::string& bundle_path, const std::string& projectName);
  // Dependant bookkeeping.
  static void AddDependencesBundles(const QuarnEngine::Ref<AssetBundle>& dependence,
                                    const std::string& projectName, const std::string& bundleName,
                                    const std::string& dependenceName);
  static void DeleteDependencesBundles(const QuarnEngine::Ref<AssetBundle>& dependence);
  static void RemoveDependencesBundles(const QuarnEngine::Ref<AssetBundle>& dependence,
                                       const std::string& projectName,
                                       const std::string& bundleName,
                                       const std::string& dependenceName);
  static void UnLoadAssetBundleInternal(const std::string& projectName, const std::string& key);

  // ---- Assets ----
  // The bundle of an asset by the project's mappings (the newer file first, then the older);
  // "" when neither names it.
  static std::string GetBundleName(const std::string& projectName, const std::string& assetName,
                                   const System::Type* type);
  // The asset now (null when no mapping names it or its bundle cannot be loaded).
  static QuarnEngine::Ref<QuarnEngine::Object> LoadAsset(const std::string& projectName,
                                                         const std::string& assetName,
                                                         const System::Type& type);
  template <class T>
  static QuarnEngine::Ref<T> LoadAsset(const std::string& projectName,
                                       const std::string& assetName) {
    return QuarnEngine::RefCast<T>(LoadAsset(projectName, assetName, System::TypeOf<T>()));
  }
  static QuarnEngine::Ref<QuarnEngine::Object> LoadAssetWithoutTips(const std::string& projectName,
                                                                    const std::string& assetName,
                                                                    const System::Type& type) {
    return LoadAsset(projectName, assetName, type);
  }
  // The forms that take a bundle name use it only when the mappings name none.
  static std::string BundleNameOr(const std::string& projectName, const std::string& assetName,
                                  const System::Type& type, const std::string& bundleName);
  template <class T>
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager.LoadAsset<T>(string "
      "projectName, string assetName) 代替!")]] static QuarnEngine::Ref<T>
  LoadAsset(const std::string& projectName, const std::string& bundleName,
            const std::string& assetName) {
    const System::Type& type = System::TypeOf<T>();
    return QuarnEngine::RefCast<T>(LoadAssetInternal(
        projectName, BundleNameOr(projectName, assetName, type, bundleName), assetName, &type));
  }
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager.LoadAsset(string "
      "projectName,string "
      "assetName, Type type) 代替!")]] static QuarnEngine::Ref<QuarnEngine::Object>
  LoadAsset(const std::string& projectName, const std::string& bundleName,
            const std::string& assetName, const System::Type& type);
  // One request per project, bundle, asset name and type.
  static std::shared_ptr<LoadAssetRequest> LoadAssetAsync(const std::string& projectName,
                                                          const std::string& assetName,
                                                          const System::Type& type);
  template <class T>
  static std::shared_ptr<LoadAssetRequestT<T>> LoadAssetAsync(const std::string& projectName,
                                                              const std::string& assetName) {
    const System::Type& type = System::TypeOf<T>();
    std::string bundle = GetBundleName(projectName, assetName, &type);
    if (bundle.empty()) return nullptr;
    return std::dynamic_pointer_cast<LoadAssetRequestT<T>>(
        LoadAssetAsyncInternal(projectName, bundle, assetName, &type,
                               [] { return std::make_shared<LoadAssetRequestT<T>>(); }));
  }
  static std::shared_ptr<LoadAssetRequest> LoadAssetAsyncWithoutTips(const std::string& projectName,
                                                                     const std::string& assetName,
                                                                     const System::Type& type) {
    return LoadAssetAsync(projectName, assetName, type);
  }
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager.LoadAssetAsync(string "
      "projectName , "
      "string assetName, Type type) 代替!")]] static std::shared_ptr<LoadAssetRequest>
  LoadAssetAsync(const std::string& projectName, const std::string& bundleName,
                 const std::string& assetName, const System::Type& type);
  template <class T>
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager.LoadAssetAsync<T>(string "
      "projectName , string assetName) 代替!")]] static std::shared_ptr<LoadAssetRequestT<T>>
  LoadAssetAsync(const std::string& projectName, const std::string& bundleName,
                 const std::string& assetName) {
    const System::Type& type = System::TypeOf<T>();
    return std::dynamic_pointer_cast<LoadAssetRequestT<T>>(LoadAssetAsyncInternal(
        projectName, BundleNameOr(projectName, assetName, type, bundleName), assetName, &type,
        [] { return std::make_shared<LoadAssetRequestT<T>>(); }));
  }
  static std::vector<QuarnEngine::Ref<QuarnEngine::Object>> LoadAssetWithSubAssets(
      const std::string& projectName, const std::string& assetName, const System::Type& type);
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager.LoadAssetWithSubAssets("
      "string projectName , string assetName, Type type) 代替!")]] static std::
      vector<QuarnEngine::Ref<QuarnEngine::Object>>
      LoadAssetWithSubAssets(const std::string& projectName, const std::string& bundleName,
                             const std::string& assetName, const System::Type& type);
  // A new request per call.
  static std::shared_ptr<LoadAssetsRequest> LoadAssetWithSubAssetsAsync(
      const std::string& projectName, const std::string& assetName, const System::Type& type);
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager."
      "LoadAssetWithSubAssetsAsync(string projectName , string assetName, Type type) "
      "代替!")]] static std::shared_ptr<LoadAssetsRequest>
  LoadAssetWithSubAssetsAsync(const std::string& projectName, const std::string& bundleName,
                              const std::string& assetName, const System::Type& type);
  static std::vector<QuarnEngine::Ref<QuarnEngine::Object>> LoadAssetWithSubAssetsInternal(
      const std::string& projectName, const std::string& bundleName, const std::string& assetName,
      const System::Type& type);
  static std::shared_ptr<LoadAssetsRequest> LoadAssetWithSubAssetsAsyncInternal(
      const std::string& projectName, const std::string& bundleName, const std::string& assetName,
      const System::Type& type);
  // Every object of the bundle (of the type when one is given); the bundle name is used as given.
  static std::vector<QuarnEngine::Ref<QuarnEngine::Object>> LoadAllAssets(
      const std::string& projectName, const std::string& bundleName,
      const System::Type* type = nullptr);
  static std::shared_ptr<LoadAssetsRequest> LoadAllAssetsAsync(const std::string& projectName,
                                                               const std::string& bundleName,
                                                               const System::Type* type = nullptr);
  static QuarnEngine::Ref<QuarnEngine::Object> LoadSubAsset(const std::string& projectName,
                                                            const std::string& mainAssetName,
                                                            const std::string& subAssetName,
                                                            const System::Type& type);
  static std::shared_ptr<LoadSubAssetRequest> LoadSubAssetAsync(const std::string& projectName,
                                                                const std::string& mainAssetName,
                                                                const std::string& subAssetName,
                                                                const System::Type& type);
  // Releases an asset the manager loaded; its bundle goes when its cache empties and no other
  // loaded bundle needs it.
  static void UnloadAsset(const QuarnEngine::Ref<QuarnEngine::Object>& asset);
  static void UnloadAsset(const SceneObject& scene);
  [[deprecated("该方法已过时,请使用UnloadAsset(object asset)!代替!")]] static void UnloadAsset(
      const std::string&, const QuarnEngine::Ref<QuarnEngine::Object>&) {}

  // ---- Typed forms ----
  // The elements that are a T and still exist, in order; "objects is null!" for no list.
  template <class T>
  static std::vector<QuarnEngine::Ref<T>> ArrayCast(
      const std::vector<QuarnEngine::Ref<QuarnEngine::Object>>* objects) {
    if (!objects) throw System::ArgumentNullException("objects", "objects is null!");
    std::vector<QuarnEngine::Ref<T>> out;
    for (const auto& o : *objects)
      if (auto t = QuarnEngine::RefCast<T>(o)) out.push_back(t);
    return out;
  }
  template <class T>
  static std::vector<QuarnEngine::Ref<T>> LoadAssetWithSubAssets(const std::string& projectName,
                                                                 const std::string& assetName) {
    auto list = LoadAssetWithSubAssets(projectName, assetName, System::TypeOf<T>());
    return ArrayCast<T>(&list);
  }
  template <class T>
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager.LoadAssetWithSubAssets<T>("
      "string projectName , string assetName) 代替!")]] static std::vector<QuarnEngine::Ref<T>>
  LoadAssetWithSubAssets(const std::string& projectName, const std::string& bundleName,
                         const std::string& assetName) {
    const System::Type& type = System::TypeOf<T>();
    auto list = LoadAssetWithSubAssetsInternal(
        projectName, BundleNameOr(projectName, assetName, type, bundleName), assetName, type);
    return ArrayCast<T>(&list);
  }
  template <class T>
  static std::vector<QuarnEngine::Ref<T>> LoadAllAssets(const std::string& projectName,
                                                        const std::string& bundleName) {
    auto list = LoadAllAssets(projectName, bundleName, &System::TypeOf<T>());
    return ArrayCast<T>(&list);
  }
  template <class T>
  static QuarnEngine::Ref<T> LoadSubAsset(const std::string& projectName,
                                          const std::string& mainAssetName,
                                          const std::string& subAssetName) {
    return QuarnEngine::RefCast<T>(
        LoadSubAsset(projectName, mainAssetName, subAssetName, System::TypeOf<T>()));
  }
  template <class T>
  static std::shared_ptr<LoadSubAssetRequest> LoadSubAssetAsync(const std::string& projectName,
                                                                const std::string& mainAssetName,
                                                                const std::string& subAssetName) {
    return LoadSubAssetAsync(projectName, mainAssetName, subAssetName, System::TypeOf<T>());
  }
  template <class T>
  static std::shared_ptr<LoadAssetsRequest> LoadAssetWithSubAssetsAsync(
      const std::string& projectName, const std::string& assetName) {
    return LoadAssetWithSubAssetsAsync(projectName, assetName, System::TypeOf<T>());
  }
  template <class T>
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager."
      "LoadAssetWithSubAssetsAsync<T>(string projectName , string assetName) "
      "代替!")]] static std::shared_ptr<LoadAssetsRequest>
  LoadAssetWithSubAssetsAsync(const std::string& projectName, const std::string& bundleName,
                              const std::string& assetName) {
    const System::Type& type = System::TypeOf<T>();
    return LoadAssetWithSubAssetsAsyncInternal(
        projectName, BundleNameOr(projectName, assetName, type, bundleName), assetName, type);
  }
  template <class T>
  static std::shared_ptr<LoadAssetsRequest> LoadAllAssetsAsync(const std::string& projectName,
                                                               const std::string& bundleName) {
    return LoadAllAssetsAsync(projectName, bundleName, &System::TypeOf<T>());
  }
  template <class T>
  static QuarnEngine::Ref<T> LoadAssetWithoutTips(const std::string& projectName,
                                                  const std::string& assetName) {
    return LoadAsset<T>(projectName, assetName);
  }
  template <class T>
  static std::shared_ptr<LoadAssetRequestT<T>> LoadAssetAsyncWithoutTips(
      const std::string& projectName, const std::string& assetName) {
    return LoadAssetAsync<T>(projectName, assetName);
  }

  // Cache filing.
  static void AddAssetCache(const std::string& projectName, const std::string& bundleName,
                            const QuarnEngine::Ref<QuarnEngine::Object>& asset);
  static void AddAssetCache(const std::string& projectName, const std::string& bundleName,
                            const std::vector<QuarnEngine::Ref<QuarnEngine::Object>>& assets);
  static void AddAssetCache(const std::string& projectName, const std::string& bundleName,
                            const SceneObject& scene);
  static void AddSubAssets(const std::string& projectName, const std::string& bundleName,
                           const std::string& mainAssetName,
                           const std::vector<QuarnEngine::Ref<QuarnEngine::Object>>& assets);
  static bool IsAssetCached(const QuarnEngine::Ref<QuarnEngine::Object>& asset);
  static size_t CachedAssetCount(const std::string& projectName, const std::string& bundleName);

  static QuarnEngine::Ref<QuarnEngine::Object> LoadAssetInternal(const std::string& projectName,
                                                                 const std::string& bundleName,
                                                                 const std::string& assetName,
                                                                 const System::Type* type);
  static std::shared_ptr<LoadAssetRequest> LoadAssetAsyncInternal(
      const std::string& projectName, const std::string& bundleName, const std::string& assetName,
      const System::Type* type, const std::function<std::shared_ptr<LoadAssetRequest>()>& make);

  // ---- Scenes ----
  [[deprecated(
      "不建议使用同步方式加载场景,请使用AssetBundleManager.LoadSceneAsynchrony代替!")]] static void
  LoadScene(const std::string& projectName, const std::string& sceneName,
            QuarnEngine::LoadSceneMode mode);
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager.LoadScene(string projectName "
      ", "
      "string sceneName, LoadSceneMode mode) 代替!")]] static void
  LoadScene(const std::string& projectName, const std::string& bundleName,
            const std::string& sceneName, QuarnEngine::LoadSceneMode mode);
  // The engine's operation, or null when no bundle is mapped for the scene.
  [[deprecated("该方法已过时,请使用AssetBundleManager.LoadSceneAsynchrony代替!")]] static std::
      shared_ptr<QuarnEngine::AsyncOperation>
      LoadSceneAsync(const std::string& projectName, const std::string& sceneName,
                     QuarnEngine::LoadSceneMode mode);
  [[deprecated(
      "该方法已经过时,将会在未来的版本中移除,请使用AssetBundleManager.LoadSceneAsync(string "
      "projectName , string sceneName, LoadSceneMode mode) 代替!")]] static std::
      shared_ptr<QuarnEngine::AsyncOperation>
      LoadSceneAsync(const std::string& projectName, const std::string& bundleName,
                     const std::string& sceneName, QuarnEngine::LoadSceneMode mode);
  // One request per "LoadSceneAsynchrony:{project}_{scene}".
  static std::shared_ptr<LoadSceneRequest> LoadSceneAsynchrony(const std::string& projectName,
                                                               const std::string& sceneName,
                                                               QuarnEngine::LoadSceneMode mode);
  static void LoadSceneInternal(const std::string& projectName, const std::string& bundleName,
                                const std::string& sceneName, QuarnEngine::LoadSceneMode mode);
  static std::shared_ptr<QuarnEngine::AsyncOperation> LoadSceneAsyncInternal(
      const std::string& projectName, const std::string& bundleName, const std::string& sceneName,
      QuarnEngine::LoadSceneMode mode);
  // Notes an unloaded scene (subscribed to the engine's notification by the start-up).
  static void OnSceneUnloaded(QuarnEngine::Scene scene);
  // Records of unloaded scenes not yet released (inspection).
  static const std::vector<SceneObject>& UnloadedSceneObjects();

  // ---- Timed release and report ----
  static constexpr float AutomaticResourceClearingTime = 300;
  static constexpr float AutoUnloadSceneTimeInterval = 60;
  static constexpr float AutoUnloadSceneTimeOuttime = 600;
  // "已加载的AssetBundle数量:" and the count, then per project its bundles, cached assets and
  // dependants.
  static std::string GetAssetBundleInfo();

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
  // Each setter counts as a use of the manager: the start-up, which installs the default
  // provider, runs first, so a provider set before any other call is the one that stays.
  static void SetGetProjectVersion(const System::Type& type) {
    EnsureStarted();
    ProjectVersionProviders::Set(type);
  }
  template <class T>
  static void SetGetProjectVersion(const std::shared_ptr<T>& getProjectVersion) {
    EnsureStarted();
    ProjectVersionProviders::Set(getProjectVersion);
  }
  template <class T>
  static void SetGetProjectVersion() {
    EnsureStarted();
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
