// GameView: the heads-up display of a normal level: level number and progress, five life slots
// with spinning 3D balls, the key bar, the race-ticket counter, the skip and pause buttons.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameViews.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
class RectTransform;
namespace UI {
class Button;
class Image;
class Toggle;
class TextGraphic;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

class GameView : public IBaseView, public IGameHud {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;

  static constexpr int LifeSlots = 5;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;

  // Called by the game flow when a life is lost and at least one remains (the lives before).
  void DecreaseLifeBall(int lifeBallCount);
  void DecreaseLifeBall(const std::optional<E::DecreaseLifeBall>& value) override;
  // Rebuilds the life icons from the archive and restarts their spin cycle.
  void SyncLifeBall();
  void SyncBallLifeIcon();
  float BallGameViewScale() const;

  void OnClick_Pause();
  void OnClick_Next();

  void OnEvent_AddRecasTicket(std::optional<E::AddRacesTicket> value);
  void OnEvent_UpdateGameProgress(std::optional<E::UpdateGameProgress> value);
  void OnEvent_IncreaseLifeBall(std::optional<E::IncreaseLifeBall> value);
  void OnEvent_ShowRacesTick(std::optional<E::ShowRacesTicket> value);
  void OnEvent_HideRacesTick(std::optional<E::HideRacesTicket> value);
  void OnEvent_AddKey(std::optional<E::AddKey> value);
  void OnEvent_ShowOrHideNextBtn(std::optional<E::ShowGameSkip> value);

  // ---- widgets (found in OnInit)
  Ref<QuarnEngine::Transform> rootKey;
  std::vector<Ref<QuarnEngine::UI::Toggle>> rootKeyToggles;
  Ref<QuarnEngine::UI::Button> btnNext;
  Ref<QuarnEngine::Transform> btnNextPosition;
  Ref<QuarnEngine::RectTransform> racesTicket;
  Ref<QuarnEngine::UI::TextGraphic> racesTicketCount;
  Ref<QuarnEngine::UI::Image> levelProgress;
  Ref<QuarnEngine::UI::Button> btnPause;
  Ref<QuarnEngine::UI::Image> sliderBar;
  Ref<QuarnEngine::UI::Image> imgSliderNode;
  Ref<QuarnEngine::UI::TextGraphic> txtLevel;
  Ref<QuarnEngine::Transform> trsRootReset;

  // ---- state
  std::array<Ref<QuarnEngine::GameObject>, LifeSlots> ballLifeArr{};
  float startLocalPositionX = 0;
  bool nextShow = false;

 private:
  void ShowRacesTicket();
  void HideRacesTicket();
  void HideNextButtonAtOnce();
  void DoSkip();
  void SetKeyBarAlpha(float alpha);
  QuarnEngine::Routine SpinCycle();
  QuarnEngine::Routine SingleSpin(Ref<QuarnEngine::GameObject> icon);
  // Moves a pickup from the 3D world under `parent` in the user interface.
  void FlyIntoHud(const Ref<QuarnEngine::Transform>& item,
                  const Ref<QuarnEngine::Transform>& parent);
  float MarkerX() const;

  std::shared_ptr<QuarnEngine::Coroutine> spinCycle_;
};

}  // namespace Game
