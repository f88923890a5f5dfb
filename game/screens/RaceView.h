// RaceView: the race lobby (tab 0 of the tab shell): header, season time, podium, a four-row
// window of the ladder around the player, the award ball, the opponents revealed one by one and
// the start button (10 race tickets).
#pragma once

#include <memory>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "game/flow/GameEvents.h"
#include "game/screens/RaceLadderRows.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
class Coroutine;
namespace UI {
class Button;
class TextGraphic;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

class RaceView : public IBaseView {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;

  static constexpr float RevealSeconds = 0.2f;

  void Awake() override;
  void Builder(Ref<QuarnEngine::Transform> rootKey, Ref<QuarnEngine::UI::TextGraphic> txtCoinNum,
               Ref<QuarnEngine::UI::TextGraphic> txtTicketNum,
               Ref<QuarnEngine::UI::Button> startBtn, Ref<QuarnEngine::Transform> rootLoadBalls,
               Ref<QuarnEngine::Transform> rootTop, Ref<QuarnEngine::Transform> rootRank,
               Ref<QuarnEngine::UI::TextGraphic> txtRankTime,
               Ref<QuarnEngine::Transform> rootPlayerInfo,
               Ref<QuarnEngine::Transform> rootRacesTicket,
               Ref<QuarnEngine::Transform> rootRacesBall);
  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;

  void UpdateUI();
  void LoadingRacesBalls();
  void CreateRacesBall();
  static std::string GetTopName(int index) { return RaceRows::GetTopName(index); }
  void OnRacesEnterClick();
  void OnEvent_UpdateRaceLastTime(std::optional<E::UpdateRaceTimes> value);

  Ref<QuarnEngine::Transform> rootKey;
  Ref<QuarnEngine::UI::TextGraphic> txtCoinNum;
  Ref<QuarnEngine::UI::TextGraphic> txtTicketNum;
  Ref<QuarnEngine::UI::Button> startBtn;
  Ref<QuarnEngine::Transform> rootLoadBalls;
  Ref<QuarnEngine::UI::TextGraphic> progressBallTxt;
  Ref<QuarnEngine::Transform> rootTop;
  Ref<QuarnEngine::Transform> rootRank;
  Ref<QuarnEngine::UI::TextGraphic> txtRankTime;
  Ref<QuarnEngine::Transform> rootPlayerInfo;
  Ref<QuarnEngine::Transform> rootRacesTicket;
  Ref<QuarnEngine::Transform> rootRacesBall;
  QuarnEngine::Color btnNormalColor = QuarnEngine::Color::white();

 private:
  QuarnEngine::Routine RevealOpponents();
  void UpdateHeader();
  void UpdateSeasonTime();
  void UpdateTop();
  void UpdateWindow();
  Ref<QuarnEngine::Transform> ClickAnim() const;
  void StartGuideFinger();

  std::shared_ptr<QuarnEngine::Coroutine> reveal_;
  // The guide finger's generation: each open cancels the previous loop.
  uint64_t guideRound_ = 0;
};

}  // namespace Game
