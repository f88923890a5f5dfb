// Benchmarks of a race, headless, in the game scene: one frame of a race under way as a player
// has it (the player ball and eight computer balls on a track of the shipped start, five mids
// and finish, eight navigation agents, the race's progress, plates and live rank, the podium
// tweens, and the race's screens: its HUD with the rank, progress and countdown) beside the
// physics scene's step alone on the same scene; and the bake of the assembled track's navigation
// mesh beside a bake of a plain floor of the same footprint.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderRegistration.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/flow/FlowRegistration.h"
#include "game/flow/GameManager.h"
#include "game/modes/ModesRegistration.h"
#include "game/play/PlayRegistry.h"
#include "game/screens/ScreensRegistration.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"

namespace Game {
namespace {

using namespace QuarnEngine;
constexpr float kFrame = 1.0f / 60.0f;

class NoAds final : public IPluginAD {
 public:
  QuarnTask<std::string> RequestRemoteConfig() override { co_return std::string(); }
  Game::NetworkType NetworkType() override { return Game::NetworkType::UnKnown; }
  void Track(std::string_view, std::string_view, const SdkValue&) override {}
  void Track(std::string_view, const KVItems&) override {}
  void ShowBanner(BannerType) override {}
  bool GetVideoFlag() override { return false; }
  bool ShowVideo(std::string_view, System::Action<>, System::Action<>) override { return false; }
  bool GetIntersFlag() override { return false; }
  void ShowInters(std::string_view, System::Action<> onClose) override {
    if (onClose) onClose();
  }
  void ShowNative(std::string_view) override {}
  void HideBanner() override {}
};

void Step() {
  Addressables::WaitForPendingReads();
  Engine::Step(kFrame);
}

// The game scene booted, with a race built and its countdown over.
struct RaceScene {
  RaceScene() {
    const std::string content = std::string(QUARN_SOURCE_DIR) + "/content";
    // The screens of an earlier run's engine are gone: so must be their event handlers.
    Brace::Event::EventKit::Clear();
    Engine::Initialize();
    Assets::Initialize(content);
    Render::RegisterFileTypes();
    RegisterFlowComponents();
    RegisterPlayComponents();
    Modes::RegisterFileTypes();
    Screens::RegisterFileTypes();
    Screens::UseViewManagerForGameViews();
    SDKTool::SetImplForTesting(std::make_shared<NoAds>());
    auto& archive = Archive::Default();
    archive.currentLevelIndex = 12;
    archive.isFirstEnterGame = false;
    archive.raceTicketCount = 1000;
    auto load = Addressables::LoadSceneAsync("Game");
    for (int i = 0; i < 300 && !load.IsDone(); ++i) Step();
    for (int i = 0;
         i < 3000 && !(GameManager::Instance() && GameManager::Instance()->isGameLoadCompleted);
         ++i)
      Step();
    game = GameManager::Instance();
    Enter();
  }
  ~RaceScene() {
    SDKTool::SetImplForTesting(nullptr);
    Engine::Shutdown();
  }
  // A new race (a retry: no tickets), run until its first running frame.
  void Enter() {
    game->isGameRunning = false;
    Brace::Event::EventKit::Emit<E::RacesUpdateAIIds>();
    Brace::Event::EventKit::Emit<E::RacesEnter>(E::RacesEnter{true, false});
    for (int i = 0; i < 900 && game->aiCurrentRb.empty(); ++i) Step();
    for (int i = 0; i < 30; ++i) Step();
    game->isGameRunning = true;
    for (int i = 0; i < 10; ++i) Step();
  }
  Ref<GameManager> game;
};

// The race's HUD stands (the frames measure it with the race).
bool HudShown() {
  auto ui = UIManager::Instance();
  return ui && ui->Get("RacesGameView");
}

void BM_RaceFrame(benchmark::State& state) {
  RaceScene scene;
  if (!HudShown()) state.SkipWithError("the race HUD is not shown");
  int frames = 0;
  for (auto _ : state) {
    // The balls take about half a minute to the finish: a new race before they all stand.
    if (++frames % 1200 == 0) {
      state.PauseTiming();
      scene.Enter();
      if (!HudShown()) {
        state.SkipWithError("the race HUD is not shown");
        break;
      }
      state.ResumeTiming();
    }
    Engine::Step(kFrame);
  }
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

void BM_RaceFrame_PhysicsStepOnly(benchmark::State& state) {
  RaceScene scene;
  auto& physics = PhysicsInternal::PhysicsScene::Get();
  for (auto _ : state) physics.Step(Time::fixedDeltaTime());
}
BENCHMARK(BM_RaceFrame_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

void BM_RaceTrackBake(benchmark::State& state) {
  RaceScene scene;
  auto surface = scene.game->navMeshSurface;
  for (auto _ : state) surface->BuildNavMesh();
}
BENCHMARK(BM_RaceTrackBake)->Unit(benchmark::kMillisecond);

// The same build over one plain floor as long and wide as the track's bounds.
void BM_RaceTrackBake_PlainFloor(benchmark::State& state) {
  float length = 0, minX = 0, maxX = 0;
  {
    RaceScene scene;
    length = scene.game->RacesEndPositon.z - scene.game->StartPosition().z + 40;
    const float endX = scene.game->RacesEndPositon.x;
    minX = std::min(0.0f, endX) - 6;
    maxX = std::max(0.0f, endX) + 6;
  }
  Engine::Initialize();
  auto floor = GameObject::Create("Floor");
  floor->transform()->SetPosition({(minX + maxX) / 2, -0.5f, length / 2});
  floor->AddComponent<BoxCollider>()->SetSize({maxX - minX, 1, length});
  auto surface = GameObject::Create("Surface")->AddComponent<NavMeshSurface>();
  for (auto _ : state) surface->BuildNavMesh();
  Engine::Shutdown();
}
BENCHMARK(BM_RaceTrackBake_PlainFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Game
