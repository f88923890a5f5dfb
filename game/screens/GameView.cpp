// The level HUD: progress, lives, keys, race tickets, skip and pause.
#include "game/screens/GameView.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "engine/graphics/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "framework/utilities/ControlListeners.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"
#include "kits/extension/Extension.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Event::EventKit;
using Brace::Extension::Extension;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Quaternion;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using TansyFrameWork::ActionKit;
using TansyFrameWork::BindGameObjectExtension;
namespace UI = QuarnEngine::UI;

namespace {

// Returns the shared archive by reference; the handlers below change it in place and call Save
// where the change must be stored.
Archive& archive() {
  return Archive::Default();
}

void SetLocalX(const Ref<Transform>& t, float x) {
  if (!t) return;
  auto p = t->localPosition();
  p.x = x;
  t->SetLocalPosition(p);
}

// Jumps to `from` before the tween starts, so the slide covers the same distance wherever the
// object stood. Unlike SetLocalX it does not guard the tween against a null `t`; callers check
// first.
QuarnEngine::Tween SlideLocalX(const Ref<Transform>& t, float from, float to, float duration) {
  SetLocalX(t, from);
  return Tweens::LocalMoveX(t, to, duration);
}

}  // namespace

// The selected ball's table row sets the size of its HUD icons. Without a row the scale is 1, so
// icons are still shown at their plain size.
float GameView::BallGameViewScale() const {
  auto row = TableManager::Instance().TbBall().GetOrDefault(archive().selectedBallId);
  return row ? row->GameViewScale : 1.0f;
}

// The x at which the skip button rests when shown; its hidden place is 300 to the left. A missing
// marker counts as 0.
float GameView::MarkerX() const {
  return btnNextPosition ? btnNextPosition->localPosition().x : 0;
}

// Looks up the widgets once and keeps them. Most lookups may come back empty, so the other methods
// check a widget before they use it.
void GameView::OnInit() {
  auto self = RefOf(this);
  rootKey = Extension::Q<Transform>(self, "RootKey");
  // The order of this list is the order in which key slots fill up.
  rootKeyToggles.clear();
  if (rootKey) {
    for (auto& toggle : rootKey->GetComponentsInChildren<UI::Toggle>(false)) {
      rootKeyToggles.push_back(toggle);
    }
  }
  btnNext = Extension::Q<UI::Button>(self, "BtnNext");
  btnNextPosition = PlayKit::FindDeep(transform(), "BtnNextPosition", true);
  racesTicket = Extension::Q<QuarnEngine::RectTransform>(self, "RacesTicket");
  racesTicketCount = Extension::Q<UI::TextGraphic>(self, "RacesTicket/TxtCount");
  levelProgress = Extension::Q<UI::Image>(self, "LevelProgress");
  btnPause = Extension::Q<UI::Button>(self, "BtnPause");
  sliderBar = Extension::Q<UI::Image>(self, "LevelProgress/SliderBar");
  imgSliderNode = Extension::Q<UI::Image>(self, "LevelProgress/SliderBar/SliderBarNode");
  txtLevel =
      Extension::Q<UI::TextGraphic>(self, "LevelProgress/SliderBar/SliderBarNode/Text_Level");
  trsRootReset = Extension::Q<Transform>(self, "TrsRootReset");

  if (btnPause) btnPause->onClick().AddListener({this, &GameView::OnClick_Pause});
  if (btnNext)
    TansyFrameWork::GameObjectExtension::AddListenerPure(btnNext, {this, &GameView::OnClick_Next});
  if (racesTicket) {
    // The authored x is the shown position and must be read before the panel is moved. Hidden
    // means 200 to the right: an authored x of -100 puts the hidden panel at 100.
    startLocalPositionX = racesTicket->localPosition().x;
    SetLocalX(racesTicket, startLocalPositionX + 200);
  }
}

// Subscribes to the level's events, then rebuilds the HUD from the archive, so nothing from an
// earlier level is carried over in the lives, keys or level bar.
void GameView::OnOpen() {
  SDKTool::ShowBanner(BannerType::Bottom);
  HideNextButtonAtOnce();
  // Each On here has a matching Off in OnClose with the same method. A new event needs both, or
  // the handler stays registered after the HUD has closed.
  EventKit::On<E::AddRacesTicket>({this, &GameView::OnEvent_AddRecasTicket});
  EventKit::On<E::UpdateGameProgress>({this, &GameView::OnEvent_UpdateGameProgress});
  EventKit::On<E::IncreaseLifeBall>({this, &GameView::OnEvent_IncreaseLifeBall});
  EventKit::On<E::ShowRacesTicket>({this, &GameView::OnEvent_ShowRacesTick});
  EventKit::On<E::HideRacesTicket>({this, &GameView::OnEvent_HideRacesTick});
  EventKit::On<E::AddKey>({this, &GameView::OnEvent_AddKey});
  EventKit::On<E::ShowGameSkip>({this, &GameView::OnEvent_ShowOrHideNextBtn});
  if (GameDefine::isSkinTrial) GameDefine::isSkinTrial = false;

  const int32_t level = archive().currentLevelIndex;
  const char* bar = "ui_LevelBar_empty";
  const char* node = "ui_LevelBar_Star";
  // Levels 4, 8 and 12 get the bonus bar, and the level just before each of them, 3, 7 and 11,
  // gets the hard bar. Other levels keep the plain one.
  if (level % 4 == 0) {
    bar = "ui_LevelBar_Bonus_empty";
    node = "ui_LevelBar_Star_Bonus";
  } else if ((level + 1) % 4 == 0) {
    bar = "ui_LevelBar_Hard_empty";
    node = "ui_LevelBar_Star_Hard";
  }
  auto resources = ResourcesManager::Instance();
  if (levelProgress) levelProgress->SetSprite(resources->GetSprite(bar));
  if (imgSliderNode) imgSliderNode->SetSprite(resources->GetSprite(node));
  if (txtLevel) txtLevel->SetText(std::to_string(level));

  if (auto game = GameManager::Instance()) game->isGameRunning = true;
  QuarnEngine::Time::SetTimeScale(1.0f);
  SyncLifeBall();

  SetKeyBarAlpha(0.0f);
  // All toggles are cleared before the owned keys are switched on: with 2 keys the first two end
  // up on. Keys beyond the number of toggles are not shown. The silent setter keeps change
  // listeners from running.
  for (auto& toggle : rootKeyToggles) toggle->SetIsOnWithoutNotify(false);
  for (int i = 0; i < archive().key && i < static_cast<int>(rootKeyToggles.size()); ++i) {
    rootKeyToggles[i]->SetIsOnWithoutNotify(true);
  }

  // The ticket panel is shown only with more than four lives, the same limit that SyncLifeBall
  // reports in ChangeLifeBall.
  if (archive().lifeBallCount > 4) {
    ShowRacesTicket();
  } else {
    HideRacesTicket();
  }
  // The count is read when the action runs in the next frame, so a change made in the rest of this
  // frame is included.
  BindGameObjectExtension::Start(
      ActionKit::NextFrame([this] {
        if (racesTicketCount) racesTicketCount->SetText(std::to_string(archive().raceTicketCount));
      }),
      this);
}

void GameView::OnClose() {
  SDKTool::HideBanner();
  StopAllCoroutines();
  // The spin routine ended with StopAllCoroutines, so its handle is dropped too; otherwise the
  // next SyncLifeBall would try to stop it again.
  spinCycle_.reset();
  for (auto& icon : ballLifeArr) {
    if (icon) QuarnEngine::Object::Destroy(icon);
    icon = nullptr;
  }
  EventKit::Off<E::AddRacesTicket>({this, &GameView::OnEvent_AddRecasTicket});
  EventKit::Off<E::UpdateGameProgress>({this, &GameView::OnEvent_UpdateGameProgress});
  EventKit::Off<E::IncreaseLifeBall>({this, &GameView::OnEvent_IncreaseLifeBall});
  EventKit::Off<E::ShowRacesTicket>({this, &GameView::OnEvent_ShowRacesTick});
  EventKit::Off<E::HideRacesTicket>({this, &GameView::OnEvent_HideRacesTick});
  EventKit::Off<E::AddKey>({this, &GameView::OnEvent_AddKey});
  EventKit::Off<E::ShowGameSkip>({this, &GameView::OnEvent_ShowOrHideNextBtn});
}

// ---------------------------------------------------------------- lives

void GameView::SyncLifeBall() {
  auto row = TableManager::Instance().TbBall().GetOrDefault(archive().selectedBallId);
  const std::string name = row ? row->Name : std::string();
  for (auto& icon : ballLifeArr) {
    if (icon) QuarnEngine::Object::Destroy(icon);
    icon = nullptr;
  }
  auto prefab =
      name.empty() ? Ref<GameObject>() : ResourcesManager::Instance()->GetBallPrefab(name);
  const float scale = BallGameViewScale();
  // Slot i holds life i + 1, so 3 lives fill slots 0 to 2. The loop also ends at the last slot
  // object in the scene, and a missing prefab leaves the slots empty.
  for (int i = 0; i < LifeSlots && i < archive().lifeBallCount; ++i) {
    if (!prefab || !trsRootReset || i >= trsRootReset->childCount()) break;
    auto icon = QuarnEngine::Object::Instantiate(prefab, trsRootReset->GetChild(i));
    icon->transform()->SetLocalPosition(Vector3::zero());
    icon->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    icon->transform()->SetLocalScale(Vector3(scale, scale, scale));
    PlayKit::SetLayerDeep(icon, "UI");
    ballLifeArr[i] = icon;
  }
  SyncBallLifeIcon();
  // One spin cycle at a time: a rebuild replaces the previous one.
  if (spinCycle_) StopCoroutine(spinCycle_);
  spinCycle_ = StartCoroutine(SpinCycle());
  EventKit::Emit<E::ChangeLifeBall>(E::ChangeLifeBall{archive().lifeBallCount > 4, false, 0});
}

// A slot's own image is the placeholder for a missing life: it is on exactly when no icon is
// stored for that slot.
void GameView::SyncBallLifeIcon() {
  if (!trsRootReset) return;
  for (int i = 0; i < LifeSlots && i < trsRootReset->childCount(); ++i) {
    if (auto image = trsRootReset->GetChild(i)->GetComponent<UI::Image>()) {
      image->SetEnabled(!ballLifeArr[i]);
    }
  }
}

// Starts the icons' turns one after another, 0.2 s apart, then rests for 1.5 s. With three icons
// the turns begin at 0, 0.2 and 0.4 s and the next cycle at 1.9 s. As one turn takes about a
// second, each has ended before its icon is started again.
QuarnEngine::Routine GameView::SpinCycle() {
  while (true) {
    // Collected anew in each cycle, so icons gained or lost since the last one are taken into
    // account.
    std::vector<Ref<GameObject>> icons;
    for (auto& icon : ballLifeArr) {
      if (icon) icons.push_back(icon);
    }
    for (size_t i = 0; i < icons.size(); ++i) {
      StartCoroutine(SingleSpin(icons[i]));
      if (i + 1 < icons.size()) {
        QuarnEngine::WaitForSeconds wait(0.2f);
        co_yield wait;
      }
    }
    // This wait also runs when there are no icons, which keeps the endless loop from spinning
    // without a yield.
    QuarnEngine::WaitForSeconds rest(1.5f);
    co_yield rest;
  }
}

// Turns one icon once around its up axis in a second; 0.25 s in, it stands at 90 degrees. The Ref
// is taken by value because the routine outlives the list it came from. It is checked again every
// frame, as a rebuild may destroy the icon in mid-turn.
QuarnEngine::Routine GameView::SingleSpin(Ref<GameObject> icon) {
  if (!icon) co_return;
  const Quaternion start = icon->transform()->localRotation();
  float t = 0;
  while (t < 1.0f && icon) {
    t += QuarnEngine::Time::deltaTime();
    icon->transform()->SetLocalRotation(start * Quaternion::AngleAxis(t * 360.0f, Vector3::up()));
    co_yield nullptr;
  }
  // The last step usually passes 360 degrees (t = 1.02 gives 367.2), so the exact starting
  // rotation is put back to keep the error from adding up.
  if (icon) icon->transform()->SetLocalRotation(start);
}

// Hands a level object over to the HUD. The position is converted before the new parent is set,
// and the parent is set with the world position kept, so the item starts where it was seen.
// Callers then tween its local position to zero, which is the centre of the parent.
void GameView::FlyIntoHud(const Ref<Transform>& item, const Ref<Transform>& parent) {
  item->SetPosition(PlayKit::BaseToUiWorld(item->position()));
  item->SetParent(parent, true);
  PlayKit::SetLayerDeep(item->gameObject(), "UI");
}

void GameView::OnEvent_IncreaseLifeBall(std::optional<E::IncreaseLifeBall> value) {
  if (!value || !value->trsLifeBall || !trsRootReset) return;
  // The count is 1-based and names the slot to fill: 3 means ballLifeArr[2]. Values outside the
  // slots are ignored.
  const int n = value->lifeBallCount;
  if (n < 1 || n > LifeSlots || n > trsRootReset->childCount()) return;
  auto item = value->trsLifeBall;
  FlyIntoHud(item, trsRootReset->GetChild(n - 1));
  // A slot holds one icon: an icon left there is replaced, not leaked.
  auto& slot = ballLifeArr[n - 1];
  if (slot && slot != item->gameObject()) QuarnEngine::Object::Destroy(slot);
  // The slot takes over the flying object itself as its icon, so a later rebuild or OnClose
  // destroys it.
  slot = item->gameObject();
  const float scale = BallGameViewScale();
  Tweens::LocalMove(item, Vector3::zero(), 1.0f);
  // The placeholder is switched off only when the icon has reached its full size, so the slot does
  // not look empty during the flight.
  Tweens::Scale(item, scale, 1.0f).OnComplete([this] { SyncBallLifeIcon(); });
}

void GameView::DecreaseLifeBall(int lifeBallCount) {
  DecreaseLifeBall(std::optional<E::DecreaseLifeBall>(E::DecreaseLifeBall{lifeBallCount}));
}

// Takes away the icon of life number c and puts the ball and camera back. With c = 3,
// ballLifeArr[2] is destroyed and the placeholder of the third slot is turned on by `done`. A
// count above LifeSlots has no icon to remove, but the ball is reset all the same.
void GameView::DecreaseLifeBall(const std::optional<E::DecreaseLifeBall>& value) {
  if (!value || value->lifeBallCount <= 0) return;
  const int c = value->lifeBallCount;
  auto game = GameManager::Instance();
  if (game) {
    game->ResetBallPos();
    game->ResetCameraPos();
  }
  if (c <= LifeSlots) {
    auto& slot = ballLifeArr[c - 1];
    if (slot) QuarnEngine::Object::Destroy(slot);
    slot = nullptr;
  }
  auto done = [this, c] {
    if (trsRootReset && c <= trsRootReset->childCount()) {
      if (auto image = trsRootReset->GetChild(c - 1)->GetComponent<UI::Image>()) {
        image->SetEnabled(true);
      }
    }
  };
  // `done` goes to the respawn animation; without a game manager there is no animation to wait
  // for, so it runs at once.
  if (game) {
    game->PlayRespawnBallAnim(done);
  } else {
    done();
  }
}

// ---------------------------------------------------------------- race tickets

void GameView::OnEvent_AddRecasTicket(std::optional<E::AddRacesTicket> value) {
  // Counted and saved before the checks below, so the ticket is credited even when there is no
  // object to animate.
  archive().raceTicketCount += 1;
  archive().Save();
  if (racesTicketCount) racesTicketCount->SetText(std::to_string(archive().raceTicketCount));
  if (!value || !value->ticket || !racesTicket) return;
  auto item = value->ticket;
  FlyIntoHud(item, racesTicket);
  const float scale = BallGameViewScale();
  Tweens::LocalMove(item, Vector3::zero(), 1.0f);
  // A ticket, unlike a life, has no slot to stay in: its object is destroyed when the flight ends
  // and only the number remains.
  Tweens::Scale(item, scale, 1.0f).OnComplete([item] {
    if (item) QuarnEngine::Object::Destroy(item->gameObject());
  });
}

void GameView::ShowRacesTicket() {
  if (!racesTicket) return;
  // Already in place: sliding again would make the panel jump out and come back in.
  if (PlayKit::Approximately(racesTicket->localPosition().x, startLocalPositionX)) return;
  SlideLocalX(racesTicket, startLocalPositionX + 200, startLocalPositionX, 1.0f);
}

void GameView::HideRacesTicket() {
  if (!racesTicket) return;
  const float x = racesTicket->localPosition().x;
  // Tests for the hidden place: with a shown x of -100, a panel at 100 gives 100 - 200 = -100 and
  // is left alone.
  if (PlayKit::Approximately(x - 200, startLocalPositionX)) return;
  SlideLocalX(racesTicket, startLocalPositionX, x + 200, 1.0f);
}

void GameView::OnEvent_ShowRacesTick(std::optional<E::ShowRacesTicket>) {
  ShowRacesTicket();
}
void GameView::OnEvent_HideRacesTick(std::optional<E::HideRacesTicket>) {
  HideRacesTicket();
}

// ---------------------------------------------------------------- progress

void GameView::OnEvent_UpdateGameProgress(std::optional<E::UpdateGameProgress> value) {
  if (!value || !sliderBar) return;
  const float p = value->progress;
  sliderBar->SetFillAmount(p);
  if (!imgSliderNode) return;
  auto barRect = sliderBar->GetComponent<QuarnEngine::RectTransform>();
  auto nodeRect = imgSliderNode->GetComponent<QuarnEngine::RectTransform>();
  if (!barRect || !nodeRect) return;
  const float w = barRect->rect().width();
  // Keeps the star at the end of the fill, measured from the middle of the bar: on a bar 400 wide,
  // progress 0.25 gives -100, 0.5 gives 0 and 1 gives 200. The y stays as laid out.
  nodeRect->SetAnchoredPosition(Vector2(w * (p - 0.5f), nodeRect->anchoredPosition().y));
}

// ---------------------------------------------------------------- keys

void GameView::SetKeyBarAlpha(float alpha) {
  if (!rootKey) return;
  for (auto& image : rootKey->GetComponentsInChildren<UI::Image>(false)) {
    PlayKit::SetAlpha(image, alpha);
  }
}

// Flies a collected key into the first toggle that is still off, shows the key bar meanwhile, and
// turns the toggle on when the key lands. With all toggles on, the key is left untouched.
void GameView::OnEvent_AddKey(std::optional<E::AddKey> value) {
  if (!value) return;
  auto key = value->key;
  if (!key) {
    Debug::LogError("丢失钥匙UI组件:null");
    return;
  }
  Ref<UI::Toggle> slot;
  for (auto& toggle : rootKeyToggles) {
    if (!toggle->isOn()) {
      slot = toggle;
      break;
    }
  }
  if (!slot) return;
  key->SetParent(slot->transform(), true);
  key->SetAsLastSibling();
  auto game = GameManager::Instance();
  // Read after the reparenting, which keeps the world position, and before the conversion into UI
  // space.
  const Vector3 world = key->position();
  if (game && game->BaseCamera) {
    const Vector3 screen = game->BaseCamera->WorldToScreenPoint(world);
    Debug::Log("屏幕坐标:" + screen.ToString());
  }
  const Vector3 start = PlayKit::BaseToUiWorld(world);
  Debug::Log("起始坐标:" + start.ToString());
  PlayKit::SetLayerDeep(key->gameObject(), "UI");
  // A running animator could write its own transform values over the tweens below.
  if (auto animator = key->GetComponent<QuarnEngine::Animator>()) animator->SetEnabled(false);
  key->SetPosition(start);
  Debug::Log(key->position().ToString());

  Tweens::LocalMove(key, Vector3::zero(), 1.0f);
  Tweens::Scale(key, 10.0f, 1.0f);
  // Getter and setter share this value on the heap, because the tween calls them after this method
  // has returned. It is an int, so the bar's alpha takes whole values instead of fading in
  // smoothly.
  auto alpha = std::make_shared<int>(0);
  Tweens::To([alpha] { return *alpha; },
             [this, alpha](int v) {
               *alpha = v;
               SetKeyBarAlpha(static_cast<float>(v));
             },
             1, 1.0f)
      .SetTarget(this)
      .OnComplete([this, key, slot] {
        if (key) QuarnEngine::Object::Destroy(key->gameObject());
        if (!slot) return;
        slot->SetIsOnWithoutNotify(true);
        auto t = slot->transform();
        auto seq = QuarnEngine::Sequence::Create();
        // A short pop of 0.4 s in all: up to 1.2, then back to 1.
        seq.Append(Tweens::Scale(t, 1.2f, 0.2f)).Append(Tweens::Scale(t, 1.0f, 0.2f));
        // Comes before the new delay is started, so that a fade still waiting from an earlier key
        // does not hide the bar too soon.
        ActionKit::Dispose(*this);
        // The bar fades 2 s after the last key.
        BindGameObjectExtension::Start(
            ActionKit::Delay(2.0f,
                             [this] {
                               if (!rootKey) return;
                               for (auto& image :
                                    rootKey->GetComponentsInChildren<UI::Image>(false))
                                 Tweens::Fade(image, 0.0f, 1.0f);
                             }),
            this);
      });
}

// ---------------------------------------------------------------- skip and pause

void GameView::HideNextButtonAtOnce() {
  if (btnNext) SetLocalX(btnNext->transform(), MarkerX() - 300);
}

void GameView::OnEvent_ShowOrHideNextBtn(std::optional<E::ShowGameSkip> value) {
  // nextShow holds the state last asked for, so a repeated request does not restart the slide.
  if (!value || value->isOn == nextShow || !btnNext) return;
  const float marker = MarkerX();
  if (value->isOn) {
    // With the marker at 100 the button slides from -200 to 100; hiding runs the same way back.
    SlideLocalX(btnNext->transform(), marker - 300, marker, 1.0f);
    // Global: it runs even when the HUD closes meanwhile.
    BindGameObjectExtension::StartGlobal(ActionKit::Delay(4.0f, [self = RefOf(this)] {
      // If the button was hidden by a skip in the meantime, nextShow is already false and this
      // call does nothing.
      if (self) self->OnEvent_ShowOrHideNextBtn(E::ShowGameSkip{false});
    }));
  } else {
    SlideLocalX(btnNext->transform(), marker, marker - 300, 1.0f);
  }
  nextShow = value->isOn;
}

// Pays for the skip with a video or a ticket. The callback holds a Ref because its answer may come
// after the HUD is gone; a ticket is then still charged and saved, but no skip follows.
void GameView::OnClick_Next() {
  auto self = RefOf(this);
  const bool started = SDKTool::ShowVideo([] { return archive().adTicket > 0; }, ViewName(),
                                          [self](SDKTool::VideoType kind) {
                                            if (kind == SDKTool::VideoType::Condition) {
                                              archive().adTicket -= 1;
                                              archive().Save();
                                            }
                                            if (self) self->DoSkip();
                                          },
                                          nullptr);
  // Free skip: with neither a video nor a ticket the skip happens all the same.
  if (!started) DoSkip();
}

// The common end of the paid and the free skip. Resetting nextShow lets the next ShowGameSkip
// event bring the button back.
void GameView::DoSkip() {
  PlayClick();
  if (auto game = GameManager::Instance()) game->SetNextSpawn();
  HideNextButtonAtOnce();
  nextShow = false;
}

void GameView::OnClick_Pause() {
  for (const char* group : {"GroupNormal", "GroupDropBall", "GroupCircus", "GroupSafeBox"}) {
    PlayKit::StopSound(group);
  }
  PlayClick();
  // Marks the game as not running before PauseView opens; OnOpen of this HUD sets it to running
  // again.
  if (auto game = GameManager::Instance()) game->isGameRunning = false;
  GameEvent::TrackAction("game_stop" + std::to_string(archive().currentLevelIndex));
  if (auto manager = UIManager::Instance()) manager->Open("PauseView");
}

}  // namespace Game
