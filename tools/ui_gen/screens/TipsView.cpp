// The floating tips: a label template in the middle of the screen (copied ten times at run time).
#include "tools/ui_gen/CommonArt.h"

namespace UiGen {

UI_SCREEN(900, "TipsView") {
  screen.Component("TipsView", Json{{"objTipTemplate", "UIRoot/TipsView/TipTemplate"}});
  Node& label = screen.Child("TipTemplate").Pos(0, 0).Size(720, 120).Active(false);
  label.Image(Sprite("ui_card"), Hex(0x1d2340, 200), false);
  label.Child("Text").Stretch(16, 8, 16, 8).Text("", 60, Palette::White, 4, true, true);
}

}  // namespace UiGen
