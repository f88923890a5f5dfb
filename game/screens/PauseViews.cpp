// The pause screens.
#include "game/screens/PauseViews.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/core/BindablePropertyOrEventExtension.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"
#include "kits/extension/Extension.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Event::EventKit;
using Brace::Extension::Extension;
using TansyFrameWork::BindablePropertyOrEventExtension;
using TansyFrameWork::Audio::AudioKit;
using TansyFrameWork::Audio::AudioPlayType;
namespace UI = QuarnEngine::UI;

namespace {

// While a pause screen shows the game is silent but for the screen's own clicks; the music goes
// on. The loops of play (the ball's rolling, the snowball's walk) are voice groups, silenced
// otherwise only by the contact and physics steps, which stand still at time scale 0; they
// start again with the next step after the pause.
void FreezePlay() {
  QuarnEngine::Time::SetTimeScale(0.0f);
  AudioKit::StopAllVoice();
}

}  // namespace

void PauseView::OnInit() {
  auto self = RefOf(this);
  btnContinue = Extension::Q<UI::Button>(self, "Bg/BtnContinue");
  toggleMusic = Extension::Q<UI::Toggle>(self, "Bg/ToggleMusic");
  toggleSound = Extension::Q<UI::Toggle>(self, "Bg/ToggleSound");
  toggleHaptic = Extension::Q<UI::Toggle>(self, "Bg/ToggleHaptic");
  if (toggleMusic) toggleMusic->onValueChanged().AddListener({this, &PauseView::OnToggle_Music});
  if (toggleSound) toggleSound->onValueChanged().AddListener({this, &PauseView::OnToggle_Sound});
  if (toggleHaptic) toggleHaptic->onValueChanged().AddListener({this, &PauseView::OnToggle_Haptic});
  if (btnContinue) btnContinue->onClick().AddListener({this, &PauseView::OnClick_Continue});
}

void PauseView::OnOpen() {
  FreezePlay();
  UeEvent::Track("stop");
  if (!isUIInit) {
    isUIInit = true;
    // The switches follow the stored settings; a setting that changes moves the switch without
    // notifying it (a tap would set every group from the one that changed).
    auto bind = [this](const Ref<UI::Toggle>& toggle,
                       TansyFrameWork::BindablePropertyPlayerPrefsByBoolan& isOn) {
      if (!toggle) return;
      auto token = isOn.RegisterWithInitValue([toggle](bool value) {
        if (toggle) toggle->SetIsOnWithoutNotify(value);
      });
      BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDestroy(token, gameObject());
    };
    for (auto& group : AudioKit::FindGroups(AudioPlayType::Sound)) {
      if (group->Setting) bind(toggleSound, group->Setting->IsOn());
    }
    for (auto& group : AudioKit::FindGroups(AudioPlayType::Music)) {
      if (group->Setting) bind(toggleMusic, group->Setting->IsOn());
    }
    for (const char* name : MusicGroups) {
      auto group = AudioKit::Music(name);
      if (group && group->Setting) bind(toggleMusic, group->Setting->IsOn());
    }
  }
  if (toggleHaptic) toggleHaptic->SetIsOnWithoutNotify(Archive::Default().isHaptic);
}

void PauseView::OnClose() {
  QuarnEngine::Time::SetTimeScale(1.0f);
  Archive::Default().Save();
}

void PauseView::OnToggle_Music(bool isOn) {
  PlayClick();
  for (const char* name : MusicGroups) {
    auto group = AudioKit::Music(name);
    if (group && group->Setting) group->Setting->IsOn().SetValue(isOn);
  }
}

void PauseView::OnToggle_Sound(bool isOn) {
  PlayClick();
  for (auto& group : AudioKit::FindGroups(AudioPlayType::Sound)) {
    if (group->Setting) group->Setting->IsOn().SetValue(isOn);
  }
}

void PauseView::OnToggle_Haptic(bool isOn) {
  PlayClick();
  Archive::Default().isHaptic = isOn;
}

void PauseView::OnClick_Continue() {
  PlayClick();
  if (auto game = GameManager::Instance()) game->isGameRunning = true;
  Close();
}

void GameBasePauseView::Awake() {
  IBaseView::Awake();
  Builder(PlayKit::Wire<UI::Button>(*this, "BtnContinue"),
          PlayKit::Wire<UI::Button>(*this, "ExitBtn"));
}

void GameBasePauseView::Builder(Ref<UI::Button> authoring1, Ref<UI::Button> authoring2) {
  if (authoring1) {
    authoring1->onClick().RemoveAllListeners();
    authoring1->onClick().AddListener([this] { OnClick_Continue(); });
  }
  if (authoring2) {
    authoring2->onClick().RemoveAllListeners();
    authoring2->onClick().AddListener([this] { OnClick_Exit(); });
  }
}

void GameBasePauseView::OnOpen() {
  FreezePlay();
}
void GameBasePauseView::OnClose() {
  QuarnEngine::Time::SetTimeScale(1.0f);
}

void RacesPauseView::OnClick_Continue() {
  if (auto manager = UIManager::Instance()) manager->Close<RacesPauseView>();
}
void RacesPauseView::OnClick_Exit() {
  EventKit::Emit<E::RacesExit>();
}

void SnowPauseView::OnClick_Continue() {
  if (auto manager = UIManager::Instance()) manager->Close<SnowPauseView>();
}
void SnowPauseView::OnClick_Exit() {
  EventKit::Emit<E::SnowGameExit>();
}

}  // namespace Game
