// Loading 200 assets (100 prefabs, 100 materials) from bundles through the manager, beside
// loading the same files by address through the addressable assets. Each iteration loads all
// 200 and releases them (the manager unloads the bundles, the addressable handles are released).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/build/BundlePacker.h"
#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Material.h"

namespace {

using namespace QuarnEngine;
namespace fs = std::filesystem;

// Times two ways of loading the same small prefab and material files one after another and giving
// them back. A generated content folder feeds both sides: the first packs its files into ten
// bundles before timing starts, the second reads them through the catalog's addresses. An item's
// index fixes its name, its kind and its bundle, so code that derives one of these must keep the
// same odd/even rule. Each benchmark starts the engine itself and shuts it down at its end.
constexpr int kAssets = 200;

// Odd indexes are materials and even ones prefabs: 7 gives Mat_7 and 8 gives Piece_8. The name has
// no extension, so callers that need a file name add the one matching the same parity.
std::string NameOf(int i) {
  return (i % 2 ? "Mat_" : "Piece_") + std::to_string(i);
}

// The content folder (addressable root and packing source), made once per process.
const std::string& Content() {
  static const std::string root = [] {
    const fs::path dir =
        fs::temp_directory_path() / ("quarn-bundle-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Items");
    for (int i = 0; i < kAssets; ++i) {
      if (i % 2) {
        std::ofstream(dir / "Items" / (NameOf(i) + ".mat.json"))
            << R"({"shader": "Lit", "renderQueue": 2000, "floats": {"_Smoothness": 0.5},
                   "colors": {"_BaseColor": [1, 0.5, 0.25, 1]}})";
      } else {
        std::ofstream(dir / "Items" / (NameOf(i) + ".prefab.json"))
            << R"({"name": "P", "transform": {"position": [1, 2, 3]}, "children": [
                   {"name": "A"}, {"name": "B"}, {"name": "C", "children": [{"name": "D"}]}]})";
      }
    }
    // dropExtension lets Items/Piece_8.prefab.json be loaded as Items/Piece_8, the form the
    // by-address benchmark asks for.
    std::ofstream(dir / "catalog.json") << R"({"labels": [],
        "groups": [{"folder": "Items", "dropExtension": true}]})";
    return dir.string();
  }();
  return root;
}

void StartEngine() {
  Engine::Initialize();
  Assets::Initialize(Content());
  Addressables::Initialize();
}

void BM_Load200_FromBundles(benchmark::State& state) {
  StartEngine();
  // Ten bundles of 20 assets each, packed into the built-in folder of the run.
  KilnABManager::Build::PackOptions options;
  options.projectName = "Bench";
  std::vector<KilnABManager::Build::BundleSpec> bundles;
  for (int b = 0; b < 10; ++b) {
    KilnABManager::Build::BundleSpec spec{"b" + std::to_string(b), {}};
    // Bundle 3 takes indexes 60 to 79, from Items/Piece_60.prefab.json to Items/Mat_79.mat.json,
    // so the ten ranges cover kAssets without gap or overlap.
    for (int i = b * 20; i < (b + 1) * 20; ++i)
      spec.files.push_back("Items/" + NameOf(i) + (i % 2 ? ".mat.json" : ".prefab.json"));
    bundles.push_back(std::move(spec));
  }
  // Packing happens before the state loop starts the timer, so its cost stays out of the result.
  KilnABManager::Build::PackProject(Content(), Application::streamingAssetsPath(), bundles,
                                    options);
  const System::Type& prefab = System::TypeOf<GameObject>();
  const System::Type& material = System::TypeOf<Material>();
  std::vector<Ref<Object>> loaded;
  // Reserved once, and clear() keeps the capacity, so the timed loop does not reallocate.
  loaded.reserve(kAssets);
  for (auto _ : state) {
    for (int i = 0; i < kAssets; ++i)
      loaded.push_back(KilnABManager::AssetBundleManager::LoadAsset("Bench", NameOf(i),
                                                                    i % 2 ? material : prefab));
    if (!loaded.back()) state.SkipWithError("an asset did not load");
    for (const auto& asset : loaded) KilnABManager::AssetBundleManager::UnloadAsset(asset);
    loaded.clear();
  }
  state.SetItemsProcessed(state.iterations() * kAssets);
  Engine::Shutdown();
}

void BM_Load200_ByAddress(benchmark::State& state) {
  StartEngine();
  std::vector<AsyncOperationHandle<Ref<Object>>> handles;
  handles.reserve(kAssets);
  for (auto _ : state) {
    for (int i = 0; i < kAssets; ++i) {
      handles.push_back(Addressables::LoadAssetAsync<Object>("Items/" + NameOf(i)));
      // Waiting on each handle before asking for the next keeps the loads sequential, like the
      // LoadAsset loop above.
      handles.back().WaitForCompletion();
    }
    if (!handles.back().Result()) state.SkipWithError("an asset did not load");
    for (auto& h : handles) Addressables::Release(h);
    handles.clear();
  }
  state.SetItemsProcessed(state.iterations() * kAssets);
  Engine::Shutdown();
}

}  // namespace

BENCHMARK(BM_Load200_FromBundles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load200_ByAddress)->Unit(benchmark::kMillisecond)->UseRealTime();
