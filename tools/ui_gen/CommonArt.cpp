/*
 * Produces the art and sound that the screens share, and the node builders that lay them out.
 * DefineCommon registers each sprite under a name with a function that paints it, then writes the
 * sounds and the music. The Add functions build node trees that refer to those sprites by the same
 * names, so a renamed sprite must be renamed in both places. Bitmap coordinates grow downwards
 * from the top left, while node positions grow upwards from their anchor, so the sign of a
 * vertical offset means opposite things in the two halves.
 */
#include "tools/ui_gen/CommonArt.h"

#include <cmath>

namespace UiGen {
namespace {

// A glossy rounded button face with a darker lip below.
void ButtonFace(Bitmap& b, Rgba light, Rgba dark) {
  // The dark body reaches down to h - 2 and the face only to h - 12, which leaves a lip of 10
  // pixels. At 160 x 128 the face ends at 116, the lip at 126, and the gloss covers the part above
  // about 54.
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  const float r = h * 0.34f;
  b.RoundRect(2, 8, w - 2, h - 2, r, dark);
  b.RoundRect(2, 2, w - 2, h - 12, r, Mix(light, Palette::White, 0.25f), light);
  b.RoundRect(14, 8, w - 14, h * 0.42f, r * 0.7f, Palette::White.WithAlpha(70));
}

// The green fill of a progress bar, rounded at both ends.
void BarFill(Bitmap& b) {
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  // A radius of half the height makes each end a half circle. The gloss starts a third of the
  // height in from both ends to stay inside that curve: 16 pixels for a bar 48 high.
  b.RoundRect(0, 0, w, h, h / 2, Hex(0x9cf06a), Palette::Green);
  b.RoundRect(h / 3, h / 8, w - h / 3, h * 0.42f, h / 6, Palette::White.WithAlpha(90));
}

}  // namespace

namespace {

// A melody from note names, one per eighth note: "C5", "F#4", "Bb4"; "-" holds, "." rests.
std::vector<int> Notes(const std::string& text) {
  // Each note, hold or rest adds exactly one entry, so the length of the result is the melody's
  // length in eighths. Spaces only separate. Numbers are semitones with C4 at 60, the same scale
  // as the triads in DefineMusic.
  std::vector<int> notes;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (text[i] == '-' || text[i] == '.') {
      notes.push_back(text[i] == '-' ? Song::Hold : Song::Rest);
      ++i;
      continue;
    }
    // Semitones above C, listed from A because the letter minus 'A' is the index; letters must
    // therefore be capitals from A to G.
    static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int note = kSteps[text[i] - 'A'];
    ++i;
    // The comma puts both steps under the if, so the sign is skipped only when it is there.
    if (text[i] == '#') note += 1, ++i;
    if (text[i] == 'b') note -= 1, ++i;
    // The octave is a single digit. "F#4" gives 5 + 1 + 12 * 5 = 66 and "Bb4" gives 11 - 1 + 60 =
    // 70.
    const int octave = text[i] - '0';
    ++i;
    notes.push_back(note + 12 * (octave + 1));
  }
  return notes;
}

// The game's music, each a seamless loop of whole bars.
void DefineMusic(Output& out) {
  // Triads, root first, around the fourth octave.
  const std::vector<int> C{60, 64, 67}, Am{57, 60, 64}, F{53, 57, 60}, G{55, 59, 62}, D{50, 54, 57},
      Em{52, 55, 59}, Dm{50, 53, 57}, Bb{58, 62, 65}, A{57, 61, 64};
  Music(
      out, "BGM_Menu",
      Song{
          96,
          {C, Am, F, G},
          Notes(
              "E5 - G5 - C6 - B5 A5  A5 - - E5 G5 - A5 .  F5 - A5 - C6 - A5 G5  G5 - - - D5 - . ."),
          0.5f});
  Music(out, "BGM_Playing_1",
        Song{128,
             {G, D, Em, C},
             Notes("G5 . G5 A5 B5 - D6 -  A5 . A5 B5 A5 - F#5 -  G5 . B5 . E6 - D6 B5  C6 - B5 A5 "
                   "G5 - . ."),
             0.5f});
  Music(out, "BGM_Playing_2",
        Song{120,
             {F, C, Dm, Bb},
             Notes("A5 - C6 A5 F5 - G5 A5  G5 - E5 - C5 - E5 G5  F5 - A5 - D6 - C6 A5  Bb5 - A5 G5 "
                   "F5 - . ."),
             0.5f});
  Music(out, "BGM_Playing_3",
        Song{116,
             {D, G, Em, A},
             Notes("F#5 - A5 - D6 - A5 F#5  G5 - B5 - D6 - B5 G5  E5 - G5 B5 E6 - D6 B5  C#6 - - "
                   "A5 E5 - . ."),
             0.5f});
  Music(out, "BGM_Races_1",
        Song{140,
             {Am, F, C, G},
             Notes("A5 A5 C6 A5 E6 - C6 A5  F5 F5 A5 F5 C6 - A5 F5  G5 G5 C6 G5 E6 - D6 C6  B5 - "
                   "D6 - G6 - . ."),
             0.5f});
  // Two chords, hence 16 entries instead of 32.
  Music(out, "BGM_GameLoading",
        Song{100, {C, G}, Notes("E5 - G5 - C6 - - .  D6 - B5 - G5 - - ."), 0.4f});
}

}  // namespace

// The painters work in fixed pixel coordinates, so changing a sprite's size means changing its
// shapes too. Within a painter later shapes cover earlier ones: shadows and lips come first,
// highlights last.
void DefineCommon(Art& art, Output& out) {
  using namespace Palette;
  {
    // The SDK's toast draws this texture stretched behind its text: a dark, soft-cornered panel.
    Bitmap toast(128, 64);
    toast.RoundRect(0, 0, 128, 64, 24, Hex(0x1d2340, 210));
    out.Add("Resources/PloverQuarnTool/PLOVER_QUARN_TOAST_BACKGROUND.png", toast.EncodePng());
  }
  // Plain white without rounding, so the colour passed to Image decides how it looks; AddBackdrop
  // uses it this way.
  art.Sprite("ui_white", 8, 8, [](Bitmap& b) { b.RoundRect(0, 0, 8, 8, 0, White); });
  // Panels and cards (nine-slice: any size keeps its round corners).
  art.Sliced("ui_panel", 160, 160, 60, 60, 60, 60, [](Bitmap& b) {
    // The shadow is 8 pixels lower than the panel. Corner radius and offset add up to 56, within
    // the border of 60, so stretching leaves the whole corner alone.
    b.RoundRect(0, 8, 160, 160, 48, Hex(0x000000, 50));
    b.RoundRect(0, 0, 160, 152, 48, Hex(0xffffff), Cream);
    b.RoundFrame(0, 0, 160, 152, 48, 5, Hex(0xffffff, 220));
  });
  art.Sliced("ui_panel_head", 160, 160, 60, 60, 60, 60, [](Bitmap& b) {
    b.RoundRect(0, 8, 160, 160, 48, PurpleDark);
    b.RoundRect(0, 0, 160, 152, 48, Mix(Purple, White, 0.15f), Purple);
  });
  art.Sliced("ui_card", 120, 120, 44, 44, 44, 44,
             [](Bitmap& b) { b.RoundRect(0, 0, 120, 120, 36, White); });
  // The ends are full half circles; borders of 38 above and below leave 4 of the 80 rows to
  // stretch.
  art.Sliced("ui_pill", 120, 80, 40, 38, 40, 38,
             [](Bitmap& b) { b.RoundRect(0, 0, 120, 80, 40, Hex(0x1d2340, 150)); });
  art.Sliced("ui_bar_bg", 80, 48, 24, 22, 24, 22,
             [](Bitmap& b) { b.RoundRect(0, 0, 80, 48, 24, Hex(0x1d2340, 170)); });
  // A filled image stretches its sprite whole (no slicing), so each bar's fill is drawn at the
  // size it is shown: its round ends stay round.
  art.Sprite("ui_bar_fill_loading", 784, 48, [](Bitmap& b) { BarFill(b); });
  art.Sprite("ui_bar_fill_theme", 348, 32, [](Bitmap& b) { BarFill(b); });
  // The painter copies both colours, since the parameters are gone once this call returns.
  const auto button = [&art](const std::string& name, Rgba light, Rgba dark) {
    art.Sliced(name, 160, 128, 56, 60, 56, 60,
               [light, dark](Bitmap& b) { ButtonFace(b, light, dark); });
  };
  button("btn_green", Green, GreenDark);
  button("btn_yellow", Yellow, YellowDark);
  button("btn_blue", Blue, BlueDark);
  button("btn_purple", Purple, PurpleDark);
  button("btn_pink", Pink, PinkDark);
  button("Btn_AD_Gre_Ash", Grey, GreyDark);
  // The drop-ball board's second video button while no video is available.
  button("Btn_AD_Pin_Ash", Grey, GreyDark);
  art.Sprite("ui_round", 128, 128, [](Bitmap& b) { b.Circle(64, 64, 62, White); });
  art.Sprite("btn_round", 128, 128, [](Bitmap& b) {
    // The lower disc ends at 128 and the face at 120, so 8 pixels of dark lip show at the bottom.
    b.Circle(64, 68, 60, BlueDark);
    b.Circle(64, 62, 58, Mix(Blue, White, 0.2f), Blue);
    b.Circle(50, 42, 20, White.WithAlpha(50));
  });
  art.Sprite("btn_round_yellow", 128, 128, [](Bitmap& b) {
    b.Circle(64, 68, 60, YellowDark);
    b.Circle(64, 62, 58, Mix(Yellow, White, 0.2f), Yellow);
    b.Circle(50, 42, 20, White.WithAlpha(60));
  });
  art.Sprite("icon_coin", 96, 96, [](Bitmap& b) {
    b.Circle(48, 50, 44, GoldDark);
    b.Circle(48, 46, 42, Hex(0xffe27a), Gold);
    b.Ring(48, 46, 32, 5, GoldDark.WithAlpha(160));
    b.Star(48, 46, 18, 8, 5, Hex(0xfff3b0));
  });
  art.Sprite("icon_ticket", 96, 96, [](Bitmap& b) {
    b.RoundRect(6, 22, 90, 74, 10, Pink, PinkDark);
    b.Line(62, 28, 62, 68, 4, White.WithAlpha(160));
    b.Star(34, 48, 14, 6, 5, White);
  });
  art.Sprite("icon_adticket", 96, 96, [](Bitmap& b) {
    b.RoundRect(6, 22, 90, 74, 10, Hex(0xffa53c), Hex(0xf0701e));
    b.Line(62, 28, 62, 68, 4, White.WithAlpha(160));
    b.Polygon({{24, 34}, {24, 62}, {48, 48}}, White);
  });
  art.Sprite("icon_key", 96, 96, [](Bitmap& b) {
    b.Ring(30, 48, 22, 10, GoldDark);
    b.Ring(30, 46, 21, 9, Gold);
    b.Line(50, 46, 88, 46, 11, Gold);
    b.Line(76, 46, 76, 64, 9, Gold);
    b.Line(86, 46, 86, 60, 9, Gold);
  });
  art.Sprite("icon_key_empty", 96, 96, [](Bitmap& b) {
    // These are the shapes of icon_key at the same coordinates, without the darker ring, so
    // swapping the two icons does not shift the key.
    const Rgba c = Hex(0xffffff, 90);
    b.Ring(30, 46, 21, 9, c);
    b.Line(50, 46, 88, 46, 11, c);
    b.Line(76, 46, 76, 64, 9, c);
    b.Line(86, 46, 86, 60, 9, c);
  });
  art.Sprite("icon_heart", 96, 96, [](Bitmap& b) {
    // Two discs form the lobes, and the triangle starts at y = 44, inside both, so that no gap
    // shows between them.
    b.Circle(32, 36, 22, Red);
    b.Circle(64, 36, 22, Red);
    b.Polygon({{12, 44}, {84, 44}, {48, 86}}, Red);
    b.Circle(28, 30, 7, White.WithAlpha(150));
  });
  art.Sprite("icon_ad", 96, 96, [](Bitmap& b) {
    b.RoundRect(6, 18, 90, 78, 14, Hex(0xff9f1c), Hex(0xf76b15));
    b.Polygon({{38, 32}, {38, 64}, {64, 48}}, White);
  });
  art.Sprite("icon_close", 96, 96, [](Bitmap& b) {
    b.Circle(48, 50, 42, Hex(0xc0392b));
    b.Circle(48, 46, 42, Red);
    b.Line(32, 30, 64, 62, 10, White);
    b.Line(64, 30, 32, 62, 10, White);
  });
  art.Sprite("icon_lock", 96, 96, [](Bitmap& b) {
    // The shackle is a full ring; the body painted next hides its lower part.
    b.Ring(48, 38, 22, 9, Hex(0xd7dce6));
    b.RoundRect(18, 40, 78, 88, 12, Hex(0xf2f4f8), Hex(0xb9bec8));
    b.Circle(48, 60, 7, Hex(0x5d6473));
    b.Line(48, 62, 48, 74, 6, Hex(0x5d6473));
  });
  art.Sprite("icon_check", 96, 96, [](Bitmap& b) {
    b.Circle(48, 48, 44, GreenDark);
    b.Circle(48, 45, 42, Green);
    // Both strokes share the point (42, 62), which joins them into one tick.
    b.Line(28, 48, 42, 62, 11, White);
    b.Line(42, 62, 70, 32, 11, White);
  });
  art.Sprite("icon_arrow_left", 96, 96, [](Bitmap& b) {
    b.Polygon({{66, 12}, {66, 84}, {18, 48}}, White);
  });
  art.Sprite("icon_arrow_right", 96, 96, [](Bitmap& b) {
    b.Polygon({{30, 12}, {30, 84}, {78, 48}}, White);
  });
  art.Sprite("ui_badge_red", 48, 48, [](Bitmap& b) {
    b.Circle(24, 24, 22, White);
    b.Circle(24, 24, 18, Red);
  });
  art.Sprite("ui_glow", 256, 256, [](Bitmap& b) {
    // Twelve rays start 30 degrees apart and are 14 wide, leaving gaps of 16.
    for (int i = 0; i < 12; ++i)
      b.Sector(128, 128, 126, i * 30.0f, i * 30.0f + 14, Hex(0xfff4b0, 90));
    // Ten faint discs with radii from 60 down to 15 add up, so the light is strongest in the
    // middle.
    for (int i = 0; i < 10; ++i) b.Circle(128, 128, 60 - i * 5.0f, Hex(0xffffff, 18));
  });
  art.Sprite("ui_shadow", 128, 128, [](Bitmap& b) {
    // The same stacking makes a soft edge: the radii shrink from 62 to 9.5, and only the centre
    // lies under all 16 discs.
    for (int i = 0; i < 16; ++i) b.Circle(64, 64, 62 - i * 3.5f, Hex(0x000000, 10));
  });

  Tone(out, "ui_Click", 0.08f, 900, 700, 0.5f);
  Tone(out, "ui_Coin_Claim", 0.35f, 1200, 1800, 0.45f, true);
  Tone(out, "ui_Coin_Use", 0.25f, 700, 400, 0.45f, true);
  Tone(out, "ui_Coin_Born", 0.3f, 1500, 1100, 0.4f, true);
  // In the numbering of Notes this is C5, E5, G5, C6, E6: a rising C major chord.
  Jingle(out, "ui_Skin_Claim", {72, 76, 79, 84, 88}, 0.085f, 0.4f);
  DefineMusic(out);
}

// Returns the button itself, not its label. An empty label adds no "Text" child, so code that
// looks for one must expect none.
Node& AddButton(Node& parent, const std::string& name, const std::string& sprite, float x, float y,
                float w, float h, const std::string& label, int fontSize) {
  Node& button = parent.Child(name);
  button.Pos(x, y).Size(w, h).Image(Sprite(sprite)).Button();
  if (!label.empty()) {
    button.Child("Text").Stretch(8, 14, 8, 4).Text(label, fontSize, Palette::White, 4, true, true);
  }
  return button;
}

Node& AddText(Node& parent, const std::string& name, const std::string& text, float x, float y,
              float w, float h, int fontSize, Rgba color, bool bold) {
  return parent.Child(name).Pos(x, y).Size(w, h).Text(text, fontSize, color, 4, bold);
}

Node& AddImage(Node& parent, const std::string& name, const std::string& sprite, float x, float y,
               float w, float h, Rgba color) {
  return parent.Child(name).Pos(x, y).Size(w, h).Image(Sprite(sprite), color, false);
}

// The icon is 96 wide and centred 36 pixels from the pill's left edge, so it sticks out 12 pixels
// to the left and ends at 36 + 48 = 84, which is where the text area begins. Changing the icon's
// size or position means changing that inset.
Node& AddCounter(Node& parent, const std::string& name, const std::string& icon,
                 const std::string& textName, float x, float y, float w, const std::string& value,
                 const std::string& iconName) {
  Node& pill = parent.Child(name).Pos(x, y).Size(w, 84);
  pill.Image(Sprite("ui_pill"), Palette::White, false);
  pill.Child(iconName)
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pos(36, 0)
      .Size(96, 96)
      .Image(Sprite(icon), Palette::White, false);
  pill.Child(textName)
      .Stretch(84, 0, 20, 0)
      .Text(value, 46, Palette::White, 4, true, true)
      .FitText(24);
  return pill;
}

// The zero position handed to AddCounter is replaced once the pill is anchored to the parent's top
// left corner. At 320 wide and centred on x = 200, the pill spans 40 to 360.
Node& AddCoinCorner(Node& parent, const std::string& name, const std::string& textName,
                    const std::string& iconName) {
  return AddCounter(parent, name, "icon_coin", textName, 0, 0, 320, "0", iconName)
      .Anchors(0, 1, 0, 1)
      .Pos(200, -110);
}

// The two buttons mirror each other at the parent's sides, 35 pixels in from the edge (110 - 75).
// Each arrow is nudged 4 pixels the way it points.
void AddArrowButtons(Node& parent, const std::string& left, const std::string& right, float y) {
  Node& prev = parent.Child(left).Anchors(0, 0.5f, 0, 0.5f).Pos(110, y).Size(150, 150);
  prev.Image(Sprite("btn_round")).Button();
  prev.Child("Icon").Pos(-4, 2).Size(80, 80).Image(Sprite("icon_arrow_left"), Palette::White,
                                                   false);
  Node& next = parent.Child(right).Anchors(1, 0.5f, 1, 0.5f).Pos(-110, y).Size(150, 150);
  next.Image(Sprite("btn_round")).Button();
  next.Child("Icon").Pos(4, 2).Size(80, 80).Image(Sprite("icon_arrow_right"), Palette::White,
                                                  false);
}

// The header is as wide as the panel less 60 and hangs from its own top edge, 40 above the panel.
// Being 130 high, it covers the panel's upper 90 pixels, so content added to the returned panel
// belongs below that.
Node& AddPopup(Node& parent, const std::string& name, float w, float h, const std::string& title,
               float y) {
  Node& panel = parent.Child(name).Pos(0, y).Size(w, h);
  panel.Image(Sprite("ui_panel"), Palette::White, true);
  Node& head = panel.Child("Head").Anchors(0, 1, 1, 1).Pivot(0.5f, 1).Pos(0, 40).Size(-60, 130);
  head.Image(Sprite("ui_panel_head"), Palette::White, false);
  head.Child("Title").Stretch(20, 10, 20, 10).Text(title, 64, Palette::White, 4, true, true);
  return panel;
}

// Creates two siblings, the backing first so that the text is drawn over it. Only the text node is
// returned; hiding or moving it leaves the "Bg" node where it was, so both must be handled
// together.
Node& AddBackedLabel(Node& parent, const std::string& name, const std::string& text, float y,
                     float w, int fontSize) {
  parent.Child(name + "Bg")
      .Pos(0, y)
      .Size(w, fontSize + 20.0f)
      .Image(Sprite("ui_pill"), Hex(0x1d2340, 190), false);
  return parent.Child(name).Pos(0, y).Size(w, 50).Text(text, fontSize, Palette::White, 4, true,
                                                       true);
}

// Fills the parent, with `alpha` setting how strongly it darkens what was drawn before it. Add it
// ahead of the popup it belongs behind.
Node& AddBackdrop(Node& parent, const std::string& name, uint8_t alpha) {
  return parent.Child(name).Stretch().Image(Sprite("ui_white"), Hex(0x10142a, alpha), true);
}

}  // namespace UiGen
