// GameLoseView: the level failed screen: a five-second revive countdown on a draining ring, paid
// by a rewarded video or one ad ticket, or a skip back home.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
class Coroutine;
namespace UI {
class Image;
class Button;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

class GameLoseView : public IBaseView {
 public:
  static constexpr float CountdownSeconds = 5.0f;
  static constexpr const char* FillProperty = "_FillAmount";

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnDestroy() override;

  void OnClick_Revive();
  void OnClick_Skip();
  void Success();

  // Seconds left on the countdown (5 at open); it stands still while a video is on screen.
  float RemainingTime() const { return remaining_; }
  bool IsVideoPending() const { return videoPending_; }

  QuarnEngine::Ref<QuarnEngine::UI::Image> imgFill;
  QuarnEngine::Color color;
  QuarnEngine::Color grayColor{0.55f, 0.55f, 0.58f, 1.0f};

 private:
  QuarnEngine::Routine Countdown();
  void SetFill(float value);
  void RefreshColor();

  std::shared_ptr<QuarnEngine::Coroutine> countdown_;
  float remaining_ = CountdownSeconds;
  bool videoPending_ = false;
  // Each open and each end of the countdown starts a new round; a video result of an older
  // round (it came back after the skip) is dropped.
  uint64_t round_ = 0;
};

}  // namespace Game
