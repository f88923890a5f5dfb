// Benchmarks of the whole game, headless, as the program runs it: the boot from an empty engine
// to the first home screen (boot scene, game scene, its start-up, the first level started by the
// home screen), and one frame of that level in play with the game's screens (the level HUD), the
// ball rolling on from its starting push over the level's coins, beside the physics scene's step
// alone on the same scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/RenderRegistration.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SkyboxManager.h"
#include "game/data/Tables.h"
#include "game/flow/FlowRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/RandomLevels.h"
#include "game/modes/ModesRegistration.h"
#include "game/play/PlayRegistry.h"
#include "game/screens/ScreensRegistration.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"

namespace Game {
namespace {

using namespace QuarnEngine;
constexpr float kFrame = 1.0f / 60.0f;

void Step() {
  Addressables::WaitForPendingReads();
  Engine::Step(kFrame);
}

bool LevelInPlay() {
  auto gm = GameManager::Instance();
  auto ui = UIManager::Instance();
  return gm && gm->isGameLoadCompleted && gm->isGameRunning && ui && ui->Get("GameView");
}

// A fresh engine and save, booted the way the program boots: the boot scene, which loads the game
// scene, whose start-up ends on the home screen; on a first start that starts level 1.
bool Boot() {
  // The game's singletons outlive an engine: start them afresh like a new process.
  TableManager::Reset();
  RandomLevels::ResetPools();
  Archive::ResetDefault();
  ResourcesManager::Instance()->Dispose();
  SkyboxManager::Instance()->Dispose();
  Brace::Event::EventKit::Clear();
  Engine::Initialize();
  Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/content");
  Render::RegisterFileTypes();
  RegisterFlowComponents();
  RegisterPlayComponents();
  Modes::RegisterFileTypes();
  Screens::RegisterFileTypes();
  Screens::UseViewManagerForGameViews();
  Addressables::SetFrameReadBudget(0.0);
  SceneManager::LoadScene("Boot");
  for (int i = 0; i < 3000 && !LevelInPlay(); ++i) Step();
  return LevelInPlay();
}

void BM_Game_BootToHome(benchmark::State& state) {
  for (auto _ : state) {
    if (!Boot()) state.SkipWithError("the home screen was not reached");
    state.PauseTiming();
    Engine::Shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Game_BootToHome)->Unit(benchmark::kMillisecond)->Iterations(5);

struct LevelScene {
  LevelScene() {
    ok = Boot();
    for (int i = 0; i < 30; ++i) Step();
  }
  ~LevelScene() { Engine::Shutdown(); }
  bool ok = false;
};

void BM_Game_LevelFrame(benchmark::State& state) {
  LevelScene scene;
  if (!scene.ok) state.SkipWithError("the level did not start");
  int frames = 0;
  for (auto _ : state) {
    Engine::Step(kFrame);
    // A level lasts about 15 s: keep measuring frames of play, not of the win screens.
    if (++frames % 600 == 0 && !LevelInPlay()) {
      state.SkipWithError("the level ended while measuring");
      break;
    }
  }
}
BENCHMARK(BM_Game_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_Game_LevelFrame_PhysicsStepOnly(benchmark::State& state) {
  LevelScene scene;
  if (!scene.ok) state.SkipWithError("the level did not start");
  auto& physics = PhysicsInternal::PhysicsScene::Get();
  for (auto _ : state) physics.Step(kFrame);
}
BENCHMARK(BM_Game_LevelFrame_PhysicsStepOnly)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace Game
