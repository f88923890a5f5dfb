/*
 * Draws a set of sprites, synthesises short clips and builds ready-made groups of UI nodes that
 * show those sprites. The node builders refer to sprites by name and don't check that a picture
 * exists, so Define should run first; that also registers "ui_podium" as sliced, which decides how
 * an image using it is written. Each Add function appends new children to the node it is given, so
 * calling one twice gives two copies. The 3D parts don't depend on Define: AddPrimitive writes the
 * material file it needs into the same output on demand.
 */
#include "tools/ui_gen/PlayArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace UiGen::PlayArt {
namespace {

using namespace Palette;

// A long rounded bar: dark well inside a coloured frame.
void LevelBar(Bitmap& b, Rgba frame, Rgba frameDark) {
  // The shapes are stacked from back to front. At a height of 64 the dark base shows 4 pixels
  // below the frame, and the well runs from y = 8 to 52. Its radius (64 - 20) / 2 = 22 is half of
  // that height, so its ends are full half circles like the frame's.
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  b.RoundRect(0, 4, w, h, h * 0.5f, frameDark);
  b.RoundRect(0, 0, w, h - 4, h * 0.5f, Mix(frame, White, 0.2f), frame);
  b.RoundRect(8, 8, w - 8, h - 12, (h - 20) * 0.5f, Hex(0x1d2340, 230));
}

// A ribbon banner with folded ends.
void Banner(Bitmap& b, Rgba light, Rgba dark) {
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  // The fifth point is the notch of the ribbon's tail: on a 512 wide banner it cuts in to x =
  // 25.6. The tails reach to 14% of the width while the front starts at 8%, so the front must be
  // drawn after them to hide their inner ends.
  b.Polygon({{0, h * 0.3f},
             {w * 0.14f, h * 0.3f},
             {w * 0.14f, h * 0.95f},
             {0, h * 0.95f},
             {w * 0.05f, h * 0.62f}},
            dark);
  b.Polygon({{w, h * 0.3f},
             {w * 0.86f, h * 0.3f},
             {w * 0.86f, h * 0.95f},
             {w, h * 0.95f},
             {w * 0.95f, h * 0.62f}},
            dark);
  b.RoundRect(w * 0.08f, h * 0.12f, w * 0.92f, h * 0.82f, h * 0.16f, Mix(light, White, 0.2f),
              light);
  b.RoundFrame(w * 0.08f, h * 0.12f, w * 0.92f, h * 0.82f, h * 0.16f, 6, White.WithAlpha(160));
}

// The dark shape starts 6 pixels lower than the light one and ends 6 pixels lower, so only a lip
// along the bottom stays visible. The frame uses the same rectangle as the light face and must
// change with it.
void RowFace(Bitmap& b, Rgba light, Rgba dark) {
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  b.RoundRect(0, 6, w, h, 30, dark);
  b.RoundRect(0, 0, w, h - 6, 30, Mix(light, White, 0.15f), light);
  b.RoundFrame(0, 0, w, h - 6, 30, 4, White.WithAlpha(120));
}

// Layers a dark base, a gradient face and a translucent gloss over the upper part. The face ends
// 10 pixels above the base, which leaves the thick lower edge.
void ButtonFace(Bitmap& b, Rgba light, Rgba dark) {
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  const float r = h * 0.34f;
  b.RoundRect(2, 8, w - 2, h - 2, r, dark);
  b.RoundRect(2, 2, w - 2, h - 12, r, Mix(light, White, 0.25f), light);
  // At 320 by 128 the gloss is 45.76 high, so RoundRect cuts the requested radius of about 30.5
  // down to 22.88 and the gloss gets round ends.
  b.RoundRect(14, 8, w - 14, h * 0.42f, r * 0.7f, White.WithAlpha(70));
}

}  // namespace

// Calling this again on the same output redraws no sprite, because Art skips a name whose file is
// present. The clips have no such test: Tone computes them again and replaces the files with equal
// ones.
void Define(Art& art, Output& out) {
  DefineCommon(art, out);
  art.Sprite("ui_LevelBar_empty", 640, 64, [](Bitmap& b) { LevelBar(b, Blue, BlueDark); });
  art.Sprite("ui_LevelBar_Hard_empty", 640, 64, [](Bitmap& b) { LevelBar(b, Red, Hex(0xb02a2a)); });
  art.Sprite("ui_LevelBar_Bonus_empty", 640, 64, [](Bitmap& b) { LevelBar(b, Gold, GoldDark); });
  art.Sprite("ui_LevelBar_fill", 64, 32,
             [](Bitmap& b) { b.RoundRect(0, 0, 64, 32, 0, Hex(0x7dffb0), Green); });
  art.Sprite("img_Completed_normal", 512, 160, [](Bitmap& b) { Banner(b, Blue, BlueDark); });
  art.Sprite("img_Completed_Hard", 512, 160, [](Bitmap& b) { Banner(b, Red, Hex(0xb02a2a)); });
  art.Sprite("img_Completed_bonus", 512, 160, [](Bitmap& b) { Banner(b, Gold, GoldDark); });
  art.Sprite("ui_Races_PlayerRank_Purple", 512, 112,
             [](Bitmap& b) { RowFace(b, Purple, PurpleDark); });
  art.Sprite("ui_Races_PlayerRank_Pink", 512, 112, [](Bitmap& b) { RowFace(b, Pink, PinkDark); });
  // A podium stand: small corners, so that a low stand keeps its block shape.
  art.Sliced("ui_podium", 64, 64, 18, 18, 18, 18, [](Bitmap& b) {
    // The corner radius of 16 stays within the 18 pixel border given to Sliced, so stretching the
    // middle doesn't distort the corners. The highlight, 10 pixels high, also fits inside the top
    // border.
    b.RoundRect(0, 0, 64, 64, 16, White, Hex(0xe4e8f6));
    b.RoundRect(0, 0, 64, 10, 5, White.WithAlpha(200));
  });
  art.Sprite("Btn_AD_Yel_Ash", 320, 128, [](Bitmap& b) { ButtonFace(b, Grey, GreyDark); });
  art.Sprite("btn_ad_yellow", 320, 128, [](Bitmap& b) { ButtonFace(b, Yellow, YellowDark); });
  art.Sprite("icon_pause", 96, 96, [](Bitmap& b) {
    b.RoundRect(28, 22, 42, 74, 5, White);
    b.RoundRect(54, 22, 68, 74, 5, White);
  });
  art.Sprite("icon_play", 96, 96, [](Bitmap& b) {
    b.Polygon({{32, 20}, {32, 76}, {78, 48}}, White);
  });
  art.Sprite("icon_skip", 96, 96, [](Bitmap& b) {
    b.Polygon({{16, 22}, {16, 74}, {50, 48}}, White);
    b.Polygon({{46, 22}, {46, 74}, {80, 48}}, White);
  });
  art.Sprite("icon_key_off", 96, 96, [](Bitmap& b) {
    const Rgba dim = Hex(0x2b2d42, 130);
    b.Ring(30, 48, 22, 10, dim);
    b.Line(50, 48, 88, 48, 11, dim);
    b.Line(76, 48, 76, 66, 9, dim);
    b.Line(86, 48, 86, 62, 9, dim);
  });
  art.Sprite("icon_star_small", 96, 96, [](Bitmap& b) { b.Star(48, 50, 44, 20, 5, Gold); });
  art.Sprite("icon_flag", 96, 64, [](Bitmap& b) {
    b.RoundRect(0, 0, 96, 64, 8, Hex(0xe63946));
    b.RoundRect(0, 21, 96, 43, 0, White);
    b.Circle(20, 32, 9, Hex(0x1d3557));
  });
  art.Sprite("ui_slot_empty", 128, 128, [](Bitmap& b) {
    b.Circle(64, 64, 58, Hex(0x000000, 70));
    b.Ring(64, 64, 58, 6, White.WithAlpha(150));
  });
  art.Sprite("ui_ring_fill", 256, 256, [](Bitmap& b) { b.Ring(128, 128, 120, 22, White); });
  art.Sprite("ui_track", 64, 32, [](Bitmap& b) { b.RoundRect(0, 0, 64, 32, 16, White); });
  art.Sprite("icon_haptic", 96, 96, [](Bitmap& b) {
    b.RoundRect(30, 12, 66, 84, 8, White);
    b.RoundRect(36, 20, 60, 70, 4, Hex(0x4aa3ff));
    b.Line(16, 30, 16, 66, 5, White);
    b.Line(80, 30, 80, 66, 5, White);
  });

  // The two numbers after the duration are the start and end pitch in hertz: equal values hold a
  // steady note, a higher second value rises and a lower one falls.
  Tone(out, "Circus_Reward_Sign", 0.15f, 880, 1100, 0.4f, true);
  Tone(out, "Circus_Reward_Select", 0.6f, 660, 1320, 0.45f, true);
  Tone(out, "Sound_Races_Ready", 0.25f, 660, 660, 0.5f);
  Tone(out, "Sound_Races_Go", 0.5f, 990, 990, 0.5f);
  Tone(out, "SafeBox_Door_Open", 0.35f, 300, 180, 0.45f);
  Tone(out, "SafeBox_PrizePool_Born", 0.3f, 700, 1000, 0.4f, true);
  Tone(out, "SafeBox_PrizePool_Back", 0.25f, 1000, 800, 0.4f, true);
  Tone(out, "SafeBox_Reward", 0.8f, 520, 1560, 0.45f, true);
  Tone(out, "SafeBox_Key_Born", 0.2f, 1200, 1500, 0.4f, true);
  Tone(out, "ui_ADTicket_Born", 0.3f, 1300, 1000, 0.4f, true);
  Tone(out, "ui_RacesTicket_Born", 0.3f, 1100, 1400, 0.4f, true);
}

// The icon takes 62% of the button's size and ignores raycasts, so a press on it reaches the
// button face beneath.
Node& AddIconButton(Node& parent, const std::string& name, const std::string& icon, float x,
                    float y, float size) {
  Node& button = parent.Child(name);
  button.Pos(x, y).Size(size, size).Image(Sprite("btn_round")).Button();
  button.Child("Icon").Size(size * 0.62f, size * 0.62f).Image(Sprite(icon), White, false);
  return button;
}

// Unlike the wider counter in the common set, this one has a fixed width of 260. The icon spans x
// = -134 to -58 and the text -55 to 115, so they don't meet. FitText must come after Text, whose
// component it edits.
Node& AddCounter(Node& parent, const std::string& name, const std::string& icon,
                 const std::string& textName, float x, float y, const std::string& value) {
  Node& pill = parent.Child(name);
  pill.Pos(x, y).Size(260, 84).Image(Sprite("ui_card"), Hex(0x1d2340, 170), false);
  pill.Child("Icon").Pos(-96, 0).Size(76, 76).Image(Sprite(icon), White, false);
  pill.Child(textName).Pos(30, 0).Size(170, 70).Text(value, 44, White, 4, true, true).FitText(24);
  return pill;
}

// The children are laid out around the row's centre without overlapping: rank -435 to -305, ball
// -296 to -204, name -180 to 240, flag 292 to 388. "Bg" is added first so that the others draw
// over it.
Node& AddLadderRow(Node& parent, const std::string& name, float x, float y, bool player, int rank,
                   const std::string& playerName) {
  Node& row = parent.Child(name);
  row.Pos(x, y).Size(900, 120);
  row.Child("Bg").Stretch().Image(
      Sprite(player ? "ui_Races_PlayerRank_Purple" : "ui_Races_PlayerRank_Pink"), White, false);
  row.Child("RankCount")
      .Pos(-370, 0)
      .Size(130, 90)
      .Text(std::to_string(rank), 52, White, 4, true, true);
  row.Child("BallIcon").Pos(-250, 0).Size(92, 92).Image(Sprite("ui_round"), Hex(0xdfe7ff), false);
  row.Child("PlayerName").Pos(30, 0).Size(420, 90).Text(playerName, 46, White, 3, true, true);
  row.Child("Flag").Pos(340, 0).Size(96, 64).Image(Sprite("icon_flag"), White, false);
  return row;
}

// The node is 200 taller than the stand, leaving room above for ball, flag and name. Positions
// count from the node's centre, so -(height + 200) / 2 is its bottom edge. With a height of 180
// the bottom is -190, the stand's top -10, the ball's centre 60 and the name's 150.
Node& AddPodiumPlace(Node& parent, const std::string& place, float x, float y, float height) {
  Node& node = parent.Child(place);
  node.Pos(x, y).Size(250, height + 200);
  node.Child("Stand")
      .Pivot(0.5f, 0)
      .Pos(0, -(height + 200) * 0.5f)
      .Size(230, height)
      .Image(Sprite("ui_podium"), Hex(0xffffff, 235), false);
  // Any place other than "First" or "Seconds" gets the number 3.
  const std::string number = place == "First" ? "1" : place == "Seconds" ? "2" : "3";
  // The number sits at the middle of the stand. Its box is at most 90 high and otherwise 6 less
  // than the stand, so on a low stand the text shrinks, down to size 24.
  node.Child("Number")
      .Pos(0, -(height + 200) * 0.5f + height * 0.5f)
      .Size(200, std::min(90.0f, height - 6))
      .Text(number, 72, Hex(0x5b34c2), 4, true)
      .FitText(24);
  node.Child("BallIcon")
      .Pos(0, -(height + 200) * 0.5f + height + 70)
      .Size(120, 120)
      .Image(Sprite("ui_round"), Hex(0xdfe7ff), false);
  node.Child(place + "Name")
      .Pos(0, -(height + 200) * 0.5f + height + 160)
      .Size(250, 50)
      .Text("", 34, White, 4, true, true);
  node.Child("Flag")
      .Pos(70, -(height + 200) * 0.5f + height + 20)
      .Size(66, 44)
      .Image(Sprite("icon_flag"), White, false);
  return node;
}

// The first `on` keys start switched on: 2 lights Key0 and Key1, 0 or less none, 3 or more all
// three. `rowPath` must be the path of `row` in the finished tree, because each toggle finds its
// checkmark by that text and nothing here compares the two.
void AddKeyToggles(Node& row, const std::string& rowPath, float spacing, float size, int on) {
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Key" + std::to_string(i);
    Node& key = row.Child(name).Pos((i - 1) * spacing, 0).Size(size, size);
    key.Toggle(i < on, rowPath + "/" + name + "/Checkmark");
    key.Child("Background").Stretch().Image(Sprite("icon_key_off"), White, false);
    key.Child("Checkmark").Stretch().Image(Sprite("icon_key"), White, false);
  }
}

// The material file is written before the renderer refers to it, so a colour used for the first
// time needs no separate setup.
Node& AddPrimitive(Output& out, Node& parent, const std::string& name, const std::string& primitive,
                   Rgba color, float x, float y, float z, float sx, float sy, float sz) {
  DefineMaterial(out, color);
  Node& node = parent.Child(name);
  node.Place3D(x, y, z).Scale3D(sx, sy, sz);
  node.Component("MeshFilter", Json{{"mesh", Json{{"primitive", primitive}}}});
  node.Component("MeshRenderer",
                 Json{{"materials", Json::array({Json{{"resource", Material(color)}}})}});
  return node;
}

// Alpha is part of the name, so two colours that differ only in opacity get separate materials.
// Hex(0xff6fa5) gives "Materials/UI3D/cff6fa5ff". The name takes 9 characters and a terminator,
// which fits the buffer.
std::string Material(Rgba color) {
  char name[16];
  std::snprintf(name, sizeof name, "c%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
  return std::string("Materials/UI3D/") + name;
}

// The file path is the resource path with "Resources/" in front and ".mat" behind; renderers use
// the bare form. A colour that has its file is skipped.
void DefineMaterial(Output& out, Rgba color) {
  const std::string path = "Resources/" + Material(color) + ".mat";
  if (out.Has(path)) return;
  Json material{{"shader", "Unlit/Color"}, {"colors", Json{{"_Color", color.ToJson()}}}};
  out.AddText(path, material.dump(2) + "\n");
}

}  // namespace UiGen::PlayArt
