// The level failed screen: a large revive button with the draining countdown ring, and skip.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

UI_SCREEN(400, "GameLoseView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  AddBackdrop(screen);
  Node& panel = screen.Child("Panel").Pos(0, 80).Size(820, 900);
  panel.Image(Sprite("ui_panel"), White, false);
  panel.Child("Heart").Pos(0, 300).Size(150, 150).Image(Sprite("icon_heart"), White, false);

  Node& revive = screen.Child("BtnRevive").Pos(0, 60).Size(440, 440);
  revive.Image(Sprite("ui_round"), Green).Button();
  revive.Child("Inner").Size(350, 350).Image(Sprite("ui_round"), GreenDark, false);
  revive.Child("ImgFill").Stretch().FilledImage(Sprite("ui_ring_fill"), 4, 1.0f, 2, Yellow);
  revive.Child("Heart").Pos(0, 20).Size(190, 190).Image(Sprite("icon_heart"), White, false);
  revive.Child("Ad").Pos(0, -110).Size(110, 110).Image(Sprite("icon_ad"), White, false);

  Node& skip = screen.Child("BtnSkip").Pos(0, -330).Size(360, 130);
  skip.Image(Sprite("btn_blue")).Button();
  skip.Child("Icon").Pos(0, 4).Size(90, 90).Image(Sprite("icon_skip"), White, false);
}

}  // namespace UiGen
