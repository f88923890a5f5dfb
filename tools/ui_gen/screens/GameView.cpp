// The level HUD: the level bar with its star and number at the top, the pause button, the key
// bar, the race-ticket counter, the five life slots and the skip button.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

UI_SCREEN(300, "GameView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  Node& bar = screen.Child("LevelProgress").Pos(0, 800).Size(640, 64);
  bar.Image(Sprite("ui_LevelBar_empty"), White, false);
  Node& fill = bar.Child("SliderBar").Stretch(10, 12, 10, 12);
  fill.FilledImage(Sprite("ui_LevelBar_fill"), 0, 0.35f);
  Node& node = fill.Child("SliderBarNode").Pos(620 * (0.35f - 0.5f), 0).Size(120, 120);
  node.Image(Sprite("ui_LevelBar_Star"), White, false);
  node.Child("Text_Level").Stretch().Text("1", 46, White, 4, true, true);

  PlayArt::AddIconButton(screen, "BtnPause", "icon_pause", -450, 800, 120);

  Node& keys = screen.Child("RootKey").Pos(0, 690).Size(330, 96);
  PlayArt::AddKeyToggles(keys, "UIRoot/GameView/RootKey", 104, 92, 0);

  Node& ticket = screen.Child("RacesTicket").Pos(450, 690).Size(180, 84);
  ticket.Image(Sprite("ui_card"), Hex(0x1d2340, 170), false);
  ticket.Child("Icon").Pos(-48, 0).Size(80, 80).Image(Sprite("icon_ticket"), White, false);
  ticket.Child("TxtCount").Pos(36, 0).Size(110, 70).Text("0", 44, White, 4, true, true);

  Node& lives = screen.Child("TrsRootReset").Pos(0, 590).Size(620, 110);
  for (int i = 0; i < 5; ++i) {
    // A slot is 80 design pixels per unit, so a ball of scale 1 fills it.
    lives.Child("Slot" + std::to_string(i))
        .Pos((i - 2) * 120.0f, 0)
        .Scale3D(80, 80, 80)
        .Size(1.25f, 1.25f)
        .Image(Sprite("ui_slot_empty"), White, false);
  }

  screen.Child("BtnNextPosition").Pos(-400, -520).Size(10, 10);
  Node& next = screen.Child("BtnNext").Pos(-700, -520).Size(300, 130);
  next.Image(Sprite("btn_ad_yellow")).Button();
  next.Child("Icon").Pos(-70, 4).Size(80, 80).Image(Sprite("icon_skip"), White, false);
  next.Child("Ad").Pos(60, 4).Size(80, 80).Image(Sprite("icon_ad"), White, false);
}

}  // namespace UiGen
