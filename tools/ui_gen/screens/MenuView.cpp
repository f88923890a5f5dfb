// The home page: coin and ad-ticket counters, the key row, the sign-in, extra-coin, settings and
// mini-game buttons, and the start button above the tab bar. The middle stays clear: the idle
// ball of the scene shows through.
#include "tools/ui_gen/CommonArt.h"

namespace UiGen {
namespace {

// Draws the home page's own sprites, then builds the page from counters, round buttons, a key row
// and a start button. HomeArt has to run before the nodes that name its sprites. The controls are
// anchored to the top, left, right and bottom edges, so their offsets are distances inwards and
// the space in the middle grows with the window. Shared helpers make the coin corner, the ticket
// counter, the captions and the start button.
void HomeArt(Art& art) {
  using namespace Palette;
  art.Sprite("icon_setting", 128, 128, [](Bitmap& b) {
    // One tooth per 45 degrees, each 24 wide, which leaves gaps of 21: the first covers -12 to 12,
    // the next 33 to 57. The disc of radius 42 then covers their inner part, so 14 pixels stand
    // out.
    for (int i = 0; i < 8; ++i) b.Sector(64, 64, 56, i * 45.0f - 12, i * 45.0f + 12, White);
    b.Circle(64, 64, 42, White);
    // The hub is painted, not cut out, so it stays this blue on whatever background the icon is
    // placed.
    b.Circle(64, 64, 18, Hex(0x4aa3ff));
  });
  art.Sprite("icon_sign", 128, 128, [](Bitmap& b) {
    b.RoundRect(14, 24, 114, 116, 16, White, Hex(0xe8eefc));
    b.RoundRect(14, 24, 114, 52, 14, Red);
    b.RoundRect(34, 12, 44, 36, 4, Hex(0x5d6473));
    b.RoundRect(84, 12, 94, 36, 4, Hex(0x5d6473));
    b.Line(40, 80, 58, 96, 10, Green);
    b.Line(58, 96, 90, 64, 10, Green);
  });
  art.Sprite("icon_addcoin", 128, 128, [](Bitmap& b) {
    b.Circle(56, 68, 46, GoldDark);
    b.Circle(56, 64, 44, Hex(0xffe27a), Gold);
    b.Star(56, 64, 20, 9, 5, Hex(0xfff3b0));
    // The plus badge comes after the coin because it overlaps the coin's upper right edge.
    b.Circle(98, 34, 24, GreenDark);
    b.Circle(98, 32, 22, Green);
    b.Line(86, 32, 110, 32, 7, White);
    b.Line(98, 20, 98, 44, 7, White);
  });
  // Mini-game icons and cards (the scene's mini-game entries name them).
  art.Sprite("icon_mini_snow", 128, 128, [](Bitmap& b) {
    b.Circle(64, 70, 50, Hex(0xbfe6ff));
    b.Circle(64, 66, 50, White, Hex(0xd8f0ff));
    b.Circle(48, 50, 12, White);
    b.Circle(84, 84, 8, Hex(0xa8d8f8));
  });
  art.Sprite("icon_mini_coin", 128, 128, [](Bitmap& b) {
    b.Circle(44, 76, 34, GoldDark);
    b.Circle(44, 72, 32, Gold);
    b.Circle(84, 56, 34, GoldDark);
    b.Circle(84, 52, 32, Hex(0xffe27a), Gold);
    b.Star(84, 52, 14, 6, 5, Hex(0xfff3b0));
  });
  art.Sprite("ui_toggle_key_off", 96, 96,
             [](Bitmap& b) { b.Circle(48, 48, 44, Hex(0x1d2340, 140)); });
}

}  // namespace

UI_SCREEN(120, "MenuView") {
  HomeArt(art);
  using namespace Palette;
  // Top bar.
  AddCoinCorner(screen, "RootCoin", "TxtCoinNum");
  // The 0, 0 position passed here does not last: the next line anchors the counter to the top
  // right corner and places it from there.
  Node& ticket = AddCounter(screen, "RootTicket", "icon_adticket", "TxtTicketNum", 0, 0, 220, "0");
  ticket.Anchors(1, 1, 1, 1).Pos(-290, -110);
  Node& setting = screen.Child("BtnSetting").Anchors(1, 1, 1, 1).Pos(-90, -110).Size(120, 120);
  setting.Image(Sprite("btn_round")).Button();
  setting.Child("Icon").Pos(0, 2).Size(84, 84).Image(Sprite("icon_setting"), White, false);

  // Keys held (three toggles).
  Node& keys = screen.Child("RootKey").Anchors(0.5f, 1, 0.5f, 1).Pos(0, -370).Size(360, 110);
  keys.Image(Sprite("ui_pill"), White, false);
  for (int i = 0; i < 3; ++i) {
    // Keys sit at -110, 0 and 110. At 96 wide they leave 14 between them and 22 to each end of the
    // 360 wide pill.
    Node& key = keys.Child("Key" + std::to_string(i)).Pos(-110 + 110.0f * i, 0).Size(96, 96);
    key.Image(Sprite("icon_key_empty"), White, true);
    key.Child("On").Stretch().Image(Sprite("icon_key"), White, false);
    // Starts off and names the On image, which covers the empty key when shown. The path repeats
    // the node names, as in "UIRoot/MenuView/RootKey/Key0/On:Image", so they must change together.
    key.Toggle(false, "UIRoot/MenuView/RootKey/Key" + std::to_string(i) + "/On:Image");
  }

  // Left column: sign-in and extra coins.
  Node& sign = screen.Child("SignBtn").Anchors(0, 0.5f, 0, 0.5f).Pos(110, 330).Size(160, 160);
  sign.Image(Sprite("btn_round_yellow")).Button();
  sign.Child("Icon").Pos(0, 6).Size(110, 110).Image(Sprite("icon_sign"), White, false);
  AddBackedLabel(sign, "Label", "SIGN IN", -92, 180, 34);

  // Centred 220 below the sign-in button. Both are 160 high, so 60 remains between them, enough
  // for the sign-in caption.
  Node& addCoin = screen.Child("BtnAddCoin").Anchors(0, 0.5f, 0, 0.5f).Pos(110, 110).Size(160, 160);
  addCoin.Image(Sprite("btn_round_yellow")).Button();
  addCoin.Child("Icon").Pos(0, 6).Size(110, 110).Image(Sprite("icon_addcoin"), White, false);
  AddBackedLabel(addCoin, "TxtAddCoinNum", "500", -92, 130, 38);

  // Right column: the mini games.
  Node& mini = screen.Child("MiniGameBtn").Anchors(1, 0.5f, 1, 0.5f).Pos(-110, 330).Size(170, 170);
  mini.Image(Sprite("btn_round")).Button();
  mini.Child("Show").Pos(0, 4).Size(120, 120).Image(Sprite("icon_mini_snow"), White, false);
  // Has the sprite, place and size of Show and starts full, so it covers Show exactly until the
  // fill is reduced.
  mini.Child("Anim").Pos(0, 4).Size(120, 120).FilledImage(Sprite("icon_mini_snow"), 4, 1, 2);
  AddBackedLabel(mini, "Label", "MINI GAME", -98, 210, 34);

  // Start.
  Node& tips = screen.Child("RootTips").Anchors(0.5f, 0, 0.5f, 0).Pos(0, 380).Size(640, 200);
  AddButton(tips, "btnStart", "btn_green", 0, 0, 560, 170, "PLAY", 84);
}

}  // namespace UiGen
