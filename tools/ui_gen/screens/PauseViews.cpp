// The pause screens: the level pause (music, sound and vibration switches and continue) and the
// race and snow-race pauses (continue and exit).
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {
namespace {

// Builds three pause screens from two helpers. AddSwitch makes a row whose toggle refers to its
// Knob by path, and the level pause stacks three such rows above its continue button. The race and
// snow-race pauses share the panel made by AddContinueExit, to which they pass the name of the
// exit button. Each screen calls PlayArt::Define before it places nodes.
Node& AddSwitch(Node& parent, const std::string& path, const std::string& name, float y,
                const std::string& icon) {
  using namespace Palette;
  Node& row = parent.Child(name).Pos(0, y).Size(640, 150);
  // Starts on. The path is plain text, so it can name Knob before that child is added, but it has
  // to match the tree: "UIRoot/PauseView/Bg/ToggleMusic/Knob".
  row.Toggle(true, path + "/" + name + "/Knob");
  row.Child("Icon").Pos(-230, 0).Size(110, 110).Image(Sprite(icon), White, false);
  row.Child("Background").Pos(130, 0).Size(240, 110).Image(Sprite("ui_card"), GreyDark, true);
  // Same place and size as Background and drawn after it: the row looks green while Knob shows and
  // grey once it is hidden.
  row.Child("Knob").Pos(130, 0).Size(240, 110).Image(Sprite("ui_card"), Green, false);
  // A child of the row and not of Knob, so hiding Knob leaves the dot visible.
  row.Child("Dot").Pos(190, 0).Size(90, 90).Image(Sprite("ui_round"), White, false);
  return row;
}

void AddContinueExit(Node& screen, const std::string& exitName) {
  using namespace Palette;
  AddBackdrop(screen);
  Node& panel = screen.Child("Bg").Pos(0, 0).Size(760, 720);
  panel.Image(Sprite("ui_panel"), White, false);
  panel.Child("Icon").Pos(0, 200).Size(200, 200).Image(Sprite("btn_round"), White, false);
  panel.Child("Pause").Pos(0, 204).Size(130, 130).Image(Sprite("icon_pause"), White, false);
  Node& go = panel.Child("BtnContinue").Pos(0, -40).Size(420, 150);
  go.Image(Sprite("btn_green")).Button();
  go.Child("Icon").Pos(0, 6).Size(100, 100).Image(Sprite("icon_play"), White, false);
  // Stands 190 below the continue button. Both are 150 high, which leaves 40 between them.
  Node& exit = panel.Child(exitName).Pos(0, -230).Size(420, 150);
  exit.Image(Sprite("btn_pink")).Button();
  exit.Child("Icon").Pos(0, 6).Size(100, 100).Image(Sprite("icon_close"), White, false);
}

}  // namespace

UI_SCREEN(600, "PauseView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  AddBackdrop(screen);
  Node& panel = screen.Child("Bg").Pos(0, 0).Size(780, 980);
  panel.Image(Sprite("ui_panel"), White, false);
  panel.Child("Icon").Pos(0, 360).Size(170, 170).Image(Sprite("btn_round"), White, false);
  panel.Child("Pause").Pos(0, 364).Size(110, 110).Image(Sprite("icon_pause"), White, false);
  // The second argument must spell out where the panel sits. Rows 150 high at 170, 0 and -170 are
  // 20 apart.
  AddSwitch(panel, "UIRoot/PauseView/Bg", "ToggleMusic", 170, "icon_music");
  AddSwitch(panel, "UIRoot/PauseView/Bg", "ToggleSound", 0, "icon_sound");
  AddSwitch(panel, "UIRoot/PauseView/Bg", "ToggleHaptic", -170, "icon_haptic");
  Node& go = panel.Child("BtnContinue").Pos(0, -360).Size(420, 150);
  go.Image(Sprite("btn_green")).Button();
  go.Child("Icon").Pos(0, 6).Size(100, 100).Image(Sprite("icon_play"), White, false);
}

UI_SCREEN(610, "RacesPauseView") {
  PlayArt::Define(art, out);
  AddContinueExit(screen, "ExitBtn");
}

UI_SCREEN(620, "SnowPauseView") {
  PlayArt::Define(art, out);
  // Shares its whole layout with the race pause, so a change in the helper alters both.
  AddContinueExit(screen, "ExitBtn");
}

}  // namespace UiGen
