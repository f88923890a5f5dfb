/*
 * Runs the home page from opening to the start of a level. An open refreshes the counters, waits
 * until the ball-skin view is over and then sways the camera around its base offset, while a
 * repeating action reveals one mini-game icon after another. The sway start and the reveals are
 * coroutines that outlive the call that began them, so they carry the generation number of their
 * open and give up once an open or close has changed it. Starting a level puts the camera back,
 * closes this page and the tab bar, opens the level HUD and swaps the music.
 */
#include "game/screens/MenuView.h"

#include <string>

#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "framework/utilities/ControlListeners.h"
#include "framework/utilities/GameObjectExtension.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/screens/AddCoinView.h"
#include "game/screens/ScreenKit.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;
namespace UI = QuarnEngine::UI;

namespace {

void OpenScreen(std::string_view name) {
  if (auto manager = UIManager::Instance()) manager->Open(name);
}

}  // namespace

void MenuView::OnInit() {
  btnSign = ScreenKit::Q<UI::Button>(transform(), "SignBtn");
  trsRootKey = ScreenKit::Q<QuarnEngine::Transform>(transform(), "RootKey");
  txtCoinNum = ScreenKit::Q<UI::Text>(transform(), "RootCoin/TxtCoinNum");
  txtTicketNum = ScreenKit::Q<UI::Text>(transform(), "RootTicket/TxtTicketNum");
  txtAddCoinNum = ScreenKit::Q<UI::Text>(transform(), "BtnAddCoin/TxtAddCoinNum");
  btnAddCoin = ScreenKit::Q<UI::Button>(transform(), "BtnAddCoin");
  btnSetting = ScreenKit::Q<UI::Button>(transform(), "BtnSetting");
  btnStart = ScreenKit::Q<UI::Button>(transform(), "RootTips/btnStart");
  miniGameBtn = ScreenKit::Q<UI::Button>(transform(), "MiniGameBtn");
  using TansyFrameWork::GameObjectExtension::AddListenerPure;
  if (btnSign) AddListenerPure(btnSign, [this] { OnClick_Sign(); });
  if (btnAddCoin) btnAddCoin->onClick().AddListener([this] { OnClick_AddCoin(); });
  if (btnSetting) btnSetting->onClick().AddListener([this] { OnClick_Setting(); });
  if (btnStart) btnStart->onClick().AddListener([this] { OnStartGame(); });
  if (miniGameBtn) AddListenerPure(miniGameBtn, [this] { OnClick_OpenMini(); });
  // The action is started globally, not bound to this screen, so the screen may be gone when the
  // next frame comes; the captured reference is tested before use.
  TansyFrameWork::BindGameObjectExtension::StartGlobal(
      TansyFrameWork::ActionKit::NextFrame([self = QuarnEngine::RefOf(this)] {
        if (self) self->UpdateMiniGameAnim();
      }));
}

void MenuView::UpdateUI() {
  // The button shows what the extra-coin popup grants.
  if (txtAddCoinNum) txtAddCoinNum->SetText(std::to_string(AddCoinView::Grant));
  const auto& archive = Archive::Default();
  if (txtCoinNum) txtCoinNum->SetText(GameManager::FormatThousands(archive.coin()));
  if (txtTicketNum) txtTicketNum->SetText(std::to_string(archive.adTicket));
  if (!trsRootKey) return;
  const auto toggles = trsRootKey->GetComponentsInChildren<UI::Toggle>(true);
  // Clears the whole row before lighting the first toggles, so a spent key doesn't stay lit. With
  // two keys and three toggles, the first two end up on. Keys beyond the number of toggles have no
  // effect here.
  for (const auto& toggle : toggles) toggle->SetIsOnWithoutNotify(false);
  for (size_t i = 0; i < toggles.size(); ++i)
    if (static_cast<int>(i) < archive.key) toggles[i]->SetIsOnWithoutNotify(true);
  trsRootKey->gameObject()->SetActive(archive.key > 0);
}

void MenuView::OnOpen() {
  // The number advances before any coroutine takes it. A first open gets 1, its close makes it 2
  // and the next open 3, so a sequence still holding 1 sees the difference and stops.
  const uint64_t generation = ++generation_;
  OpenSequence(generation).Forget();
  UpdateMiniGameAnim();
}

QuarnEngine::QuarnTask<> MenuView::OpenSequence(uint64_t generation) {
  EventKit::Emit<E::BallViewControllerTick>(E::BallViewControllerTick{false});
  // Paired with the Off calls in OnClose and OnDestroy; tickets added while the page is open then
  // show at once through UpdateUI.
  EventKit::On<E::AddAdTicket>(this, &MenuView::OnEvent_AddAdTick);
  UpdateUI();
  EventKit::Emit<E::Guide>(E::Guide{true});
  SDKTool::HideBanner();
  auto game = GameManager::Instance();
  // The camera returns to its base offset unless the ball-skin view is using it; in that case the
  // reset waits until after the WaitUntil below.
  if (game && !game->isViewBallSkin && game->CameraRootTransposer)
    game->CameraRootTransposer->m_FollowOffset = game->cameraFollowOffset;
  auto& archive = Archive::Default();
  // The first launch skips the menu and goes straight into a level. The flag is cleared and saved
  // before the start, so a later open shows the menu normally.
  if (archive.isFirstEnterGame) {
    archive.isFirstEnterGame = false;
    archive.Save();
    OnStartGame();
    co_return;
  }
  // The wait also ends when the page is closed or reopened or the manager is gone; otherwise an
  // abandoned sequence would keep polling for a view change that no longer concerns it.
  co_await QuarnEngine::Async::WaitUntil([generation, this] {
    auto manager = GameManager::Instance();
    return generation != generation_ || !manager || !manager->isViewBallSkin;
  });
  // Closed (or opened again) meanwhile: the sway belongs to the open that is showing.
  if (generation != generation_ || !IsShow()) co_return;
  // Fetched again because the manager and its camera rig may have changed during the wait.
  game = GameManager::Instance();
  if (!game || !game->CameraRootTransposer) co_return;
  auto rig = game->CameraRootTransposer;
  _initOffset = game->cameraFollowOffset;
  rig->m_FollowOffset = _initOffset;
  // Running tweens loop without end, so they are stopped before their handles are overwritten;
  // otherwise nothing could stop them any more.
  KillSway();
  // Getter and setter hold their own reference to the rig and test it on each call, since the rig
  // can disappear while the tween still runs.
  auto get = [rig] { return rig ? rig->m_FollowOffset : Vector3(); };
  auto set = [rig](const Vector3& v) {
    if (rig) rig->m_FollowOffset = v;
  };
  // Moves the whole offset to the far point in 4 s and back in another 4 s, endlessly, until
  // KillSway.
  _upTween = QuarnEngine::Tweens::To(get, set, _initOffset + Vector3(0.08f, 0.4f, 0.15f), 4)
                 .SetEase(QuarnEngine::Ease::InOutSine)
                 .SetLoops(-1, QuarnEngine::LoopType::Yoyo);
  // A second sway on x alone. Its 3.2 s leg and 0.8 s delay keep it out of step with the 4 s one,
  // so the motion doesn't look like a plain back and forth.
  _rightTween = QuarnEngine::Tweens::To([rig] { return rig ? rig->m_FollowOffset.x : 0.0f; },
                                        [rig](float x) {
                                          if (rig) rig->m_FollowOffset.x = x;
                                        },
                                        _initOffset.x + 0.08f, 3.2f)
                    .SetEase(QuarnEngine::Ease::InOutSine)
                    .SetLoops(-1, QuarnEngine::LoopType::Yoyo)
                    .SetDelay(0.8f);
}

void MenuView::KillSway() {
  _upTween.Kill();
  _rightTween.Kill();
}

bool MenuView::CameraSwayRunning() const {
  return _upTween.IsActive() || _rightTween.IsActive();
}

void MenuView::OnClose() {
  // Makes waiting sequences and reveals stop at their next check; the repeating icon action is
  // cancelled separately because it would go on starting reveals.
  ++generation_;
  miniGameAnimNode.Cancel();
  EventKit::Off<E::AddAdTicket>(this, &MenuView::OnEvent_AddAdTick);
  EventKit::Emit<E::Guide>(E::Guide{false});
  KillSway();
}

void MenuView::OnEvent_AddAdTick(const std::optional<E::AddAdTicket>&) {
  UpdateUI();
}

void MenuView::OnStartGame() {
  auto game = GameManager::Instance();
  // The floor and checkpoint events go out only while IsNormalStart is false, and setting it keeps
  // a later start from sending them again until other code clears it.
  if (game && !game->IsNormalStart) {
    EventKit::Emit<E::HideGateFloor>();
    EventKit::Emit<E::AddLevelCheckpoints>();
    game->IsNormalStart = true;
  }
  StartGame();
}

void MenuView::StartGame() {
  GameEvent::TrackAction("game_show" + std::to_string(Archive::Default().currentLevelIndex));
  // Undoes whatever displacement the sway has reached, so the level starts from the base camera
  // offset.
  if (auto game = GameManager::Instance(); game && game->CameraRootTransposer)
    game->CameraRootTransposer->m_FollowOffset = game->cameraFollowOffset;
  // Reverses the false sent when the page opened, and comes before the event that pushes the ball.
  EventKit::Emit<E::BallViewControllerTick>(E::BallViewControllerTick{true});
  EventKit::Emit<E::AddBallForceFromGameStart>();
  Close();
  if (auto manager = UIManager::Instance()) {
    manager->Close("MainView");
    manager->Open("GameView");
  }
  using TansyFrameWork::Audio::AudioKit;
  AudioKit::Music(SoundManager::GroupUI)->Stop();
  AudioKit::Music(SoundManager::GroupGameUI)
      ->BuildAsync(PlayGameBGM(TansyFrameWork::RandomKit::ProbabilityIntger()),
                   [](TansyFrameWork::Audio::PlayerPtr player) {
                     // The player arrives later through the callback and can be null, in which
                     // case the level runs without this music.
                     if (player) player->Loop().Play();
                   });
}

const char* MenuView::PlayGameBGM(int draw) {
  return draw < 50 ? "BGM_Playing_1" : "BGM_Playing_2";
}

void MenuView::OnClick_Sign() {
  PlayClick();
  OpenScreen("SignView");
}

void MenuView::OnClick_AddCoin() {
  PlayClick();
  OpenScreen("AddCoinView");
}

void MenuView::OnClick_Setting() {
  PlayClick();
  OpenScreen("SettingView");
}

void MenuView::OnClick_OpenMini() {
  OpenScreen("CardModeView");
}

void MenuView::UpdateMiniGameAnim() {
  // Called on init and on each open, so a cycle still running is cancelled first; two of them
  // would advance the shared index twice as fast.
  if (!miniGameAnimNode.IsCompleted()) {
    QuarnEngine::Debug::Log("释放Node");
    miniGameAnimNode.Cancel();
  }
  auto game = GameManager::Instance();
  if (!game || game->MiniGameInfos().empty() || !miniGameBtn) return;
  const auto& infos = game->MiniGameInfos();
  auto show = TansyFrameWork::GameObjectExtension::Find<UI::Image>(miniGameBtn, "Show", true);
  auto anim = TansyFrameWork::GameObjectExtension::Find<UI::Image>(miniGameBtn, "Anim", true);
  // The modulo keeps a stored index inside the list: index 5 with four entries shows entry 1.
  const auto& icon =
      infos[static_cast<size_t>(game->CurrentSelectMiniGameIndex) % infos.size()].menuIcon;
  if (show) show->SetSprite(icon);
  if (anim) anim->SetSprite(icon);
  const uint64_t generation = generation_;
  Reveal(generation).Forget();
  if (!IsShow()) return;  // a bound action runs only while the screen is shown
  auto repeat = TansyFrameWork::ActionKit::Repeat(-1);
  // The first advance comes after 3 s, as the current entry is already being revealed. With four
  // entries, index 3 is followed by 0. The reveal gets the generation captured at the start of the
  // cycle, so it stops with that open.
  repeat->Delay(3, [this, generation] {
    auto manager = GameManager::Instance();
    if (!manager || manager->MiniGameInfos().empty()) return;
    const int count = static_cast<int>(manager->MiniGameInfos().size());
    manager->CurrentSelectMiniGameIndex = (manager->CurrentSelectMiniGameIndex + 1) % count;
    Reveal(generation).Forget();
  });
  miniGameAnimNode = TansyFrameWork::BindGameObjectExtension::Start(repeat, this);
}

// Fills the Anim image with the new icon over the Show image, which keeps its old icon until the
// fill is complete.
QuarnEngine::QuarnTask<> MenuView::Reveal(uint64_t generation) {
  auto game = GameManager::Instance();
  if (!game || game->MiniGameInfos().empty() || !miniGameBtn) co_return;
  const int index = game->CurrentSelectMiniGameIndex;
  QuarnEngine::Debug::Log(std::to_string(index));
  const auto& infos = game->MiniGameInfos();
  // Copied, not referenced, because the value is used again after the waits below.
  const auto icon = infos[static_cast<size_t>(index) % infos.size()].menuIcon;
  auto show = TansyFrameWork::GameObjectExtension::Find<UI::Image>(miniGameBtn, "Show", true);
  auto anim = TansyFrameWork::GameObjectExtension::Find<UI::Image>(miniGameBtn, "Anim", true);
  if (!anim) co_return;
  anim->SetSprite(icon);
  float fill = 0;
  anim->SetFillAmount(fill);
  while (fill < 1) {
    co_await QuarnEngine::Async::NextFrame(QuarnEngine::GetCancellationTokenOnDestroy(this));
    // The page may have been closed or the image destroyed during the frame just waited for.
    if (generation != generation_ || !anim) co_return;
    // Twice the frame time makes the reveal last half a second, about 30 frames at 60 per second.
    // The last step can overshoot 1, so the value shown is capped.
    fill += QuarnEngine::Time::deltaTime() * 2;
    anim->SetFillAmount(std::min(fill, 1.0f));
  }
  anim->SetFillAmount(1);
  if (show) show->SetSprite(icon);
}

// Repeats the parts of OnClose that would reach a destroyed page: the event handler and the
// endless tweens.
void MenuView::OnDestroy() {
  EventKit::Off<E::AddAdTicket>(this, &MenuView::OnEvent_AddAdTick);
  KillSway();
}

}  // namespace Game
