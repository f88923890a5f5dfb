// The facade's bundle part: file paths, dependencies through the manifest bundle, loading at
// once and over frames, dependant bookkeeping, unloading, secrets.
#include <deque>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/EncryptTools.h"
#include "assetbundles/File.h"
#include "assetbundles/KilnABConst.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/ManagerState.h"
#include "assetbundles/RequestTools.h"
#include "engine/core/Debug.h"
#include "engine/storage/FileSystem.h"

namespace KilnABManager {

using Detail::KeyOf;
using Detail::Lower;
using Detail::State;
using QuarnEngine::Debug;
using QuarnEngine::Ref;

namespace {

// Null maps to 0, so the dependant tables can be asked about a missing bundle without a check
// first. The functions that change those tables still turn null away before they use the id.
int IdOf(const Ref<AssetBundle>& b) {
  return b ? b->GetInstanceID() : 0;
}

// Looks the key up exactly as given, so callers pass the lower-cased form under which the loads
// file a bundle. A project without a table and a key without an entry both give null.
Ref<AssetBundle> Loaded(const std::string& project, const std::string& key) {
  auto* table = State().assetBundles.Find(project);
  if (!table) return nullptr;
  auto* b = table->Find(key);
  return b ? *b : nullptr;
}

std::string FileNameWithoutExtension(const std::string& path) {
  return System::IO::Path::GetFileNameWithoutExtension(path);
}

// Runs when a bundle that is already in the table is asked for by name. Its own dependant list is
// dropped, because from now on it is wanted for itself and must not go away with the last bundle
// that needed it. It is then entered as a dependant of each dependency that is loaded. A
// dependency that is not loaded gets a warning and is not loaded here.
void RecordLoadedDependants(const std::string& project, const std::string& key,
                            const Ref<AssetBundle>& bundle,
                            const std::vector<std::string>& dependences) {
  AssetBundleManager::DeleteDependencesBundles(bundle);
  for (const std::string& dep : dependences) {
    if (Ref<AssetBundle> d = Loaded(project, dep)) {
      AssetBundleManager::AddDependencesBundles(d, project, key, dep);
    } else {
      Debug::LogWarning(fmt::format("bundle:{0}:{1} 的依赖bundle:{2}未加载!", project, key, dep));
    }
  }
}

// The bytes a bundle is loaded from in memory: decrypted when the project has a secret and the
// file a suffix (the manifest bundle has none), read whole in web builds; nullopt: load the file
// itself. A file that cannot be decrypted throws.
std::optional<std::vector<std::uint8_t>> BytesToLoad(const std::string& path,
                                                     const std::string& projectName) {
  std::string secret = AssetBundleManager::GetSecret(projectName);
  if (!secret.empty() && !System::IO::Path::GetExtension(path).empty()) {
    auto plain = EncryptTools::Decrypt(File::ReadAllBytes(path), secret);
    // LoadAssetBundleFromFilePath turns this into a null bundle, while
    // LoadAssetBundleFromFilePathAsync lets it through to the request routines, which put the text
    // into their failure message.
    if (!plain) throw std::runtime_error("the bundle cannot be decrypted");
    return plain;
  }
  if (File::UsesMemory()) return File::ReadAllBytes(path);
  return std::nullopt;
}

// Picks the message by whether the file is there: a present file points to damage or a wrong
// secret, a missing one gets the plain failure text.
std::string LoadFailedText(const std::string& path) {
  return File::Exists(path)
             ? fmt::format("AssetBundle:{0}加载失败,请检测文件是否损坏或密钥是否填写正确!", path)
             : fmt::format("AssetBundle:{0}加载失败!", path);
}

}  // namespace

// A file in the project's data folder wins over the built-in one, so a downloaded bundle replaces
// the one shipped under the same name. The built-in path is returned without a check that it
// exists, which is why the load functions test the path themselves.
std::string AssetBundleManager::GetAssetBundlePath(const std::string& projectName,
                                                   const std::string& bundleName,
                                                   const std::string& suffix) {
  std::string file = bundleName + suffix;
  std::string local = KilnABTools::JoinInside(KilnABTools::DataPath(projectName), file);
  if (File::Exists(local)) return local;
  return KilnABTools::BuildInDataPath(projectName, file);
}

// Answers from the manifest bundle, which is kept open between calls for one project at a time.
// Dependencies come back as keys without their suffix: with a suffix of ".ab", asking for "hero"
// queries "hero.ab", and an answer of "shared.ab" becomes "shared". An empty result can mean no
// dependencies or no usable manifest, and callers treat both alike.
std::vector<std::string> AssetBundleManager::GetAssetBundleDependences(
    const std::string& projectName, const std::string& bundleName) {
  auto& s = State();
  // The kept manifest belongs to another project, and its answers would be wrong for this one.
  // Switching back and forth between projects therefore reloads the manifest bundle at each
  // switch.
  if (s.dependenceBundle && s.dependenceProjectName != projectName) {
    s.dependenceBundle->Unload(true);
    s.dependenceBundle = nullptr;
  }
  if (!s.dependenceBundle) {
    // The manifest bundle is named after the platform and is held in dependenceBundle, not in the
    // project's bundle table. Listing or unloading the project's bundles therefore does not touch
    // it.
    s.dependenceBundle = LoadAssetBundleFromFilePath(
        GetAssetBundlePath(projectName, KilnABTools::GetCurrentPlatformName(), ""), projectName);
    s.dependenceProjectName = projectName;
  }
  // After a failed load dependenceBundle stays null, so the next call tries the file again.
  if (!s.dependenceBundle) return {};
  auto manifest = QuarnEngine::RefCast<AssetBundleManifest>(
      s.dependenceBundle->LoadAsset("AssetBundleManifest", typeid(QuarnEngine::Object)));
  if (!manifest) {
    Debug::LogError(fmt::format("加载AssetBundleManifest失败:{0}", projectName));
    return {};
  }
  std::vector<std::string> keys;
  for (const std::string& dep :
       manifest->GetAllDependencies(bundleName + GetAssetBundleSuffix(projectName)))
    keys.push_back(FileNameWithoutExtension(dep));
  return keys;
}

// The name is compared as it stands, with no lower-casing, so pass the key under which the bundle
// was filed.
bool AssetBundleManager::IsLoadedAssetBundle(const std::string& projectName,
                                             const std::string& bundleName) {
  auto* table = State().assetBundles.Find(projectName);
  return table && table->Contains(bundleName);
}

// Loads at once and reports failure as null. The bundle is not entered in any table here; the
// caller does that, and also records dependants. A missing file returns null without a log line.
Ref<AssetBundle> AssetBundleManager::LoadAssetBundleFromFilePath(const std::string& bundle_path,
                                                                 const std::string& projectName) {
  if (!File::Exists(bundle_path)) return nullptr;
  // Reading, decrypting and loading can all throw. Everything is caught so that callers have just
  // one failure to handle, the null bundle.
  try {
    auto bytes = BytesToLoad(bundle_path, projectName);
    Ref<AssetBundle> bundle = bytes ? AssetBundle::LoadFromMemory(std::move(*bytes), bundle_path)
                                    : AssetBundle::LoadFromFile(bundle_path);
    if (!bundle) Debug::LogError(fmt::format("AssetBundle {0} 加载失败！", bundle_path));
    return bundle;
  } catch (...) {
    if (File::Exists(bundle_path))
      Debug::LogError(
          fmt::format("AssetBundle加载失败:{0} 请检测文件是否损坏或密钥是否正确!", bundle_path));
    return nullptr;
  }
}

// Starts a load over frames, or joins the one already running for the same path. Null means that
// the file is missing or the engine gave no operation. Unlike the version that loads at once, it
// does not catch what BytesToLoad throws, so callers need their own handler.
std::shared_ptr<AssetBundleCreateRequest> AssetBundleManager::LoadAssetBundleFromFilePathAsync(
    const std::string& bundle_path, const std::string& projectName) {
  if (!File::Exists(bundle_path)) return nullptr;
  auto& loading = State().loading_assetbundle;
  // Two bundles that need the same file at the same moment share one operation, so the file is not
  // opened twice.
  if (auto it = loading.find(bundle_path); it != loading.end()) return it->second;
  auto bytes = BytesToLoad(bundle_path, projectName);
  std::shared_ptr<AssetBundleCreateRequest> op =
      bytes ? AssetBundle::LoadFromMemoryAsync(std::move(*bytes), bundle_path)
            : AssetBundle::LoadFromFileAsync(bundle_path);
  if (!op) {
    Debug::LogError(fmt::format("AssetBundle {0} 加载失败！", bundle_path));
    return nullptr;
  }
  // Filed before the completion handler is added, so that the handler finds an entry to erase even
  // if it runs straight away. Once it is erased, a later call for this path starts a new load.
  loading[bundle_path] = op;
  op->AddCompleted([bundle_path](QuarnEngine::AsyncOperation&) {
    Detail::RawState().loading_assetbundle.erase(bundle_path);
  });
  return op;
}

// Loads a bundle and its dependencies in one call. Dependencies go first and are filed with this
// bundle as their dependant; then the bundle itself is loaded and filed. For "hero" needing
// "shared", the table ends with both, and the list of "shared" holds "project/hero". The
// dependencies' own manifest entries are not asked for here, so what gets loaded is exactly the
// manifest's list for this bundle.
Ref<AssetBundle> AssetBundleManager::LoadAssetBundle(const std::string& projectName,
                                                     const std::string& bundleName) {
  std::string key = Lower(bundleName);
  auto& table = State().assetBundles[projectName];
  std::vector<std::string> deps = GetAssetBundleDependences(projectName, key);
  // Already loaded: the file is not opened again, but the bookkeeping is brought up to date, since
  // the bundle may have come in earlier as a mere dependency.
  if (Ref<AssetBundle> loaded = Loaded(projectName, key)) {
    RecordLoadedDependants(projectName, key, loaded, deps);
    return loaded;
  }
  std::string suffix = GetAssetBundleSuffix(projectName);
  for (const std::string& dep : deps) {
    Ref<AssetBundle> d = Loaded(projectName, dep);
    if (!d) {
      d = LoadAssetBundleFromFilePath(GetAssetBundlePath(projectName, dep, suffix), projectName);
      if (d) State().assetBundles[projectName][dep] = d;
    }
    // A dependency that failed to load is null here and is ignored by the call, so the bundle
    // itself is still tried.
    AddDependencesBundles(d, projectName, key, dep);
  }
  (void)table;
  Ref<AssetBundle> bundle =
      LoadAssetBundleFromFilePath(GetAssetBundlePath(projectName, key, suffix), projectName);
  if (!bundle) return nullptr;
  State().assetBundles[projectName][key] = bundle;
  DeleteDependencesBundles(bundle);
  return bundle;
}

// Notes that a bundle needs this dependence, under the dependence's instance id.
// RemoveDependencesBundles takes the note away again and must build the same "project/bundle" text
// to find it.
void AssetBundleManager::AddDependencesBundles(const Ref<AssetBundle>& dependence,
                                               const std::string& projectName,
                                               const std::string& bundleName, const std::string&) {
  if (!dependence) return;
  auto& s = State();
  // A bundle marked by DeleteDependencesBundles was asked for by name. Giving it a new list would
  // let it be unloaded when that list runs empty.
  if (s.depnecnce_deleted_bundles.count(IdOf(dependence))) return;
  auto& list = s.dependence_assetbundles[IdOf(dependence)];
  std::string text = projectName + "/" + bundleName;
  // Loading the same bundle twice leaves one entry, so the list tells who depends, not how often
  // they loaded. One unload is enough to clear it.
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// Ends the automatic unloading of a bundle that had dependants: its list is erased and the bundle
// is marked. Suppose "shared" came in for "hero" and is then loaded by name. Unloading "hero" now
// finds no list for "shared" and leaves it loaded. The mark is lifted when the bundle itself is
// unloaded.
void AssetBundleManager::DeleteDependencesBundles(const Ref<AssetBundle>& dependence) {
  if (!dependence) return;
  auto& s = State();
  auto it = s.dependence_assetbundles.find(IdOf(dependence));
  if (it == s.dependence_assetbundles.end()) return;
  s.dependence_assetbundles.erase(it);
  s.depnecnce_deleted_bundles.emplace(IdOf(dependence), dependence);
}

// Takes one dependant off the list and unloads the dependence when nobody is left. With "p/a" and
// "p/c" listed, unloading a leaves "p/c" and the bundle stays; unloading c empties the list and
// the bundle goes too. Without a list nothing happens, which is what keeps marked bundles loaded.
void AssetBundleManager::RemoveDependencesBundles(const Ref<AssetBundle>& dependence,
                                                  const std::string& projectName,
                                                  const std::string& bundleName,
                                                  const std::string& dependenceName) {
  if (!dependence) return;
  auto& s = State();
  auto it = s.dependence_assetbundles.find(IdOf(dependence));
  if (it == s.dependence_assetbundles.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), projectName + "/" + bundleName), list.end());
  if (list.empty()) {
    // The entry must go before the unload below, because that call comes back into this function
    // for the dependence's own dependencies and may erase from the same map. Neither the iterator
    // nor the list reference may be used after this point.
    s.dependence_assetbundles.erase(it);
    UnLoadAssetBundleInternal(projectName, dependenceName);
  }
}

// Turns the caller's name into the filed key; the internal version expects that key and does not
// convert it.
void AssetBundleManager::UnLoadAssetBundle(const std::string& projectName,
                                           const std::string& bundleName) {
  UnLoadAssetBundleInternal(projectName, KeyOf(projectName, bundleName));
}

// Unloads one bundle with the objects loaded from it, then releases its hold on its dependencies,
// which can unload them in turn through RemoveDependencesBundles. A key that is not loaded ends
// the call at once, and this also ends the recursion.
void AssetBundleManager::UnLoadAssetBundleInternal(const std::string& projectName,
                                                   const std::string& key) {
  auto& s = State();
  Ref<AssetBundle> bundle = Loaded(projectName, key);
  if (!bundle) return;
  // The mark has to go with the bundle, since the map holds a reference to it and is keyed by its
  // instance id.
  s.depnecnce_deleted_bundles.erase(IdOf(bundle));
  bundle->Unload(true);
  // Erased before the dependencies are walked, so a chain of dependencies that leads back to this
  // key finds nothing loaded and stops.
  s.assetBundles[projectName].Erase(key);
  if (auto p = s.bundle_sub_assets.find(projectName); p != s.bundle_sub_assets.end()) {
    for (auto it = p->second.begin(); it != p->second.end();) {
      // The sub-asset table is keyed by bundle names that may be spelled differently from the
      // filed key, so each name is converted before comparing. The loop does not stop at the first
      // match, since several spellings can lead to one key.
      if (KeyOf(projectName, it->first) == key) {
        for (auto& [name, sub] : it->second) sub.Clear();
        it = p->second.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The list is a separate copy, so the unloads started inside the loop, which ask for dependency
  // lists themselves, do not disturb it.
  for (const std::string& dep : GetAssetBundleDependences(projectName, key))
    if (Ref<AssetBundle> d = Loaded(projectName, dep))
      RemoveDependencesBundles(d, projectName, key, dep);
}

// Unloads everything in the project's table without walking dependencies, because bundles filed
// there go anyway whoever needs them. The flag decides whether objects already loaded from the
// bundles are destroyed with them.
void AssetBundleManager::UnLoadAllAssetBundles(const std::string& projectName,
                                               bool unloadAllLoadedObjects) {
  auto& s = State();
  auto* table = s.assetBundles.Find(projectName);
  if (!table) return;
  for (auto& [key, bundle] : *table) {
    s.depnecnce_deleted_bundles.erase(IdOf(bundle));
    if (bundle) bundle->Unload(unloadAllLoadedObjects);
  }
  // Cleared after the loop, so the table does not change while it is being walked.
  table->Clear();
}

// Asks the manifest, not the dependant lists, whether another loaded bundle needs this one. It
// therefore also answers for bundles whose list was dropped when they were loaded by name.
bool AssetBundleManager::IsHaveInUseAssetBundleDependence(const std::string& projectName,
                                                          const std::string& bundleName) {
  // The whole key is lower-cased, as every load files it.
  std::string target = KeyOf(projectName, bundleName);
  auto* table = State().assetBundles.Find(projectName);
  if (!table) return false;
  // The keys are copied so that the manifest lookups below, which may load a bundle, run with no
  // iteration over the table in progress.
  std::vector<std::string> keys;
  for (auto& [key, bundle] : *table) keys.push_back(key);
  for (const std::string& key : keys) {
    if (key == target) continue;
    auto deps = GetAssetBundleDependences(projectName, key);
    if (std::find(deps.begin(), deps.end(), target) != deps.end()) return true;
  }
  return false;
}

// Takes effect for loads that start afterwards; bundles already loaded stay as they are. A second
// call replaces the first secret.
void AssetBundleManager::SetSecret(const std::string& projectName, const std::string& secret) {
  State().secrets[projectName] = secret;
}

// A project without a secret gives an empty string, which BytesToLoad reads as "do not decrypt".
std::string AssetBundleManager::GetSecret(const std::string& projectName) {
  auto& secrets = State().secrets;
  auto it = secrets.find(projectName);
  return it == secrets.end() ? std::string() : it->second;
}

// Hands out the live table. Entries added or removed through it bypass the dependant bookkeeping
// and do not unload anything.
LoadedBundleTable& AssetBundleManager::AssetBundles() {
  return State().assetBundles;
}

BundleAssetTable& AssetBundleManager::BundleLoadedAssets() {
  return State().bundle_assets;
}

// Returns a copy, so a caller can unload bundles while going through the keys.
std::vector<std::string> AssetBundleManager::LoadedBundleKeys(const std::string& projectName) {
  std::vector<std::string> keys;
  if (auto* table = State().assetBundles.Find(projectName))
    for (auto& [key, bundle] : *table) keys.push_back(key);
  return keys;
}

// Entries have the form "project/bundle". An empty result covers three cases: the bundle is not
// loaded, nobody depends on it, or its list was dropped because it was loaded by name.
std::vector<std::string> AssetBundleManager::DependantsOf(const std::string& projectName,
                                                          const std::string& key) {
  Ref<AssetBundle> b = Loaded(projectName, key);
  if (!b) return {};
  auto& d = State().dependence_assetbundles;
  auto it = d.find(IdOf(b));
  return it == d.end() ? std::vector<std::string>{} : it->second;
}

// ---- Requests ----

namespace {

// The counterpart of LoadAssetBundle over frames: dependencies first, each as its own request,
// then the bundle. The arguments are taken by value because the routine goes on running after the
// caller has returned. Other loads can file the same bundle between two steps, so the table is
// looked at again before a failure is reported.
QuarnEngine::Routine LoadBundleSteps(std::shared_ptr<LoadAssetBundleRequest> r,
                                     std::string projectName, std::string bundleName) {
  std::string key = Lower(bundleName);
  State().assetBundles[projectName];
  std::vector<std::string> deps = AssetBundleManager::GetAssetBundleDependences(projectName, key);
  if (Ref<AssetBundle> loaded = Loaded(projectName, key)) {
    r->assetBundle = loaded;
    RecordLoadedDependants(projectName, key, loaded, deps);
    r->Finish("");
    co_return;
  }
  std::string suffix = AssetBundleManager::GetAssetBundleSuffix(projectName);
  // At most 100 dependency requests run at once; the rest wait in the queue and move up as running
  // ones finish.
  ExecuteMultipleAsyncOperation<LoadAssetBundleDependRequest> inFlight(100);
  std::deque<std::string> queue(deps.begin(), deps.end());
  // Shared with the completion handlers, which may be called when this routine's own frame is
  // gone.
  auto finished = std::make_shared<int>(0);
  // The bundle itself counts as one more part. With three dependencies the total is 4: two
  // finished and one still running at 0.5 give 2.5 / 4 = 0.625. Later the bundle at 0.5 gives 3.5
  // / 4 = 0.875.
  const float total = static_cast<float>(deps.size() + 1);
  while (!queue.empty() || !inFlight.IsDone()) {
    while (!queue.empty() && static_cast<int>(inFlight.InExecutionAsyncOperations.size()) < 100) {
      std::string dep = queue.front();
      queue.pop_front();
      auto depRequest =
          LoadAssetBundleDependRequest::LoadAssetBundle(projectName, key, dep, suffix);
      if (!depRequest) continue;
      depRequest->AddCompleteEvent(
          [finished](const std::shared_ptr<LoadAssetBundleDependRequest>&) { ++*finished; });
      inFlight.Add(depRequest);
    }
    float sum = static_cast<float>(*finished);
    for (const auto& d : inFlight.InExecutionAsyncOperations) sum += d->progress();
    r->Progress(sum / total);
    co_yield nullptr;
  }
  std::string path = AssetBundleManager::GetAssetBundlePath(projectName, key, suffix);
  std::shared_ptr<AssetBundleCreateRequest> op;
  try {
    op = AssetBundleManager::LoadAssetBundleFromFilePathAsync(path, projectName);
  } catch (const std::exception& e) {
    // The load failed here, but another one may have filed the bundle while this routine waited
    // for the dependencies. That bundle is then the result.
    if (Ref<AssetBundle> now = Loaded(projectName, key)) {
      r->assetBundle = now;
      r->Finish("");
    } else {
      r->Finish(fmt::format("AssetBundle加载失败:{0}", e.what()));
    }
    co_return;
  }
  if (op) {
    while (!op->isDone()) {
      r->Progress((op->progress() + static_cast<float>(deps.size())) / total);
      co_yield nullptr;
    }
    if (Ref<AssetBundle> bundle = op->assetBundle()) {
      // The operation may be shared with a dependency request that has already given this bundle a
      // list. It was asked for by name here, so the list is dropped.
      AssetBundleManager::DeleteDependencesBundles(bundle);
      auto& table = State().assetBundles[projectName];
      // A bundle filed in the meantime is kept, and the request hands out the filed one, so all
      // holders see the same object.
      if (!table.Contains(key)) table[key] = bundle;
      r->assetBundle = table[key];
      r->Finish("");
      co_return;
    }
  }
  if (Ref<AssetBundle> now = Loaded(projectName, key)) {
    r->assetBundle = now;
    r->Finish("");
  } else {
    r->Finish(LoadFailedText(path));
  }
}

// Loads one dependency for one bundle and does not look into the dependency's own dependencies. A
// dependency that is already loaded just gets the new dependant and the request finishes in its
// first step.
QuarnEngine::Routine LoadDependSteps(std::shared_ptr<LoadAssetBundleDependRequest> r,
                                     std::string projectName, std::string bundleName,
                                     std::string dependence, std::string suffix) {
  if (Ref<AssetBundle> d = Loaded(projectName, dependence)) {
    AssetBundleManager::AddDependencesBundles(d, projectName, bundleName, dependence);
    r->Finish("");
    co_return;
  }
  std::string path = AssetBundleManager::GetAssetBundlePath(projectName, dependence, suffix);
  std::shared_ptr<AssetBundleCreateRequest> op;
  try {
    op = AssetBundleManager::LoadAssetBundleFromFilePathAsync(path, projectName);
  } catch (const std::exception& e) {
    r->Finish(fmt::format("AssetBundle加载失败:{0}", e.what()));
    co_return;
  }
  // No operation means that the file is missing or the engine refused it; the text tells the two
  // apart.
  if (!op) {
    r->Finish(LoadFailedText(path));
    co_return;
  }
  while (!op->isDone()) co_yield nullptr;
  Ref<AssetBundle> bundle = op->assetBundle();
  if (!bundle) {
    r->Finish(LoadFailedText(path));
    co_return;
  }
  auto& table = State().assetBundles[projectName];
  if (!table.Contains(dependence)) {
    table[dependence] = bundle;
    AssetBundleManager::AddDependencesBundles(bundle, projectName, bundleName, dependence);
  }
  r->Finish("");
}

// Loads the bundles named in the project's mapping file. The JSON mapping is preferred, and the
// older text mapping is read only if the JSON file does not exist; a JSON file that cannot be
// parsed ends the request instead of falling back. The result of single bundles is not checked, so
// one bad bundle does not stop the others.
QuarnEngine::Routine LoadAllSteps(std::shared_ptr<LoadAllAssetBundlesRequest> r,
                                  std::string projectName) {
  std::string info = KilnABTools::LocalResPath(projectName, KilnABConst::project_build_info);
  if (!File::Exists(info)) {
    r->Finish(fmt::format("LoadAllAssetBundles 失败!{0}文件不存在", info));
    co_return;
  }
  const std::string listFailed =
      fmt::format("projectName:{0}读取AssetBundle列表失败!", projectName);
  std::string upgrade =
      KilnABTools::LocalResPath(projectName, KilnABConst::asset_bundle_mapping_upgrade);
  if (File::Exists(upgrade)) {
    // All names are collected before the first load, so a mapping broken halfway through loads
    // nothing. The JSON goes from asset to type to bundle name. Repeated names are harmless,
    // because a bundle already loaded finishes its request at once.
    std::vector<std::string> names;
    try {
      auto j = nlohmann::ordered_json::parse(File::ReadAllText(upgrade));
      for (auto& [asset, types] : j.items())
        for (auto& [type, bundle] : types.items()) names.push_back(bundle.get<std::string>());
    } catch (...) {
      r->Finish(listFailed);
      co_return;
    }
    for (const std::string& name : names) {
      if (!KilnABTools::IsSafeRelativeName(name)) continue;
      auto b = AssetBundleManager::LoadAssetBundleAsync(projectName, KeyOf(projectName, name));
      if (b) co_yield b;
    }
    r->Finish("");
    co_return;
  }
  std::string old = KilnABTools::LocalResPath(projectName, KilnABConst::asset_bundle_mapping);
  if (!File::Exists(old)) {
    r->Finish(listFailed);
    co_return;
  }
  std::vector<std::string> names;
  for (const std::string& line : File::ReadAllLines(old)) {
    if (line.empty()) continue;
    auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    // The bundle is the second field: "a.prefab|heroes|x" first gives "heroes|x" and is then cut
    // to "heroes". Lines without a bar or with an empty second field are skipped, and repeated
    // bundles are kept once.
    std::string name = line.substr(bar + 1);
    if (auto next = name.find('|'); next != std::string::npos) name.resize(next);
    if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (KilnABTools::IsSafeRelativeName(names[i])) {
      auto b = AssetBundleManager::LoadAssetBundleAsync(projectName, KeyOf(projectName, names[i]));
      if (b) co_yield b;
    }
    // With four names this reports 0, 0.25, 0.5 and 0.75, since i is the index of the bundle just
    // handled; the end is left to Finish.
    r->Progress(static_cast<float>(i) / static_cast<float>(names.size()));
  }
  r->Finish("");
}

}  // namespace

// Calls with the same project and name share the request that is still running. The name is used
// as given here and lower-cased in LoadBundleSteps, so spellings that differ in case run as
// separate requests and meet again at the bundle table.
std::shared_ptr<LoadAssetBundleRequest> AssetBundleManager::LoadAssetBundleAsync(
    const std::string& projectName, const std::string& bundleName) {
  return ExecuteOnlyOnceAtATime<LoadAssetBundleRequest>(
      fmt::format("LoadAssetBundleAsync:{0}{1}", projectName, bundleName),
      [projectName, bundleName] {
        auto r = std::make_shared<LoadAssetBundleRequest>();
        RunRequest(r, LoadBundleSteps(r, projectName, bundleName));
        return r;
      });
}

// The bundle is part of the request's name, so two bundles waiting for one dependency have
// separate requests. The file is still loaded once, because both join the same operation in
// loading_assetbundle.
std::shared_ptr<LoadAssetBundleDependRequest> LoadAssetBundleDependRequest::LoadAssetBundle(
    const std::string& projectName, const std::string& bundleName, const std::string& dependence,
    const std::string& suffix) {
  return AssetBundleManager::ExecuteOnlyOnceAtATime<LoadAssetBundleDependRequest>(
      fmt::format("LoadAssetBundleDependRequest:{0}{1}{2}{3}", projectName, bundleName, dependence,
                  suffix),
      [=] {
        auto r = std::make_shared<LoadAssetBundleDependRequest>();
        RunRequest(r, LoadDependSteps(r, projectName, bundleName, dependence, suffix));
        return r;
      });
}

// One run per project at a time; a second call made meanwhile gets the running request.
std::shared_ptr<LoadAllAssetBundlesRequest> AssetBundleManager::LoadAllAssetBundles(
    const std::string& projectName) {
  return ExecuteOnlyOnceAtATime<LoadAllAssetBundlesRequest>(
      fmt::format("LoadAllAssetBundles:{0}", projectName), [projectName] {
        auto r = std::make_shared<LoadAllAssetBundlesRequest>();
        RunRequest(r, LoadAllSteps(r, projectName));
        return r;
      });
}

}  // namespace KilnABManager
