// The race HUD: the progress track with the player's and eight racers' ball icons, the pause and
// retry buttons and the countdown text.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

UI_SCREEN(305, "RacesGameView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  // The track starts well right of the pause button: a marker at the start stands over its end.
  Node& track = screen.Child("Track").Pos(70, 800).Size(780, 70);
  track.Image(Sprite("ui_LevelBar_empty"), White, false);
  Node& bar = track.Child("SliderBar").Stretch(10, 12, 10, 12);
  bar.FilledImage(Sprite("ui_LevelBar_fill"), 0, 0.0f);
  Node& ai = track.Child("AIRoot").Stretch(10, 12, 10, 12);
  const Rgba colors[8] = {Blue, Pink, Green, Yellow, Purple, Sky, Red, Gold};
  for (int i = 0; i < 8; ++i) {
    Node& icon = ai.Child("AI" + std::to_string(i)).Pos(-400, 44).Size(56, 56);
    icon.Child("Ball").Stretch().Image(Sprite("ui_round"), colors[i], false);
  }
  track.Child("PlayerBallIcon").Pos(-400, -8).Size(84, 84).Image(Sprite("ui_round"), White, false);
  PlayArt::AddIconButton(screen, "BtnPause", "icon_pause", -460, 800, 110);

  screen.Child("RetryPosition").Pos(-380, -520).Size(10, 10);
  Node& retry = screen.Child("BtnRetry").Pos(-400, -520).Size(300, 130);
  retry.Image(Sprite("btn_pink")).Button();
  retry.Child("Icon").Pos(-60, 4).Size(84, 84).Image(Sprite("icon_ticket"), White, false);
  retry.Child("Text").Pos(50, 4).Size(120, 90).Text("10", 56, White, 4, true, true);

  // The countdown fades in as it rises: a thick dark edge and a drop shadow keep it readable
  // over the bright road and sky from its first frames.
  screen.Child("ReTime")
      .Pos(0, 200)
      .Size(600, 300)
      .Text("3", 240, Gold, 4, true, false)
      .Component("Outline", Json{{"effectColor", Hex(0x6b3a00).ToJson()}, {"effectDistance", {6, -6}}})
      .Component("Shadow", Json{{"effectColor", Hex(0x000000, 120).ToJson()}, {"effectDistance", {0, -12}}});
}

}  // namespace UiGen
