/*
 * Runs the popup that trades a rewarded video or one ad ticket for coins. A tap on the video
 * button asks SDKTool for the ad, the success callback leads to PlayReward, and the coin burst
 * then drives both the count-up on the label and Credit, the one place in this view that changes
 * the stored total. addCoinNum carries the amount from opening to credit.
 */
#include "game/screens/AddCoinView.h"

#include <cmath>
#include <string>

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameViews.h"
#include "game/screens/CoinTweenView.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/TipsView.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"

namespace Game {

using QuarnEngine::Ref;
using QuarnEngine::Vector3;
namespace UI = QuarnEngine::UI;

void AddCoinView::OnInit() {
  txtCoin = ScreenKit::Q<UI::Text>(transform(), "Root_Coin/TxtCoin");
  txtGetNumber = ScreenKit::Q<UI::Text>(transform(), "Bg/TxtGetNumber");
  trsIcon = ScreenKit::Q<QuarnEngine::Transform>(transform(), "Root_Coin/TrsIcon");
  btnVideoGet = ScreenKit::Q<UI::Button>(transform(), "Bg/BtnVideoGet");
  btnClose = ScreenKit::Q<UI::Button>(transform(), "Bg/BtnClose");
  if (btnVideoGet) btnVideoGet->onClick().AddListener([this] { OnClick_VideoGet(); });
  if (btnClose) btnClose->onClick().AddListener([this] { OnClick_Close(); });
}

void AddCoinView::OnOpen() {
  if (txtCoin) txtCoin->SetText(std::to_string(Archive::Default().coin()));
  addCoinNum = Grant;
  if (txtGetNumber) txtGetNumber->SetText(std::to_string(addCoinNum));
}

void AddCoinView::OnDestroy() {
  Brace::Event::EventKit::Emit<E::UpdateBanner>();
}

void AddCoinView::OnClick_VideoGet() {
  PlayClick();
  const bool started =
      SDKTool::ShowVideo([] { return Archive::Default().adTicket > 0; }, ViewName(),
                         [this](SDKTool::VideoType type) {
                           // Condition means a ticket pays in place of a video, so one ticket is
                           // taken and saved before the reward starts; other types leave the
                           // tickets alone.
                           if (type == SDKTool::VideoType::Condition) {
                             auto& paid = Archive::Default();
                             paid.adTicket -= 1;
                             paid.Save();
                           }
                           PlayReward();
                         },
                         [] {
                           if (auto manager = UIManager::Instance())
                             if (auto tips = manager->Open<TipsView>())
                               tips->PlayTextTip("AD FAILED");
                         });
  if (!started) {
    if (auto manager = UIManager::Instance())
      if (auto tips = manager->Open<TipsView>()) tips->PlayTextTip("NO AD");
  }
}

void AddCoinView::PlayReward() {
  auto manager = UIManager::Instance();
  if (!manager) return;
  Vector3 target;
  // The sum of both local positions is the icon's place in this view's frame, as long as Root_Coin
  // is neither rotated nor scaled.
  if (trsIcon) target = trsIcon->parent()->localPosition() + trsIcon->localPosition();
  auto burst = manager->Open<CoinTweenView>();
  // Without the burst no callback would ever credit the coins, so they are credited here.
  if (!burst) {
    Credit();
    return;
  }
  burst->CoinTweenStart(
      {0, 0}, {target.x, target.y}, [this] { Credit(); },
      [this] {
        counting_ = true;
        CountStep();
      },
      false);
}

void AddCoinView::Credit() {
  auto& archive = Archive::Default();
  archive.SetCoin(archive.coin() + addCoinNum);
  archive.Save();
  // The count-up ends with the credit: the label shows the real total, never more.
  countTween_.Kill();
  counting_ = false;
  timeNum = 0;
  if (txtCoin) {
    txtCoin->SetText(std::to_string(archive.coin()));
    // A killed pulse can leave the label between 1 and 1.1, and the pulse drives z to 0, so the
    // scale is put back to 1 on each axis.
    txtCoin->transform()->SetLocalScale(Vector3(1, 1, 1));
  }
}

// Plays one pulse of the count-up and calls itself once the label has shrunk back. timeNum grows
// by 0.2 per pulse and ends the count at 1: with 1000 coins stored and 500 to add, the label reads
// 1100, 1200, 1300, 1400 and 1500. The grant is added to the archive's total, so this must run
// before Credit, or it would be counted twice.
void AddCoinView::CountStep() {
  if (!counting_ || !txtCoin || timeNum >= 1) {
    counting_ = false;
    return;
  }
  auto label = txtCoin->transform();
  countTween_ =
      QuarnEngine::Tweens::Scale(label, Vector3(1.1f, 1.1f, 0), 0.1f).OnComplete([this, label] {
        timeNum += 0.2f;
        if (txtCoin) {
          const auto shown = std::floor(static_cast<float>(Archive::Default().coin()) +
                                        timeNum * static_cast<float>(addCoinNum));
          txtCoin->SetText(std::to_string(static_cast<long long>(shown)));
        }
        countTween_ = QuarnEngine::Tweens::Scale(label, Vector3(1, 1, 0), 0.1f).OnComplete([this] {
          CountStep();
        });
      });
}

void AddCoinView::OnClick_Close() {
  PlayClick();
  Brace::Event::EventKit::Emit<E::UpdateProperty>();
  Close();
}

}  // namespace Game
