// The daily sign-in calendar: six day cells in two rows and the wide final-day cell with its
// ball, the counters the rewards fly to, and the claim and close buttons.
#include "tools/ui_gen/CommonArt.h"

namespace UiGen {
namespace {

// Draws a card that fills the given bitmap: a translucent shadow 8 lower than the body, then the
// body with its gradient, then the rim over the body's edge. The body ends 8 above the bottom so
// that the shadow shows there. Size comes from the bitmap, but the radius of 36 is fixed.
void Frame(Bitmap& b, Rgba top, Rgba bottom, Rgba rim) {
  const float w = static_cast<float>(b.width()), h = static_cast<float>(b.height());
  b.RoundRect(0, 8, w, h, 36, Hex(0x000000, 50));
  b.RoundRect(0, 0, w, h - 8, 36, top, bottom);
  b.RoundFrame(0, 0, w, h - 8, 36, 6, rim);
}

void SignArt(Art& art) {
  using namespace Palette;
  // The three day frames and Ball2 have the same size and slices, so one can replace another on a
  // cell without changing its layout. The slices of 44 and 50 contain the 36 radius corners and
  // the 8-high shadow, so neither is distorted by stretching.
  art.Sliced("frame_DailyPrize_1", 120, 140, 44, 50, 44, 50,
             [](Bitmap& b) { Frame(b, Hex(0x8fc9ff), Hex(0x5a9cf2), Hex(0xffffff, 120)); });
  art.Sliced("frame_DailyPrize_2_2", 120, 140, 44, 50, 44, 50,
             [](Bitmap& b) { Frame(b, Hex(0xffe27a), Hex(0xffb52e), Hex(0xffffff, 230)); });
  art.Sliced("frame_DailyPrize_3", 120, 140, 44, 50, 44, 50,
             [](Bitmap& b) { Frame(b, Hex(0xc3c8d2), Hex(0x9aa1ae), Hex(0xffffff, 90)); });
  // The light strip behind the current day's title.
  art.Sprite("ui_sign_head", 150, 40,
             [](Bitmap& b) { b.RoundRect(0, 0, 150, 40, 20, Hex(0xffffff, 190)); });
  // The ring is 132 high in a bitmap of 140, matching the card body that also ends 8 above the
  // bottom.
  art.Sliced("ui_sign_border", 120, 140, 48, 52, 48, 52,
             [](Bitmap& b) { b.RoundFrame(0, 0, 120, 132, 40, 8, Hex(0xfff3b0)); });
  art.Sprite("frame_DailyPrize_Day7_empty", 160, 160, [](Bitmap& b) {
    b.RoundRect(20, 70, 140, 150, 14, Hex(0xc98a4b), Hex(0x9c6230));
    b.Polygon({{20, 70}, {140, 70}, {120, 40}, {40, 40}}, Hex(0xe0a868));
    b.RoundRect(70, 70, 90, 150, 4, Hex(0xffd54a));
  });
  // The final day's award pictures: "<award>1" on the head, "<award>2" as the cell.
  art.Sprite("Ball1", 160, 160, [](Bitmap& b) {
    // The dark circle lies 6 lower than the light one drawn over it, so a crescent of it remains
    // as the ball's shaded underside.
    b.Circle(80, 86, 64, Hex(0x7a2fb8));
    b.Circle(80, 80, 64, Hex(0xc38cff), Hex(0x8c5cf2));
    b.Line(22, 66, 138, 98, 18, Hex(0xffffff, 170));
    b.Circle(56, 52, 16, Hex(0xffffff, 150));
    b.Star(120, 36, 22, 9, 5, Hex(0xffd54a));
  });
  art.Sliced("Ball2", 120, 140, 44, 50, 44, 50,
             [](Bitmap& b) { Frame(b, Hex(0xd9b8ff), Hex(0x9d6cf5), Hex(0xffffff, 200)); });
  art.Sprite("icon_check_mark", 96, 96, [](Bitmap& b) {
    // The translucent dark disc comes first so that the white tick stands out on a light picture.
    // The two strokes meet at 42, 66.
    b.Circle(48, 48, 40, Hex(0x000000, 90));
    b.Line(26, 50, 42, 66, 12, White);
    b.Line(42, 66, 72, 32, 12, White);
  });
}

// Adds one day's cell. The index counts from 0 and the node name from 1, so index 0 gives Day1.
// The title and the tick are children of the cell and not of Bg, so they stay outside the button's
// own subtree.
void DayCell(Node& parent, int index, float x, float y, int coins) {
  using namespace Palette;
  Node& cell = parent.Child("Day" + std::to_string(index + 1)).Pos(x, y).Size(250, 300);
  // The negative insets make the border 10 larger than the cell on each side. It is added before
  // Bg, so the card covers its middle and the ring shows round the edge.
  cell.Child("Border").Stretch(-10, -10, -10, -10).Image(Sprite("ui_sign_border"), White, false);
  Node& bg = cell.Child("Bg").Stretch();
  bg.Image(Sprite("frame_DailyPrize_1"), White, false).Button();
  bg.Child("BgHead")
      .Anchors(0.5f, 1, 0.5f, 1)
      .Pos(0, -36)
      .Size(150, 40)
      .Image(Sprite("ui_sign_head"), White, false);
  bg.Child("Icon").Pos(0, 10).Size(120, 120).Image(Sprite("icon_coin"), White, false);
  bg.Child("Amount")
      .Anchors(0.5f, 0, 0.5f, 0)
      .Pos(0, 54)
      .Size(240, 60)
      .Text(std::to_string(coins), 46, White, 4, true, true);
  // The title has the same anchor and offset as BgHead, so the light strip lies exactly behind its
  // text.
  cell.Child("Title")
      .Anchors(0.5f, 1, 0.5f, 1)
      .Pos(0, -36)
      .Size(240, 50)
      .Text("DAY 1", 34, Ink, 4, true);
  // The tick is centred on the coin picture and slightly larger, 130 against 120, so it marks the
  // reward itself.
  cell.Child("Trigger").Pos(0, 10).Size(130, 130).Image(Sprite("icon_check_mark"), White, false);
}

}  // namespace

// Registers the art, places the counters, and builds the popup with six day cells and the
// final-day cell. The groups of flying pictures come last and belong to the screen, so the panel's
// layout does not affect them.
UI_SCREEN(160, "SignView") {
  SignArt(art);
  using namespace Palette;
  AddBackdrop(screen, "Backdrop");
  AddCoinCorner(screen, "RootCoin", "TxtCoinNum");
  // The position given to the helper is replaced below once the counter is anchored to the top
  // right corner. The race ticket counter is handled alike and ends up 100 lower.
  Node& ticket = AddCounter(screen, "RootTicket", "icon_adticket", "TxtTicketNum", 0, 0, 220, "0");
  // Over the home screen's own counters: the ad tickets where the home screen shows them; the
  // race tickets below them, at the right edge, from where they slide in on a ticket day.
  ticket.Anchors(1, 1, 1, 1).Pos(-290, -110);
  Node& races = AddCounter(screen, "RootRacesTicket", "icon_ticket", "TxtCount", 0, 0, 220, "0");
  races.Anchors(1, 1, 1, 1).Pos(-140, -210);

  Node& panel = AddPopup(screen, "Panel", 960, 1240, "DAILY REWARD", -20);
  Node& days = panel.Child("SignNormalRoot").Pos(0, 190).Size(900, 640);
  // One amount per day for days 1 to 6, read by the loop below. The loop count must match this
  // array.
  const int coins[] = {100, 150, 200, 250, 300, 400};
  for (int i = 0; i < 6; ++i) {
    // The remainder picks the column and i < 3 the row, so day 5 with i = 4 lands at 0, -160.
    // Columns are 290 apart for cells 250 wide. Rows are 320 apart for a height of 300, which
    // leaves just enough room for two borders of 10.
    const float x = -290.0f + 290.0f * static_cast<float>(i % 3);
    const float y = i < 3 ? 160.0f : -160.0f;
    DayCell(days, i, x, y, coins[i]);
  }
  Node& ball = panel.Child("SignBallInfo").Pos(0, -300).Size(830, 260);
  ball.Child("Border").Stretch(-10, -10, -10, -10).Image(Sprite("ui_sign_border"), White, false);
  Node& ballBg = ball.Child("Bg").Stretch();
  ballBg.Image(Sprite("Ball2"), White, false).Button();
  ball.Child("Title")
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pos(220, 30)
      .Size(380, 70)
      .Text("DAY 7", 52, White, 4, true, true);
  ball.Child("Caption")
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pos(220, -40)
      .Size(380, 60)
      .Text("A NEW BALL", 40, White, 4, true, true);
  ball.Child("BgHead")
      .Anchors(1, 0.5f, 1, 0.5f)
      .Pos(-170, 0)
      .Size(200, 200)
      .Image(Sprite("Ball1"), White, false);
  // The same anchor and offset as BgHead, so the tick sits in the middle of the ball picture.
  ball.Child("Trigger")
      .Anchors(1, 0.5f, 1, 0.5f)
      .Pos(-170, 0)
      .Size(130, 130)
      .Image(Sprite("icon_check_mark"), White, false);

  // Both buttons have the same place and size, so only one may be active at a time.
  AddButton(panel, "BtnClaim", "btn_green", 0, -530, 460, 150, "CLAIM", 68);
  AddButton(panel, "BtnClose", "btn_blue", 0, -530, 460, 150, "CLOSE", 68);

  Node& award = screen.Child("AwardInfo").Stretch();
  // Builds an inactive group with count copies of one icon piled at its centre, named Icon0
  // upwards. The group has to be activated before its pictures can show. It holds award by
  // reference, which is valid because the lambda is used only within this function.
  const auto flyers = [&award](const std::string& name, const std::string& icon, int count) {
    Node& root = award.Child(name).Pos(0, 0).Size(100, 100).Active(false);
    for (int i = 0; i < count; ++i)
      root.Child("Icon" + std::to_string(i))
          .Pos(0, 0)
          .Size(80, 80)
          .Image(Sprite(icon), Palette::White, false);
  };
  flyers("AnimCoinRoot", "icon_coin", 10);
  flyers("AnimAdRoot", "icon_adticket", 6);
  flyers("AnimTicketRoot", "icon_ticket", 6);
}

}  // namespace UiGen
