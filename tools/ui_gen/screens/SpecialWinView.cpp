// The bonus multiplier screen: a small circus drawn in 3D (a trampoline, the bouncing ball and the
// marks "2x" to "6x" at rising heights), the video button with the reward on offer, the take-it
// button, the coin total and the level badge.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

// Layers flat panels, a small 3D scene and the buttons. Inside the Circus node positions are in 3D
// units, while the multiplier marks switch back to design pixels, so the two scales must not be
// mixed when moving things.
UI_SCREEN(410, "SpecialWinView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  AddBackdrop(screen, "Mask", 200);
  screen.Child("Tent").Pos(0, 120).Size(960, 1040).Image(Sprite("ui_card"), Hex(0x3b1f6b, 235),
                                                         false);
  for (int i = 0; i < 6; ++i) {
    // Six stripes run from x -400 to 400 in steps of 160. With a width of 70 the outer ones reach
    // 435, inside the tent's half width of 480.
    screen.Child("Stripe" + std::to_string(i))
        .Pos(-400 + i * 160.0f, 120)
        .Size(70, 1000)
        .Image(Sprite("ui_white"), Hex(0xff6fa5, 40), false);
  }

  Node& tips = screen.Child("RootTips").Pos(0, 760).Size(760, 220);
  tips.Image(Sprite("img_Completed_bonus"), White, false);
  Node& star = tips.Child("levelRootImage").Pos(0, 30).Size(180, 180);
  star.Image(Sprite("ui_LevelBar_Star_Bonus"), White, false);
  star.Child("TxtLevel").Stretch().Text("4", 70, White, 4, true, true);

  // The circus: one 3D unit is 100 design pixels; the ball bounces between 0.943 and 6.9.
  Node& circus =
      screen.Child("Circus").Place3D(-60, -420, -120).Scale3D(100, 100, 100).Euler(12, 0, 0);
  // With a culling mask of 0 this camera draws no layer. Render type 1 makes it an overlay camera,
  // and clear flags 3 clear depth only.
  circus.Child("CameraCircus")
      .Place3D(0, 4, -10)
      .Component("Camera", Json{{"renderType", 1}, {"cullingMask", 0}, {"clearFlags", 3}});
  // A Unity cylinder is 2 high at scale 1, so a scale of 0.12 reaches 0.12 above the centre and
  // the bed's top is at 0.42. The rim is wider, 2.9 against 2.6, and its top is lower at 0.32, so
  // it shows as a ring round the bed.
  PlayArt::AddPrimitive(out, circus, "Trampoline", "Cylinder", Hex(0x4aa3ff), 0, 0.3f, 0, 2.6f,
                        0.12f, 2.6f);
  PlayArt::AddPrimitive(out, circus, "Rim", "Cylinder", Hex(0xff4d4d), 0, 0.22f, 0.01f, 2.9f, 0.1f,
                        2.9f);
  PlayArt::AddPrimitive(out, circus, "LegLeft", "Cube", Hex(0xb9bec8), -1.1f, 0.08f, 0, 0.16f, 0.3f,
                        0.16f);
  PlayArt::AddPrimitive(out, circus, "LegRight", "Cube", Hex(0xb9bec8), 1.1f, 0.08f, 0, 0.16f, 0.3f,
                        0.16f);
  // At 0.943 the ball is at its lowest point: with a radius of 0.55 its underside is at 0.393,
  // slightly into the bed. It is 0.2 nearer the camera than the trampoline's centre.
  PlayArt::AddPrimitive(out, circus, "Ball", "Sphere", Hex(0xffc93c), 0, 0.943f, -0.2f, 1.1f, 1.1f,
                        1.1f);

  // The scale of 0.01 cancels the 100 of the outer Circus, so the marks are laid out in design
  // pixels again. That is why the heights below are multiplied by 100.
  Node& marks = circus.Child("Circus").Place3D(2.9f, 0, 0).Scale3D(0.01f, 0.01f, 0.01f);
  const Rgba colors[5] = {Hex(0x4aa3ff), Hex(0x3ccf6e), Hex(0xffc93c), Hex(0xff9f1c),
                          Hex(0xff4d4d)};
  // The heights are 1.3 apart and start at half a step, so the marks stand in the middle of equal
  // bands from 0 to 6.5. A mark 110 high in a band of 130 leaves a gap of 20.
  const float heights[5] = {0.65f, 1.95f, 3.25f, 4.55f, 5.85f};
  for (int i = 0; i < 5; ++i) {
    // The index is offset by 2, so the nodes run from "2x" to "6x". The name doubles as the
    // visible label and is repeated in the name of the star effect.
    const std::string name = std::to_string(i + 2) + "x";
    Node& mark = marks.Child(name).Pos(0, heights[i] * 100).Size(190, 110);
    // The highlight is 40 larger than the plate in both directions and is added before it, so a
    // light rim of 20 shows round the plate. Only the 2x mark starts highlighted.
    mark.Child("Outside")
        .Size(230, 150)
        .Image(Sprite("ui_card"), Hex(0xfff3b0, 230), false)
        .Active(i == 0);
    mark.Child("Plate").Stretch().Image(Sprite("ui_card"), colors[i], false);
    mark.Child("Label").Stretch().Text(name, 64, White, 4, true, true);
    mark.Child("FX_Pickup").Size(300, 300).Image(Sprite("ui_glow"), White, false).Active(false);
    mark.Child("FX_Circus_" + std::to_string(i + 2) + "x")
        .Size(260, 260)
        .Image(Sprite("icon_star_small"), Gold, false)
        .Active(false);
  }

  Node& video = screen.Child("Btn_VideoGet").Pos(0, -560).Size(560, 160);
  video.Image(Sprite("btn_ad_yellow")).Button();
  video.Child("Ad").Pos(-190, 6).Size(96, 96).Image(Sprite("icon_ad"), White, false);
  video.Child("Icon").Pos(-80, 6).Size(90, 90).Image(Sprite("icon_coin"), White, false);
  video.Child("CoinNum").Pos(90, 6).Size(240, 100).Text("0", 64, White, 4, true, true);

  Node& close = screen.Child("Btn_Close").Pos(0, -760).Size(300, 116);
  close.Image(Sprite("btn_blue")).Button();
  close.Child("Icon").Pos(0, 4).Size(80, 80).Image(Sprite("icon_check"), White, false);

  Node& coin = screen.Child("Root_Coin").Pos(330, 890).Size(320, 96);
  coin.Image(Sprite("ui_card"), Hex(0x1d2340, 170), false);
  coin.Child("icon").Pos(-112, 0).Size(84, 84).Image(Sprite("icon_coin"), White, false);
  coin.Child("CoinNum").Pos(36, 0).Size(220, 80).Text("0", 46, White, 4, true, true);
}

}  // namespace UiGen
