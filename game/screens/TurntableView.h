// TurntableView: a prize wheel panel (a plain component; nothing in the game shows it). One slot
// per prize row; a spin turns the wheel ten turns plus the drawn slot and counts spins in the
// archive; certain counts force the ball or the theme slot when the panel allows it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/system/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/Tables.h"

namespace Game {

class TurntableView : public QuarnEngine::MonoBehaviour {
 public:
  QuarnEngine::Ref<QuarnEngine::UI::Text> txtCoinNum;
  QuarnEngine::Ref<QuarnEngine::UI::Button> btnStart, btnClose;
  QuarnEngine::Ref<QuarnEngine::RectTransform> rootTurntable;
  QuarnEngine::Ref<QuarnEngine::Transform> icon;
  System::DateTime today, signData;
  bool isVideo = false;
  int _roulerreRewardCount = 0;
  int _rewardAngle = 0;
  std::vector<std::shared_ptr<const Brace::Table::Turntable>> awardConfig;
  int noVideoNum = 0, outTurntableNum = 0;
  int _ballIndex = -1, _skyIndex = -1;
  bool isGetBall = false, isGetSky = false;
  float timeNum = 0;
  int rewardIndex = 0;

  void Awake() override;
  void Start() override;

  void OnClick_Start();
  void OnClick_Close();
  // Draws a slot by the rules and turns the wheel to it; returns the slot.
  int BeginTurntable();
  void getReward(int index);
  void UpdateBtnShow();
  void UpdateIsGet();
  void updateAwardItem();
  void OnEvent_UpdateProperty();
  void ResetText() {}
  // The slot drawn for the counters and flags (a draw from `next` in 0..count-1).
  int DrawSlot(const std::function<int()>& next) const;
};

}  // namespace Game
