// The facade's asset part: the bundle-name mappings, loading assets at once and through
// requests, the asset caches and their release.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/File.h"
#include "assetbundles/KilnABConst.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/ManagerState.h"
#include "assetbundles/RequestTools.h"
#include "engine/core/Debug.h"

namespace KilnABManager {

using Detail::KeyOf;
using Detail::State;
using QuarnEngine::Debug;
using QuarnEngine::Object;
using QuarnEngine::Ref;

namespace {

// A null type, or one whose CppType() is null, becomes typeid(Object). SubObjects::Get treats that
// value as "any type", and so loads without a type are not filtered there.
std::type_index CppOf(const System::Type* type) {
  return type && type->CppType() ? std::type_index(*type->CppType())
                                 : std::type_index(typeid(Object));
}

// The copy under LocalResPath wins over the one under BuildInDataPath. When neither exists the
// result is "", and both readers below then keep an empty table for the project instead of
// failing.
std::string MappingFile(const std::string& project, const char* name) {
  std::string local = KilnABTools::LocalResPath(project, name);
  if (File::Exists(local)) return local;
  std::string builtIn = KilnABTools::BuildInDataPath(project, name);
  if (File::Exists(builtIn)) return builtIn;
  return "";
}

// Bundle names come out of a file's text, so both mapping readers pass each one through here
// before storing it. A refused name costs just that entry: it is logged, and reading goes on with
// the next one.
bool SafeBundleName(const std::string& name, const std::string& file) {
  if (KilnABTools::IsSafeRelativeName(name)) return true;
  Debug::LogError("the mapping file " + file + " names the bundle \"" + name +
                  "\", which would leave the project folder; the entry is skipped");
  return false;
}

// Looks the asset up in a table read once per project and kept in State. The table maps an asset
// name to a list of type and bundle pairs; "" means no pair fits the asked type.
std::string GetBundleNameUpgrade(const std::string& project, const std::string& asset,
                                 const AskedType& asked) {
  auto& tables = State().AssetBundleNameMappingUpgrade;
  auto it = tables.find(project);
  if (it == tables.end()) {
    // The table is filled locally and moved into State after the try block, even when reading
    // failed or no file was found. Later lookups find that entry and don't open the file again.
    OrderedMap<std::string, std::vector<Detail::MappingEntry>> table;
    std::string file = MappingFile(project, KilnABConst::asset_bundle_mapping_upgrade);
    if (!file.empty()) {
      try {
        // Parsing is complete before the loop starts, so a syntax error leaves the table empty,
        // while a wrongly shaped value deeper in the file keeps the entries before it.
        // ordered_json keeps the file's order, which the derived-type search below depends on.
        auto j = nlohmann::ordered_json::parse(File::ReadAllText(file));
        for (auto& [name, types] : j.items()) {
          auto& list = table[name];
          for (auto& [typeName, bundle] : types.items()) {
            MappedType t = ResolveMappedType(typeName);
            if (!t.Resolves()) continue;
            // get throws when the value is not a string, which ends the reading of the whole file
            // and not just of this entry.
            std::string b = bundle.get<std::string>();
            if (!SafeBundleName(b, file)) continue;
            // Duplicates are judged by the resolved type name, not by the text in the file. If two
            // spellings resolve to one type, the first bundle stays and the second is dropped.
            bool filed = false;
            for (const auto& e : list) filed = filed || e.type.name == t.name;
            if (!filed) list.push_back({t, b});
          }
        }
      } catch (...) {
        // What was read so far stays; nothing is logged.
      }
    }
    it = tables.emplace(project, std::move(table)).first;
  }
  const auto* list = it->second.Find(asset);
  if (!list) return "";
  // Exact matches get a full pass of their own before derived ones. With a list of a derived type
  // in bundle "x" followed by the asked base type in "y", the answer is "y"; a single combined
  // pass would stop at "x".
  for (const auto& e : *list)
    if (IsExactly(e.type, asked)) return e.bundle;
  // Here the mapped type is the derived one and the asked type its base, so asking for a base
  // finds an asset listed under a subclass. If several fit, the first in file order wins.
  for (const auto& e : *list)
    if (DerivesFrom(e.type, asked)) return e.bundle;
  return "";
}

// Reads the line-based mapping, where one key joins asset name and type name. The match is on text
// alone, so unlike the upgrade table it can't find an asset through a base type.
std::string GetBundleNameOld(const std::string& project, const std::string& asset,
                             const AskedType& asked) {
  auto& tables = State().AssetBundleNameMapping;
  auto it = tables.find(project);
  if (it == tables.end()) {
    // The table reaches State only after the whole file was read. A line that throws therefore
    // leaves no entry for the project, and the next lookup reads the file again and throws again.
    std::map<std::string, std::string> table;
    std::string file = MappingFile(project, KilnABConst::asset_bundle_mapping);
    if (!file.empty()) {
      for (const std::string& line : File::ReadAllLines(file)) {
        if (line.empty()) continue;
        auto bar = line.find('|');
        if (bar == std::string::npos)
          throw System::FormatException("the mapping file " + file +
                                        " has a line without \"|\": " + line);
        std::string key = line.substr(0, bar);
        std::string bundle = line.substr(bar + 1);
        // Text after a second bar is ignored: "icon_T|ui|extra" gives the key "icon_T" and the
        // bundle "ui".
        if (auto next = bundle.find('|'); next != std::string::npos) bundle.resize(next);
        if (table.count(key))
          throw System::ArgumentException("the mapping file " + file + " names \"" + key +
                                          "\" twice");
        if (!SafeBundleName(bundle, file)) continue;
        table.emplace(key, bundle);
      }
    }
    it = tables.emplace(project, std::move(table)).first;
  }
  // The key must be built just as the file spells it: asset "icon" asked as type "N.T" is looked
  // up as "icon_N.T".
  auto found = it->second.find(fmt::format("{0}_{1}", asset, asked.fullName));
  return found == it->second.end() ? "" : found->second;
}

// The upgrade mapping has priority, and the older one is consulted only when it gives nothing. An
// asset resolved by the first therefore never causes the second file to be read, nor its format
// exceptions to be thrown.
std::string BundleNameFor(const std::string& project, const std::string& asset,
                          const AskedType& asked) {
  if (project.empty() || asset.empty()) return "";
  std::string upgrade = GetBundleNameUpgrade(project, asset, asked);
  if (!upgrade.empty()) return upgrade;
  return GetBundleNameOld(project, asset, asked);
}

AskedType Asked(const System::Type* type) {
  return type ? AskedType::Of(*type) : AskedType{};
}

}  // namespace

std::string AssetBundleManager::GetBundleName(const std::string& projectName,
                                              const std::string& assetName,
                                              const System::Type* type) {
  return BundleNameFor(projectName, assetName, Asked(type));
}

// ---- Caches ----

void SubObjects::Add(const std::vector<Ref<Object>>& objs) {
  for (const auto& o : objs)
    if (o) objects[o->name()] = o;
}

// Any type but Object has to equal the object's run-time type. Asking for a base class of the
// stored object gives null, which is stricter than the derived matching in the bundle-name lookup.
Ref<Object> SubObjects::Get(const std::string& name, std::type_index type) const {
  auto it = objects.find(name);
  if (it == objects.end() || !it->second) return nullptr;
  if (type != std::type_index(typeid(Object)) && std::type_index(typeid(*it->second.Get())) != type)
    return nullptr;
  return it->second;
}

namespace {
// Keeps two tables in step: bundle_assets holds the asset under project and bundle, and
// asset_hash_project_name leads from its code back to the project. Release needs both, so a change
// to one must be matched in the other.
void FileAsset(const std::string& project, const std::string& bundle, Detail::AssetCode code,
               CachedAsset asset) {
  auto& s = State();
  // The first filing wins. Loading one asset twice, or first alone and then through LoadAllAssets,
  // adds one entry, so a single release removes it; a later filing under another bundle has no
  // effect.
  if (s.asset_hash_project_name.count(code)) return;
  s.bundle_assets[project][bundle].emplace(code, std::move(asset));
  s.asset_hash_project_name.emplace(code, project);
}
}  // namespace

void AssetBundleManager::AddAssetCache(const std::string& projectName,
                                       const std::string& bundleName, const Ref<Object>& asset) {
  // Loads pass their result here unchecked, and a failed one passes null, which is ignored.
  if (!asset) return;
  FileAsset(projectName, bundleName, Detail::CodeOf(*asset), CachedAsset{asset, std::nullopt});
}

void AssetBundleManager::AddAssetCache(const std::string& projectName,
                                       const std::string& bundleName,
                                       const std::vector<Ref<Object>>& assets) {
  for (const auto& a : assets) AddAssetCache(projectName, bundleName, a);
}

// A scene is no Object, so the entry has a null reference and carries the scene value. Its code
// comes from the scene too, and UnloadAsset for scenes computes it the same way to find this
// entry.
void AssetBundleManager::AddAssetCache(const std::string& projectName,
                                       const std::string& bundleName, const SceneObject& scene) {
  FileAsset(projectName, bundleName, Detail::CodeOf(scene), CachedAsset{nullptr, scene});
}

// Fills the table that LoadSubAsset searches, which is separate from the one AddAssetCache fills.
// Repeated calls for one main asset merge into the same SubObjects.
void AssetBundleManager::AddSubAssets(const std::string& projectName, const std::string& bundleName,
                                      const std::string& mainAssetName,
                                      const std::vector<Ref<Object>>& assets) {
  State().bundle_sub_assets[projectName][bundleName][mainAssetName].Add(assets);
}

bool AssetBundleManager::IsAssetCached(const Ref<Object>& asset) {
  return asset && State().asset_hash_project_name.count(Detail::CodeOf(*asset));
}

size_t AssetBundleManager::CachedAssetCount(const std::string& projectName,
                                            const std::string& bundleName) {
  // Find is used in place of operator[] so that asking for a count doesn't create empty entries
  // for unknown projects or bundles.
  auto* p = State().bundle_assets.Find(projectName);
  if (!p) return 0;
  auto* b = p->Find(bundleName);
  return b ? b->size() : 0;
}

// ---- At once ----

Ref<Object> AssetBundleManager::LoadAssetInternal(const std::string& projectName,
                                                  const std::string& bundleName,
                                                  const std::string& assetName,
                                                  const System::Type* type) {
  if (projectName.empty() || bundleName.empty() || assetName.empty()) return nullptr;
  Ref<AssetBundle> bundle = LoadAssetBundle(projectName, KeyOf(projectName, bundleName));
  if (!bundle) return nullptr;
  Ref<Object> asset = bundle->LoadAsset(assetName, CppOf(type));
  AddAssetCache(projectName, bundleName, asset);
  return asset;
}

// Without a bundle argument the mapping is the only source for the bundle, so an unmapped asset
// gives null before any bundle is loaded.
Ref<Object> AssetBundleManager::LoadAsset(const std::string& projectName,
                                          const std::string& assetName, const System::Type& type) {
  std::string bundle = GetBundleName(projectName, assetName, &type);
  if (bundle.empty()) return nullptr;
  return LoadAssetInternal(projectName, bundle, assetName, &type);
}

// The mapping overrides the caller. If the caller passes "ui" but the mapping puts the asset in
// "icons", "icons" is used; "ui" counts only when the mapping has no answer.
std::string AssetBundleManager::BundleNameOr(const std::string& projectName,
                                             const std::string& assetName,
                                             const System::Type& type,
                                             const std::string& bundleName) {
  std::string mapped = GetBundleName(projectName, assetName, &type);
  return mapped.empty() ? bundleName : mapped;
}

Ref<Object> AssetBundleManager::LoadAsset(const std::string& projectName,
                                          const std::string& bundleName,
                                          const std::string& assetName, const System::Type& type) {
  return LoadAssetInternal(projectName, BundleNameOr(projectName, assetName, type, bundleName),
                           assetName, &type);
}

std::vector<Ref<Object>> AssetBundleManager::LoadAssetWithSubAssetsInternal(
    const std::string& projectName, const std::string& bundleName, const std::string& assetName,
    const System::Type& type) {
  if (projectName.empty() || bundleName.empty() || assetName.empty()) return {};
  Ref<AssetBundle> bundle = LoadAssetBundle(projectName, KeyOf(projectName, bundleName));
  if (!bundle) return {};
  auto list = bundle->LoadAssetWithSubAssets(assetName, CppOf(&type));
  // The main asset and its sub-assets all go into the asset cache, but not into bundle_sub_assets,
  // so a later LoadSubAsset doesn't find them there and loads on its own.
  AddAssetCache(projectName, bundleName, list);
  return list;
}

std::vector<Ref<Object>> AssetBundleManager::LoadAssetWithSubAssets(const std::string& projectName,
                                                                    const std::string& assetName,
                                                                    const System::Type& type) {
  return LoadAssetWithSubAssetsInternal(projectName, GetBundleName(projectName, assetName, &type),
                                        assetName, type);
}

std::vector<Ref<Object>> AssetBundleManager::LoadAssetWithSubAssets(const std::string& projectName,
                                                                    const std::string& bundleName,
                                                                    const std::string& assetName,
                                                                    const System::Type& type) {
  return LoadAssetWithSubAssetsInternal(
      projectName, BundleNameOr(projectName, assetName, type, bundleName), assetName, type);
}

// No mapping is consulted here, because there is no asset name to look up; bundleName is used as
// given.
std::vector<Ref<Object>> AssetBundleManager::LoadAllAssets(const std::string& projectName,
                                                           const std::string& bundleName,
                                                           const System::Type* type) {
  if (projectName.empty() || bundleName.empty()) return {};
  Ref<AssetBundle> bundle = LoadAssetBundle(projectName, KeyOf(projectName, bundleName));
  if (!bundle) return {};
  auto list = bundle->LoadAllAssets(CppOf(type));
  AddAssetCache(projectName, bundleName, list);
  return list;
}

// Serves a sub-asset from bundle_sub_assets, and on a miss loads the main asset with all its
// sub-assets and stores them first. The bundle is found through the main asset's name, with the
// sub-asset's type as the asked type.
Ref<Object> AssetBundleManager::LoadSubAsset(const std::string& projectName,
                                             const std::string& mainAssetName,
                                             const std::string& subAssetName,
                                             const System::Type& type) {
  std::string bundleName = GetBundleName(projectName, mainAssetName, &type);
  if (projectName.empty() || bundleName.empty() || mainAssetName.empty()) return nullptr;
  auto& cache = State().bundle_sub_assets[projectName][bundleName];
  auto cpp = CppOf(&type);
  auto it = cache.find(mainAssetName);
  if (it == cache.end() || !it->second.Contains(subAssetName, cpp)) {
    Ref<AssetBundle> bundle = LoadAssetBundle(projectName, KeyOf(projectName, bundleName));
    if (!bundle) return nullptr;
    AddSubAssets(projectName, bundleName, mainAssetName,
                 bundle->LoadAssetWithSubAssets(mainAssetName, cpp));
  }
  // The lookup starts again from State because the iterator taken above may be the end iterator,
  // and loading may have added the entry since. A name not among the loaded objects gives null.
  Ref<Object> sub =
      State().bundle_sub_assets[projectName][bundleName][mainAssetName].Get(subAssetName, cpp);
  AddAssetCache(projectName, bundleName, sub);
  return sub;
}

// ---- Requests ----

namespace {

const char* kEmptyNames =
    "项目名 bundle名 或 资源名为空! projectName:{0} bundleName:{1} assetName:{2} ";

// The shared first steps of an asset or sub-asset request: loads the bundle (progress 0.8 of
// the bundle request's), then the bundle's load `start` gives (0.8 + 0.2 of its progress), left
// in `op`. A bundle that fails to load finishes the request with "加载AssetBundle:{0}/{1}出错:{2}".
template <class R>
QuarnEngine::Routine BundleThenLoad(
    std::shared_ptr<R> r, std::string projectName, std::string key,
    std::function<std::shared_ptr<AssetBundleRequest>(AssetBundle&)> start,
    std::shared_ptr<std::shared_ptr<AssetBundleRequest>> op) {
  // Coroutine parameters here are values, not references: the frame lives on across yields, after
  // the caller's own variables may be gone. The same holds for the other step routines.
  auto bundleRequest = AssetBundleManager::LoadAssetBundleAsync(projectName, key);
  while (!bundleRequest->isDone()) {
    // A bundle that is half loaded reports 0.4.
    r->Progress(0.8f * bundleRequest->progress());
    co_yield nullptr;
  }
  if (!bundleRequest->error().empty()) {
    r->Finish(
        fmt::format("加载AssetBundle:{0}/{1}出错:{2}", projectName, key, bundleRequest->error()));
    // Leaving here keeps `op` null. The callers must therefore test r->isDone() before they read
    // it.
    co_return;
  }
  *op = start(*bundleRequest->assetBundle.Get());
  while (!(*op)->isDone()) {
    // Starts at 0.8, where the bundle part ended, so progress doesn't jump back; an asset load at
    // 0.5 reports 0.9.
    r->Progress(0.8f + 0.2f * (*op)->progress());
    co_yield nullptr;
  }
}

QuarnEngine::Routine AssetSteps(std::shared_ptr<LoadAssetRequest> r, std::string projectName,
                                std::string bundleName, std::string assetName,
                                std::type_index type) {
  if (projectName.empty() || bundleName.empty() || assetName.empty()) {
    // The error is set after the end of the frame and not in the routine's first step.
    co_yield QuarnEngine::WaitForEndOfFrame();
    r->Finish(fmt::format(fmt::runtime(kEmptyNames), projectName, bundleName, assetName));
    co_return;
  }
  std::string key = KeyOf(projectName, bundleName);
  // A routine has no return value to hand over, so the result travels through a shared slot: the
  // outer pointer is shared with BundleThenLoad, which fills the inner one once the load has
  // started.
  auto op = std::make_shared<std::shared_ptr<AssetBundleRequest>>();
  QuarnEngine::Routine load = BundleThenLoad(
      r, projectName, key,
      [assetName, type](AssetBundle& b) { return b.LoadAssetAsync(assetName, type); }, op);
  co_yield load;
  // BundleThenLoad finishes the request itself when the bundle fails. Going on would dereference
  // the empty slot and overwrite the error text.
  if (r->isDone()) co_return;
  if (Ref<Object> asset = (*op)->asset()) {
    r->asset = asset;
    AssetBundleManager::AddAssetCache(projectName, bundleName, asset);
    r->Finish("");
  } else {
    r->Finish(fmt::format("资源{0}/{1}/{2}加载失败!", projectName, key, assetName));
  }
}

enum class ListKind { WithSubAssets, All, AllOfType };

// Handles three kinds of list load in one routine. It waits for the bundle itself instead of using
// BundleThenLoad, and it makes no Progress calls while waiting.
QuarnEngine::Routine ListSteps(std::shared_ptr<LoadAssetsRequest> r, std::string projectName,
                               std::string bundleName, std::string assetName, std::type_index type,
                               ListKind kind) {
  // Only WithSubAssets needs an asset name. The other two kinds are started with "" for it, so
  // testing it for them would make each such request fail.
  if (projectName.empty() || bundleName.empty() ||
      (kind == ListKind::WithSubAssets && assetName.empty())) {
    co_yield QuarnEngine::WaitForEndOfFrame();
    if (kind == ListKind::WithSubAssets)
      r->Finish(fmt::format(fmt::runtime(kEmptyNames), projectName, bundleName, assetName));
    else
      r->Finish(fmt::format("项目名 bundle名 或 资源名为空! projectName:{0} bundleName:{1} ",
                            projectName, bundleName));
    co_return;
  }
  std::string key = KeyOf(projectName, bundleName);
  auto bundleRequest = AssetBundleManager::LoadAssetBundleAsync(projectName, key);
  while (!bundleRequest->isDone()) co_yield nullptr;
  if (!bundleRequest->error().empty()) {
    r->Finish(
        fmt::format("加载AssetBundle:{0}/{1} 失败:{2}", projectName, key, bundleRequest->error()));
    co_return;
  }
  Ref<AssetBundle> bundle = bundleRequest->assetBundle;
  // The optional separates "no list" from "empty list": a load that finds nothing still succeeds
  // with zero assets, and just an unset list gives the error.
  std::optional<std::vector<Ref<Object>>> list;
  if (kind == ListKind::AllOfType) {
    // This kind loads its assets in one blocking call once the bundle is there, while the other
    // two yield until their load is done.
    if (bundle) list = bundle->LoadAllAssets(type);
  } else {
    auto op = kind == ListKind::All ? bundle->LoadAllAssetsAsync(typeid(Object))
                                    : bundle->LoadAssetWithSubAssetsAsync(assetName, type);
    while (!op->isDone()) co_yield nullptr;
    list = op->allAssets();
  }
  if (list) {
    r->assets = *list;
    AssetBundleManager::AddAssetCache(projectName, bundleName, *list);
    r->Finish("");
  } else {
    r->Finish(fmt::format("资源{0}/{1}加载失败!", projectName, key));
  }
}

// Request form of LoadSubAsset, using the same sub-asset table. A cached sub-asset finishes the
// request without touching the bundle.
QuarnEngine::Routine SubAssetSteps(std::shared_ptr<LoadSubAssetRequest> r, std::string projectName,
                                   std::string bundleName, std::string mainAssetName,
                                   std::string subAssetName, std::type_index type) {
  if (projectName.empty() || bundleName.empty() || mainAssetName.empty()) {
    co_yield QuarnEngine::WaitForEndOfFrame();
    r->Finish(fmt::format(fmt::runtime(kEmptyNames), projectName, bundleName, mainAssetName));
    co_return;
  }
  {
    // The reference and iterator stay inside this block, so neither outlives a yield. Other code
    // can change these maps between frames, and the result is looked up afresh after the load.
    auto& cache = State().bundle_sub_assets[projectName][bundleName];
    auto it = cache.find(mainAssetName);
    if (it != cache.end() && it->second.Contains(subAssetName, type)) {
      r->asset = it->second.Get(subAssetName, type);
      AssetBundleManager::AddAssetCache(projectName, bundleName, r->asset);
      r->Finish("");
      co_return;
    }
  }
  std::string key = KeyOf(projectName, bundleName);
  auto op = std::make_shared<std::shared_ptr<AssetBundleRequest>>();
  QuarnEngine::Routine load = BundleThenLoad(
      r, projectName, key,
      [mainAssetName, type](AssetBundle& b) {
        return b.LoadAssetWithSubAssetsAsync(mainAssetName, type);
      },
      op);
  co_yield load;
  if (r->isDone()) co_return;
  // An empty list counts as failure here, unlike in ListSteps, since even the main asset is absent
  // from it.
  if ((*op)->allAssets().empty()) {
    r->Finish(fmt::format("资源{0}/{1}/{2}加载失败!", projectName, key, mainAssetName));
    co_return;
  }
  AssetBundleManager::AddSubAssets(projectName, bundleName, mainAssetName, (*op)->allAssets());
  r->asset =
      State().bundle_sub_assets[projectName][bundleName][mainAssetName].Get(subAssetName, type);
  AssetBundleManager::AddAssetCache(projectName, bundleName, r->asset);
  r->Finish("");
}

}  // namespace

// Requests are started through ExecuteOnlyOnceAtATime, and `make` supplies the request object, so
// a caller can hand in a type derived from LoadAssetRequest.
std::shared_ptr<LoadAssetRequest> AssetBundleManager::LoadAssetAsyncInternal(
    const std::string& projectName, const std::string& bundleName, const std::string& assetName,
    const System::Type* type, const std::function<std::shared_ptr<LoadAssetRequest>()>& make) {
  // The type is part of the key, so loads of one name as two types never share a request.
  std::string key =
      fmt::format("LoadAssetAsyncInternal:{0}_{1}_{2}", projectName, bundleName, assetName) + "_" +
      (type ? type->FullName() : std::string());
  // The type is turned into a type_index before the lambda, which copies what it uses; neither it
  // nor the routine keeps the System::Type pointer.
  std::type_index cpp = CppOf(type);
  return ExecuteOnlyOnceAtATime<LoadAssetRequest>(key, [=] {
    std::shared_ptr<LoadAssetRequest> r = make();
    RunRequest(r, AssetSteps(r, projectName, bundleName, assetName, cpp));
    return r;
  });
}

std::shared_ptr<LoadAssetRequest> AssetBundleManager::LoadAssetAsync(const std::string& projectName,
                                                                     const std::string& assetName,
                                                                     const System::Type& type) {
  std::string bundle = GetBundleName(projectName, assetName, &type);
  // An unmapped asset gives a null pointer, not a failed request, so callers must test the result.
  // The overload taking a bundle name reports missing names through the request's error instead.
  if (bundle.empty()) return nullptr;
  return LoadAssetAsyncInternal(projectName, bundle, assetName, &type,
                                [] { return std::make_shared<LoadAssetRequest>(); });
}

std::shared_ptr<LoadAssetRequest> AssetBundleManager::LoadAssetAsync(const std::string& projectName,
                                                                     const std::string& bundleName,
                                                                     const std::string& assetName,
                                                                     const System::Type& type) {
  return LoadAssetAsyncInternal(projectName,
                                BundleNameOr(projectName, assetName, type, bundleName), assetName,
                                &type, [] { return std::make_shared<LoadAssetRequest>(); });
}

std::shared_ptr<LoadAssetsRequest> AssetBundleManager::LoadAssetWithSubAssetsAsyncInternal(
    const std::string& projectName, const std::string& bundleName, const std::string& assetName,
    const System::Type& type) {
  // Each call makes and runs its own request; there is no key to share one, in contrast to
  // LoadAssetAsyncInternal.
  auto r = std::make_shared<LoadAssetsRequest>();
  RunRequest(r, ListSteps(r, projectName, bundleName, assetName, CppOf(&type),
                          ListKind::WithSubAssets));
  return r;
}

std::shared_ptr<LoadAssetsRequest> AssetBundleManager::LoadAssetWithSubAssetsAsync(
    const std::string& projectName, const std::string& assetName, const System::Type& type) {
  std::string bundle = GetBundleName(projectName, assetName, &type);
  if (bundle.empty()) return nullptr;
  return LoadAssetWithSubAssetsAsyncInternal(projectName, bundle, assetName, type);
}

std::shared_ptr<LoadAssetsRequest> AssetBundleManager::LoadAssetWithSubAssetsAsync(
    const std::string& projectName, const std::string& bundleName, const std::string& assetName,
    const System::Type& type) {
  return LoadAssetWithSubAssetsAsyncInternal(
      projectName, BundleNameOr(projectName, assetName, type, bundleName), assetName, type);
}

std::shared_ptr<LoadAssetsRequest> AssetBundleManager::LoadAllAssetsAsync(
    const std::string& projectName, const std::string& bundleName, const System::Type* type) {
  auto r = std::make_shared<LoadAssetsRequest>();
  // The type pointer picks the path: null loads everything asynchronously, while a given type,
  // even Object, takes the blocking AllOfType branch.
  RunRequest(r, ListSteps(r, projectName, bundleName, "", CppOf(type),
                          type ? ListKind::AllOfType : ListKind::All));
  return r;
}

std::shared_ptr<LoadSubAssetRequest> AssetBundleManager::LoadSubAssetAsync(
    const std::string& projectName, const std::string& mainAssetName,
    const std::string& subAssetName, const System::Type& type) {
  std::string bundle = GetBundleName(projectName, mainAssetName, &type);
  if (bundle.empty()) return nullptr;
  auto r = std::make_shared<LoadSubAssetRequest>();
  RunRequest(r, SubAssetSteps(r, projectName, bundle, mainAssetName, subAssetName, CppOf(&type)));
  return r;
}

// ---- Release ----

namespace {

// Drops one asset from both cache tables and unloads its bundle once nothing filed there is left.
// An asset that was never filed, or was already released, is ignored without a message.
void Release(Detail::AssetCode code, const std::string& name, const AskedType& type,
             const std::string& typeText) {
  auto& s = State();
  if (name.empty()) return;
  auto owner = s.asset_hash_project_name.find(code);
  if (owner == s.asset_hash_project_name.end()) return;
  // A copy, because erasing the code below destroys the table entry that `owner` points to, while
  // the project name is still needed to unload the bundle.
  std::string project = owner->second;
  // The owner table records the project but not the bundle, so the bundle is worked out again from
  // the asset's name and type.
  std::string bundle = BundleNameFor(project, name, type);
  if (bundle.empty()) {
    // Sub-assets are filed in the cache as well, and one whose own name has no mapping ends here.
    // It stays cached, and the message tells the user to unload its main asset instead.
    Debug::LogError(
        fmt::format("查询bundleName失败:projectName:{0} asset:{1} "
                    "type:{2},请确认资源是否通过AssetBundleManager加载?\n<color=red>*注:"
                    "如果资源是通过AssetBundleManager加载,仍然报错,请确认该资源是否为子资源!"
                    "子资源不能卸载,请卸载其所在的主资源!</color>",
                    project, name, typeText));
    return;
  }
  auto* p = s.bundle_assets.Find(project);
  auto* set = p ? p->Find(bundle) : nullptr;
  // The mapping may name a different bundle from the one the asset was filed under, for example
  // after a load with an explicit bundle name. Then nothing is erased and both tables stay as they
  // were.
  if (!set || !set->count(code)) return;
  set->erase(code);
  s.asset_hash_project_name.erase(code);
  // An empty set is not enough: the bundle stays while IsHaveInUseAssetBundleDependence reports
  // true for it. Erasing the bundle's entry also destroys `set`, so that pointer must not be used
  // afterwards.
  if (set->empty() && !AssetBundleManager::IsHaveInUseAssetBundleDependence(project, bundle)) {
    p->Erase(bundle);
    AssetBundleManager::UnLoadAssetBundle(project, bundle);
  }
}

}  // namespace

void AssetBundleManager::UnloadAsset(const Ref<Object>& asset) {
  if (!asset) return;
  std::string typeName = RuntimeTypeName(*asset);
  // The lookup uses the object's run-time type, not the type it was loaded as, because the cache
  // doesn't keep the latter.
  AskedType type{typeName, &typeid(*asset.Get())};
  Release(Detail::CodeOf(*asset), asset->name(), type, typeName);
}

void AssetBundleManager::UnloadAsset(const SceneObject& scene) {
  // A scene has no C++ type to compare, so the type name is all the mapping lookup gets.
  Release(Detail::CodeOf(scene), scene.name, AskedType{SceneObjectTypeName(), nullptr},
          SceneObjectTypeName());
}

}  // namespace KilnABManager
