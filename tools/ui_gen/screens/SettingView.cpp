// The settings popup (switches, name, flag) and the flag grid.
#include "tools/ui_gen/CommonArt.h"

namespace UiGen {
namespace {

// The country flags the game scene offers (the scene's flag list names them in this order).
struct FlagSpec {
  // For bands the colours run left to right or top to bottom. For a disc or a cross, a is the
  // field and b the figure, and c is not drawn; those entries simply repeat a there.
  uint32_t a, b, c;
  int kind;  // 0 three vertical bands, 1 three horizontal bands, 2 a disc, 3 a cross
};
// The position in this table becomes the number in the sprite name, so the twelve entries give
// ui_flag_00 to ui_flag_11. Inserting or moving an entry renumbers the flags after it and breaks
// the match with the scene's list.
const FlagSpec kFlags[] = {
    {0x1d4ed8, 0xffffff, 0xdc2626, 0}, {0x000000, 0xdc2626, 0xfacc15, 1},
    {0xffffff, 0xdc2626, 0xffffff, 2}, {0x16a34a, 0xffffff, 0xf97316, 0},
    {0xdc2626, 0xffffff, 0xdc2626, 3}, {0x1d4ed8, 0xfacc15, 0x1d4ed8, 3},
    {0xffffff, 0x1d4ed8, 0xdc2626, 1}, {0x16a34a, 0xfacc15, 0x16a34a, 2},
    {0xdc2626, 0xffffff, 0x1d4ed8, 1}, {0x0ea5e9, 0xffffff, 0x0ea5e9, 1},
    {0x16a34a, 0xffffff, 0xdc2626, 0}, {0xf97316, 0xffffff, 0x16a34a, 1},
};

// Registers one 120 by 80 sprite per table entry. A drawing starts with the whole field in colour
// a, paints the other colours over it according to kind, and ends with a thin rim.
void FlagArt(Art& art) {
  int i = 0;
  for (const auto& f : kFlags) {
    // Numbers below 10 get a leading zero, so 9 gives ui_flag_09 and 10 gives ui_flag_10. The
    // settings button and the country grid refer to ui_flag_00 by this form.
    const std::string name = "ui_flag_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    // The entry is captured by value, so the drawing keeps its own colours and does not depend on
    // the loop variable.
    art.Sprite(name, 120, 80, [f](Bitmap& b) {
      // This fills the whole flag with rounded corners. The shapes below must leave those corners
      // uncovered or round them in the same way.
      b.RoundRect(0, 0, 120, 80, 10, Hex(f.a));
      if (f.kind == 0) {
        b.RoundRect(40, 0, 80, 80, 0, Hex(f.b));
        b.RoundRect(80, 0, 120, 80, 10, Hex(f.c));
        // The rounded rectangle above also rounds the inner edge of the third band, where colour a
        // would show through. This square strip fills those two corners. It ends at x 100, short
        // of the outer corners that begin at 110, so they stay round.
        b.RoundRect(80, 0, 100, 80, 0, Hex(f.c));
      } else if (f.kind == 1) {
        b.RoundRect(0, 27, 120, 54, 0, Hex(f.b));
        b.RoundRect(0, 54, 120, 80, 10, Hex(f.c));
        // The same repair for the lower band: the strip squares its top corners and ends at y 66,
        // above the bottom corners that begin at 70.
        b.RoundRect(0, 54, 120, 66, 0, Hex(f.c));
      } else if (f.kind == 2) {
        b.Circle(60, 40, 22, Hex(f.b));
      } else {
        // Both arms are 20 thick. The upright one is centred at x 48, left of the flag's middle at
        // 60, and both meet the edges well away from the rounded corners.
        b.RoundRect(0, 30, 120, 50, 0, Hex(f.b));
        b.RoundRect(38, 0, 58, 80, 0, Hex(f.b));
      }
      // The rim goes on last so that no band covers it. It is faint and dark, which gives a white
      // field an edge on a light background.
      b.RoundFrame(0, 0, 120, 80, 10, 3, Hex(0x000000, 40));
    });
    ++i;
  }
}

void SwitchArt(Art& art) {
  using namespace Palette;
  // Both switch pictures have the same size and pill shape, so the on picture covers the off
  // picture exactly when laid over it. The radius of 40 is half the height, which makes the ends
  // full half circles, and the knob moves from x 40 to its mirror position at 120.
  art.Sprite("ui_switch_off", 160, 80, [](Bitmap& b) {
    b.RoundRect(0, 0, 160, 80, 40, Hex(0xc7ccd6));
    b.Circle(40, 40, 32, White);
  });
  art.Sprite("ui_switch_on", 160, 80, [](Bitmap& b) {
    b.RoundRect(0, 0, 160, 80, 40, Green);
    b.Circle(120, 40, 32, White);
  });
  art.Sprite("icon_music", 96, 96, [](Bitmap& b) {
    b.Circle(30, 72, 16, Ink);
    b.Circle(70, 62, 16, Ink);
    b.Line(44, 70, 44, 20, 8, Ink);
    b.Line(84, 60, 84, 12, 8, Ink);
    b.Line(44, 22, 84, 14, 10, Ink);
  });
  art.Sprite("icon_sound", 96, 96, [](Bitmap& b) {
    b.Polygon({{14, 36}, {34, 36}, {58, 14}, {58, 82}, {34, 60}, {14, 60}}, Ink);
    b.Line(68, 34, 74, 48, 6, Ink);
    b.Line(74, 48, 68, 62, 6, Ink);
    b.Line(80, 24, 90, 48, 6, Ink);
    b.Line(90, 48, 80, 72, 6, Ink);
  });
  art.Sprite("icon_vibrate", 96, 96, [](Bitmap& b) {
    b.RoundRect(30, 10, 66, 86, 10, Ink);
    b.RoundRect(36, 18, 60, 72, 4, White);
    b.Line(14, 30, 14, 66, 6, Ink);
    b.Line(82, 30, 82, 66, 6, Ink);
  });
  // The 40-wide slices contain the 30 radius corners and the 4-wide frame, so stretching the field
  // affects only its straight parts.
  art.Sliced("ui_input", 120, 96, 40, 40, 40, 40, [](Bitmap& b) {
    b.RoundRect(0, 0, 120, 96, 30, Hex(0xe9edf5));
    b.RoundFrame(0, 0, 120, 96, 30, 4, Hex(0xc7ccd6));
  });
}

// Adds one labelled switch to the panel. The name serves three times: with "Row" added for the
// row, alone for the toggle, and again inside the path to the On picture.
void SwitchRow(Node& panel, const std::string& name, const std::string& icon,
               const std::string& label, float y) {
  using namespace Palette;
  Node& row = panel.Child(name + "Row").Pos(0, y).Size(760, 130);
  row.Child("Icon")
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pos(70, 0)
      .Size(84, 84)
      .Image(Sprite(icon), White, false);
  // The pivot is at the left edge, so the label starts at x 140 whatever its length, clear of the
  // icon that ends at 112. Alignment 3 is middle left, and the overflow settings let a long label
  // run on instead of wrapping or being cut.
  row.Child("Label")
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pivot(0, 0.5f)
      .Pos(140, 0)
      .Size(400, 90)
      .Component("Text", Json{{"text", label},
                              {"fontSize", 54},
                              {"color", Ink.ToJson()},
                              {"alignment", 3},
                              {"fontStyle", 1},
                              {"raycastTarget", false},
                              {"supportRichText", false},
                              {"horizontalOverflow", 1},
                              {"verticalOverflow", 1}});
  Node& toggle = row.Child(name).Anchors(1, 0.5f, 1, 0.5f).Pos(-100, 0).Size(160, 80);
  toggle.Image(Sprite("ui_switch_off"), White, true);
  toggle.Child("On").Stretch().Image(Sprite("ui_switch_on"), White, false);
  // The On picture lies over the off picture, and the toggle shows or hides it as its graphic. For
  // ToggleMusic the path ends in ToggleMusicRow/ToggleMusic/On:Image. The screen and panel names
  // are fixed in it, so this helper fits only a panel named Panel in SettingView.
  toggle.Toggle(true, "UIRoot/SettingView/Panel/" + name + "Row/" + name + "/On:Image");
}

}  // namespace

// Registers the flag and switch art, builds the popup from top to bottom, and finally adds the
// SettingView component, whose fields point to the finished nodes by path.
UI_SCREEN(170, "SettingView") {
  FlagArt(art);
  SwitchArt(art);
  using namespace Palette;
  AddBackdrop(screen, "Backdrop");
  Node& panel = AddPopup(screen, "Panel", 880, 1200, "SETTINGS", 0);
  // The rows are 140 apart and 130 high, which leaves a gap of 10 between them.
  SwitchRow(panel, "ToggleMusic", "icon_music", "MUSIC", 360);
  SwitchRow(panel, "ToggleSound", "icon_sound", "SOUND", 220);
  SwitchRow(panel, "ToggleHaptic", "icon_vibrate", "VIBRATION", 80);

  Node& name = panel.Child("PlayerName").Pos(-60, -90).Size(600, 110);
  name.Image(Sprite("ui_input"), White, true);
  Node& text = name.Child("Text").Stretch(30, 0, 30, 0);
  text.Component("Text", Json{{"text", ""},
                              {"fontSize", 52},
                              {"color", Ink.ToJson()},
                              {"alignment", 3},
                              {"fontStyle", 1},
                              {"raycastTarget", false},
                              {"supportRichText", false},
                              {"horizontalOverflow", 0},
                              {"verticalOverflow", 1}});
  // The field writes into the Text child through this path, so renaming either node means changing
  // the path too. Input stops at 16 characters.
  name.Component("InputField",
                 Json{{"characterLimit", 16},
                      {"textComponent", "UIRoot/SettingView/Panel/PlayerName/Text:Text"}});
  Node& country = panel.Child("BtnCountry").Pos(335, -90).Size(150, 100);
  country.Image(Sprite("ui_flag_00"), White, true).Button();

  AddButton(panel, "BtnContinue", "btn_green", 0, -290, 520, 150, "CONTINUE", 64);
  Node& links = panel.Child("Links").Pos(0, -470).Size(760, 90);
  AddButton(links, "BtnRestore", "btn_blue", -190, 0, 340, 96, "RESTORE", 40);
  AddButton(links, "BtnPrivacy", "btn_blue", 190, 0, 340, 96, "PRIVACY", 40);

  const std::string base = "UIRoot/SettingView/Panel/";
  // A reference is the node path, a colon and the component type. It has to repeat the names used
  // above, including the Row parent of a toggle and the Links parent of the two small buttons.
  screen.Component("SettingView",
                   Json{{"toggleMusic", base + "ToggleMusicRow/ToggleMusic:Toggle"},
                        {"toggleSound", base + "ToggleSoundRow/ToggleSound:Toggle"},
                        {"toggleHaptic", base + "ToggleHapticRow/ToggleHaptic:Toggle"},
                        {"btnRestore", base + "Links/BtnRestore:Button"},
                        {"btnPrivacy", base + "Links/BtnPrivacy:Button"},
                        {"btnContinue", base + "BtnContinue:Button"},
                        {"btnCountry", base + "BtnCountry:Button"},
                        {"playerInputField", base + "PlayerName:InputField"}});
}

UI_SCREEN(175, "CountryView") {
  using namespace Palette;
  AddBackdrop(screen, "Backdrop");
  Node& panel = AddPopup(screen, "Panel", 900, 1100, "COUNTRY", 0);
  Node& grid = panel.Child("Grid").Pos(0, -40).Size(800, 860);
  // Constraint 1 fixes the number of columns, here 3. They take 3 * 220 + 2 * 40 = 740 of the 800
  // width, and the twelve flags would fill four rows of 4 * 150 + 3 * 40 = 720 within the 860
  // height.
  grid.Component("GridLayoutGroup", Json{{"cellSize", {220, 150}},
                                         {"spacing", {40, 40}},
                                         {"childAlignment", 1},
                                         {"constraint", 1},
                                         {"constraintCount", 3}});
  // A single cell is built, and the component's buttonRoot points to it, so its name and its
  // Button must stay as the path below has them.
  grid.Child("Flag").Size(220, 150).Image(Sprite("ui_flag_00"), White, true).Button();
  screen.Component("CountryView",
                   Json{{"buttonRoot", "UIRoot/CountryView/Panel/Grid/Flag:Button"}});
}

}  // namespace UiGen
