// The game scene controller: creation, the per-frame step, the start and finish markers, the
// derived properties and the end of the scene.
#include "game/flow/GameManager.h"

#include <cmath>
#include <cstdlib>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/Tables.h"
#include "game/flow/GameViews.h"
#include "game/flow/IBallController.h"
#include "kits/ai/AIServicesKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Color;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

// Holds the scene's central state and drives it each frame. Awake publishes the instance, sets up
// tables and kits and subscribes the event handlers, which start longer work as tasks through Run.
// FindSceneObjects fills the roots, ball and camera references that the mode code relies on.
// Update then acts on GameMode and isGameRunning, while UpdatePos derives the start, finish and
// rebirth point from the current and next level. OnDestroy ends the subscriptions.
Ref<GameManager>& GameManager::InstanceSlot() {
  static Ref<GameManager> instance;
  return instance;
}

// Null until a GameManager has run Awake, so callers that may run at other times must test it.
Ref<GameManager> GameManager::Instance() {
  return InstanceSlot();
}

GameManager::GameManager()
    : skyBoxColors{Color(178 / 255.0f, 254 / 255.0f, 254 / 255.0f, 1),
                   Color(255 / 255.0f, 239 / 255.0f, 163 / 255.0f, 1),
                   Color(230 / 255.0f, 243 / 255.0f, 251 / 255.0f, 1),
                   Color(50 / 255.0f, 168 / 255.0f, 167 / 255.0f, 1)} {}

GameManager::~GameManager() = default;

Ref<QuarnEngine::Transform> GameManager::SnowBall() const {
  return snowBall ? snowBall->transform() : nullptr;
}

// Gives the zero vector without a marker, a case UpdateGameProgress has to allow for.
QuarnEngine::Vector3 GameManager::StartPosition() const {
  return startObj ? startObj->position() : Vector3();
}

QuarnEngine::Vector3 GameManager::EndPosition() const {
  return endObj ? endObj->position() : Vector3();
}

// Groups digits from the right with spaces; the sign is taken off first so that it does not count
// as a digit. 1234567 becomes "1 234 567" and -1500 becomes "-1 500".
std::string GameManager::FormatThousands(int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A space goes in where the number of digits left is a multiple of three. The i > 0 test keeps
    // 123 from starting with a space.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(' ');
    out.push_back(digits[static_cast<size_t>(i)]);
  }
  return negative ? "-" + out : out;
}

std::string GameManager::GameCoinInfo() const {
  return FormatThousands(Archive::Default().coin());
}

std::string GameManager::GameCoinAwardInfo() const {
  return FormatThousands(coinReward);
}

// Looked up on each call and not stored, because entering and leaving the coin run replaces the
// controller.
IBallController* GameManager::PlayerController() const {
  return playerBall ? FindBallController(playerBall->gameObjectPtr()) : nullptr;
}

void GameManager::Awake() {
  InstanceSlot() = RefOf(this);
  QuarnEngine::Application::SetTargetFrameRate(60);
  levelEndPosDict.clear();
  for (const auto& row : TableManager::Instance().TbLevelEndPos().DataList()) {
    // emplace reports false for a name already present, so a duplicate table row fails here at
    // start-up and is not silently dropped.
    if (!levelEndPosDict.emplace(row->LevelName, row).second)
      throw System::ArgumentException("An item with the same key has already been added. Key: " +
                                      row->LevelName);
  }
  SetUpKits();
  // A scene file makes an object's components before its children: the roots below are then
  // found once the whole scene is in place, at the first step.
  if (transform()->childCount() > 0) FindSceneObjects();
  Subscribe(true);
}

// Paths are relative to this object. Missing camera parts are logged; other missing objects just
// leave their reference null, so users of these fields test them.
void GameManager::FindSceneObjects() {
  auto self = transform();
  auto find = [&](std::string_view path) { return self->Find(path); };
  if (auto light = find("Directional Light"))
    GlobalLight = light->GetComponent<QuarnEngine::Light>();
  if (auto cam = find("CameraRoot/Virtual Camera"))
    CameraRoot = cam->GetComponent<QuarnEngine::VirtualCamera>();
  if (!CameraRoot) Debug::LogError("CameraRoot is null");
  if (CameraRoot) CameraRootTransposer = CameraRoot->GetComponent<QuarnEngine::CameraTransposer>();
  if (!CameraRootTransposer) Debug::LogError("CameraTransposer is null");
  if (auto cam3d = find("CameraRoot/Camera3D"))
    BaseCamera = cam3d->GetComponent<QuarnEngine::Camera>();
  if (!BaseCamera) Debug::LogError("BaseCamera is null");
  navMeshSurface = GetComponent<QuarnEngine::NavMeshSurface>();
  // Surface 0 of the navigation kit: the race tracks are baked on it.
  if (navMeshSurface) {
    // Frees id 0 before this scene's surface takes it.
    TansyFrameWork::AI::AIServicesKit::UnregisterSurface(0);
    TansyFrameWork::AI::AIServicesKit::RegisterSurface(0, navMeshSurface);
  }
  levelRoot = find("LevelRoot");
  ballRoot = find("BallRoot");
  aiBallRoot = find("AIBallRoot");
  // Cleared first, so a repeated search does not list the same balls twice.
  alBalls.clear();
  if (aiBallRoot) {
    for (auto& rb : aiBallRoot->GetComponentsInChildren<QuarnEngine::Rigidbody>(true))
      alBalls.emplace_back(rb, std::make_shared<AIInfo>());
  }
  // Copies the list but not the infos: both lists share the same AIInfo objects, so a change
  // through one shows in the other.
  aiInfos = alBalls;
  snowAIRoot = find("SnowAIRoot");
  snowAIBalls.clear();
  if (snowAIRoot) {
    for (auto& rb : snowAIRoot->GetComponentsInChildren<QuarnEngine::Rigidbody>(true))
      snowAIBalls.emplace_back(rb, std::make_shared<SnowAIInfo>());
  }
  if (ballRoot) playerBall = ballRoot->Find("Rigidbody");
  snowGameRoot = find("SnowGameRoot");
  racesRoot = find("RacesRoot");
  for (auto& ps : GetComponentsInChildren<QuarnEngine::ParticleSystem>(true)) {
    // The first particle system with this name is used; any later one is ignored.
    if (ps->name() == "LoopWarp4Color") {
      loopWarp = ps;
      break;
    }
  }
  if (ballRoot) CameraFollowRoot = ballRoot->Find("CameraFollowPos");
  coinGameRoot = find("CoinGameRoot");
}

void GameManager::Subscribe(bool on) {
  // Makes repeated calls harmless: a second Subscribe(true) would otherwise register each handler
  // twice.
  if (on == subscribed_) return;
  subscribed_ = on;
// One list serves both directions, so whatever is subscribed is also unsubscribed. A new event
// needs just one line below.
#define GM_EVENT(Type, Handler)                           \
  if (on)                                                 \
    EventKit::On<E::Type>({this, &GameManager::Handler}); \
  else                                                    \
    EventKit::Off<E::Type>({this, &GameManager::Handler})
  GM_EVENT(UpdateSkybox, OnEvent_UpdateSkybox);
  GM_EVENT(OpenSkybox, OnEvent_OpenSkybox);
  GM_EVENT(CloseSkybox, OnEvent_CloseSkybox);
  GM_EVENT(AddLevelCheckpoints, OnEvent_AddLevelCheckpoints);
  GM_EVENT(GameWin, OnEvent_GameWin);
  GM_EVENT(ResetRacesLifeBall, OnEvent_ResetRacesBall);
  GM_EVENT(ResetSnowLifeBall, OnEvent_ResetSnowBall);
  GM_EVENT(SwitchBall, OnEvent_SwitchBall);
  GM_EVENT(OpenBallSkinView, OnEvent_OpenBallSkinView);
  GM_EVENT(CloseBallSkinView, OnEvent_CloseBallSkinView);
  GM_EVENT(DecreaseLifeBall, OnEvent_DecreaseLifeBall);
  GM_EVENT(SnowGameEnter, OnEvent_SnowGameEnter);
  GM_EVENT(SnowGameExit, OnEvent_SnowGameExit);
  GM_EVENT(SnowWinnerBall, OnEvent_SnowWinnerBall);
  GM_EVENT(GameRestart, OnEvent_GameRestart);
  GM_EVENT(ResetRacesAIBall, OnEvent_ResetRacesAIBall);
  GM_EVENT(RacesEnter, OnEvent_RacesEnter);
  GM_EVENT(HideGateFloor, OnEvent_HideGateFloor);
  GM_EVENT(ChangeLifeBall, OnEvent_ChangeLifeBall);
  GM_EVENT(RacesExit, OnEvent_RacesExit);
  GM_EVENT(ResetSnowAILifeBall, OnEvent_ResetSnowAIBall);
  GM_EVENT(RacesWinnerBall, OnEvent_RacesWinnerBall);
  GM_EVENT(RacesUpdateAIIds, OnEvent_UpdateAIIds);
  GM_EVENT(Guide, OnEvent_Guide);
  GM_EVENT(CoinGameEnter, OnEvent_CoinGameEnter);
  GM_EVENT(CoinGameExit, OnEvent_CoinGameExit);
  GM_EVENT(ResetCoinGameLifeBall, OnEvent_ResetCoinGameLifeBall);
#undef GM_EVENT
}

void GameManager::Run(Task task) {
  // Finished tasks are cleared out only when another one starts, so the list may hold completed
  // ones in between.
  std::erase_if(running_, [](const Task& t) { return t.IsCompleted(); });
  task.Forget();
  // A task that completed straight away needs no keeping; the others stay in running_ while they
  // wait.
  if (!task.IsCompleted()) running_.push_back(std::move(task));
}

void GameManager::Update() {
  if (!isGameLoadCompleted) return;
  if (!isGameRunning && isBallRotated && ballSkin) {
    auto t = ballSkin->transform();
    Vector3 e = t->localEulerAngles();
    // 60 degrees per second whatever the frame rate: a full turn takes six seconds.
    e.y += 60.0f * QuarnEngine::Time::deltaTime();
    t->SetLocalEulerAngles(e);
  }
  if (isGameRunning) {
    if (GameMode == Game::GameMode::Normal) UpdateGameProgress();
    if (GameMode == Game::GameMode::Races) {
      UpdateRacesProgress();
      UpdateAINameInfo();
      UpdateRank();
    }
    // The object is switched only when the wanted state differs from the last applied one, not on
    // every frame.
    if (IsLoopWarpPlaying != warpLooping) {
      warpLooping = IsLoopWarpPlaying;
      if (loopWarp) loopWarp->gameObject()->SetActive(warpLooping);
    }
  } else {
    // Runs on every frame without play, so the retry timer starts from zero when play begins.
    retryIntervalTime = 0;
    EventKit::Emit<E::ShowOrHideRetryBtnByGameView>(E::ShowOrHideRetryBtnByGameView{false});
  }
  // Stands outside the running branch, so the plates are also handled before the start and after
  // the finish of a race.
  if (GameMode == Game::GameMode::Races) KeepRacePlatesOnScreen();
}

void GameManager::UpdateGameProgress() {
  if (!playerBall) return;
  const Vector3 s = StartPosition();
  const Vector3 f = EndPosition();
  const Vector3 b = playerBall->position();
  const float total = Vector3::Distance(f, s);
  float progress = 0.0f;
  // Measured in straight lines, not along the track. With the start at 0, the finish at 100 and
  // the ball at 25 it gives 0.25; a ball at -10 gives -0.1, as nothing is clamped. The test on
  // total avoids a division by zero when the markers coincide or are both missing.
  if (total > 1e-4f) progress = 1.0f - Vector3::Distance(f, b) / total;
  EventKit::Emit<E::UpdateGameProgress>(E::UpdateGameProgress{progress});
}

void GameManager::UpdatePos() {
  startObj = currLevel ? currLevel->transform()->Find("PointRoot/Marker_Start") : nullptr;
  // The finish of a level is the start marker of the next one, so without a next level there is no
  // finish.
  endObj = nextLevel ? nextLevel->transform()->Find("PointRoot/Marker_Start") : nullptr;
  if (endObj) {
    if (auto floor = endObj->Find("LevelFlag/GateFloor"))
      floor->gameObject()->SetTag(TagDefine::END_POINT);
    if (auto gate = endObj->Find("LevelFlag/Gate")) gate->gameObject()->SetActive(false);
  }
  if (startObj) {
    // The gate the ball has just passed is no finish any more: a ball rolling back through it
    // must not win the level it is in.
    if (auto passed = startObj->Find("LevelFlag/GateFloor")) {
      // Takes back the finish tag this gate was given while it was still endObj.
      passed->gameObject()->SetTag("Untagged");
      passed->gameObject()->SetActive(false);
    }
    // Five units past the marker along its forward direction and half a unit up: a marker at z 100
    // facing along z gives z 105.
    BallRebornPosition = startObj->position() + startObj->forward() * 5.0f + Vector3::up() * 0.5f;
    BallRebornRotation = startObj->localEulerAngles();
  }
}

void GameManager::ReleaseLevelResource(const Ref<GameObject>& level) {
  (void)level;
}

void GameManager::OnDestroy() {
  // The list holds the addresses of the members, so the loop works on them without copying the
  // references.
  for (auto* level : {&lastLevel, &currLevel, &nextLevel})
    if (*level) ReleaseLevelResource(*level);
  levelResourcePaths.clear();
  pieceLevelResourcePaths.clear();
  // The handlers were registered with a plain `this`, so they must be removed before the object
  // goes away.
  Subscribe(false);
}

void GameManager::OnApplicationQuit() {
  // The save has to come before Quit, while the archive can still be written.
  SaveOnLeaving();
  QuarnEngine::Application::Quit();
}

void GameManager::OnApplicationPause(bool paused) {
  if (paused) SaveOnLeaving();
}

void GameManager::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) SaveOnLeaving();
}

void GameManager::SaveOnLeaving() {
  // In the coin run the archive's selected ball is the run's, not the player's, so a save there
  // would store the wrong one. LeaveCoinGame saves after putting the id back.
  if (GameMode == Game::GameMode::Normal) Archive::Default().Save();
}

}  // namespace Game
