// RacesEndView: the race result screen: the place with its suffix and rewards, the ladder list
// in which the player's row climbs to its new place, the flight of stars, tickets and coins that
// credits the rewards, and the double, again and exit buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/system/Delegate.h"
#include "game/data/Archive.h"
#include "game/flow/GameEvents.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
namespace UI {
class Button;
class Image;
class TextGraphic;
}  // namespace UI
}  // namespace QuarnEngine

namespace Brace::Table {
class RaceRank;
}

namespace Game {

class RacesEndView : public IBaseView {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;

  // What the ladder list shows after a race: the first rank s of the bottom row, the old row L,
  // whether the player passed anyone, the player's rank on the list and the result index.
  struct LadderPlan {
    int a = -1;
    int b = -1;
    int firstRank = 50;
    int oldRow = 0;
    bool moved = false;
    int playerRank = 1;
    int playerRow = 0;
    int result = 2;
  };
  // P: the player's points before the race; gained: the place's points; rows: list rows.
  static LadderPlan PlanLadder(const std::vector<RacesPlayerInfo>& ladder, int32_t points,
                               int32_t gained, int rows);
  // "st", "nd", "rd" for 1, 2, 3, else "th".
  static std::string PlaceSuffix(int place);
  // GameManager.Rank, or 9 when it is 0 or less.
  static int Place();

  void Awake() override;
  void Builder(Ref<QuarnEngine::Transform> content, Ref<QuarnEngine::Transform> playerUI,
               Ref<QuarnEngine::UI::Button> btnDouble, Ref<QuarnEngine::UI::Button> btnExit,
               Ref<QuarnEngine::UI::Button> btnAgain, Ref<QuarnEngine::Transform> awardInfoRoot,
               Ref<QuarnEngine::Transform> animCoinRoot, Ref<QuarnEngine::Transform> animTicketRoot,
               Ref<QuarnEngine::Transform> animRankRoot, Ref<QuarnEngine::Transform> rootTop,
               Ref<QuarnEngine::UI::TextGraphic> coinCount,
               Ref<QuarnEngine::UI::TextGraphic> ticketCount,
               Ref<QuarnEngine::Transform> rootRacesTicket,
               Ref<QuarnEngine::Transform> rootRaceswBall);
  void OnOpen() override;
  void OnClose() override;

  void UpdateTopInfo();
  void UpdateAwardInfo();
  void UpdateUI();
  int UpdateRaceAIInfo(int& childLength, bool& moved);
  void PlayScrollViewAnim(int result, int childLength, bool moved);
  void PlayAwardAnim();
  void AwardTweenStart(const Ref<QuarnEngine::Transform>& root, QuarnEngine::Vector3 start,
                       QuarnEngine::Vector3 end, System::Action<> callback);
  void ResetAnimRoot();
  void SetDoubleActive();
  void SetAgainActive();
  void OnClick_Double();
  void OnClick_Again();
  void OnClick_Exit();
  void CreateRacesBall();
  void OnEvent_UpdateRaceLastTime(std::optional<E::UpdateRaceTimes> value);

  Ref<QuarnEngine::Transform> content;
  Ref<QuarnEngine::Transform> playerUI;
  Ref<QuarnEngine::UI::Button> btnDouble;
  Ref<QuarnEngine::UI::Button> btnExit;
  Ref<QuarnEngine::UI::Button> btnAgain;
  Ref<QuarnEngine::Transform> awardInfoRoot;
  Ref<QuarnEngine::Transform> animCoinRoot;
  Ref<QuarnEngine::Transform> animTicketRoot;
  Ref<QuarnEngine::Transform> animRankRoot;
  Ref<QuarnEngine::Transform> rootTop;
  Ref<QuarnEngine::UI::TextGraphic> coinCount;
  Ref<QuarnEngine::UI::TextGraphic> ticketCount;
  Ref<QuarnEngine::Transform> rootRacesTicket;
  Ref<QuarnEngine::Transform> rootRaceswBall;
  Ref<QuarnEngine::UI::TextGraphic> txtRankTime;
  QuarnEngine::Color doubleColor, doubleFillColor, againColor, normalRoot1Color;
  Ref<QuarnEngine::UI::Image> doubleNormalImg, doubleFillNormalImg, againImg, againFillImg;
  bool isFirstOpenView = false;
  std::vector<Ref<QuarnEngine::Transform>> rows;

 private:
  const Brace::Table::RaceRank* RewardRow() const;
  Ref<QuarnEngine::Transform> Part(const Ref<QuarnEngine::Transform>& root, std::string_view name,
                                   bool includeInactive = true) const;
  float RowY(int k) const;
};

}  // namespace Game
