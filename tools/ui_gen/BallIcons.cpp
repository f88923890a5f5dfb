// The ball icons "icon_" + the ball table's names: a shaded ball with each ball's pattern.
#include <cmath>

#include "tools/ui_gen/CommonArt.h"

namespace UiGen {
namespace {

// The name completes the sprite name "icon_" + name, so renaming an entry renames its icon.
struct BallLook {
  const char* name;
  uint32_t light, dark, mark;
  int pattern;  // 0 band, 1 dots, 2 star, 3 stripes, 4 rings, 5 checks
};

const BallLook kBalls[] = {
    {"Classic", 0xff6fa5, 0xd6336c, 0xffffff, 0}, {"Marble", 0xd9e4f5, 0x8fa3c7, 0x6a7fa8, 3},
    {"Lava", 0xff8a3c, 0xc0392b, 0xffd54a, 1},    {"Ice", 0xbfe8ff, 0x5ab4f0, 0xffffff, 2},
    {"Melon", 0x7ddc6a, 0x2e9e4a, 0x1f6b33, 3},   {"Meadow", 0x9be37a, 0x4aa34a, 0xfff3b0, 1},
    {"Desert", 0xffd08a, 0xd09040, 0xa86a2a, 4},  {"Panda", 0xffffff, 0xc9ced8, 0x2b2d42, 1},
    {"Trophy", 0xffe27a, 0xd99a00, 0xffffff, 2},  {"Rocket", 0xe8ecf5, 0x9aa1ae, 0xff4d4d, 0},
    {"Aurora", 0x5cffb0, 0x3b4fd6, 0xffffff, 4},  {"Dragon", 0xff5a5a, 0x8c1c2a, 0xffd54a, 5},
    {"Crown", 0xc38cff, 0x6a3fd1, 0xffd54a, 2},   {"Candy", 0xffb3d9, 0xff5aa8, 0xffffff, 3},
    {"Planet", 0x7a8cff, 0x2a3a9c, 0xffd08a, 4},  {"Football", 0xffffff, 0xb9bec8, 0x2b2d42, 5},
};

// Paints back to front on a 128 x 128 bitmap, where y grows downwards. The dark disc sits 4 pixels
// lower than the light one and shows as a rim beneath it.
void DrawBall(Bitmap& b, const BallLook& look) {
  const float c = 64, r = 56;
  b.Circle(c, c + 4, r, Hex(look.dark));
  b.Circle(c, c, r, Hex(look.light), Hex(look.dark));
  const Rgba mark = Hex(look.mark, 220);
  switch (look.pattern) {
    case 0:
      b.Line(14, 54, 114, 78, 16, mark);
      break;
    case 1:
      for (int i = 0; i < 6; ++i) {
        // 1.047 radians is about 60 degrees, so six dots close the circle.
        const float a = i * 1.047f;
        b.Circle(c + 30 * std::cos(a), c + 30 * std::sin(a), 8, mark);
      }
      break;
    case 2:
      b.Star(c, c, 30, 13, 5, mark);
      break;
    case 3:
      // The stripes are centred on x = 24, 44, 64, 84 and 104, each leaning 20 pixels to the right
      // on its way down.
      for (int i = -2; i <= 2; ++i)
        b.Line(c + i * 20.0f - 10, 16, c + i * 20.0f + 10, 112, 7, mark);
      break;
    case 4:
      b.Ring(c, c, 36, 7, mark);
      b.Ring(c, c, 18, 6, mark);
      break;
    default:
      // Cells of 20 pixels cover 24 to 104. The corner radius of 4 matters: a square corner at
      // (24, 24) would be 56.6 from the centre, outside the ball's radius of 56.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          if ((x + y) % 2 == 0)
            b.RoundRect(24.0f + x * 20, 24.0f + y * 20, 44.0f + x * 20, 44.0f + y * 20, 4, mark);
      break;
  }
  // Drawn last so that the highlight lies over the pattern.
  b.Circle(c - 20, c - 22, 12, Hex(0xffffff, 130));
}

}  // namespace

void DefineBallIcons(Art& art) {
  // The painter keeps a reference to the entry, which is valid at any later time because kBalls
  // lives as long as the program.
  for (const auto& look : kBalls)
    art.Sprite(std::string("icon_") + look.name, 128, 128,
               [&look](Bitmap& b) { DrawBall(b, look); });
}

}  // namespace UiGen
