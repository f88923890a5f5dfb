// The snowball race HUD: the coin total, the pause button, the player's name plate with its growth
// bar and the three computer balls' name plates (placed over the balls at run time). The growth
// bar floats over the snowball as it grows, so it is drawn light (a white rim round a pale ice
// track) rather than as a dark slab across the ball; each name fits its text and carries its
// flag just before it, whatever the name's length.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

UI_SCREEN(310, "SnowGameView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  art.Sprite("ui_snow_bar", 360, 48, [](Bitmap& b) {
    b.RoundRect(0, 0, 360, 48, 24, White);
    b.RoundRect(5, 5, 355, 43, 19, Hex(0xcfeeff), Hex(0xa9dcf7));
  });
  // A filled image stretches its sprite whole, so the fill is drawn at the size it is shown.
  art.Sprite("ui_snow_bar_fill", 348, 36, [](Bitmap& b) {
    b.RoundRect(0, 0, 348, 36, 18, Hex(0x6fd0ff), Hex(0x1f8fe8));
    b.RoundRect(12, 4, 336, 15, 6, White.WithAlpha(110));
  });
  PlayArt::AddIconButton(screen, "BtnPause", "icon_pause", -450, 820, 120);
  PlayArt::AddCounter(screen, "RootCoin", "icon_coin", "TxtCoinNum", 360, 820, "0");

  Node& plates = screen.Child("PlayerInfo").Stretch();
  Node& player = plates.Child("PlayerPlate").Pos(0, -200).Size(360, 48);
  player.Image(Sprite("ui_snow_bar"), White, false);
  player.Child("Progress")
      .Stretch(6, 6, 6, 6)
      .FilledImage(Sprite("ui_snow_bar_fill"), 0, 0.2f, 0, White);
  const auto flagBefore = [](Node& label, float w, float h) {
    label.Component("ContentSizeFitter", Json{{"horizontalFit", 2}});
    label.Child("Image")
        .Anchors(0, 0.5f, 0, 0.5f)
        .Pos(-12 - w / 2, 0)
        .Size(w, h)
        .Image(Sprite("icon_flag"), White, false);
  };
  Node& name = plates.Child("PlayerName").Pos(0, -140).Size(360, 56);
  name.Text("Player", 40, Hex(0xff3e3f), 4, true, true);
  flagBefore(name, 66, 44);

  const float xs[3] = {-300, 0, 300};
  for (int i = 0; i < 3; ++i) {
    Node& plate = plates.Child("AIInfo" + std::to_string(i + 1)).Pos(xs[i], 250).Size(300, 56);
    Node& label = plate.Child("AIName").Size(300, 56).Text("", 38, White, 4, true, true);
    flagBefore(label, 60, 40);
  }
}

}  // namespace UiGen
