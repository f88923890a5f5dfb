// The bonus multiplier screen.
#include "game/screens/SpecialWinView.h"

#include <fmt/format.h>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/WaitInstructions.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/flow/GameManager.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"
#include "kits/extension/Extension.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Extension::Extension;
using QuarnEngine::Debug;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector3;
using TansyFrameWork::ActionKit;
using TansyFrameWork::BindGameObjectExtension;
namespace UI = QuarnEngine::UI;

namespace {
// It returns a reference, so writes change the shared archive in memory. Callers that alter
// tickets or coins call Save() themselves.
Archive& archive() {
  return Archive::Default();
}
constexpr const char* kCircusGroup = "GroupCircus";

// An empty handle is ignored, so callers can pass the result of Find directly.
void PlayEffect(const Ref<Transform>& effect) {
  if (!effect) return;
  effect->gameObject()->SetActive(true);
  for (auto& particles : effect->GetComponentsInChildren<QuarnEngine::ParticleSystem>(true)) {
    particles->Play();
  }
}
}  // namespace

// The tests run from low to high, so each one relies on the earlier ones having failed. A height
// of exactly 2.6 fails y < 2.6f and gives 4, while 5.2 falls through to 6. StepMultipleDisplay
// clamps before it calls this, so the out-of-range answer does not arise on that path.
int SpecialWinView::CalculateMultipleFromPosition(float y) const {
  if (y < jumpMinY || y > jumpMaxY) return 4;
  if (y < 1.3f) return 2;
  if (y < 2.6f) return 3;
  if (y < 3.9f) return 4;
  if (y < 5.2f) return 5;
  return 6;
}

// Every lookup may leave its handle empty, which is why the rest of the class tests each one
// before use.
void SpecialWinView::OnInit() {
  auto self = RefOf(this);
  txtCoinNum = Extension::Q<UI::TextGraphic>(self, "Root_Coin/CoinNum");
  txtGetCoin = Extension::Q<UI::TextGraphic>(self, "Btn_VideoGet/CoinNum");
  btnVideoGet = Extension::Q<UI::Button>(self, "Btn_VideoGet");
  btnClose = Extension::Q<UI::Button>(self, "Btn_Close");
  trsIcon = Extension::Q<Transform>(self, "Root_Coin/icon");
  camera3D = Extension::Q<QuarnEngine::Camera>(self, "Circus/CameraCircus");
  jumpBall = Extension::Q(self, "Circus/Ball");
  trsCircus = Extension::Q<Transform>(self, "Circus/Circus");
  levelRootImage = Extension::Q<UI::Image>(self, "RootTips/levelRootImage");
  // The circus is drawn by the user-interface camera.
  if (auto circus = Extension::Q(self, "Circus")) PlayKit::SetLayerDeep(circus, "UI");
  txtLevel = Extension::Q<UI::TextGraphic>(self, "RootTips/levelRootImage/TxtLevel");
  if (btnVideoGet) btnVideoGet->onClick().AddListener({this, &SpecialWinView::OnClick_VideoGet});
  if (btnClose) btnClose->onClick().AddListener({this, &SpecialWinView::OnClick_Close});
  // Slot i holds the mark for multiple i + 2: slot 0 is "2x" and slot 4 is "6x".
  // UpdateMultipleNodes depends on the same offset.
  for (int i = 0; i < 5; ++i) {
    multipleNodes[i] = trsCircus ? trsCircus->Find(fmt::format("{0}x", i + 2)) : nullptr;
  }
  // The button's own sprite is remembered so that the timer below can put it back once a video or
  // ticket is available again.
  if (btnVideoGet) {
    videoImage_ = btnVideoGet->GetComponent<UI::Image>();
    if (videoImage_) videoSprite_ = videoImage_->sprite();
  }
  // Every second, for the life of the process: the video button greys out while neither a
  // video nor an ad ticket can pay.
  auto repeat = ActionKit::Repeat(-1)->Delay(1.0f, [self] {
    // The repeat is started globally and can outlast the screen, so each tick tests the handle
    // first.
    if (!self || !self->videoImage_) return;
    const bool payable = SDKTool::GetVideoFlag() || archive().adTicket > 0;
    self->videoImage_->SetSprite(
        payable ? self->videoSprite_ : ResourcesManager::Instance()->GetSprite("Btn_AD_Gre_Ash"));
  });
  BindGameObjectExtension::StartGlobal(repeat);
}

// Without a ball the height reads as the lower limit, which maps to x2.
float SpecialWinView::BallY() const {
  return jumpBall ? jumpBall->transform()->localPosition().y : jumpMinY;
}

// Only y is replaced; x and z are read back and kept.
void SpecialWinView::SetBallY(float y) {
  if (!jumpBall) return;
  auto p = jumpBall->transform()->localPosition();
  p.y = y;
  jumpBall->transform()->SetLocalPosition(p);
}

void SpecialWinView::ShowButtons(bool show) {
  if (btnVideoGet) btnVideoGet->gameObject()->SetActive(show);
  if (btnClose) btnClose->gameObject()->SetActive(show);
}

// The reward is read before UpdateProperty shows it, and isJumping is set before
// StartJumpAnimation, which returns at once when the flag is false. The light switched off here
// and the camera added to the stack are both undone in OnClose.
void SpecialWinView::OnOpen() {
  SDKTool::ShowBanner(BannerType::Bottom);
  auto game = GameManager::Instance();
  if (game && game->GlobalLight) game->GlobalLight->gameObject()->SetActive(false);
  getCoinNum = game ? game->coinReward : 0;
  Debug::Log("当前奖励金币数:" + std::to_string(getCoinNum));
  isJumping = true;
  // The label is one below the stored index: index 8 shows "7".
  if (txtLevel) txtLevel->SetText(std::to_string(archive().currentLevelIndex - 1));
  ShowButtons(true);
  SetBallY(jumpMinY);
  if (game && game->BaseCamera && camera3D) game->BaseCamera->cameraStack().Insert(0, camera3D);
  UpdateProperty();
  StartJumpAnimation();
}

void SpecialWinView::OnClose() {
  SDKTool::HideBanner();
  auto game = GameManager::Instance();
  if (game && game->GlobalLight) game->GlobalLight->gameObject()->SetActive(true);
  if (game && game->BaseCamera && camera3D) game->BaseCamera->cameraStack().Remove(camera3D);
}

// The flag is cleared as well as the routine stopped, so the loop in UpdateMultipleDisplay has no
// further turn to take.
void SpecialWinView::OnDestroy() {
  isJumping = false;
  StopJumpAnimation();
}

// Writes the plain reward; updateCoin later overwrites the same label with the multiplied figure.
void SpecialWinView::UpdateProperty() {
  if (txtCoinNum) txtCoinNum->SetText(std::to_string(archive().coin()));
  if (txtGetCoin) txtGetCoin->SetText(std::to_string(getCoinNum));
}

// For display only: getCoinNum keeps the plain reward until Success. With 50 coins at x3 the label
// reads 150.
void SpecialWinView::updateCoin() {
  if (txtGetCoin) txtGetCoin->SetText(std::to_string(getCoinNum * currentMultiple));
}

// Any earlier bounce is stopped first, so two sequences never move the ball together and one
// routine runs at a time.
void SpecialWinView::StartJumpAnimation() {
  if (!isJumping) return;
  StopJumpAnimation();
  SetBallY(jumpMinY);
  PlayKit::PlaySound(kCircusGroup, "Trap_Trampoline");
  if (jumpBall) {
    auto ball = jumpBall->transform();
    // The clamp runs on each tween update and keeps the height within the limits that the
    // multiplier bands expect.
    auto clamp = [this] {
      const float y = BallY();
      if (y < jumpMinY) SetBallY(jumpMinY);
      if (y > jumpMaxY) SetBallY(jumpMaxY);
    };
    jumpSequence = QuarnEngine::Sequence::Create();
    // One loop is a second up and a second down. The easing is slowest at the top, so the ball
    // spends about 0.53 s of each leg at 5.2 or higher, in the x6 band.
    jumpSequence
        .Append(Tweens::LocalMoveY(ball, jumpMaxY, 1.0f)
                    .SetEase(QuarnEngine::Ease::OutQuad)
                    .OnUpdate(clamp))
        .Append(Tweens::LocalMoveY(ball, jumpMinY, 1.0f)
                    .SetEase(QuarnEngine::Ease::InQuad)
                    .OnUpdate(clamp))
        .SetLoops(-1, QuarnEngine::LoopType::Restart);
    hasSequence_ = true;
  }
  updateCoroutine_ = StartCoroutine(UpdateMultipleDisplay());
}

// Can be called repeatedly: hasSequence_ and the reset of updateCoroutine_ make a second call skip
// what is already stopped. currentMultiple is left alone, so AnimSuccess can still read the last
// mark reached.
void SpecialWinView::StopJumpAnimation() {
  if (hasSequence_) {
    jumpSequence.Kill(false);
    jumpSequence = QuarnEngine::Sequence();
    hasSequence_ = false;
  }
  if (jumpBall) {
    Tweens::Kill(RefOf(jumpBall->transform().Get()));
    if (BallY() < jumpMinY) SetBallY(jumpMinY);
  }
  if (updateCoroutine_) {
    StopCoroutine(updateCoroutine_);
    updateCoroutine_.reset();
  }
}

// Clamping comes before the lookup, because a height outside the limits would otherwise count as
// x4.
void SpecialWinView::StepMultipleDisplay() {
  float y = BallY();
  if (y < jumpMinY) {
    y = jumpMinY;
    SetBallY(y);
  } else if (y > jumpMaxY) {
    y = jumpMaxY;
    SetBallY(y);
  }
  const int multiple = CalculateMultipleFromPosition(y);
  // Sound, highlight and label follow only a change of band; without this return the sound would
  // start again every frame.
  if (multiple == currentMultiple) return;
  currentMultiple = multiple;
  // The last argument grows with the mark: 0.2 at x2, 0.6 at x4, 1.0 at x6.
  PlayKit::PlaySound(kCircusGroup, "Circus_Reward_Sign", (multiple - 1) * 0.2f);
  UpdateMultipleNodes();
  updateCoin();
}

QuarnEngine::Routine SpecialWinView::UpdateMultipleDisplay() {
  while (isJumping) {
    StepMultipleDisplay();
    co_yield nullptr;
  }
}

// Each "Outside" object is switched on or off in the same pass, so the previous highlight
// disappears as the new one appears.
void SpecialWinView::UpdateMultipleNodes() {
  for (int i = 0; i < 5; ++i) {
    if (!multipleNodes[i]) continue;
    if (auto outside = multipleNodes[i]->Find("Outside")) {
      outside->gameObject()->SetActive(i + 2 == currentMultiple);
    }
  }
}

// Freezes the result: the buttons go first so that no second tap lands during the pause, then the
// bounce stops, and currentMultiple decides which mark plays its effects.
void SpecialWinView::AnimSuccess() {
  ShowButtons(false);
  isJumping = false;
  StopJumpAnimation();
  const std::string wanted = fmt::format("{0}x", currentMultiple);
  for (auto& node : multipleNodes) {
    if (!node) continue;
    Debug::Log("奖励名称:" + node->gameObject()->name());
    if (node->gameObject()->name() != wanted) continue;
    Debug::Log("查找到了");
    PlayEffect(node->Find("FX_Pickup"));
    PlayEffect(node->Find(fmt::format("FX_Circus_{0}x", currentMultiple)));
    break;
  }
  const float volume = (currentMultiple - 1) * 0.2f;
  Debug::Log("当前音量Volume:" + std::to_string(volume));
  PlayKit::PlaySound(kCircusGroup, "Circus_Reward_Select", volume);
}

// Success runs after the video or ticket has paid, and RecoverFromFailedVideo when nothing could
// be shown. The coins are not touched until one of the later steps.
void SpecialWinView::OnClick_VideoGet() {
  PlayClick();
  // The same test as the grey-out timer. That timer runs once a second and changes only the
  // picture, so the tap has to check for itself.
  if (!SDKTool::GetVideoFlag() && archive().adTicket <= 0) return;
  AnimSuccess();
  auto self = RefOf(this);
  // The pause is bound to the screen: closing it (or disposing its actions) cancels the ask.
  BindGameObjectExtension::Start(
      ActionKit::Delay(1.0f,
                       [self] {
                         if (!self) return;
                         const bool started = SDKTool::ShowVideo(
                             [] { return archive().adTicket > 0; }, "SpecialWinView",
                             [self](SDKTool::VideoType kind) {
                               if (!self) return;
                               // The Condition kind means that a ticket paid instead of a video,
                               // so one is spent and saved before the reward is given.
                               if (kind == SDKTool::VideoType::Condition) {
                                 archive().adTicket -= 1;
                                 archive().Save();
                               }
                               self->Success();
                             },
                             [self] {
                               PlayKit::ShowTip("No AD");
                               if (self) self->RecoverFromFailedVideo();
                             });
                         // The hide comes before the test of started, because the recovery below
                         // shows the buttons again.
                         self->ShowButtons(false);
                         if (!started) {
                           PlayKit::ShowTip("No AD");
                           self->RecoverFromFailedVideo();
                         }
                       }),
      this);
}

// The failure can be reported after the screen has closed, hence the IsShow test. isJumping was
// cleared by AnimSuccess and must be set again before the bounce can start, from the lowest point.
void SpecialWinView::RecoverFromFailedVideo() {
  if (!IsShow()) return;
  ShowButtons(true);
  isJumping = true;
  StartJumpAnimation();
}

// The multiple is folded into getCoinNum here, because OnClick_Close pays that field as it stands:
// 40 coins at x5 become 200.
void SpecialWinView::Success() {
  getCoinNum = getCoinNum * currentMultiple;
  if (txtGetCoin) txtGetCoin->SetText(std::to_string(getCoinNum));
  // Pending actions are disposed before the delayed close is started; in the other order the close
  // would be cancelled too.
  ActionKit::Dispose(*this, TansyFrameWork::ActionDisposeMode::Action);
  auto self = RefOf(this);
  BindGameObjectExtension::Start(ActionKit::Delay(1.2f,
                                                  [self] {
                                                    if (self) self->OnClick_Close();
                                                  }),
                                 this);
}

// Both endings pay out here: a tap pays the plain reward, and the delayed call from Success pays
// the multiplied one.
void SpecialWinView::OnClick_Close() {
  isJumping = false;
  StopJumpAnimation();
  // IsInit is tested first, so the audio group is not queried before audio has been set up.
  if (TansyFrameWork::Audio::AudioKit::IsInit() && !UIAudioGroup()->CheckPlaySounding(ClickClip))
    PlayClick();
  // The manager's reward is replaced by the sum really paid, and the archive is saved, before
  // GameWinView opens.
  if (auto game = GameManager::Instance()) game->coinReward = getCoinNum;
  archive().SetCoin(archive().coin() + getCoinNum);
  if (txtCoinNum) txtCoinNum->SetText(std::to_string(archive().coin()));
  archive().Save();
  if (auto manager = UIManager::Instance()) {
    manager->CloseAll();
    manager->Open("GameWinView");
  }
  ShowButtons(true);
  timeNum = 0;
}

}  // namespace Game
