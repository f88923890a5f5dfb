// The level complete screen (a glowing banner with the level star, the coins of the level and the
// total), and the host of the drop-ball board, which draws only a soft frame around the board.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

UI_SCREEN(430, "GameWinView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  AddBackdrop(screen);
  screen.Child("TrsGlow").Pos(0, 380).Size(1000, 1000).Image(Sprite("ui_glow"), White, false);
  Node& tips = screen.Child("RootTips").Pos(0, 420).Size(820, 260);
  tips.Image(Sprite("img_Completed_normal"), White, false);
  Node& star = tips.Child("levelRootImage").Pos(0, 40).Size(220, 220);
  star.Image(Sprite("ui_LevelBar_Star"), White, false);
  star.Child("TxtLevel").Stretch().Text("1", 80, White, 4, true, true);
  tips.Child("Caption").Pos(0, -170).Size(820, 90).Text("LEVEL COMPLETE!", 64, White, 4, true,
                                                        true);

  // Below the field the coin burst scatters over (200 around the middle), so the coins never
  // hide the amount.
  Node& message = screen.Child("TrsMessage").Pos(0, -380).Size(620, 170);
  message.Image(Sprite("ui_card"), Hex(0x1d2340, 190), false);
  message.Child("Icon").Pos(-190, 0).Size(120, 120).Image(Sprite("icon_coin"), White, false);
  message.Child("TxtGetCoinNum").Pos(60, 0).Size(380, 120).Text("0", 80, Gold, 4, true, true);

  Node& coin = screen.Child("RootCoin").Pos(330, 840).Size(320, 96);
  coin.Image(Sprite("ui_card"), Hex(0x1d2340, 170), false);
  coin.Child("CoinRotate").Pos(-112, 0).Size(84, 84).Image(Sprite("icon_coin"), White, false);
  coin.Child("TxtCoinNum").Pos(36, 0).Size(210, 80).Text("0", 46, White, 4, true, true).FitText(24);
}

UI_SCREEN(440, "DropBallView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  screen.Component("DropBallView",
                   Json{{"_dropBallMiniGamePrefab",
                         Json{{"address", "Mode_DropBall/MiniGame_DropBall.prefab"}}}});
  for (const auto& [name, x, y, w, h] :
       std::vector<std::tuple<std::string, float, float, float, float>>{
           {"FrameTop", 0, 930, 1080, 60},
           {"FrameBottom", 0, -930, 1080, 60},
           {"FrameLeft", -510, 0, 60, 1920},
           {"FrameRight", 510, 0, 60, 1920}}) {
    screen.Child(name).Pos(x, y).Size(w, h).Image(Sprite("ui_white"), Hex(0x1d2340, 150), false);
  }
}

}  // namespace UiGen
