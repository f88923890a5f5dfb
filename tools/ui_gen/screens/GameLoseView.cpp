// The level failed screen: a large revive button with the draining countdown ring, and skip.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

UI_SCREEN(400, "GameLoseView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  AddBackdrop(screen);
  Node& panel = screen.Child("Panel").Pos(0, 80).Size(820, 900);
  panel.Image(Sprite("ui_panel"), White, false);
  panel.Child("Title").Pos(0, 330).Size(760, 110).Text("REVIVE?", 80, Ink, 4, true);

  Node& revive = screen.Child("BtnRevive").Pos(0, 60).Size(440, 440);
  revive.Image(Sprite("ui_round"), Green).Button();
  revive.Child("Inner").Size(350, 350).Image(Sprite("ui_round"), GreenDark, false);
  revive.Child("ImgFill").Stretch().FilledImage(Sprite("ui_ring_fill"), 4, 1.0f, 2, Yellow);
  revive.Child("Heart").Pos(0, 20).Size(190, 190).Image(Sprite("icon_heart"), White, false);
  revive.Child("Ad").Pos(0, -110).Size(110, 110).Image(Sprite("icon_ad"), White, false);

  // Below the panel, not over its edge.
  Node& skip = screen.Child("BtnSkip").Pos(0, -470).Size(360, 130);
  skip.Image(Sprite("btn_blue")).Button();
  skip.Child("Icon").Pos(-90, 4).Size(80, 80).Image(Sprite("icon_skip"), White, false);
  skip.Child("Text").Pos(40, 6).Size(200, 90).Text("SKIP", 56, White, 4, true, true);
}

}  // namespace UiGen
