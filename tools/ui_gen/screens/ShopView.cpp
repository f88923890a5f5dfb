// The shop tab, the browse-and-buy shop and the prize wheel panel.
#include <cmath>

#include "tools/ui_gen/CommonArt.h"

namespace UiGen {

// Builds a plain tab with a title, a picture and two lines of text. It has no buttons and no
// component of its own.
UI_SCREEN(150, "ShopView") {
  using namespace Palette;
  // Below the tab shell's level badge, which stays shown over every tab.
  screen.Child("Title")
      .Anchors(0.5f, 1, 0.5f, 1)
      .Pos(0, -345)
      .Size(800, 110)
      .Text("SHOP", 88, White, 4, true, true);
  Node& panel = screen.Child("Panel").Pos(0, 80).Size(860, 760);
  panel.Image(Sprite("ui_panel"), White, false);
  panel.Child("Icon").Pos(0, 140).Size(300, 300).Image(Sprite("icon_tab_shop"), White, false);
  panel.Child("Text").Pos(0, -120).Size(760, 120).Text("NEW ITEMS SOON", 64, Ink, 4, true);
  panel.Child("Hint").Pos(0, -230).Size(760, 80).Text("PLAY LEVELS TO WIN BALLS", 40, GreyDark, 4,
                                                      true);
}

// Builds the browsing shop: two category buttons, arrows round one large item picture, and below
// it the ownership text and the action for that item. Several nodes share a place on purpose, as
// alternatives for the item's state.
UI_SCREEN(155, "ShopViewA") {
  using namespace Palette;
  AddBackdrop(screen, "Backdrop");
  AddCoinCorner(screen, "Root_Coin", "CoinNum", "Icon");
  // The helper's position of 0, 0 is overridden at once: the button is anchored to the top left
  // corner, then placed 420 to the right and 110 down. BtnReturn does the same from the top right.
  AddButton(screen, "BtnAddCoin", "btn_green", 0, 0, 110, 90, "+", 60)
      .Anchors(0, 1, 0, 1)
      .Pos(420, -110);
  AddButton(screen, "BtnReturn", "btn_blue", 0, 0, 260, 110, "BACK", 50)
      .Anchors(1, 1, 1, 1)
      .Pos(-170, -110);
  AddButton(screen, "BtnBall", "btn_pink", -220, 650, 380, 130, "BALLS", 56);
  AddButton(screen, "BtnSkyBox", "btn_purple", 220, 650, 380, 130, "THEMES", 56);
  AddArrowButtons(screen, "BtnLast", "BtnNext", 100);
  screen.Child("Glow").Pos(0, 100).Size(640, 640).Image(Sprite("ui_glow"), Hex(0xffc93c), false);
  screen.Child("ImgItem").Pos(0, 100).Size(380, 380).Image(Sprite("icon_Classic"), White, false);
  // The two texts fill the same rectangle, so only one of them may be active at a time.
  Node& isGet = screen.Child("Root_isGet").Pos(0, -260).Size(700, 90);
  isGet.Child("NoGetTips").Stretch().Text("NOT OWNED YET", 52, White, 4, true, true);
  isGet.Child("YesGetTips").Stretch().Text("OWNED", 52, Green, 4, true, true);
  // This text and the BtnSelect, BtnCoinGet and BtnVideoGet buttons are all centred at 0, -420.
  // Only one of the four may be active at a time, or they cover each other.
  screen.Child("TxtTurntable")
      .Pos(0, -420)
      .Size(800, 90)
      .Text("WIN IT ON THE PRIZE WHEEL", 46, White, 4, true, true);
  AddButton(screen, "BtnSelect", "btn_green", 0, -420, 480, 150, "SELECT", 64);
  // The label is passed empty because the button gets its own icon and price instead. BtnVideoGet
  // is put together in the same way.
  Node& buy = AddButton(screen, "BtnCoinGet", "btn_yellow", 0, -420, 480, 150, "", 64);
  buy.Child("Icon")
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pos(90, 6)
      .Size(90, 90)
      .Image(Sprite("icon_coin"), White, false);
  // The left inset of 150 keeps the price clear of the icon, which is centred at 90 and ends at
  // 135.
  buy.Child("price").Stretch(150, 14, 20, 4).Text("0", 64, White, 4, true, true);
  Node& video = AddButton(screen, "BtnVideoGet", "btn_green", 0, -420, 480, 150, "", 64);
  video.Child("Icon")
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pos(90, 6)
      .Size(90, 90)
      .Image(Sprite("icon_ad"), White, false);
  video.Child("Text").Stretch(150, 14, 20, 4).Text("FREE", 64, White, 4, true, true);
}

namespace {

void WheelArt(Art& art) {
  using namespace Palette;
  art.Sprite("ui_wheel", 512, 512, [](Bitmap& b) {
    const Rgba colors[] = {Hex(0xff6f6f), Hex(0xffc93c), Hex(0x4aa3ff), Hex(0x3ccf6e),
                           Hex(0x8c5cf2), Hex(0xff6fa5), Hex(0x22c1c3), Hex(0xff9f43)};
    // The brown disc is 252 in radius and the sectors reach 236, so a rim 16 wide stays visible
    // for the studs.
    b.Circle(256, 256, 252, Hex(0x7a4a1a));
    // Eight sectors of 45 degrees each stop half a degree early, which leaves a thin brown line
    // between neighbours. The first runs from 0 to 44.5.
    for (int i = 0; i < 8; ++i)
      b.Sector(256, 256, 236, i * 45.0f, (i + 1) * 45.0f - 0.5f, colors[i]);
    b.Circle(256, 256, 40, White);
    for (int i = 0; i < 14; ++i) {
      // Fourteen studs sit at radius 244, the middle of the rim, and with their own radius of 7
      // they span 237 to 251. Sine for x and minus cosine for y start at the top and go clockwise,
      // since y runs down in a bitmap.
      const float a = i * 3.14159265f * 2 / 14;
      b.Circle(256 + 244 * std::sin(a), 256 - 244 * std::cos(a), 7, Hex(0xfff3b0));
    }
  });
  art.Sprite("ui_wheel_pointer", 96, 128, [](Bitmap& b) {
    b.Polygon({{8, 8}, {88, 8}, {48, 120}}, Hex(0xc0392b));
    b.Polygon({{16, 12}, {80, 12}, {48, 104}}, Red);
  });
}

}  // namespace

// Not a screen: a plain panel that nothing shows (drawn for review by the screen pictures).
UI_SCREEN(950, "TurntableView") {
  WheelArt(art);
  using namespace Palette;
  AddBackdrop(screen, "Backdrop");
  AddCoinCorner(screen, "Root_Coin", "CoinNum", "icon");
  Node& wheel = screen.Child("Root_Turntable").Pos(0, 150).Size(900, 900);
  wheel.Image(Sprite("ui_wheel"), White, false);
  for (int i = 0; i < 8; ++i) {
    // The half step puts a slot at the middle of its sector: slot 0 at 22.5 degrees, about 115
    // right and 277 up. The cosine is added here, unlike in the bitmap, because y runs up in the
    // layout. The negative rotation turns the text clockwise by the same angle, so its top faces
    // outwards.
    const float a = (i + 0.5f) * 3.14159265f * 2 / 8;
    Node& slot = wheel.Child("Slot" + std::to_string(i))
                     .Pos(300 * std::sin(a), 300 * std::cos(a))
                     .Size(220, 120)
                     .Rotate(-(i + 0.5f) * 45.0f);
    slot.Child("num").Stretch().Text("+0", 52, White, 4, true, true);
  }
  // The pointer belongs to the screen and not to the wheel, so it stays still when the wheel
  // turns. Its tip comes down to about y 574, just inside the rim whose top is near 593.
  screen.Child("Pointer").Pos(0, 640).Size(110, 150).Image(Sprite("ui_wheel_pointer"), White,
                                                           false);
  Node& start = AddButton(screen, "Btn_start", "btn_green", 0, -520, 480, 160, "SPIN", 72);
  start.Child("Video")
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pos(80, 6)
      .Size(90, 90)
      .Image(Sprite("icon_ad"), White, false);
  Node& close = screen.Child("Btn_close").Anchors(1, 1, 1, 1).Pos(-90, -110).Size(110, 110);
  close.Image(Sprite("icon_close")).Button();
}

}  // namespace UiGen
