/*
 * Runs a prize wheel from the click to the payout. Awake finds and wires the controls, then Start
 * copies the counters and prize rows out of the archive and tables. A start click draws a slot,
 * spins the wheel to it with a tween and hands out the prize when the tween completes. The spin
 * counters live both here and in the archive, and the archive is saved once the prize is handled.
 */
#include "game/screens/TurntableView.h"

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tweens.h"
#include "game/data/Archive.h"
#include "game/flow/GameEvents.h"
#include "game/screens/ScreenKit.h"
#include "kits/event/EventKit.h"

namespace Game {

namespace UI = QuarnEngine::UI;

void TurntableView::Awake() {
  const auto root = transform();
  txtCoinNum = ScreenKit::Q<UI::Text>(root, "Root_Coin/CoinNum");
  btnStart = ScreenKit::Q<UI::Button>(root, "Btn_start");
  btnClose = ScreenKit::Q<UI::Button>(root, "Btn_close");
  rootTurntable = ScreenKit::Q<QuarnEngine::RectTransform>(root, "Root_Turntable");
  icon = ScreenKit::Q<QuarnEngine::Transform>(root, "Root_Coin/icon");
  if (btnStart) btnStart->onClick().AddListener([this] { OnClick_Start(); });
  if (btnClose) btnClose->onClick().AddListener([this] { OnClick_Close(); });
}

void TurntableView::Start() {
  const auto& archive = Archive::Default();
  noVideoNum = archive.noVideoNum;
  outTurntableNum = archive.outTurntableNum;
  awardConfig = TableManager::Instance().TbTurntable().DataList();
  _roulerreRewardCount = static_cast<int>(awardConfig.size());
  // Whole degrees per slot, 45 for 8 prizes; the check avoids dividing by zero when the table is
  // empty.
  _rewardAngle = _roulerreRewardCount > 0 ? 360 / _roulerreRewardCount : 0;
  today = System::DateTime::Now();
  signData = archive.turntableDay;
  updateAwardItem();
  UpdateBtnShow();
  UpdateIsGet();
  OnEvent_UpdateProperty();
}

void TurntableView::updateAwardItem() {
  if (!rootTurntable) return;
  // Stops at the shorter of the two lists, so spare children or spare prize rows are left alone.
  for (int i = 0; i < rootTurntable->childCount() && i < _roulerreRewardCount; ++i)
    if (auto num = ScreenKit::Q<UI::Text>(rootTurntable->GetChild(i), "num"))
      num->SetText(fmt::format("+{0}", awardConfig[static_cast<size_t>(i)]->AwardNum));
}

void TurntableView::UpdateBtnShow() {
  if (!btnStart) return;
  if (auto video = btnStart->transform()->Find("Video")) video->gameObject()->SetActive(isVideo);
}

// Finds the rows of type 1 and type 2. An index stays -1 if its type is absent, and the last row
// wins if a type repeats.
void TurntableView::UpdateIsGet() {
  for (int i = 0; i < _roulerreRewardCount; ++i) {
    const int type = awardConfig[static_cast<size_t>(i)]->AwardType;
    if (type == 1) _ballIndex = i;
    if (type == 2) _skyIndex = i;
  }
}

void TurntableView::OnEvent_UpdateProperty() {
  if (txtCoinNum) txtCoinNum->SetText(std::to_string(Archive::Default().coin()));
}

void TurntableView::OnClick_Start() {
  // The first click on this panel dates and counts the spin; later clicks find isVideo set and
  // just spin.
  if (!isVideo) {
    isVideo = true;
    ++noVideoNum;
    auto& archive = Archive::Default();
    archive.turntableDay = System::DateTime::Now();
    archive.noVideoNum = noVideoNum;
  }
  BeginTurntable();
}

// Draws through the passed function, which keeps the rules apart from the random source. An empty
// table gives -1 without drawing.
int TurntableView::DrawSlot(const std::function<int()>& next) const {
  if (_roulerreRewardCount <= 0) return -1;
  int slot = next();
  // BeginTurntable has already counted the current spin, so outTurntableNum == 4 means the fourth.
  // The ball rule is tested before the theme rule and wins when both apply.
  if ((noVideoNum == 2 || outTurntableNum == 4) && isGetBall && _ballIndex >= 0) {
    while (slot != _ballIndex) slot = next();
  } else if ((noVideoNum == 3 || outTurntableNum == 6) && isGetSky && _skyIndex >= 0) {
    while (slot != _skyIndex) slot = next();
  } else {
    // Needs a slot other than the ball and theme slots (the prize table has one).
    for (int tries = 0; (slot == _ballIndex || slot == _skyIndex) && tries < 10000; ++tries)
      slot = next();
  }
  // After 10000 redraws the last slot stands, whatever it is, so that loop always ends.
  return slot;
}

int TurntableView::BeginTurntable() {
  ++outTurntableNum;
  Archive::Default().outTurntableNum = outTurntableNum;
  const int count = _roulerreRewardCount;
  const int slot = DrawSlot([count] { return QuarnEngine::Random::Range(0, count); });
  if (slot < 0) return slot;
  // With both buttons hidden, the player can neither start a second spin nor close the panel by
  // them while the wheel turns.
  if (btnStart) btnStart->gameObject()->SetActive(false);
  if (btnClose) btnClose->gameObject()->SetActive(false);
  if (!rootTurntable) {
    getReward(slot);
    return slot;
  }
  // Slot 3 of 8 gives -(45 * 3 + 3600) = -3735; the 3600 is whole turns, so the wheel rests at
  // -135 degrees.
  const float target = -static_cast<float>(_rewardAngle * slot + 3600);
  auto wheel = rootTurntable;
  QuarnEngine::Tweens::To([wheel] { return wheel ? wheel->localEulerAngles().z : 0.0f; },
                          [wheel](float z) {
                            if (!wheel) return;
                            auto e = wheel->localEulerAngles();
                            e.z = z;
                            wheel->SetLocalEulerAngles(e);
                          },
                          target, 5)
      .SetEase(QuarnEngine::Ease::InOutCirc)
      .OnComplete([this, slot] {
        // The buttons return before getReward, which hides the start button again after a coin
        // prize; the reverse order would undo that.
        if (btnStart) btnStart->gameObject()->SetActive(true);
        if (btnClose) btnClose->gameObject()->SetActive(true);
        getReward(slot);
      })
      .SetTarget(QuarnEngine::Ref<QuarnEngine::Object>(wheel));
  return slot;
}

// The ball and theme slots add no coins here and leave the start button as it is.
void TurntableView::getReward(int index) {
  if (index != _ballIndex && index != _skyIndex) {
    // A coin prize is credited; the wheel does not spin again, but the panel can be closed.
    if (btnStart) btnStart->gameObject()->SetActive(false);
    rewardIndex = index;
    auto& archive = Archive::Default();
    if (index >= 0 && index < _roulerreRewardCount)
      archive.SetCoin(archive.coin() + awardConfig[static_cast<size_t>(index)]->AwardNum);
    OnEvent_UpdateProperty();
  }
  UpdateBtnShow();
  UpdateIsGet();
  // Also stores the counters and the day that the start click and the spin wrote to the archive.
  Archive::Default().Save();
}

void TurntableView::OnClick_Close() {
  gameObject()->SetActive(false);
  Brace::Event::EventKit::Emit<E::UpdateProperty>();
}

}  // namespace Game
