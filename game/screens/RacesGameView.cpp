// The race HUD: countdown, progress track, pause and retry.
#include "game/screens/RacesGameView.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Event::EventKit;
using QuarnEngine::RectTransform;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using TansyFrameWork::ActionKit;
using TansyFrameWork::BindGameObjectExtension;
namespace UI = QuarnEngine::UI;

namespace {
constexpr const char* kGameUiGroup = "GroupGameUI";

// Changes x alone and keeps y and z. A null reference is ignored, so callers can pass widgets that
// the prefab may lack.
void SetLocalX(const Ref<Transform>& t, float x) {
  if (!t) return;
  auto p = t->localPosition();
  p.x = x;
  t->SetLocalPosition(p);
}
}  // namespace

void RacesGameView::Awake() {
  IBaseView::Awake();
  Builder(PlayKit::Wire<Transform>(*this, "AIRoot"), PlayKit::Wire<UI::Image>(*this, "SliderBar"),
          PlayKit::Wire<RectTransform>(*this, "PlayerBallIcon"),
          PlayKit::Wire<UI::Button>(*this, "BtnPause"),
          PlayKit::Wire<UI::Button>(*this, "BtnRetry"),
          PlayKit::Wire<UI::TextGraphic>(*this, "ReTime"));
}

// Stores the widgets and reads their rest positions before anything moves. With the retry button
// placed at x 200, retryInitX becomes 200 and the button is parked at -100. Run again on the same
// button, it would take -100 as the rest position, so it is meant to run once per set-up.
void RacesGameView::Builder(Ref<Transform> aiRoot_, Ref<UI::Image> progressBar_,
                            Ref<RectTransform> playerBallUI_, Ref<UI::Button> btnPause_,
                            Ref<UI::Button> btnRetry_, Ref<UI::TextGraphic> reTimeText_) {
  aiRoot = aiRoot_;
  progressBar = progressBar_;
  playerBallUI = playerBallUI_;
  btnPause = btnPause_;
  btnRetry = btnRetry_;
  reTimeText = reTimeText_;
  aiBallUIs.clear();
  if (aiRoot) {
    for (int i = 0; i < aiRoot->childCount(); ++i) {
      // The position in this list is the racer's index in aiInfos and in the event's aiProgress,
      // so the order of the children matters. An entry without the component must stay as a gap,
      // not be skipped, and readers test each entry for null.
      aiBallUIs.push_back(aiRoot->GetChild(i)->gameObject()->GetComponent<RectTransform>());
    }
  }
  if (btnRetry) {
    retryInitX = btnRetry->transform()->localPosition().x;
    SetLocalX(btnRetry->transform(), retryInitX - 300);
  }
  if (reTimeText) reTimeInitY = reTimeText->transform()->localPosition().y;
  if (btnPause) {
    // Clearing first leaves a single handler on the button, whatever was attached before.
    btnPause->onClick().RemoveAllListeners();
    btnPause->onClick().AddListener({this, &RacesGameView::OnClick_Pause});
  }
  if (btnRetry) {
    btnRetry->onClick().RemoveAllListeners();
    btnRetry->onClick().AddListener({this, &RacesGameView::OnClick_Retry});
  }
}

Ref<RectTransform> RacesGameView::progressBarRect() const {
  return progressBar ? progressBar->GetComponent<RectTransform>() : nullptr;
}

void RacesGameView::OnOpen() {
  ++round_;
  EventKit::On<E::UpdateRacesProgress>({this, &RacesGameView::OnEvent_UpdateProgress});
  EventKit::On<E::ShowOrHideRetryBtnByGameView>({this, &RacesGameView::OnEvent_ShowOrHideRetryBtn});
  auto game = GameManager::Instance();
  auto resources = ResourcesManager::Instance();
  const auto& balls = TableManager::Instance().TbBall();
  for (size_t i = 0; i < aiBallUIs.size(); ++i) {
    // A racer without data keeps the icon it has; the loop goes on, so one gap does not cost the
    // others their icons.
    if (!game || i >= game->aiInfos.size() || !game->aiInfos[i].second || !aiBallUIs[i]) continue;
    auto row = balls.GetOrDefault(game->aiInfos[i].second->ballId);
    if (!row || aiBallUIs[i]->childCount() == 0) continue;
    if (auto icon = aiBallUIs[i]->GetChild(0)->GetComponent<UI::Image>()) {
      if (auto sprite = resources->GetSprite("icon_" + row->Name)) icon->SetSprite(sprite);
    }
  }
  if (playerBallUI) {
    if (auto icon = playerBallUI->GetComponent<UI::Image>()) {
      if (balls.GetOrDefault(Archive::Default().selectedBallId)) {
        if (auto sprite = resources->GetSpriteByBall(Archive::Default().selectedBallId))
          icon->SetSprite(sprite);
      }
    }
  }
  // The track goes back to its start before the countdown begins, so no icon shows the last race's
  // position behind the "3".
  ResetProgress();
  ReadyGameStart();
}

void RacesGameView::OnClose() {
  // Raising the round makes the callbacks of a countdown still in progress return at once. Without
  // it, closing during "2" would still set isGameRunning a moment later.
  ++round_;
  EventKit::Off<E::UpdateRacesProgress>({this, &RacesGameView::OnEvent_UpdateProgress});
  EventKit::Off<E::ShowOrHideRetryBtnByGameView>(
      {this, &RacesGameView::OnEvent_ShowOrHideRetryBtn});
}

void RacesGameView::ResetProgress() {
  if (progressBar) progressBar->SetFillAmount(0);
  auto rect = progressBarRect();
  if (rect) rect->SetAnchoredPosition(Vector2(0, 0));
  const float w = rect ? rect->rect().width() : 0;
  // The icons' x is measured from the middle of the bar: a bar 400 wide starts at -200 and ends at
  // 200.
  SetLocalX(playerBallUI, -w / 2);
  for (auto& icon : aiBallUIs) SetLocalX(icon, -w / 2);
}

// Runs four steps of StepSeconds each, showing "3", "2", "1" and "GO!". The count falls at the end
// of a step, so the third end, about 2.4 seconds in, shows "GO!" and starts the race, and the
// fourth, at about 3.2 seconds, hides the text.
void RacesGameView::ReadyGameStart() {
  count_ = 3;
  ends_ = 0;
  started_ = false;
  if (reTimeText) {
    reTimeText->gameObject()->SetActive(true);
    reTimeText->SetText("3");
  }
  PlayKit::PlaySound(kGameUiGroup, "Sound_Races_Ready");
  auto self = RefOf(this);
  const uint64_t round = round_;
  // The round is copied now and compared at each callback, so a step counts only while the view
  // exists and has not been closed or reopened since.
  auto live = [self, round] { return self && self->round_ == round; };
  auto onStep = [self, live](float t) {
    if (!live() || !self->reTimeText) return;
    const float c = std::clamp(t, 0.0f, 1.0f);
    auto text = self->reTimeText->transform();
    // Within a step the text grows from 0.9 to 1.3 and rises 250 units above its rest height;
    // halfway it is at scale 1.1 and 125 units up.
    const float s = 0.9f + 0.4f * c;
    text->SetLocalScale(Vector3(s, s, s));
    auto p = text->localPosition();
    p.y = self->reTimeInitY + 250.0f * c;
    text->SetLocalPosition(p);
    PlayKit::SetAlpha(self->reTimeText, t);
  };
  auto onEnd = [self, live] {
    if (!live()) return;
    self->count_ -= 1;
    if (self->reTimeText) {
      self->reTimeText->SetText(self->count_ <= 0 ? "GO!" : std::to_string(self->count_));
    }
    // After "GO!" the fourth end brings the count to -1, which is not 0 and would play the ready
    // sound again; started_ blocks that.
    if (!self->started_) {
      if (self->count_ != 0) {
        PlayKit::PlaySound(kGameUiGroup, "Sound_Races_Ready", 0.7f);
      } else {
        self->started_ = true;
        PlayKit::PlaySound(kGameUiGroup, "Sound_Races_Go", 0.7f);
        if (auto game = GameManager::Instance()) game->isGameRunning = true;
      }
    }
    if (++self->ends_ == 4 && self->reTimeText) self->reTimeText->gameObject()->SetActive(false);
  };
  BindGameObjectExtension::Start(ActionKit::Repeat(4)->Lerp(0.0f, 1.0f, StepSeconds, onStep, onEnd),
                                 this);
}

void RacesGameView::OnEvent_UpdateProgress(std::optional<E::UpdateRacesProgress> value) {
  if (!value) return;
  if (progressBar) progressBar->SetFillAmount(value->progress);
  auto rect = progressBarRect();
  const float w = rect ? rect->rect().width() : 0;
  if (playerBallUI) {
    // Maps progress 0 to 1 onto the bar's width: at 0.25 on a bar 400 wide, x is -200 + 100 =
    // -100. The y is kept, so icons may sit at different heights.
    playerBallUI->SetAnchoredPosition(
        Vector2(-w / 2 + w * value->progress, playerBallUI->anchoredPosition().y));
  }
  // Stops at the shorter of the two lists, so extra icons stay where they are and extra progress
  // values are ignored.
  for (size_t i = 0; i < aiBallUIs.size() && i < value->aiProgress.size(); ++i) {
    if (!aiBallUIs[i]) continue;
    aiBallUIs[i]->SetAnchoredPosition(
        Vector2(-w / 2 + w * value->aiProgress[i], aiBallUIs[i]->anchoredPosition().y));
  }
}

// Places the button at the far end first and then tweens it, so a slide starts from a known x even
// if an earlier one was cut short. It leaves retryShow alone; callers must set it to match.
void RacesGameView::SlideRetry(bool isOn) {
  if (!btnRetry) return;
  auto marker = PlayKit::FindDeep(transform(), "RetryPosition", false);
  const float shown = marker ? marker->localPosition().x : retryInitX;
  const float hidden = retryInitX - 300;
  auto t = btnRetry->transform();
  SetLocalX(t, isOn ? hidden : shown);
  Tweens::LocalMoveX(t, isOn ? shown : hidden, 1.0f);
}

void RacesGameView::OnEvent_ShowOrHideRetryBtn(
    std::optional<E::ShowOrHideRetryBtnByGameView> value) {
  // A repeated state is dropped; otherwise the button would jump back to the far end and slide in
  // again.
  if (!value || value->isOn == retryShow) return;
  SlideRetry(value->isOn);
  retryShow = value->isOn;
}

void RacesGameView::OnClick_Retry() {
  // Exactly 10 tickets is enough. Nothing is deducted here.
  if (Archive::Default().raceTicketCount < 10) return;
  if (retryShow) {
    SlideRetry(false);
    retryShow = false;
  }
  // The race is marked as stopped before the event goes out, so its handlers do not find it still
  // running.
  if (auto game = GameManager::Instance()) game->isGameRunning = false;
  EventKit::Emit<E::RacesEnter>(E::RacesEnter{false, false});
}

void RacesGameView::OnClick_Pause() {
  // Only opens the pause screen; isGameRunning is not changed here.
  if (auto manager = UIManager::Instance()) manager->Open("RacesPauseView");
}

}  // namespace Game
