// The snowball race HUD: the coin total, the pause button, the player's name plate with its growth
// bar and the three computer balls' name plates (placed over the balls at run time).
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

UI_SCREEN(310, "SnowGameView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  PlayArt::AddIconButton(screen, "BtnPause", "icon_pause", -450, 820, 120);
  PlayArt::AddCounter(screen, "RootCoin", "icon_coin", "TxtCoinNum", 360, 820, "0");

  Node& plates = screen.Child("PlayerInfo").Stretch();
  Node& player = plates.Child("PlayerPlate").Pos(0, -200).Size(360, 60);
  player.Image(Sprite("ui_card"), Hex(0x1d2340, 200), false);
  player.Child("Progress")
      .Stretch(6, 6, 6, 6)
      .FilledImage(Sprite("ui_white"), 0, 0.2f, 0, Hex(0x7ad3ff));
  Node& name = plates.Child("PlayerName").Pos(0, -140).Size(360, 56);
  name.Text("Player", 40, Hex(0xff3e3f), 4, true, true);
  name.Child("Image").Pos(-210, 0).Size(66, 44).Image(Sprite("icon_flag"), White, false);

  const float xs[3] = {-300, 0, 300};
  for (int i = 0; i < 3; ++i) {
    Node& plate = plates.Child("AIInfo" + std::to_string(i + 1)).Pos(xs[i], 250).Size(300, 56);
    Node& label = plate.Child("AIName").Stretch().Text("", 38, White, 4, true, true);
    label.Child("Image").Pos(-190, 0).Size(60, 40).Image(Sprite("icon_flag"), White, false);
  }
}

}  // namespace UiGen
