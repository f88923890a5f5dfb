// BallSkinView: the ball browser (tab 3 of the tab shell). The scene's player ball shows the
// browsed ball; an owned ball can be selected, a coin ball bought, and the other balls tell how
// they are won. Browsing steps through the ball table's rows in file order (ids may have gaps).
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Button;
class Image;
class Text;
}  // namespace QuarnEngine::UI

namespace Game {

class BallSkinView : public IBaseView {
 public:
  static constexpr const char* RedDotGroup = "BtnSkin";
  static constexpr const char* ClaimClip = "ui_Skin_Claim";

  // Set by the screen's template.
  QuarnEngine::Ref<QuarnEngine::UI::Button> btnPrevious, btnNext, btnCoinGet, btnSelect;
  QuarnEngine::Color coinNotGettingColor{0.55f, 0.55f, 0.6f, 1};
  // Found at initialisation.
  QuarnEngine::Ref<QuarnEngine::UI::Text> ballLevelLockInfo, ballRacesLockInfo, ballSignLockInfo;
  QuarnEngine::Ref<QuarnEngine::UI::Text> rootCoinTxt;
  QuarnEngine::Ref<QuarnEngine::UI::Image> btnCoinGetImageBg;
  QuarnEngine::Color defaultBtnCoinGetImageBgColor{1, 1, 1, 1};

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;

  void UpdateCoinUI();
  void UpdateBallInfo();
  void OnClick_Previous();
  void OnClick_Next();
  void OnClick_Select();
  void OnClick_CoinGet();
  void OnClick_VideoGet();

  // The ball shown (a ball table id).
  int BallId() const { return _ballID; }

 private:
  // The row index of _ballID in the table (0 when it names no row).
  int RowIndex() const;
  void ShowRow(int index);

  int _ballID = 0;
};

}  // namespace Game
