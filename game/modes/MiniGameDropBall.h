// The drop-ball board: a pin board with its own camera and interface, created by the drop-ball
// screen after a won level. Balls swing on a launcher, fall through pegs into coin slots and
// fill the piggy bank; two props fill their own meters. The meters live in the save archive.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/QuarnEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/system/Delegate.h"
#include "game/flow/GameEvents.h"

namespace QuarnEngine {
class Animator;
class Camera;
class Collider;
class GameObject;
class Sprite;
class Transform;
namespace UI {
class Button;
class Image;
class Text;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

class MiniGame_DropBall_BouncingBall;

class MiniGame_DropBall_Pig : public QuarnEngine::MonoBehaviour {
 public:
  QuarnEngine::Ref<QuarnEngine::Animator> idleState, claimCoinState, brokenState;

  void Awake() override;
  // 0 idle, 1 claiming coins, 2 broken; any other value hides all three.
  void PlayAnim(int32_t animId);
  int32_t CurrentAnim() const { return current_; }

 private:
  int32_t current_ = -1;
};

class MiniGame_DropBall : public QuarnEngine::MonoBehaviour {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;
  using GameObject = QuarnEngine::GameObject;

  // The completed places of the two props.
  static constexpr QuarnEngine::Vector3 kSkinDonePosition{-0.4f, 3.6f, 0};
  static constexpr QuarnEngine::Vector3 kTicketDonePosition{-0.7f, 3.6f, 0};

  Ref<QuarnEngine::UI::Text> txtCoinCount, txtProgress, txtGetCoin, txtGetCoinBall;
  Ref<GameObject> trsSkinTrigger, trsTicketTrigger, trsSkinEffect, trsTicketEffect, hammer;
  Ref<QuarnEngine::UI::Image> imgProgress, imgSkinProgress, imgTicketProgress;
  Ref<QuarnEngine::UI::Button> btnVideoGet, btnClose, btnDrop, btnBreakVideoGet, btnBreakPig,
      btnLosePiggy;
  Ref<GameObject> getRewardPanel, breakPigPanel, getRewardBallPanel, ballShow, coinRoot;
  Ref<GameObject> ballPrefab;
  Ref<MiniGame_DropBall_Pig> pig;
  std::vector<Ref<QuarnEngine::Collider>> allColliders;
  bool isFirstGetBall = false;
  int32_t ballCount = 3;
  std::vector<Ref<MiniGame_DropBall_BouncingBall>> balls;
  bool isBroken = false;
  bool isOpenBrokenPanel = false;
  bool checkDropBallComplete = false;
  bool isFreeBall = false;
  int32_t videoBallIndex = 0;
  QuarnEngine::Vector3 pigStartPositon;
  bool isInited = false;
  float curIndex = 0;
  bool isVideoGetting = false;

  // ---- engine callbacks
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  Ref<QuarnEngine::Camera> camera3D() const;
  // Raised once when the board is destroyed.
  QuarnEngine::QuarnEvent<> onClose;

  int32_t GetTriggerIndex(const Ref<QuarnEngine::Collider>& collider) const;
  void UpdateUI(bool useAnim, bool useDrop);
  void PlayBallMoveAnim(const Ref<MiniGame_DropBall_BouncingBall>& ball);
  void ResetPigState();
  void ShowBreakPig();
  void CoinTweenStart(const QuarnEngine::Vector3& startPos, const QuarnEngine::Vector3& endPos);
  void CoinRun(const Ref<GameObject>& root, const QuarnEngine::Vector3& endPos,
               std::function<void()> onCompleted);
  void ShowDropBall();
  void MultiPropBallSuccess();
  void DelayOpenDropBtn(bool video);
  void Success();
  void ResetAllBall();
  void UpdateBall3D();

  void OnClick_Drop();
  void OnClick_VideoGet();
  void OnClick_Close();
  void OnClick_BreakVideoGet();
  void OnClick_BreakPig();
  void OnClick_LosePiggy();

  void OnEvent_DropBall_Trigger(std::optional<E::MiniGame_DropBall_Trigger> value);
  void OnEvent_PlayDropBallCoinAnim(std::optional<E::PlayDropBallCoinAnim> value);

  // The skin-prop model of this board (null when the ball row is missing).
  const Ref<GameObject>& BallModel() const { return ballModel_; }
  // Coin flights under way.
  int32_t CoinFlights() const { return coinFlights_; }

 private:
  void FindFields();
  void SetUpMeters();
  void FirstFrame();
  void ShowPropDone(const Ref<GameObject>& prop, const QuarnEngine::Vector3& donePosition,
                    bool animate);
  bool EveryBallRewarded() const;
  void Delay(float seconds, System::Action<> action);
  void CheckVideoSprites();

  Ref<GameObject> ballModel_;
  Ref<QuarnEngine::Sprite> videoSprite_, breakVideoSprite_;
  int32_t coinFlights_ = 0;
  uint64_t dropRun_ = 0;
  bool subscribed_ = false;
};

// Turns the skin-prop model about its own up axis, half a turn per second.
class DropBallModelSpin : public QuarnEngine::MonoBehaviour {
 public:
  void Update() override;
};

// An eligible skin ball for the board: coin-unlocked and marked for the drop-ball game.
bool IsDropBallSkin(int32_t ballId);

}  // namespace Game
