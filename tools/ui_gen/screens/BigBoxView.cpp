// The big box popup: a turning light, the treasure box with its percent fill, the opened box, the
// coin total and the two buttons.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

// Adds no component of its own, so the root attaches the screen's component without fields.
UI_SCREEN(510, "BigBoxView") {
  using namespace Palette;
  // Other screens make this call too; a repeated sprite name keeps its first drawing.
  PlayArt::Define(art, out);
  // Bitmap y grows downward: the lid, drawn second, covers the body's top rows 90 to 120.
  art.Sprite("ui_bigbox", 320, 280, [](Bitmap& b) {
    b.RoundRect(10, 90, 310, 270, 24, Hex(0xb5651d), Hex(0x8a4a12));
    b.RoundRect(0, 40, 320, 120, 24, Hex(0xd9822b), Hex(0xb5651d));
    b.RoundRect(140, 30, 180, 270, 6, Gold);
    b.RoundRect(128, 100, 192, 150, 10, GoldDark);
  });
  art.Sprite("ui_bigbox_open", 320, 300, [](Bitmap& b) {
    b.RoundRect(10, 110, 310, 290, 24, Hex(0xb5651d), Hex(0x8a4a12));
    b.Polygon({{0, 100}, {320, 100}, {290, 10}, {30, 10}}, Hex(0xd9822b));
    // Centres run from x 60 to 258, alternating between y 110 and 92; the 33-pixel step is below
    // the 52-pixel diameter, so coins overlap.
    for (int i = 0; i < 7; ++i) b.Circle(60 + i * 33.0f, 110 - (i % 2) * 18.0f, 26, Gold);
  });
  AddBackdrop(screen);
  screen.Child("Light").Pos(0, 150).Size(1000, 1000).Image(Sprite("ui_glow"), White, false);
  Node& box = screen.Child("BoxRoot").Pos(0, 150).Size(480, 420);
  box.Image(Sprite("ui_bigbox"), White, false);
  // Node y grows upward: the box ends at -210, so this bar's top at -245 leaves a 35-pixel gap.
  box.Child("Track").Pos(0, -270).Size(480, 50).Image(Sprite("ui_bar_bg"), White, false);
  box.Child("MaskRoot").Pos(0, -270).Size(480, 50).FilledImage(Sprite("ui_LevelBar_fill"), 0, 0.2f);
  box.Child("Text_Value").Pos(0, -270).Size(300, 60).Text("0%", 46, White, 4, true, true);
  // A sibling of BoxRoot, so either can be hidden alone. Both pictures are scaled 1.5 times (300
  // to 450, 280 to 420).
  screen.Child("Root_GetAward")
      .Pos(0, 150)
      .Size(480, 450)
      .Image(Sprite("ui_bigbox_open"), White, false)
      .Active(false);
  screen.Child("Root_Key").Pos(-360, 880).Size(10, 10);
  Node& coin = screen.Child("Root_Coin").Pos(330, 880).Size(320, 96);
  coin.Image(Sprite("ui_card"), Hex(0x1d2340, 170), false);
  coin.Child("icon").Pos(-112, 0).Size(84, 84).Image(Sprite("icon_coin"), White, false);
  coin.Child("CoinNum").Pos(36, 0).Size(210, 80).Text("0", 46, White, 4, true, true).FitText(24);
  Node& video = screen.Child("Btn_VideoGet").Pos(0, -420).Size(460, 150);
  // The image keeps raycasts on to receive taps; the icon turns its own off.
  video.Image(Sprite("btn_ad_yellow")).Button();
  video.Child("Ad").Pos(-110, 6).Size(100, 100).Image(Sprite("icon_ad"), White, false);
  video.Child("Text").Pos(50, 6).Size(240, 100).Text("OPEN", 64, White, 4, true, true);
  Node& close = screen.Child("Btn_Close").Pos(0, -620).Size(300, 116);
  close.Image(Sprite("btn_blue")).Button();
  close.Child("Icon").Pos(0, 4).Size(80, 80).Image(Sprite("icon_close"), White, false);
}

}  // namespace UiGen
