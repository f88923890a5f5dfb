// The level failed screen: revive countdown, revive and skip.
#include "game/screens/GameLoseView.h"

#include "engine/core/Time.h"
#include "engine/graphics/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "game/screens/GameView.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"
#include "kits/extension/Extension.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Event::EventKit;
using Brace::Extension::Extension;
using TansyFrameWork::ActionKit;
using TansyFrameWork::BindGameObjectExtension;
namespace UI = QuarnEngine::UI;

namespace {
// Returns a reference to the shared archive, so writes through it change the data the other
// screens read.
Archive& archive() {
  return Archive::Default();
}
}  // namespace

void GameLoseView::OnInit() {
  auto self = RefOf(this);
  imgFill = Extension::Q<UI::Image>(self, "BtnRevive/ImgFill");
  if (auto revive = Extension::Q<UI::Button>(self, "BtnRevive")) {
    revive->onClick().AddListener({this, &GameLoseView::OnClick_Revive});
  }
  if (auto skip = Extension::Q<UI::Button>(self, "BtnSkip")) {
    skip->onClick().AddListener({this, &GameLoseView::OnClick_Skip});
  }
  if (imgFill) {
    // The authored colour is kept as the "can pay" colour; RefreshColor switches between it and
    // grayColor.
    color = imgFill->color();
    // The ring's own material: the fill parameter must not reach other images.
    imgFill->SetMaterial(imgFill->hasAssignedMaterial()
                             ? QuarnEngine::Material::Create(imgFill->material())
                             : QuarnEngine::Material::Create());
  }
  // Every second, for the life of the app: the ring shows whether a revive can be paid.
  auto repeat = ActionKit::Repeat(-1)->Delay(1.0f, [self] {
    // The repeat is not bound to this screen, so it holds a Ref and checks it on each tick instead
    // of using a bare this.
    if (self) self->RefreshColor();
  });
  BindGameObjectExtension::StartGlobal(repeat);
}

void GameLoseView::RefreshColor() {
  if (!imgFill) return;
  // The condition groups as (video flag or ticket) ? color : grayColor, the same test
  // OnClick_Revive makes before it goes on.
  imgFill->SetColor(SDKTool::GetVideoFlag() || archive().adTicket > 0 ? color : grayColor);
}

// Writes the value to both the material parameter and the image's fill amount, so the two stay
// equal.
void GameLoseView::SetFill(float value) {
  if (!imgFill) return;
  if (auto material = imgFill->material()) material->SetFloat(FillProperty, value);
  imgFill->SetFillAmount(value);
}

void GameLoseView::OnOpen() {
  GameEvent::TrackState("game_fail");
  // Makes any video result requested during an earlier showing fail its round check.
  ++round_;
  videoPending_ = false;
  // Only one countdown may run, otherwise two routines would both subtract from remaining_ and the
  // time would pass twice as fast.
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = StartCoroutine(Countdown());
}

QuarnEngine::Routine GameLoseView::Countdown() {
  remaining_ = CountdownSeconds;
  while (remaining_ > 0) {
    // The countdown stands while the player watches a video for the revive.
    if (!videoPending_) remaining_ -= QuarnEngine::Time::deltaTime();
    // The fill is the share of time left: 2 of 5 seconds give 0.4.
    SetFill(remaining_ / CountdownSeconds);
    co_yield nullptr;
  }
  // The handle is dropped before the skip, so a later OnOpen does not try to stop a routine that
  // has already run out.
  countdown_.reset();
  OnClick_Skip();
}

// Asks for a video or a ticket and leaves the revive itself to Success. While a request is
// pending, further clicks only play the click sound.
void GameLoseView::OnClick_Revive() {
  PlayClick();
  if (!SDKTool::GetVideoFlag() && archive().adTicket <= 0) return;
  if (videoPending_) return;
  auto self = RefOf(this);
  const uint64_t round = round_;
  // A result counts only for the round that asked for it, while the screen is still shown.
  auto current = [self, round] { return self && self->round_ == round && self->IsShow(); };
  videoPending_ = true;
  const bool started = SDKTool::ShowVideo([] { return archive().adTicket > 0; }, ViewName(),
                                          [self, current](SDKTool::VideoType kind) {
                                            if (!current()) return;
                                            self->videoPending_ = false;
                                            // Condition is the case where the ticket pays instead
                                            // of a video. The ticket is taken here and Success
                                            // saves the archive, so the deduction is stored
                                            // together with the new lives.
                                            if (kind == SDKTool::VideoType::Condition)
                                              archive().adTicket -= 1;
                                            self->Success();
                                          },
                                          [self, current] {
                                            if (!current()) return;
                                            self->videoPending_ = false;
                                            PlayKit::ShowTip("AD FAILED");
                                          });
  if (!started) {
    // Nothing was started, so the flag is cleared; left set, it would freeze the countdown and
    // block the next revive click.
    if (current()) videoPending_ = false;
    PlayKit::ShowTip("NO AD");
  }
}

void GameLoseView::Success() {
  PlayClick();
  // The lives are set before BallRevive and SyncLifeBall, because the HUD rebuilds its icons from
  // this count. Five is also above the HUD's limit of four for showing the race tickets, which the
  // event below brings in.
  archive().lifeBallCount = 5;
  archive().Save();
  if (auto game = GameManager::Instance()) game->BallRevive();
  if (auto manager = UIManager::Instance()) {
    if (auto hud = manager->Get<GameView>()) hud->SyncLifeBall();
  }
  EventKit::Emit<E::ShowRacesTicket>();
  GameEvent::TrackAction("game_resurrection" + std::to_string(archive().currentLevelIndex));
  Close();
}

// Serves both the skip button and the end of the countdown. The new round comes first, so a video
// result that arrives later cannot revive a level already left.
void GameLoseView::OnClick_Skip() {
  ++round_;
  videoPending_ = false;
  PlayClick();
  GameDefine::skinTrialNum += 1;
  GameEvent::TrackAction("game_skip" + std::to_string(archive().currentLevelIndex));
  if (auto manager = UIManager::Instance()) {
    manager->CloseAll();
    manager->Open("MenuView");
    manager->Open("MainView");
  }
  EventKit::Emit<E::GameRestart>();
}

void GameLoseView::OnClose() {
  ++round_;
  videoPending_ = false;
  // Refills the ring, so the next opening does not begin with the drained one.
  SetFill(1.0f);
}

void GameLoseView::OnDestroy() {
  if (imgFill && imgFill->material()) SetFill(1.0f);
}

}  // namespace Game
