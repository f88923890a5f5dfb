// The sky themes: a scrolling sky behind a grid of theme cards (icon, state, progress, the ball
// each theme grants).
#include "tools/ui_gen/CommonArt.h"

namespace UiGen {
namespace {

// Paints back to front: sky gradient, sun, two far hills, near hill. The order matters because
// each shape covers what was drawn before it. All places and radii are fractions of the bitmap's
// size.
void Landscape(Bitmap& b, Rgba skyTop, Rgba skyBottom, Rgba far, Rgba near, Rgba sun) {
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  b.RoundRect(0, 0, w, h, 0, skyTop, skyBottom);
  b.Circle(w * 0.72f, h * 0.3f, h * 0.12f, sun);
  // Each hill is a big circle centred below the bottom edge, so just its cap shows. On a 256 pixel
  // canvas this centre lies at y 320 with radius 179, so the hill's top is at about y 141; the
  // near hill's top comes out at 192.
  b.Circle(w * 0.2f, h * 1.25f, h * 0.7f, far);
  b.Circle(w * 0.85f, h * 1.3f, h * 0.75f, far);
  b.Circle(w * 0.5f, h * 1.55f, h * 0.8f, near);
}

void ThemeArt(Art& art, Output& out) {
  using namespace Palette;
  // Icons at their own addresses, one per theme of the sky table (sunny, meadow, desert, aurora).
  const auto icon = [&out](int number, const std::function<void(Bitmap&)>& draw) {
    // These icons are encoded and added to the output directly instead of going through the art
    // helper. The "0" is a fixed part of the name, so the two-digit form holds for numbers 1 to 9.
    Bitmap b(256, 256);
    draw(b);
    out.Add("ThemeIcon/ui_theme_skin0" + std::to_string(number) + ".png", b.EncodePng());
  };
  icon(1, [](Bitmap& b) {
    Landscape(b, Hex(0x4fb6ff), Hex(0xbfe8ff), Hex(0x74d68a), Hex(0x3fbf6a), Hex(0xfff1a0));
  });
  icon(2, [](Bitmap& b) {
    Landscape(b, Hex(0x7ad0ff), Hex(0xe0f7ff), Hex(0x9be37a), Hex(0x5cc24a), Hex(0xffffff, 220));
    for (int i = 0; i < 6; ++i) b.Circle(30.0f + i * 40, 200, 8, Hex(0xff7aa8));
  });
  icon(3, [](Bitmap& b) {
    Landscape(b, Hex(0xffa24a), Hex(0xffe0a0), Hex(0xe8b86a), Hex(0xd09040), Hex(0xfff6d0));
    b.RoundRect(180, 120, 196, 200, 6, Hex(0x3f9a4a));
    // The arm ends at x 180, where the post begins, so the two shapes join into one.
    b.RoundRect(164, 140, 180, 150, 4, Hex(0x3f9a4a));
  });
  icon(4, [](Bitmap& b) {
    Landscape(b, Hex(0x0b1a4a), Hex(0x25306e), Hex(0x2c4a7a), Hex(0x1d3358), Hex(0xe8f4ff));
    for (int i = 0; i < 5; ++i)
      b.Line(20.0f + i * 50, 60, 60.0f + i * 50, 110, 14, Hex(0x5cffb0, 90));
  });
  art.Sprite("ui_theme_bg", 320, 512, [](Bitmap& b) {
    b.RoundRect(0, 0, 320, 512, 0, Hex(0x5ec8ff), Hex(0xcdf1ff));
    // Four clouds of three overlapping circles. The remainder of i moves them between x 20 and x
    // 190 in turn, while y steps through 70, 180, 290 and 400.
    for (int i = 0; i < 4; ++i) {
      const float x = 20.0f + (i % 2) * 170, y = 70.0f + i * 110;
      b.Circle(x, y, 22, Hex(0xffffff, 220));
      b.Circle(x + 26, y - 10, 28, Hex(0xffffff, 220));
      b.Circle(x + 54, y, 20, Hex(0xffffff, 220));
    }
  });
  const auto card = [&art](const std::string& name, Rgba top, Rgba bottom) {
    // The 60 and 70 pixel borders are wider than the 44 pixel corner radius, so the round corners
    // stay out of the part that stretches. That leaves a middle of 40 by 60 pixels.
    art.Sliced(name, 160, 200, 60, 70, 60, 70, [top, bottom](Bitmap& b) {
      // The dark shape goes down first and ends 10 pixels lower than the card, which leaves a
      // shadow strip along the bottom.
      b.RoundRect(0, 10, 160, 200, 44, Hex(0x000000, 50));
      b.RoundRect(0, 0, 160, 190, 44, top, bottom);
      b.RoundFrame(0, 0, 160, 190, 44, 6, Hex(0xffffff, 140));
    });
  };
  card("ui_theme_gray", Hex(0xc9ced8), Hex(0x9aa1ae));
  card("ui_theme_blue", Hex(0x8fc9ff), Blue);
  card("ui_theme_yellow", Hex(0xffe27a), Yellow);
  // Uses the card's 190 pixel height, not the full 200, so that it follows the card's edge and
  // leaves the shadow outside.
  art.Sliced("ui_theme_frame", 160, 200, 64, 74, 64, 74,
             [](Bitmap& b) { b.RoundFrame(0, 0, 160, 190, 44, 10, Hex(0xfff3b0)); });
  art.Sprite("ui_award_badge", 96, 96, [](Bitmap& b) {
    b.Star(48, 48, 44, 30, 12, Hex(0xff5a7a));
    b.Circle(48, 48, 26, Hex(0xffffff));
    b.Star(48, 48, 16, 7, 5, Hex(0xffb52e));
  });
}

}  // namespace

UI_SCREEN(130, "ThemeView") {
  ThemeArt(art, out);
  using namespace Palette;
  screen.Child("ImgSkybox")
      .Stretch(0, 200, 0, 0)
      .Component("RawImage", Json{{"texture", Sprite("ui_theme_bg")},
                                  {"raycastTarget", false},
                                  {"color", White.ToJson()}});
  screen.Child("Title")
      .Anchors(0.5f, 1, 0.5f, 1)
      .Pos(0, -250)
      .Size(800, 110)
      .Text("THEMES", 88, White, 4, true, true);
  // The chain ends on the innermost node, so the reference is to Content and not to Menu or View.
  Node& content =
      screen.Child("Menu").Stretch(0, 220, 0, 340).Child("View").Stretch().Child("Content");
  content.Stretch(40, 0, 40, 0);
  // Constraint 1 with a count of 2 fixes two columns. They need 440 + 40 + 440 = 920 units of
  // width.
  content.Component("GridLayoutGroup", Json{{"cellSize", {440, 560}},
                                            {"spacing", {40, 40}},
                                            {"childAlignment", 1},
                                            {"constraint", 1},
                                            {"constraintCount", 2}});
  // One template cell, the size of a grid cell. It carries the pictures of all states together,
  // three cards, frame, lock and check mark, and none of them is switched off here.
  Node& item = content.Child("SkyboxItem").Size(440, 560);
  // Fully transparent: it gives the button an area without showing a picture of its own.
  item.Image(Sprite("ui_white"), Hex(0xffffff, 0), true).Button();
  item.Child("ImgGray").Stretch().Image(Sprite("ui_theme_gray"), White, false);
  item.Child("ImgBlue").Stretch().Image(Sprite("ui_theme_blue"), White, false);
  item.Child("ImgYellow").Stretch().Image(Sprite("ui_theme_yellow"), White, false);
  Node& icon = item.Child("ImgSkybox").Anchors(0.5f, 1, 0.5f, 1).Pos(0, -190).Size(340, 300);
  // The picture is left null because the template stands for no particular theme.
  icon.Image(Json(), White, false);
  // Negative insets push the frame 12 units beyond the card on each side.
  item.Child("ImgSelectedFrame")
      .Stretch(-12, -12, -12, -12)
      .Image(Sprite("ui_theme_frame"), White, false);
  // Has the same anchor and position as the theme icon, so the lock sits on the icon's centre.
  item.Child("ImgLock")
      .Anchors(0.5f, 1, 0.5f, 1)
      .Pos(0, -190)
      .Size(130, 130)
      .Image(Sprite("icon_lock"), White, false);
  item.Child("ImgCheckMark")
      .Anchors(1, 1, 1, 1)
      .Pos(-50, -50)
      .Size(100, 100)
      .Image(Sprite("icon_check"), White, false);
  Node& fill = item.Child("ObjFillParent").Anchors(0.5f, 0, 0.5f, 0).Pos(0, 150).Size(360, 44);
  fill.Image(Sprite("ui_bar_bg"), White, false);
  fill.Child("ImgFill").Stretch(6, 6, 6, 6).FilledImage(Sprite("ui_bar_fill_theme"), 0, 0.5f, 0);
  item.Child("TxtTip")
      .Anchors(0.5f, 0, 0.5f, 0)
      .Pos(0, 70)
      .Size(400, 80)
      .Text("SELECT", 54, White, 4, true, true);
  Node& lockSkin = item.Child("LockSkin").Anchors(0, 1, 0, 1).Pos(56, -56).Size(100, 100);
  lockSkin.Child("BallHolder").Pos(0, 0).Size(100, 100);
  lockSkin.Child("Bg")
      .Stretch()
      .Child("AwardImage")
      .Anchors(1, 1, 1, 1)
      .Pos(-10, -10)
      .Size(60, 60)
      .Image(Sprite("ui_award_badge"), White, false);
  screen.Component("ThemeView", Json{{"skyMoveSpeed", 0.02}});
}

}  // namespace UiGen
