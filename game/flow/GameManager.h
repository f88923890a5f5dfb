// GameManager: the controller of the game scene "Game": its fixed roots and cameras, the three
// live levels of the level chain, the play flags and mode, the start-up from the loading screen
// to the first screen, the per-frame step, respawns, deaths, revives and checkpoints, wins and
// restarts, sky themes and level skins, the ball and its previews, and the shared effects.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/async/QuarnTask.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "game/data/Archive.h"
#include "game/flow/GameEvents.h"
#include "game/flow/ModeInfos.h"

namespace QuarnEngine {
class Rigidbody;
class ParticleSystem;
class NavMeshSurface;
class Sprite;
class Light;
class Camera;
class VirtualCamera;
class CameraTransposer;
class Material;
class Renderer;
}  // namespace QuarnEngine

namespace Brace::Table {
class LevelEndPos;
class Ball;
}  // namespace Brace::Table

namespace Game {

class IBallController;
class ILoadingProgress;

class GameManager : public QuarnEngine::MonoBehaviour {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;
  using Vector3 = QuarnEngine::Vector3;
  using Transform = QuarnEngine::Transform;
  using GameObject = QuarnEngine::GameObject;
  using Task = QuarnEngine::QuarnTask<>;
  using LevelTask = QuarnEngine::QuarnTask<Ref<GameObject>>;

  GameManager();
  ~GameManager() override;

  // The scene's manager, set at its creation and never cleared.
  static Ref<GameManager> Instance();

  // ---- engine callbacks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Leaving the game (quit, pause, focus lost) saves the archive in the normal mode, so what
  // the player earned since the flow's last save (the level reached after a first win, the
  // coins of a level left half-way) survives. The side modes hold a borrowed ball in the
  // archive while they run and are not saved.
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool hasFocus) override;

  // Start runs the start-up sequence; tools and tests that drive the manager themselves clear it
  // before the first frame.
  bool startUpOnStart = true;

  // ---- fields (scene: the scene file may set them)
  bool warpLooping = false;
  QuarnEngine::Tween respawnTween;
  float ballSpeed = 7500, ballRacesSpeed = 10000, ballSnowSpeed = 4000, ballCoinGameSpeed = 5000;
  Ref<Transform> levelRoot;
  Ref<Transform> racesRoot;
  Ref<Transform> snowGameRoot;
  Ref<Transform> ballRoot;
  Ref<Transform> aiBallRoot;
  Ref<Transform> coinGameRoot;
  Ref<QuarnEngine::NavMeshSurface> navMeshSurface;
  Ref<Transform> playerBall;
  Ref<Transform> playerRaceRankLevelPos;
  Ref<GameObject> ballSkin;
  Ref<GameObject> lastLevel, currLevel, nextLevel;
  Ref<Transform> snowAIRoot;
  Ref<Transform> startObj;
  Ref<Transform> endObj;
  Ref<Transform> cameraPoint;
  Vector3 currEndPos;
  Ref<GameObject> particleWin, particleReset;
  Ref<Transform> podiumRoot;
  Ref<QuarnEngine::ParticleSystem> loopWarp;
  Ref<GameObject> ballCollisionParticle, snowSpeedUpParticle, snowBall;
  std::vector<Ref<QuarnEngine::Sprite>> countrySprites;
  Ref<GameObject> snowBounm, snowBallArrow;
  float retryIntervalTimer = 0;
  std::unordered_map<const GameObject*, std::string> levelResourcePaths;
  std::unordered_map<const GameObject*, std::vector<std::string>> pieceLevelResourcePaths;
  std::array<QuarnEngine::Color, 4> skyBoxColors;
  Vector3 cameraSkyBoxPosition{0, 8, -16};
  Vector3 cameraBallRotation{0, 70, 0};
  Vector3 cameraFollowOffset{0, 3, -6};
  std::map<std::string, std::shared_ptr<const Brace::Table::LevelEndPos>> levelEndPosDict;
  QuarnEngine::Tween onBallSkinViewTween;
  Ref<QuarnEngine::Component> rankText;
  // Race computer balls: the map in hierarchy order (a list of pairs keeps that order).
  std::vector<std::pair<Ref<QuarnEngine::Rigidbody>, std::shared_ptr<AIInfo>>> alBalls;
  std::vector<std::pair<Ref<QuarnEngine::Rigidbody>, std::shared_ptr<AIInfo>>> aiInfos;
  std::vector<std::pair<Ref<QuarnEngine::Rigidbody>, std::shared_ptr<SnowAIInfo>>> snowAIBalls;
  std::vector<std::shared_ptr<const Brace::Table::Ball>> aiBallIds, snowAIBallIds;
  std::vector<Ref<QuarnEngine::Rigidbody>> aiCurrentRb;
  std::vector<MiniGameInfo> _miniGameInfos;
  std::array<float, 8> aiCurrentProgress{};
  float retryIntervalTime = 0;
  std::vector<Ref<Transform>> racesWinnerPosQueue, snowGameWinnerPosQueue;
  bool isGameLoadCompleted = false;
  bool isGameRunning = false;
  bool isViewSkybox = false;
  bool isViewBallSkin = false;
  bool isBallRotated = false;
  int32_t currentResetPointIndex = -1;
  int32_t currentSkinId = 1;
  int32_t coinReward = 0;
  float musicNormalVolumeScale = 1, musicGameVolumeScale = 1, voiceVolumeScale = 1,
        uiSoundVolumeScale = 1, allVolumeScale = 1;
  Vector3 CameraFollowRotationOffset;

  // ---- properties with their own storage (plain members: read and written directly)
  int32_t CurrentBigRank = 0;
  Ref<QuarnEngine::VirtualCamera> CameraRoot;
  int32_t RacesPlayerID = 0;
  bool IsNormalStart = false;
  int32_t CurrentSelectMiniGameIndex = 0;
  bool IsTestWinner = false;
  Ref<QuarnEngine::CameraTransposer> CameraRootTransposer;
  Ref<Transform> CameraFollowRoot;
  Ref<QuarnEngine::Camera> BaseCamera;
  Vector3 BallRebornPosition;
  // Where the coin-run ball last had ground below it (z); a fall is put back from there.
  float CoinGameGroundZ = 0;
  Ref<QuarnEngine::Light> GlobalLight;
  Game::GameMode GameMode = Game::GameMode::Normal;
  bool RacesCompleted = false, SnowCompleted = false;
  bool CoinGameCompleted = false;
  int32_t CurrentEnterSnowBallId = 0;
  int32_t CurrentEnterCoinBallId = 0;
  bool IsLoopWarpPlaying = false;
  int32_t BallRebornInstanceId = 0;
  int32_t CurrentLevelDeathCount = 0;
  Vector3 BallRebornRotation;
  Vector3 RacesEndPositon;
  int32_t CurrentSnowAwardCoin = 0;
  // A coin count of the current visit to the home screens; the tab shell sets it back to 0.
  float CurrentGetCoinNum = 0;
  int32_t Rank = 0;

  // ---- derived properties
  Ref<Transform> SnowBall() const;
  const std::vector<std::shared_ptr<const Brace::Table::Ball>>& AIBallIds() const {
    return aiBallIds;
  }
  const std::vector<MiniGameInfo>& MiniGameInfos() const { return _miniGameInfos; }
  const std::vector<std::pair<Ref<QuarnEngine::Rigidbody>, std::shared_ptr<AIInfo>>>& AllAiInfos()
      const {
    return aiInfos;
  }
  const std::vector<Ref<QuarnEngine::Sprite>>& AllCountrySprites() const { return countrySprites; }
  const Vector3& CameraFollowOffset() const { return cameraFollowOffset; }
  Vector3 StartPosition() const;
  Vector3 EndPosition() const;
  // The archive's coins and coinReward, thousands separated by one blank.
  std::string GameCoinInfo() const;
  std::string GameCoinAwardInfo() const;
  // "1 234 567" for 1234567 (the invariant "N0" form with a blank as group separator).
  static std::string FormatThousands(int64_t value);

  // ---- start-up and per frame
  // Fire-and-forget: bar to startValue, then up by the frame time per frame to value.
  void LoadProgress(ILoadingProgress* loadingView, float startValue, float value);
  Task UpdateLoadingProgress(float scale, bool autoClose);
  void UpdatePos();
  void ReleaseLevelResource(const Ref<GameObject>& level);
  void RunCamera() {}
  void UpdateGameProgress();
  // The whole start-up sequence (Start runs it without waiting).
  Task StartUp();

  // ---- respawn, death, revive and checkpoints
  void OnEvent_AddLevelCheckpoints(std::optional<E::AddLevelCheckpoints> value);
  void OnEvent_ChangeLifeBall(std::optional<E::ChangeLifeBall> value);
  void OnEvent_DecreaseLifeBall(std::optional<E::DecreaseLifeBall> value);
  bool IsNextRespawn() const;
  void SetNextSpawn();
  void MoveToNextResetPoint();
  void MoveToPreviousResetPoint();
  void MoveBallToPosition(const Vector3& position, const Vector3& rotation);
  bool SetCurrentLevelBornPos(int32_t index, int32_t& result);
  void ResetBallPos();
  void ResetCameraPos();
  // "Ball_Respawn" at 0.9 volume, from the revive group.
  static void PlayRespawnSound();
  // The side game's course is built: the loading mask fades out, then the game runs with the
  // side games' wide lens and music and the loading screen closes (unless the player left
  // `mode` meanwhile).
  Task RevealSideGame(Game::GameMode mode);
  void PlayRespawnBallAnim(System::Action<> callBack);
  void BallRevive();

  // ---- win and restart
  void OnEvent_GameWin(std::optional<E::GameWin> value);
  void ApplyLevel(int32_t levelNum);
  void OnEvent_GameRestart(std::optional<E::GameRestart> value);
  void OnEvent_Guide(std::optional<E::Guide> value);
  void OpenSign();

  // ---- level chain
  std::string CurrLevelString(int32_t level);
  static bool IsPieceLevel(int32_t levelIndex);
  std::string GetLevelKeyForOffset(int32_t levelNum);
  Vector3 GetLevelOffsetFromConfig(int32_t levelNum);
  Vector3 SumEndPosForLevel(int32_t levelNum) const;
  LevelTask CreateNormalLevelWithPieces(int32_t levelNum, Vector3 basePos, bool Sync);
  Task CreateLevel(std::optional<int32_t> overrideLevel, bool firstLoading);
  Task CreateLevelRandom(bool firstLoading);
  // The chain's shift after hand-made level L was won: the oldest level goes, the others move
  // up a slot and level L + 2 is made at the new junction.
  Task AdvanceChain(int32_t L);
  // Destroys the three live levels and builds the chain at the archived level.
  Task RebuildChain(bool firstLoading);
  void OnEvent_HideGateFloor(std::optional<E::HideGateFloor> value);
  // Merges the six roots of the pieces under `parent` into one object per root.
  static void MergePieceRoots(const Ref<GameObject>& parent);

  // ---- random levels
  LevelTask CreateRandomLevel(int32_t startLevel, RandomLevelMap& randomLevelMap,
                              Vector3 lastEndPos);
  LevelTask CreateRandomBonusLevel(RandomLevelMap& randomLevelMap);
  Task NextRandomLevel();
  // The random branch of CreateLevelRandom (archive level 140 and above).
  Task CreateRandomChain(bool firstLoading);

  // ---- sky themes and level skins
  Task ChangeSkybox(int32_t skyboxId);
  void OnEvent_UpdateSkybox(std::optional<E::UpdateSkybox> value);
  Task ChangeRacesSkybox();
  Task ApplySkins();
  Task ApplySkinForLevel(Ref<GameObject> level, int32_t skinIndex);
  Task ApplySkinForRoot(Ref<Transform> levelRoot, std::string rootName, int32_t skinIndex);
  Task ApplySkinForGate(Ref<Transform> levelRoot, int32_t skinIndex);
  Task ApplySkilForGate_Bouns(Ref<GameObject> level, int32_t skinIndex);
  static Ref<QuarnEngine::Material> GetSkinMaterialFromAddressable(
      const Ref<QuarnEngine::Material>& originMat, int32_t skinIndex);
  // The fog colour of a theme id; a default for ids outside 0..3.
  QuarnEngine::Color FogColorOf(int32_t themeId) const;

  // ---- ball and previews
  Task CreateBall();
  void OnEvent_SwitchBall(std::optional<E::SwitchBall> value);
  void OnEvent_OpenBallSkinView(std::optional<E::OpenBallSkinView> value);
  void OnEvent_CloseBallSkinView(std::optional<E::CloseBallSkinView> value);
  void OnEvent_OpenSkybox(std::optional<E::OpenSkybox> value);
  void OnEvent_CloseSkybox(std::optional<E::CloseSkybox> value);
  void RotateCamera();
  void PlayCameraIdleAnim() {}
  Ref<QuarnEngine::Sprite> RandomCountrySprite() const;
  // The player ball's controller, or null before it is added.
  IBallController* PlayerController() const;

  // ---- particles (collision effects made so far, for tests and tools)
  size_t CollisionEffectCount() const { return collisionPool_.size(); }
  Task CreateParticle();
  void PlayParticle(const Ref<GameObject>& target, const Vector3& pos);
  void PlayParticle(const Vector3& pos);
  void PlayBallCollisionPartical(const Vector3& pos, const Vector3& scale);

  // ---- side-mode handlers (the modes' own flows)
  void OnEvent_ResetRacesBall(std::optional<E::ResetRacesLifeBall> value);
  void OnEvent_ResetSnowBall(std::optional<E::ResetSnowLifeBall> value);
  void OnEvent_SnowGameEnter(std::optional<E::SnowGameEnter> value);
  void OnEvent_SnowGameExit(std::optional<E::SnowGameExit> value);
  void OnEvent_SnowWinnerBall(std::optional<E::SnowWinnerBall> value);
  void OnEvent_ResetRacesAIBall(std::optional<E::ResetRacesAIBall> value);
  void OnEvent_RacesEnter(std::optional<E::RacesEnter> value);
  void OnEvent_RacesExit(std::optional<E::RacesExit> value);
  void OnEvent_ResetSnowAIBall(std::optional<E::ResetSnowAILifeBall> value);
  // Snow race steps and the effects its balls make.
  Task SnowGameEnterAsync();
  Task CreateSnowLevel(std::optional<E::SnowGameEnter> obj, IBallController* controller);
  static QuarnEngine::Color GetSnowAIUIColor(int32_t index);
  void ResetSnowAIBallPos(IBallController* ai, const Vector3& position, int32_t skin);
  void ReleaseSnow();
  Ref<GameObject> CreateSnowVFX() const;
  Ref<GameObject> CreateSnowArrow() const;
  Ref<GameObject> CreateSnowBounm() const;
  void OnEvent_RacesWinnerBall(std::optional<E::RacesWinnerBall> value);
  void OnEvent_UpdateAIIds(std::optional<E::RacesUpdateAIIds> value);
  void OnEvent_CoinGameEnter(std::optional<E::CoinGameEnter> value);
  // The coin run: its track, its way out (the finish, then the exit back to the normal levels)
  // and the reset of a ball that fell off. The modes never entered keep empty handlers.
  Task CreateCoinGameLevel(std::optional<E::CoinGameEnter> obj = std::nullopt);
  void OnEvent_CoinGameExit(std::optional<E::CoinGameExit> value);
  void OnEvent_ResetCoinGameLifeBall(std::optional<E::ResetCoinGameLifeBall> value);
  // The player's ball reached the end piece: the run is complete and leaves after a moment.
  void CoinGameFinish();
  void OnEvent_SnowRacesGameEnter(std::optional<E::SnowRacesGameEnter> value) { (void)value; }
  void OnEvent_SnowRacesGameExit(std::optional<E::SnowRacesGameExit> value) { (void)value; }
  void OnEvent_TigerGameEnter(std::optional<E::TigerGameEnter> value) { (void)value; }
  void OnEvent_TigerGameExit(std::optional<E::TigerGameExit> value) { (void)value; }
  // Race steps and lookups.
  int32_t GetRankByAiConfig() const;
  std::shared_ptr<AIInfo> GetAIInfo(const Ref<QuarnEngine::Rigidbody>& rb) const;
  void UpdateRacesProgress();
  void UpdateAINameInfo();
  void UpdateRank();
  void RotateRankOrName(const Ref<Transform>& target);
  // Every frame of a race, counting down included: the name and rank plates stay whole on the
  // screen (see RacesMode.cpp).
  void KeepRacePlatesOnScreen();
  // Builds the track (start, five mids, finish), places the player and the computer balls and
  // bakes the track's navigation mesh; the argument is not used.
  Task CreateRacesLevel(std::optional<E::RacesEnter> obj);
  void CreateRacesAIBalls(const std::vector<std::shared_ptr<const Brace::Table::Ball>>& ballIds);
  void ResetAIBallPos(IBallController* ai, const Vector3& position, int32_t skin);
  // Tears the race down: plates, track pieces, computer controllers and skins.
  void ReleaseRaces();

 private:
  void FindSceneObjects();
  void Subscribe(bool on);
  void SaveOnLeaving();
  void PlayerDefaults();
  // After a failed load: closes the loading screen, shows a tip and returns to the tab shell.
  void RecoverFromFailedLoad(const std::string& what, const std::exception& error);
  Task BuildCheckpointPickup(Ref<Transform> checkpoint, bool isMaxLife, uint64_t generation);
  Task ChangeLifeBallAsync(E::ChangeLifeBall value);
  Task GameWinAsync(std::optional<E::GameWin> value);
  Task GameRestartAsync();
  Task GuideAsync(bool isActive);
  Task RacesEnterAsync(std::optional<E::RacesEnter> value);
  // Each race plate's own place above its ball (its local position when first seen), which
  // KeepRacePlatesOnScreen slides it from; emptied with the race.
  std::vector<std::pair<Ref<Transform>, Vector3>> racePlatePlaces;
  // Instantiates "LevelPrefabs/" + CurrLevelString(m) under levelRoot, moved by `offset`.
  LevelTask InstantiateLevel(int32_t m, Vector3 offset, bool setWorldPosition);
  LevelTask InstantiatePiece(const std::string& address, const Ref<Transform>& parent);
  void ReSkinRenderer(QuarnEngine::Renderer& renderer, int32_t skinIndex);
  void DestroyLevel(Ref<GameObject>& level);
  void ReportProgress(ILoadingProgress* view, float from, float to);

  void SetUpKits();
  Task CoinGameEnterAsync();
  // Back from the coin run to the normal mode: the player's controller and ball, the pieces
  // gone, the restored ball saved. Screens are left to the caller.
  void LeaveCoinGame();
  // Starts a flow that runs over frames without a waiting caller: the manager keeps it until it
  // ends (a flow that waits on another kit's task would otherwise have nothing holding it), and
  // a failure goes to the log.
  void Run(Task task);
  std::vector<Task> running_;

  static Ref<GameManager>& InstanceSlot();
  // Collision effects made from ballCollisionParticle; an inactive one is idle.
  std::vector<Ref<GameObject>> collisionPool_;
  std::unordered_map<const GameObject*, uint64_t> collisionUses_;
  uint64_t pickupGeneration_ = 0;
  // The snow race: whether its entry swapped the player's ball, and the computer balls' skins.
  bool snowBallSwapped_ = false;
  std::vector<Ref<GameObject>> snowAISkins_;
  bool subscribed_ = false;
};

}  // namespace Game
