// The game's event vocabulary (the value types nested in E, each its own channel on the event
// bus), the tag and contact-marker names, the game constants and the play modes.
//
// Every event travels as an optional value: a sender passes a value or none, and every handler
// receives the same optional value. Handlers are named OnEvent_ plus a name close to the event's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/system/DateTime.h"
#include "engine/system/Delegate.h"
#include "kits/sign/SignData.h"

namespace QuarnEngine {
class Transform;
class Sprite;
class Collider;
}  // namespace QuarnEngine

namespace Game {

// The ball components live in the play module above this one; events carry handles to them.
class BaseBallController;
class AIBallController;
class SnowAIBallController;
struct SnowAIInfo;

using TransformRef = QuarnEngine::Ref<QuarnEngine::Transform>;
using Callback = System::Action<>;

struct E {
  struct GameWin {
    int32_t currentLevel = 0;
  };
  struct SignAward {
    TansyFrameWork::Sign::SignData signData;
  };
  struct RacesEnter {
    bool retry = false;
    bool isVideoFlag = false;
  };
  struct RacesExit {};
  struct ShowGameSkip {
    bool isOn = false;
  };
  struct Guide {
    bool isActive = false;
  };
  struct ShowOrHideWarp {
    bool active = false;
  };
  struct UpdateRaceTimes {
    System::TimeSpan raceTime;
  };
  struct RacesWinnerBall {
    QuarnEngine::Ref<BaseBallController> controller;
    Callback callBack;
  };
  struct RacesUpdateAIIds {};
  struct OpenSkybox {};
  struct CloseSkybox {};
  struct UpdateSkybox {
    int32_t skyboxId = 0;
  };
  struct UpdateSkyProgress {};
  struct AddRacesTicket {
    TransformRef ticket;
  };
  struct AddAdTicket {};
  struct ShowRacesTicket {};
  struct HideRacesTicket {};
  struct AddKey {
    TransformRef key;
  };
  struct AddLevelCheckpoints {
    int32_t currentIndex = 0;
  };
  struct GameLoadingCompleted {};
  struct SwitchBall {
    int32_t ballIndex = 0;
  };
  struct SnowGameEnter {};
  struct UpdatePlayerSnowProgress {
    float progress = 0;
    QuarnEngine::Vector3 position;
  };
  struct UpdateSnowAIName {
    std::shared_ptr<SnowAIInfo> info;
  };
  struct SnowHideProgress {};
  struct UpdateSnowAIDirection {
    QuarnEngine::Vector3 position;
    std::shared_ptr<SnowAIInfo> info;
    float progress = 0;
  };
  struct SnowGameExit {};
  struct SnowRacesGameEnter {};
  struct SnowRacesGameExit {};
  struct TigerGameEnter {};
  struct TigerGameExit {};
  struct CoinGameEnter {};
  struct CoinGameExit {};
  struct MovingPlatformBall {
    QuarnEngine::Vector3 current, start, end;
    bool onTheMove = false;
  };
  struct OpenBallSkinView {};
  struct CloseBallSkinView {};
  struct UpdateGameProgress {
    float progress = 0;
  };
  struct UpdateRacesProgress {
    std::vector<float> aiProgress;
    float progress = 0;
  };
  struct ShowOrHideRetryBtnByGameView {
    bool isOn = false;
  };
  struct ChangeCountry {
    QuarnEngine::Ref<QuarnEngine::Sprite> sprite;
  };
  struct UpdateProperty {};
  struct UpdateBanner {};
  struct IncreaseLifeBall {
    int32_t lifeBallCount = 0;
    TransformRef trsLifeBall;
  };
  struct ChangeLifeBall {
    bool isMaxLife = false;
    bool isLevelChanged = false;
    int32_t currentTriggerInstanceId = 0;
  };
  struct DecreaseLifeBall {
    int32_t lifeBallCount = 0;
  };
  struct ResetRacesLifeBall {};
  struct ResetSnowLifeBall {};
  struct ResetCoinGameLifeBall {};
  struct ResetSnowAILifeBall {
    QuarnEngine::Ref<SnowAIBallController> ball;
  };
  struct SnowWinnerBall {
    QuarnEngine::Ref<BaseBallController> ball;
    Callback callBack;
  };
  struct ResetRacesAIBall {
    QuarnEngine::Ref<AIBallController> ball;
  };
  struct PlayBallAnim {
    std::string animName;
  };
  struct PlayGetCoinParticle {
    QuarnEngine::Vector3 pos;
  };
  struct MiniGame_DropBall_Trigger {
    int32_t triggerType = 0;
    int32_t coin = 0;
  };
  struct PlayDropBallCoinAnim {
    QuarnEngine::Ref<QuarnEngine::Collider> collider;
  };
  struct ChangeTab {
    int32_t tableIndex = 0;
  };
  struct GameRestart {};
  struct HideGateFloor {};
  struct BallViewControllerTick {
    bool active = false;
  };
  struct AddBallForceFromGameStart {};
  struct AutoSelectThemeBox {
    Callback callBack;
  };
  struct CheckThemeArwardGetter {};
};

// Tags given to scene objects in the levels and templates.
struct TagDefine {
  static constexpr const char* TAG_PLAYER = "Player";
  static constexpr const char* END_POINT = "EndPoint";
  static constexpr const char* RESPAWN_POINT = "RespawnPoint";
  static constexpr const char* TAG_AI = "AI";
  static constexpr const char* TAG_FINISH = "Finish";
};

// What balls and props compare with what they touch: tags of track objects, except winPoint and
// dead, which are object names.
struct CollisionName {
  static constexpr const char* startStop = "StartStop";
  static constexpr const char* snowEnd = "SnowEnd";
  static constexpr const char* path = "Collision_path";
  static constexpr const char* snowDynamicPath = "DynamicPath";
  static constexpr const char* snowDynamicAIPath = "DynamicAIPath";
  static constexpr const char* pipe = "Collision_pipe";
  static constexpr const char* ice = "Collision_ice";
  static constexpr const char* next = "Next";
  static constexpr const char* obstacle = "Collision_obstacle";
  static constexpr const char* Broken = "broken";
  static constexpr const char* dead = "DeadCollider";
  static constexpr const char* winPoint = "GateFloor";
  static constexpr const char* expendable = "Collision_expendable";
  static constexpr const char* bump = "Collision_bump";
  static constexpr const char* Temporary = "Collision_temporary";
  static constexpr const char* RacesFinish = "Finish";
};

struct GameDefine {
  // Hand-made levels are 1 to 139; the 140th level on are random levels.
  static constexpr int32_t MaxLevelNum = 140;
  static constexpr const char* PhysicsSpeed = "PhysicsSpeed";
  static constexpr int32_t MaxAICount = 8;
  static constexpr int32_t MaxSnowAICount = 3;
  static inline bool isNewProperty = false;
  static inline bool isSkinTrial = false;
  static inline int32_t skinTrialNum = 0;
  static inline int32_t skinTrialParameter = 4;
  static inline int32_t currentSkinTrialIndex = 0;
};

enum class GameMode : int32_t {
  Normal = 0,
  Races = 1,
  SnowGame = 2,
  CoinGame = 3,
  SnowRaces = 4,
  TigerGame = 5
};

}  // namespace Game
