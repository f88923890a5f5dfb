// LoadingView: the progress bar, the full-screen background and the fade mask.
//
// Boot role (isLoadingScene set, in the boot scene): at its creation it prepares the save
// archive on the very first launch (the remote configuration picks the new-user order of the sky
// themes), records the app-enter time, sends the first loading events, fills the bar to 0.3 and
// loads the scene "Game". Game role (a registered screen of the game scene): the game flow opens
// it during start-up and mode changes, drives the bar and covers mode changes with the mask.
#pragma once

#include <memory>

#include "engine/async/CancellationToken.h"
#include "engine/async/QuarnTask.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Sprite.h"
#include "engine/system/Type.h"
#include "engine/ui/Image.h"
#include "framework/core/DynamicValue.h"
#include "game/flow/GameViews.h"
#include "game/ui/IBaseView.h"

namespace Game {

class Archive;

class LoadingView
    : public IBaseView,
      public ILoadingProgress,
      public ILoadingMask,
      public TansyFrameWork::IDynamicBuilderOf<QuarnEngine::Ref<QuarnEngine::UI::Image>,
                                               QuarnEngine::Ref<QuarnEngine::UI::Image>,
                                               QuarnEngine::Ref<QuarnEngine::UI::Image>> {
  SYSTEM_TYPE(LoadingView, "Game.LoadingView",
              .Method("Builder", &LoadingView::Builder)
                  .Param("sliderBar", TansyFrameWork::DynamicValueAttribute("SliderBar", true))
                  .Param("bg", TansyFrameWork::DynamicValueAttribute("Bg", true))
                  .Param("maskProgress",
                         TansyFrameWork::DynamicValueAttribute("MaskProgress", false)))

 public:
  static constexpr const char* GameSceneName = "Game";
  static constexpr const char* LoadingMusic = "BGM_GameLoading";

  LoadingView() = default;
  LoadingView(const LoadingView& other);

  QuarnEngine::Ref<QuarnEngine::Sprite> defaultLoadBg;
  QuarnEngine::Ref<QuarnEngine::Sprite> racesLoadBg;
  QuarnEngine::Ref<QuarnEngine::UI::Image> sliderBar;
  QuarnEngine::Ref<QuarnEngine::UI::Image> bg;
  QuarnEngine::Ref<QuarnEngine::UI::Image> maskProgress;
  bool isLoadingScene = false;

  void Builder(QuarnEngine::Ref<QuarnEngine::UI::Image> sliderBar,
               QuarnEngine::Ref<QuarnEngine::UI::Image> bg,
               QuarnEngine::Ref<QuarnEngine::UI::Image> maskProgress) override;

  void Awake() override;
  void OnOpen() override;
  void OnDestroy() override;

  // Sets the bar's fill (no clamping); nothing without a bar.
  void UpdateProgress(float progress) override;
  // Fades the mask in (out) at `scale` alpha units per second of scaled time.
  QuarnEngine::QuarnTask<> MaskEnter(float scale) override;
  QuarnEngine::QuarnTask<> MaskExit(float scale) override;

  // The first-launch order of the sky themes: every theme row in file order, then the new-user
  // row `key` puts its themes first (only the first unlocked), and the first theme's ball becomes
  // the selected ball. A key without a row falls back to row 1 (no reordering when that is
  // missing too); a sort list longer than the theme list is cut to its length.
  static void ApplyNewUserThemes(Archive& archive, int key);

 private:
  QuarnEngine::QuarnTask<> BootSequence();
  QuarnEngine::QuarnTask<> FirstLaunch();
  void OnEvent_GameLoadingCompleted(const std::optional<E::GameLoadingCompleted>& value);

  std::shared_ptr<QuarnEngine::CancellationTokenSource> _cancellationTokenSource;
  float progress_ = 0;
};

}  // namespace Game
