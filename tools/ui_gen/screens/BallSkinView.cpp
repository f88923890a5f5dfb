// The ball browser: the scene's ball shows in the middle; arrows to browse, and below it the
// select button, the buy button with its price, or the panel telling how the ball is won.
#include "tools/ui_gen/CommonArt.h"

namespace UiGen {

UI_SCREEN(140, "BallSkinView") {
  using namespace Palette;
  // Below the tab shell's level badge, which stays shown over every tab.
  screen.Child("Title")
      .Anchors(0.5f, 1, 0.5f, 1)
      .Pos(0, -345)
      .Size(800, 110)
      .Text("BALLS", 88, White, 4, true, true);
  AddCoinCorner(screen, "RootCoin", "TxtCoinNum");

  AddArrowButtons(screen, "BtnPrevious", "BtnNext", 40);

  Node& bottom = screen.Child("Bottom").Anchors(0.5f, 0, 0.5f, 0).Pos(0, 380).Size(700, 190);
  AddButton(bottom, "BtnSelect", "btn_green", 0, 0, 520, 160, "SELECT", 72);
  Node& buy = bottom.Child("BtnCoinGet").Pos(0, 0).Size(520, 160).Button();
  buy.Child("ImgBg").Stretch().Image(Sprite("btn_yellow"), White, true);
  Node& main = buy.Child("Main").Stretch();
  main.Child("Icon").Pos(-130, 8).Size(96, 96).Image(Sprite("icon_coin"), White, false);
  main.Child("TxtCoin").Pos(50, 8).Size(300, 100).Text("0", 68, White, 4, true, true);

  const auto panel = [&screen](const std::string& name, const std::string& child,
                               const std::string& text) {
    Node& p = screen.Child(name).Anchors(0.5f, 0, 0.5f, 0).Pos(0, 380).Size(640, 150);
    p.Image(Sprite("ui_pill"), White, false);
    p.Child("Icon")
        .Anchors(0, 0.5f, 0, 0.5f)
        .Pos(80, 0)
        .Size(90, 90)
        .Image(Sprite("icon_lock"), White, false);
    p.Child(child).Stretch(140, 0, 30, 0).Text(text, 50, White, 4, true, true);
  };
  panel("UnLockInfo", "Level", "0 / 0");
  panel("RacesInfo", "Info", "WIN IT IN THE RACES");
  panel("SignInfo", "Info", "SIGN IN FOR 7 DAYS");

  screen.Component("BallSkinView",
                   Json{{"btnPrevious", "UIRoot/BallSkinView/BtnPrevious:Button"},
                        {"btnNext", "UIRoot/BallSkinView/BtnNext:Button"},
                        {"btnCoinGet", "UIRoot/BallSkinView/Bottom/BtnCoinGet:Button"},
                        {"btnSelect", "UIRoot/BallSkinView/Bottom/BtnSelect:Button"},
                        {"coinNotGettingColor", Hex(0x9aa0ab).ToJson()}});
}

}  // namespace UiGen
