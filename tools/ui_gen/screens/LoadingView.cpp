// The loading screen: a full-screen picture, a progress bar and the fade mask.
#include "tools/ui_gen/CommonArt.h"

namespace UiGen {
namespace {

void Cloud(Bitmap& b, float x, float y, float s) {
  const Rgba c = Hex(0xffffff, 230);
  b.Circle(x, y, 26 * s, c);
  b.Circle(x + 30 * s, y - 14 * s, 32 * s, c);
  b.Circle(x + 62 * s, y, 24 * s, c);
  b.RoundRect(x - 10 * s, y - 4 * s, x + 80 * s, y + 24 * s, 14 * s, c);
}

void LoadingArt(Art& art) {
  using namespace Palette;
  // The picture covers windows of every shape, cropped about its middle: a wide window shows
  // only the middle third of its height, so the ball stands there, on the hill's top.
  art.Sprite("ui_loading_bg", 540, 960, [](Bitmap& b) {
    b.RoundRect(0, 0, 540, 960, 0, Hex(0x5ec8ff), Hex(0xc8f0ff));
    Cloud(b, 60, 170, 1.2f);
    Cloud(b, 330, 230, 0.9f);
    Cloud(b, 396, 350, 0.7f);
    b.Circle(120, 950, 420, Hex(0x59d27a));
    b.Circle(470, 1010, 430, Hex(0x3fbf6a));
    b.RoundRect(0, 880, 540, 960, 0, Hex(0x35a85c));
    // A ball on the hill.
    b.Circle(270, 478, 80, Hex(0xd6336c));
    b.Circle(270, 470, 80, Hex(0xff6fa5), Hex(0xe23c7a));
    b.Line(200, 452, 340, 494, 18, White.WithAlpha(170));
    b.Circle(242, 432, 18, White.WithAlpha(140));
  });
  art.Sprite("ui_loading_bg_races", 540, 960, [](Bitmap& b) {
    b.RoundRect(0, 0, 540, 960, 0, Hex(0x2a1f6f), Hex(0x7b3fd1));
    // A checkered finish band along the bottom, clear of the bar and its label above it.
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 12; ++i)
        if ((i + row) % 2 == 0)
          b.RoundRect(i * 45.0f, 870 + row * 45.0f, i * 45.0f + 45, 915 + row * 45.0f, 0,
                      Hex(0xffffff, 200));
    // The star keeps to the middle third, which a wide window shows.
    b.Star(270, 450, 110, 47, 5, Hex(0xffd54a));
    b.Star(270, 450, 80, 34, 5, Hex(0xfff3b0));
  });
}

}  // namespace

UI_SCREEN(100, "LoadingView") {
  LoadingArt(art);
  using namespace Palette;
  screen.Child("Bg").Stretch().Image(Sprite("ui_loading_bg"), White, true).Cover();
  Node& bar = screen.Child("Bar").Anchors(0.5f, 0, 0.5f, 0).Pos(0, 300).Size(800, 64);
  bar.Image(Sprite("ui_bar_bg"), White, false);
  bar.Child("SliderBar").Stretch(8, 8, 8, 8).FilledImage(Sprite("ui_bar_fill_loading"), 0, 0, 0);
  bar.Child("Label").Pos(0, 90).Size(600, 70).Text("LOADING...", 48, White, 4, true, true);
  screen.Child("MaskProgress")
      .Stretch()
      .Image(Sprite("ui_white"), Hex(0x000000, 0), true)
      .Active(false);
  screen.Component("LoadingView", Json{{"defaultLoadBg", Sprite("ui_loading_bg")},
                                       {"racesLoadBg", Sprite("ui_loading_bg_races")}});
}

}  // namespace UiGen
