// AddCoinView: the extra-coins popup of the home screen. A rewarded video (or one ad ticket)
// grants 500 coins: a coin burst flies to the coin counter, which counts up to the new total.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Button;
class Text;
}  // namespace QuarnEngine::UI

namespace Game {

class AddCoinView : public IBaseView {
 public:
  static constexpr int Grant = 500;

  QuarnEngine::Ref<QuarnEngine::UI::Text> txtCoin;
  QuarnEngine::Ref<QuarnEngine::UI::Text> txtGetNumber;
  QuarnEngine::Ref<QuarnEngine::Transform> trsIcon;
  QuarnEngine::Ref<QuarnEngine::UI::Button> btnVideoGet;
  QuarnEngine::Ref<QuarnEngine::UI::Button> btnClose;
  int addCoinNum = Grant;
  float timeNum = 0;

  void OnInit() override;
  void OnOpen() override;
  void OnDestroy() override;

  void OnClick_VideoGet();
  void OnClick_Close();

 private:
  // The coin burst to the counter; `credit` runs when the coins arrive.
  void PlayReward();
  void Credit();
  void CountStep();

  bool counting_ = false;
  QuarnEngine::Tween countTween_;
};

}  // namespace Game
