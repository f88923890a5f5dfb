// The shift of the level chain after a win (the oldest level destroyed, one level made and
// placed at the junction, its pieces merged) at a piece level and in the random range, beside
// the plain equivalent: destroying one level and instantiating the same templates from their
// loaded files with no placement, merge or bookkeeping.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/data/Tables.h"
#include "game/flow/FlowRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/RandomLevels.h"

namespace {

using QuarnEngine::Ref;

struct World {
  World() {
    char pattern[] = "/tmp/quarn-bench-XXXXXX";
    dir_ = ::mkdtemp(pattern) ? pattern : "/tmp";
    Start();
    Game::RegisterFlowComponents();
    Game::GameViews::SetBackend({});
    // The play components are not linked here; their "unknown type" lines would only cost time.
    QuarnEngine::Debug::ClearLogHandlers();
  }
  ~World() {
    Game::GameViews::ResetBackend();
    Game::Archive::ResetDefault();
    QuarnEngine::Engine::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A fresh engine, scene and archive over the shipped content.
  void Start() {
    QuarnEngine::EngineOptions options;
    options.persistentDataPath = dir_ + "/persistent";
    options.temporaryCachePath = dir_ + "/cache";
    options.dataPath = dir_ + "/data";
    options.streamingAssetsPath = dir_ + "/data/StreamingAssets";
    options.initialSceneName = "Bench";
    std::error_code ec;
    std::filesystem::create_directories(options.persistentDataPath, ec);
    QuarnEngine::Engine::Initialize(options);
    QuarnEngine::Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/content");
    Game::TableManager::Reset();
    Game::RandomLevels::ResetPools();
    Game::Archive::ResetDefault();
    QuarnEngine::Random::InitState(3);
  }
  void Reset() {
    Game::Archive::ResetDefault();
    QuarnEngine::Engine::Shutdown();
    Start();
  }
  void Frame() {
    QuarnEngine::Addressables::WaitForPendingReads();
    QuarnEngine::Engine::Step(1.0f / 60.0f);
  }
  template <class T>
  void Await(const QuarnEngine::QuarnTask<T>& task) {
    for (int i = 0; i < 2000 && !task.IsCompleted(); ++i) Frame();
  }
  Ref<Game::GameManager> Manager(int level) {
    Game::Archive::Default().currentLevelIndex = level;
    auto root = QuarnEngine::GameObject::Create("GameManager");
    root->SetActive(false);
    for (const char* name : {"LevelRoot", "BallRoot"}) {
      auto go = QuarnEngine::GameObject::Create(name);
      go->transform()->SetParent(root->transform(), false);
    }
    auto ball = QuarnEngine::GameObject::Create("Rigidbody");
    ball->transform()->SetParent(root->transform()->Find("BallRoot"), false);
    ball->AddComponent<QuarnEngine::Rigidbody>();
    auto gm = root->AddComponent<Game::GameManager>();
    gm->startUpOnStart = false;
    root->SetActive(true);
    auto build = gm->CreateLevelRandom(false);
    Await(build);
    Frame();
    return gm;
  }

 private:
  std::string dir_;
};

// Ours: the win's chain shift (level L won: the new next level L + 2 built and placed).
void ChainShift(benchmark::State& state) {
  const int start = static_cast<int>(state.range(0));
  World world;
  auto gm = world.Manager(start);
  for (auto _ : state) {
    auto& archive = Game::Archive::Default();
    const int L = archive.currentLevelIndex;
    if (L + 1 >= Game::GameDefine::MaxLevelNum) {
      auto next = gm->NextRandomLevel();
      world.Await(next);
    } else {
      archive.currentLevelIndex = L + 1;
      auto shift = gm->AdvanceChain(L);
      world.Await(shift);
    }
    world.Frame();
    // Stay in the range being measured.
    if (archive.currentLevelIndex >= (start < 139 ? 138 : start + 400)) {
      state.PauseTiming();
      gm = nullptr;
      world.Reset();
      gm = world.Manager(start);
      state.ResumeTiming();
    }
  }
}

// The plain equivalent: the same number of template copies and one destroy, nothing else.
void PlainInstantiate(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  World world;
  std::vector<std::string> addresses;
  for (const char* part : {"Start", "Mid01", "Mid02", "Mid03", "End"})
    addresses.push_back(
        fmt::format("LevelPrefabs/LevelNormal_{:03}_{}", level < 139 ? level : 21, part));
  Ref<QuarnEngine::GameObject> previous;
  for (auto _ : state) {
    auto parent = QuarnEngine::GameObject::Create("Plain");
    for (const auto& address : addresses) {
      auto handle = QuarnEngine::Addressables::InstantiateAsync(address, parent->transform());
      handle.WaitForCompletion();
    }
    if (previous) QuarnEngine::Object::Destroy(previous);
    previous = parent;
    world.Frame();
  }
}

}  // namespace

BENCHMARK(ChainShift)->Arg(21)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainInstantiate)->Arg(21)->Arg(150)->Unit(benchmark::kMillisecond);
