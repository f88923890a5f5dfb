// SpecialWinView: the bonus multiplier screen: a ball bounces in a small 3D circus past the
// marks "2x" to "6x"; a video (or one ad ticket) multiplies the level's coins by the mark at
// which the ball stopped; closing takes them unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
class Camera;
class Coroutine;
class Sprite;
namespace UI {
class Button;
class Image;
class TextGraphic;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

class SpecialWinView : public IBaseView {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnDestroy() override;

  void UpdateProperty();
  void updateCoin();
  // The multiplier of a local height: bands [min, 1.3) x2, [1.3, 2.6) x3, [2.6, 3.9) x4,
  // [3.9, 5.2) x5, [5.2, max] x6; outside the limits x4.
  int CalculateMultipleFromPosition(float yPosition) const;
  void StartJumpAnimation();
  void StopJumpAnimation();
  void UpdateMultipleNodes();
  void AnimSuccess();
  void Success();
  void OnClick_VideoGet();
  void OnClick_Close();
  // One step of the per-frame multiplier routine (also used by the routine itself).
  void StepMultipleDisplay();

  Ref<QuarnEngine::UI::TextGraphic> txtCoinNum;
  Ref<QuarnEngine::UI::TextGraphic> txtGetCoin;
  Ref<QuarnEngine::UI::Button> btnVideoGet;
  Ref<QuarnEngine::UI::Button> btnClose;
  Ref<QuarnEngine::Transform> trsIcon;
  Ref<QuarnEngine::Camera> camera3D;
  Ref<QuarnEngine::GameObject> jumpBall;
  Ref<QuarnEngine::Transform> trsCircus;
  Ref<QuarnEngine::UI::Image> levelRootImage;
  Ref<QuarnEngine::UI::TextGraphic> txtLevel;
  int32_t getCoinNum = 0;
  int32_t currentMultiple = 2;
  bool isJumping = true;
  std::array<Ref<QuarnEngine::Transform>, 5> multipleNodes{};
  float jumpMinY = 0.943f;
  float jumpMaxY = 6.9f;
  QuarnEngine::Sequence jumpSequence;
  float timeNum = 0;

 private:
  QuarnEngine::Routine UpdateMultipleDisplay();
  void ShowButtons(bool show);
  void SetBallY(float y);
  float BallY() const;
  // After a video that failed or could not start: the buttons come back and the ball bounces.
  void RecoverFromFailedVideo();

  std::shared_ptr<QuarnEngine::Coroutine> updateCoroutine_;
  Ref<QuarnEngine::UI::Image> videoImage_;
  Ref<QuarnEngine::Sprite> videoSprite_;
  bool hasSequence_ = false;
};

}  // namespace Game
