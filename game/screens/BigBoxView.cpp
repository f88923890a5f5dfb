// The big box popup.
#include "game/screens/BigBoxView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "game/data/Archive.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/extension/Extension.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Extension::Extension;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
namespace UI = QuarnEngine::UI;

void BigBoxView::OnInit() {
  auto self = RefOf(this);
  rootKey = Extension::Q<Transform>(self, "Root_Key");
  txtCoin = Extension::Q<UI::TextGraphic>(self, "Root_Coin/CoinNum");
  trsLight = Extension::Q<Transform>(self, "Light");
  trsBoxRoot = Extension::Q<Transform>(self, "BoxRoot");
  trsMaskRoot = Extension::Q<Transform>(self, "BoxRoot/MaskRoot");
  txtValue = Extension::Q<UI::TextGraphic>(self, "BoxRoot/Text_Value");
  trsRootGetAward = Extension::Q<Transform>(self, "Root_GetAward");
  trsIcon = Extension::Q<Transform>(self, "Root_Coin/icon");
  btnVideoGet = Extension::Q<UI::Button>(self, "Btn_VideoGet");
  btnClose = Extension::Q<UI::Button>(self, "Btn_Close");
  if (btnVideoGet) btnVideoGet->onClick().AddListener({this, &BigBoxView::OnClick_VideoGet});
  if (btnClose) btnClose->onClick().AddListener({this, &BigBoxView::OnClick_Close});
}

// The text rounds down to whole percents while the fill moves smoothly: 37.6 gives 37% and a fill
// of 0.376.
void BigBoxView::ShowValue(float value) {
  if (txtValue) txtValue->SetText(fmt::format("{0}%", static_cast<int>(std::floor(value))));
  if (trsMaskRoot) {
    if (auto fill = trsMaskRoot->gameObject()->GetComponent<UI::Image>())
      fill->SetFillAmount(value * 0.01f);
  }
}

void BigBoxView::OnOpen() {
  opening_ = false;
  UpdateProperty();
  if (trsRootGetAward) trsRootGetAward->gameObject()->SetActive(false);
  if (trsBoxRoot) trsBoxRoot->gameObject()->SetActive(true);
  if (txtValue) txtValue->gameObject()->SetActive(true);
  for (auto* b : {&btnVideoGet, &btnClose}) {
    if (*b) (*b)->gameObject()->SetActive(true);
  }
  // A running_ left true from an earlier opening would make DigitalAnimation only queue its step,
  // so both are reset before the call.
  queue_.clear();
  running_ = false;
  DigitalAnimation(20);
}

void BigBoxView::Update() {
  if (trsLight) trsLight->Rotate(0, 0, 30.0f * QuarnEngine::Time::deltaTime());
}

void BigBoxView::UpdateProperty() {
  const auto& archive = Archive::Default();
  if (txtCoin) txtCoin->SetText(std::to_string(archive.coin()));
  OldValue = archive.bigBoxValue;
  ShowValue(static_cast<float>(archive.bigBoxValue));
}

// Queues a step and plays it at once when none is running. OldValue moves to the new end before
// the tween has played, so the next step starts there: with both values at 20, two additions of 50
// queue 20 to 70 and 70 to 100, the second cut short by the cap.
void BigBoxView::DigitalAnimation(int32_t addValue) {
  newValue = std::min(newValue + addValue, 100);
  queue_.emplace_back(OldValue, newValue);
  OldValue = newValue;
  if (!running_) PlayNextFill();
}

void BigBoxView::PlayNextFill() {
  if (queue_.empty()) {
    running_ = false;
    return;
  }
  running_ = true;
  // The pair is copied, so it stays valid after pop_front.
  const auto [from, to] = queue_.front();
  queue_.pop_front();
  // The completion of one tween starts the next, so running_ stays true until the queue is found
  // empty. The callbacks hold a Ref and test it, because a tween can outlast the view.
  auto self = RefOf(this);
  Tweens::Virtual(static_cast<float>(from), static_cast<float>(to), 0.5f,
                  [self](float value) {
                    if (!self) return;
                    self->ShowValue(value);
                    if (value >= 100.0f) self->OpenBox();
                  })
      .SetTarget(this)
      .OnComplete([self] {
        if (self) self->PlayNextFill();
      });
}

void BigBoxView::OpenBox() {
  // The fill tween can report 100 more than once, and a later step from 100 to 100 does so again;
  // the flag lets the shake start once per opening.
  if (opening_) return;
  opening_ = true;
  for (auto* b : {&btnVideoGet, &btnClose}) {
    if (*b) (*b)->gameObject()->SetActive(false);
  }
  if (txtValue) txtValue->gameObject()->SetActive(false);
  if (!trsBoxRoot) return;
  auto self = RefOf(this);
  Tweens::ShakePosition(trsBoxRoot, 2.0f, Vector3(10, 10, 0), 10, 180.0f, false, true)
      .OnComplete([self] {
        if (!self) return;
        self->trsBoxRoot->gameObject()->SetActive(false);
        if (self->trsRootGetAward) self->trsRootGetAward->gameObject()->SetActive(true);
        Vector3 start =
            self->trsRootGetAward ? self->trsRootGetAward->localPosition() : Vector3::zero();
        Vector3 end;
        if (self->trsIcon) {
          end = self->trsIcon->localPosition();
          if (auto parent = self->trsIcon->parent()) end = end + parent->localPosition();
        }
        // The burst runs from the award to the coin icon and closes the view at its end. When it
        // cannot start, the view is closed here, since the close button is hidden by now.
        const bool flying =
            PlayKit::StartCoinBurst(Vector2(start.x, start.y), Vector2(end.x, end.y), [self] {
              if (self) self->OnClick_Close();
            });
        if (!flying) self->OnClick_Close();
      });
}

void BigBoxView::OnClick_VideoGet() {
  PlayClick();
  DigitalAnimation(50);
}

// Runs at the end of the burst as well as on a tap. CloseAll comes first, or it would also close
// the menu just opened.
void BigBoxView::OnClick_Close() {
  PlayClick();
  if (auto manager = UIManager::Instance()) {
    manager->CloseAll();
    manager->Open("MenuView");
  }
}

}  // namespace Game
