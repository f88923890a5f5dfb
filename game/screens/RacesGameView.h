// RacesGameView: the race HUD: the "3", "2", "1", "GO!" countdown that starts the race, the
// progress track with every ball's icon, pause, and the paid retry that slides in when the
// player falls behind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "framework/core/DynamicValue.h"
#include "game/flow/GameEvents.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
class RectTransform;
namespace UI {
class Button;
class Image;
class TextGraphic;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

class RacesGameView
    : public IBaseView,
      public TansyFrameWork::IDynamicBuilderOf<
          QuarnEngine::Ref<QuarnEngine::Transform>, QuarnEngine::Ref<QuarnEngine::UI::Image>,
          QuarnEngine::Ref<QuarnEngine::RectTransform>, QuarnEngine::Ref<QuarnEngine::UI::Button>,
          QuarnEngine::Ref<QuarnEngine::UI::Button>,
          QuarnEngine::Ref<QuarnEngine::UI::TextGraphic>> {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;

  static constexpr float StepSeconds = 0.8f;

  Ref<QuarnEngine::Transform> transform() const override { return IBaseView::transform(); }
  Ref<QuarnEngine::GameObject> gameObject() const override { return IBaseView::gameObject(); }

  void Awake() override;
  void Builder(Ref<QuarnEngine::Transform> aiRoot, Ref<QuarnEngine::UI::Image> progressBar,
               Ref<QuarnEngine::RectTransform> playerBallUI, Ref<QuarnEngine::UI::Button> btnPause,
               Ref<QuarnEngine::UI::Button> btnRetry,
               Ref<QuarnEngine::UI::TextGraphic> reTimeText) override;
  void OnOpen() override;
  void OnClose() override;

  Ref<QuarnEngine::RectTransform> progressBarRect() const;
  void ResetProgress();
  void ReadyGameStart();
  void OnEvent_UpdateProgress(std::optional<E::UpdateRacesProgress> value);
  void OnEvent_ShowOrHideRetryBtn(std::optional<E::ShowOrHideRetryBtnByGameView> value);
  void OnClick_Retry();
  void OnClick_Pause();

  Ref<QuarnEngine::Transform> aiRoot;
  Ref<QuarnEngine::UI::Image> progressBar;
  Ref<QuarnEngine::RectTransform> playerBallUI;
  Ref<QuarnEngine::UI::Button> btnPause;
  Ref<QuarnEngine::UI::Button> btnRetry;
  Ref<QuarnEngine::UI::TextGraphic> reTimeText;
  std::vector<Ref<QuarnEngine::RectTransform>> aiBallUIs;
  float retryInitX = 0;
  float reTimeInitY = 0;
  bool retryShow = false;

 private:
  void SlideRetry(bool isOn);
  // Each open starts a new countdown; steps of an older one (after a close) do nothing.
  uint64_t round_ = 0;
  int count_ = 3;
  int ends_ = 0;
  bool started_ = false;
};

}  // namespace Game
