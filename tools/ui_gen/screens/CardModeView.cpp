// The mini-game picker: a title, the cards of the side games on the carousel strip (a picture
// per mode), the drag surface behind them, the play button and the close button.
#include <cmath>
#include <tuple>

#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

namespace {

constexpr int kCardW = 460;
constexpr int kCardH = 620;

// The card's frame: a white rim round the picture area.
void CardFrame(Bitmap& b, Rgba skyTop, Rgba skyBottom) {
  b.RoundRect(0, 6, kCardW, kCardH, 44, Hex(0x000000, 70));
  b.RoundRect(0, 0, kCardW, kCardH - 8, 44, Palette::White);
  b.RoundRect(14, 14, kCardW - 14, kCardH - 22, 34, skyTop, skyBottom);
}

// The coloured foot band over the picture's lower part.
void CardFoot(Bitmap& b, Rgba foot, Rgba footDark) {
  b.RoundRect(14, kCardH - 150, kCardW - 14, kCardH - 22, 34, foot, footDark);
  b.RoundRect(14, kCardH - 150, kCardW - 14, kCardH - 120, 0, foot);
}

void SnowCard(Bitmap& b) {
  using namespace Palette;
  CardFrame(b, Hex(0x5fb4ff), Hex(0xd4eeff));
  // Far hills and pines.
  b.Circle(90, 420, 150, Hex(0xe8f5ff));
  b.Circle(380, 430, 170, Hex(0xdcefff));
  for (float x : {70.0f, 150.0f, 330.0f, 400.0f}) {
    const float base = x < 200 ? 330 : 320;
    b.Polygon({{x, base - 120}, {x - 40, base}, {x + 40, base}}, Hex(0x2f9e6a), Hex(0x1f7a50));
    b.Polygon({{x, base - 120}, {x - 16, base - 80}, {x + 16, base - 80}}, White);
  }
  // The slope and the big snowball rolling down it.
  b.Polygon({{14, 470}, {446, 330}, {446, 470}}, Hex(0xf4fbff), Hex(0xd8ecfb));
  b.RoundRect(14, 380, 446, 470, 0, Hex(0xf4fbff), Hex(0xe2f1fc));
  b.Line(60, 300, 150, 300, 10, Hex(0xffffff, 200));
  b.Line(40, 340, 130, 340, 10, Hex(0xffffff, 160));
  b.Circle(244, 328, 104, Hex(0x9ccff2));
  b.Circle(238, 320, 100, White, Hex(0xcfe8fa));
  b.Circle(204, 284, 26, Hex(0xffffff));
  b.Circle(276, 360, 14, Hex(0xb5dcf6));
  b.Circle(252, 250, 10, Hex(0xb5dcf6));
  // Snowflakes.
  for (auto [x, y, r] : {std::tuple{80.0f, 90.0f, 16.0f},
                         {370.0f, 70.0f, 20.0f},
                         {300.0f, 150.0f, 12.0f},
                         {130.0f, 180.0f, 10.0f}}) {
    for (int k = 0; k < 3; ++k) {
      const float a = 3.14159f / 3 * k;
      b.Line(x - r * std::cos(a), y - r * std::sin(a), x + r * std::cos(a), y + r * std::sin(a), 4,
             White);
    }
  }
  // The foot badge: a snowflake on a round plate.
  CardFoot(b, Hex(0x4aa3ff), Hex(0x2466d6));
  b.Circle(230, 535, 46, Hex(0x1b4fb0));
  for (int k = 0; k < 3; ++k) {
    const float a = 3.14159f / 3 * k + 0.5f;
    b.Line(230 - 28 * std::cos(a), 535 - 28 * std::sin(a), 230 + 28 * std::cos(a),
           535 + 28 * std::sin(a), 7, White);
  }
  b.Star(120, 535, 18, 8, 5, Hex(0xffffff, 200));
  b.Star(340, 535, 18, 8, 5, Hex(0xffffff, 200));
}

void CoinCard(Bitmap& b) {
  using namespace Palette;
  CardFrame(b, Hex(0xff9a4a), Hex(0xffd36e));
  // Sun rays and a sun.
  for (int k = 0; k < 12; ++k) {
    const float a0 = k * 30.0f, a1 = a0 + 14;
    b.Sector(230, 200, 400, a0, a1, Hex(0xffffff, 34));
  }
  b.Circle(230, 200, 70, Hex(0xfff2b0, 200));
  // The track running into the distance.
  b.Polygon({{200, 160}, {260, 160}, {420, 470}, {40, 470}}, Hex(0x6b4bd6), Hex(0x3d2a99));
  b.Polygon({{225, 160}, {235, 160}, {246, 470}, {214, 470}}, Hex(0xffffff, 150));
  b.Polygon({{200, 160}, {210, 160}, {70, 470}, {40, 470}}, Hex(0xff6fa5));
  b.Polygon({{250, 160}, {260, 160}, {420, 470}, {390, 470}}, Hex(0xff6fa5));
  // A trail of coins along the track, growing toward the front.
  for (auto [x, y, r] : {std::tuple{232.0f, 190.0f, 12.0f},
                         {236.0f, 232.0f, 18.0f},
                         {242.0f, 290.0f, 26.0f},
                         {250.0f, 370.0f, 36.0f}}) {
    b.Circle(x, y + r * 0.12f, r, GoldDark);
    b.Circle(x, y, r, Hex(0xffe27a), Gold);
    b.Star(x, y, r * 0.5f, r * 0.22f, 5, Hex(0xfff3b0));
  }
  // The player's ball in front.
  b.Circle(150, 420, 52, Hex(0xb8222a));
  b.Circle(146, 414, 50, Hex(0xff6b6b), Hex(0xd63c3c));
  b.Circle(130, 396, 14, Hex(0xffffff, 170));
  // The foot badge: a coin on a round plate.
  CardFoot(b, Hex(0x8c5cf2), Hex(0x5b34c2));
  b.Circle(230, 535, 46, Hex(0x3d2399));
  b.Circle(230, 538, 32, GoldDark);
  b.Circle(230, 535, 32, Hex(0xffe27a), Gold);
  b.Star(230, 535, 16, 7, 5, Hex(0xfff3b0));
  b.Star(120, 535, 18, 8, 5, Hex(0xffffff, 200));
  b.Star(340, 535, 18, 8, 5, Hex(0xffffff, 200));
}

}  // namespace

UI_SCREEN(190, "CardModeView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  // The cards the scene's mini-game entries name.
  art.Sprite("card_mini_snow", kCardW, kCardH, SnowCard);
  art.Sprite("card_mini_coin", kCardW, kCardH, CoinCard);

  AddBackdrop(screen, "Mask", 210);
  // Drags anywhere on the screen page the cards (the buttons lie above it).
  screen.Child("DragBg").Stretch().Image(Sprite("ui_white"), Hex(0xffffff, 0), true);
  screen.Child("Glow")
      .Pos(0, 60)
      .Size(1100, 1100)
      .Image(Sprite("ui_glow"), Hex(0x9fc2ff, 110), false);
  screen.Child("Title").Pos(0, 700).Size(900, 140).Text("MINI GAME", 96, Gold, 4, true, true);
  // The strip is scaled so that the carousel's 75-pixel spacing lets the card behind peek out.
  screen.Child("Banner")
      .Pos(0, 60)
      .Size(230, 310)
      .Scale(2.3f, 2.3f)
      .Component("BannerView", Json{{"Axis", 0}, {"Loop", false}});
  // The card template stays outside the strip (the strip's children are replaced on build).
  screen.Child("CardItem")
      .Pos(0, 60)
      .Size(230, 310)
      .Active(false)
      .Image(Sprite("card_mini_snow"), White, false)
      .Component("BannerItem");
  Node& play = AddButton(screen, "BtnPlay", "btn_green", 0, -640, 520, 170, "");
  play.Child("Icon").Pos(-110, 4).Size(96, 96).Image(Sprite("icon_play"), White, false);
  play.Child("Text").Pos(40, 6).Size(300, 120).Text("PLAY", 76, White, 4, true, true);
  PlayArt::AddIconButton(screen, "BtnClose", "icon_close", 440, 840, 120);
}

}  // namespace UiGen
