// The pause screens: PauseView for normal levels (music, sound and vibration switches and
// continue) and, over GameBasePauseView, RacesPauseView and SnowPauseView (continue and exit).
// While any of them is shown the time scale is 0.
#pragma once

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "framework/core/DynamicValue.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Button;
class Toggle;
}  // namespace QuarnEngine::UI

namespace Game {

class PauseView : public IBaseView {
 public:
  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;

  void OnToggle_Music(bool isOn);
  void OnToggle_Sound(bool isOn);
  void OnToggle_Haptic(bool isOn);
  void OnClick_Continue();

  // The two music groups the music switch drives.
  static constexpr const char* MusicGroups[] = {"GroupUI", "GroupGameUI"};

  QuarnEngine::Ref<QuarnEngine::UI::Button> btnContinue;
  QuarnEngine::Ref<QuarnEngine::UI::Toggle> toggleMusic;
  QuarnEngine::Ref<QuarnEngine::UI::Toggle> toggleSound;
  QuarnEngine::Ref<QuarnEngine::UI::Toggle> toggleHaptic;
  bool isUIInit = false;
};

class GameBasePauseView
    : public IBaseView,
      public TansyFrameWork::IDynamicBuilderOf<QuarnEngine::Ref<QuarnEngine::UI::Button>,
                                               QuarnEngine::Ref<QuarnEngine::UI::Button>> {
 public:
  QuarnEngine::Ref<QuarnEngine::Transform> transform() const override {
    return IBaseView::transform();
  }
  QuarnEngine::Ref<QuarnEngine::GameObject> gameObject() const override {
    return IBaseView::gameObject();
  }
  // The creation hook, then the builder over "BtnContinue" and "ExitBtn".
  void Awake() override;
  void Builder(QuarnEngine::Ref<QuarnEngine::UI::Button> authoring1,
               QuarnEngine::Ref<QuarnEngine::UI::Button> authoring2) override;
  virtual void OnClick_Continue() = 0;
  virtual void OnClick_Exit() = 0;
  void OnOpen() override;
  void OnClose() override;
};

class RacesPauseView : public GameBasePauseView {
 public:
  void OnClick_Continue() override;
  void OnClick_Exit() override;
};

class SnowPauseView : public GameBasePauseView {
 public:
  void OnClick_Continue() override;
  void OnClick_Exit() override;
};

}  // namespace Game
