// ShopView: the shop tab (its template is all it shows). ShopViewA: a second shop layout, a
// browser over the balls and the sky themes with select buttons, prices and how each is won;
// no code opens it.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/IBaseView.h"

namespace Game {

class ShopView : public IBaseView {};

class ShopViewA : public IBaseView {
 public:
  QuarnEngine::Ref<QuarnEngine::UI::Text> txtCoinNum, txtTurntable;
  QuarnEngine::Ref<QuarnEngine::Transform> trsRootIsGet;
  // The browsed ball's picture ("ImgItem"), when the layout has one.
  QuarnEngine::Ref<QuarnEngine::UI::Image> imgItem;
  QuarnEngine::Ref<QuarnEngine::UI::Button> btnAddCoin, btnReturn, btnBall, btnSkyBox, btnLast,
      btnNext, btnSelect, btnCoinGet, btnVideoGet;
  bool isBall = true;
  std::vector<bool> ballLockList, skyLockList;
  int ballIndex = 0, skyBoxIndex = 0;

  void OnInit() override;
  void OnOpen() override;

  void UpdateProperty();
  void UpdateCurrentMessage(int index);
  void OnClick_Ball();
  void OnClick_SkyBox();
  void OnClick_Last();
  void OnClick_Next();
  void OnClick_Select();
  void OnClick_AddCoin();
  void OnClick_Return();
  void OnClick_VideoGet();
  void OnClick_CoinGet();
  // The owned flags: balls from the archive's owned list, themes from their unlock state.
  void InitBallAndSkyBoxArr();
  void ResetText() {}

 private:
  // The browsed index one back or on, wrapping over the mode's table.
  void Step(int delta);
};

}  // namespace Game
