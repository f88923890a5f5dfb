// Addressable loading and instantiation, each beside its plain equivalent:
// - a label of 500 small files (250 templates, 250 materials) read on the worker threads and
//   finished over frames, beside reading and building the same files one by one in a loop
//   (Resources, the synchronous path through the same readers);
// - instantiating a 200-object level template through InstantiateAsync (template loaded, the
//   instance tracked), beside Object::Instantiate of the same loaded template.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

using namespace QuarnEngine;
namespace fs = std::filesystem;

// Measures loading a labelled group of files and copying a level template, in pairs that differ
// only in the route taken. Content() writes the small files and the level once, together with a
// catalog that names them for the addressable side, while the plain loop reaches the same small
// files by their paths under Resources. Each benchmark starts the engine on that folder, prepares
// its inputs before the state loop and shuts the engine down afterwards, so the next one starts it
// afresh.
constexpr int kFiles = 500;
constexpr int kTemplateObjects = 200;

// A content folder with the bench files, made once per process.
const std::string& Content() {
  static const std::string root = [] {
    const fs::path dir =
        fs::temp_directory_path() / ("quarn-addressables-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Resources/Bench");
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = (i % 2 ? "Mat_" : "Piece_") + std::to_string(i);
      if (i % 2) {
        std::ofstream(dir / "Resources/Bench" / (name + ".mat.json"))
            << R"({"shader": "Lit", "renderQueue": 2000, "floats": {"_Smoothness": 0.5},
                   "colors": {"_BaseColor": [1, 0.5, 0.25, 1]}, "keywords": ["_EMISSION"]})";
      } else {
        std::ofstream(dir / "Resources/Bench" / (name + ".prefab.json"))
            << R"({"name": "P", "transform": {"position": [1, 2, 3]}, "children": [
                   {"name": "A", "transform": {"position": [0, 1, 0]}},
                   {"name": "B", "transform": {"rotation": [0, 90, 0]}},
                   {"name": "C", "children": [{"name": "D"}]}]})";
      }
    }
    // The level template: a root with 199 descendants in rows of ten.
    std::string level = R"({"name": "Level", "children": [)";
    // With 200 objects this makes 199 / 10 + 1 = 20 rows. Each row object and its tiles account
    // for ten descendants, except in the last row.
    for (int row = 0; row < (kTemplateObjects - 1) / 10 + 1; ++row) {
      if (row) level += ",";
      level += R"({"name": "Row", "transform": {"position": [0, 0, )" + std::to_string(row) +
               R"(]}, "children": [)";
      // The root and the row objects use up part of the total, so the last row is shorter: row 0
      // gets min(9, 198) = 9 tiles and row 19 gets min(9, 8) = 8. That is 20 rows + 179 tiles +
      // the root = 200 objects.
      const int count = std::min(9, kTemplateObjects - 1 - row * 10 - 1);
      for (int k = 0; k < count; ++k)
        level += std::string(k ? "," : "") + R"({"name": "Tile", "transform": {"position": [)" +
                 std::to_string(k) + ", 0, 0]}}";
      level += "]}";
    }
    level += "]}";
    // The level lies outside Resources/Bench, so the Bench label still covers exactly kFiles files
    // and the size check in the label benchmark holds.
    std::ofstream(dir / "Level.prefab.json") << level;
    std::ofstream(dir / "catalog.json") << R"({"labels": ["Bench"],
        "groups": [{"folder": "Resources/Bench", "labels": ["Bench"]}],
        "entries": [{"address": "Level"}]})";
    return dir.string();
  }();
  return root;
}

void StartEngine() {
  Engine::Initialize();
  Assets::Initialize(Content());
  Addressables::Initialize();
}

void BM_LabelOf500_Addressables(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) {
    // Loading advances as frames are stepped, so the loop must keep calling Step until the handle
    // is done; the frames are part of the measured time.
    auto handle = Addressables::LoadAssetsAsync<Object>("Bench");
    while (!handle.IsDone()) Engine::Step(1.0f / 60.0f);
    if (handle.Result().size() != kFiles) state.SkipWithError("the label did not load whole");
    Addressables::Release(handle);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  Engine::Shutdown();
}

void BM_LabelOf500_PlainLoop(benchmark::State& state) {
  StartEngine();
  std::vector<std::string> paths;
  // Paths are relative to the Resources folder and carry no extension: index 3 gives Bench/Mat_3.
  // They are built ahead of the timed loop and must follow the naming in Content().
  for (int i = 0; i < kFiles; ++i)
    paths.push_back("Bench/" + std::string(i % 2 ? "Mat_" : "Piece_") + std::to_string(i));
  std::vector<Ref<Object>> loaded;
  loaded.reserve(kFiles);
  for (auto _ : state) {
    // The previous pass destroyed the objects it loaded, so the cache is emptied first and each
    // file is read and built again.
    Resources::ClearCache();
    for (const auto& path : paths) loaded.push_back(Resources::Load(path));
    if (loaded.size() != kFiles || !loaded.back()) state.SkipWithError("a file did not load");
    for (const auto& asset : loaded) Object::DestroyImmediate(asset);
    loaded.clear();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  Engine::Shutdown();
}

void BM_Instantiate200_Addressables(benchmark::State& state) {
  StartEngine();
  // This handle is held for the whole run so the template stays loaded and the timed call measures
  // instantiation, not reading the file.
  auto keep = Addressables::LoadAssetAsync<GameObject>("Level");
  keep.WaitForCompletion();
  auto parent = GameObject::Create("LevelRoot");
  for (auto _ : state) {
    Ref<GameObject> level =
        Addressables::InstantiateAsync("Level", parent->transform()).WaitForCompletion();
    benchmark::DoNotOptimize(level.Get());
    // Releasing the instance and stepping a frame happen with the timer stopped, so removal is not
    // charged to instantiation and copies do not pile up under the parent.
    state.PauseTiming();
    Addressables::ReleaseInstance(level);
    Engine::Step(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTemplateObjects);
  Engine::Shutdown();
}

void BM_Instantiate200_Plain(benchmark::State& state) {
  StartEngine();
  Ref<GameObject> level = Addressables::LoadAssetAsync<GameObject>("Level").WaitForCompletion();
  auto parent = GameObject::Create("LevelRoot");
  for (auto _ : state) {
    Ref<GameObject> copy = Object::Instantiate(level, parent->transform());
    benchmark::DoNotOptimize(copy.Get());
    // Cleanup is left out of the timing here too, which keeps the two instantiate results
    // comparable.
    state.PauseTiming();
    Object::Destroy(copy);
    Engine::Step(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTemplateObjects);
  Engine::Shutdown();
}

}  // namespace

// Elapsed time is used because the worker threads' reading would not show in the main thread's CPU
// time.
BENCHMARK(BM_LabelOf500_Addressables)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelOf500_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Instantiate200_Addressables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Instantiate200_Plain)->Unit(benchmark::kMicrosecond);
