#include "tools/ui_gen/CommonArt.h"

#include <cmath>

namespace UiGen {
namespace {

// A glossy rounded button face with a darker lip below.
void ButtonFace(Bitmap& b, Rgba light, Rgba dark) {
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  const float r = h * 0.34f;
  b.RoundRect(2, 8, w - 2, h - 2, r, dark);
  b.RoundRect(2, 2, w - 2, h - 12, r, Mix(light, Palette::White, 0.25f), light);
  b.RoundRect(14, 8, w - 14, h * 0.42f, r * 0.7f, Palette::White.WithAlpha(70));
}

}  // namespace

void DefineCommon(Art& art, Output& out) {
  using namespace Palette;
  art.Sprite("ui_white", 8, 8, [](Bitmap& b) { b.RoundRect(0, 0, 8, 8, 0, White); });
  art.Sprite("ui_panel", 256, 256, [](Bitmap& b) {
    b.RoundRect(0, 6, 256, 256, 40, Hex(0x000000, 60));
    b.RoundRect(0, 0, 256, 248, 40, Cream, Hex(0xffe9c4));
    b.RoundFrame(0, 0, 256, 248, 40, 6, Hex(0xffffff, 200));
  });
  art.Sprite("ui_card", 256, 256, [](Bitmap& b) {
    b.RoundRect(0, 0, 256, 256, 36, Hex(0xffffff, 235), Hex(0xeef3ff, 235));
  });
  art.Sprite("ui_round", 128, 128, [](Bitmap& b) { b.Circle(64, 64, 62, White); });
  art.Sprite("ui_shadow", 128, 128, [](Bitmap& b) {
    for (int i = 0; i < 16; ++i) b.Circle(64, 64, 62 - i * 3.5f, Hex(0x000000, 10));
  });
  art.Sprite("btn_green", 320, 128, [](Bitmap& b) { ButtonFace(b, Green, GreenDark); });
  art.Sprite("btn_yellow", 320, 128, [](Bitmap& b) { ButtonFace(b, Yellow, YellowDark); });
  art.Sprite("btn_blue", 320, 128, [](Bitmap& b) { ButtonFace(b, Blue, BlueDark); });
  art.Sprite("btn_purple", 320, 128, [](Bitmap& b) { ButtonFace(b, Purple, PurpleDark); });
  art.Sprite("btn_pink", 320, 128, [](Bitmap& b) { ButtonFace(b, Pink, PinkDark); });
  art.Sprite("Btn_AD_Gre_Ash", 320, 128, [](Bitmap& b) { ButtonFace(b, Grey, GreyDark); });
  art.Sprite("btn_round", 128, 128, [](Bitmap& b) {
    b.Circle(64, 68, 60, BlueDark);
    b.Circle(64, 62, 58, Mix(Blue, White, 0.2f), Blue);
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
  art.Sprite("icon_key", 96, 96, [](Bitmap& b) {
    b.Ring(30, 48, 22, 10, GoldDark);
    b.Ring(30, 46, 21, 9, Gold);
    b.Line(50, 46, 88, 46, 11, Gold);
    b.Line(76, 46, 76, 64, 9, Gold);
    b.Line(86, 46, 86, 60, 9, Gold);
  });
  art.Sprite("icon_heart", 96, 96, [](Bitmap& b) {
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
  art.Sprite("ui_badge_red", 48, 48, [](Bitmap& b) {
    b.Circle(24, 24, 22, White);
    b.Circle(24, 24, 18, Red);
  });
  art.Sprite("ui_glow", 256, 256, [](Bitmap& b) {
    for (int i = 0; i < 12; ++i)
      b.Sector(128, 128, 126, i * 30.0f, i * 30.0f + 14, Hex(0xfff4b0, 90));
    for (int i = 0; i < 10; ++i) b.Circle(128, 128, 60 - i * 5.0f, Hex(0xffffff, 18));
  });

  Tone(out, "ui_Click", 0.08f, 900, 700, 0.5f);
  Tone(out, "ui_Coin_Claim", 0.35f, 1200, 1800, 0.45f, true);
  Tone(out, "ui_Coin_Use", 0.25f, 700, 400, 0.45f, true);
  Tone(out, "ui_Coin_Born", 0.3f, 1500, 1100, 0.4f, true);
  Tone(out, "BGM_GameLoading", 2.0f, 330, 392, 0.25f);
}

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

Node& AddBackdrop(Node& parent, const std::string& name, uint8_t alpha) {
  return parent.Child(name).Stretch().Image(Sprite("ui_white"), Hex(0x10142a, alpha), true);
}

}  // namespace UiGen
