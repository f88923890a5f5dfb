// The race result screen: the header, the place with its suffix and the rewards of the place, the
// podium, the ladder list of 50 rows (filled bottom-up) with the player's row over it, the three
// groups of flying stars, tickets and coins, and the double, again and exit buttons.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

// Builds the race result screen as one static node tree. PlayArt::Define comes first, then the
// backdrop, counters, result card, ladder, podium, flying groups and buttons. The icons array ties
// two distant parts together: it supplies the reward pictures in the result card and later the
// pictures of the flying groups.
UI_SCREEN(450, "RacesEndView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  screen.Child("Bg").Stretch().Image(Sprite("ui_white"), Hex(0x6a4fd8), true);
  screen.Child("BgGlow")
      .Pos(0, 560)
      .Size(1100, 1100)
      .Image(Sprite("ui_glow"), White.WithAlpha(110), false);

  PlayArt::AddCounter(screen, "RootCoin", "icon_coin", "TxtCoinNum", -360, 880, "0");
  PlayArt::AddCounter(screen, "AdTickets", "icon_ad", "TxtTicketNum", -80, 880, "0");
  PlayArt::AddCounter(screen, "RacesTicket", "icon_ticket", "TxtCount", 200, 880, "0");
  Node& time = screen.Child("RankTime").Pos(430, 880).Size(200, 70);
  time.Image(Sprite("ui_card"), Hex(0x1d2340, 160), false);
  time.Child("Time").Stretch().Text("6d 23h", 34, White, 4, true, true);

  // The place and its rewards.
  Node& result = screen.Child("Result").Pos(0, 690).Size(960, 260);
  result.Image(Sprite("ui_card"), Hex(0x1d2340, 150), false);
  Node& rank = result.Child("Rank").Pos(-300, 10).Size(200, 170);
  rank.Text("1", 130, Gold, 5, true, true);
  rank.Child("Suffix").Pos(130, 30).Size(100, 80).Text("st", 64, Gold, 3, true, true);
  Node& award = result.Child("AwardInfo").Pos(170, 0).Size(560, 240);
  // These arrays are read in parallel by index: star, ticket, coin. The groups array further down
  // follows the same order, because it takes its pictures from icons as well. Moving an entry here
  // without moving it there would make the wrong picture fly.
  const char* icons[3] = {"icon_star_small", "icon_ticket", "icon_coin"};
  const char* images[3] = {"StarImg", "TicketImg", "CoinImg"};
  const char* counts[3] = {"IntegralCount", "RaceTicketCount", "CoinCount"};
  for (int i = 0; i < 3; ++i) {
    // The three lines stand at y 78, 0 and -78, with the picture at x -170 and its count to the
    // right at x 40. The step of 78 leaves 2 units between the 76-high texts, while the 80-high
    // pictures overlap by 2.
    const float y = 78 - i * 78.0f;
    award.Child(images[i]).Pos(-170, y).Size(80, 80).Image(Sprite(icons[i]), White, false);
    award.Child(counts[i]).Pos(40, y).Size(300, 76).Text("0", 52, White, 3, true, true);
  }

  // The ladder list: 50 rows in a masked viewport.
  Node& view = screen.Child("ListView").Pos(0, -160).Size(940, 640);
  // The mask clips the rows to this 940 by 640 rectangle, because the content below is about ten
  // times as high.
  view.Image(Sprite("ui_card"), Hex(0x1d2340, 120), true).Component("RectMask2D");
  // Anchor and pivot are both at the top centre, so the content hangs down from the top edge of
  // the viewport and extra height grows downwards. The height is fixed at 50 * 130 = 6500, so
  // changing the number of rows means changing it here and in the loop.
  Node& content = view.Child("Content")
                      .Anchors(0.5f, 1, 0.5f, 1)
                      .Pivot(0.5f, 1)
                      .Pos(0, -10)
                      .Size(900, 50 * 130.0f);
  // The group places the rows but leaves their sizes alone, as the control and expand options are
  // off. Alignment 1 is upper centre. With a gap of 10, 50 rows of 120 would take 50 * 120 + 49 *
  // 10 = 6490, which fits the content height.
  content.Component("VerticalLayoutGroup", Json{{"spacing", 10},
                                                {"childControlWidth", false},
                                                {"childControlHeight", false},
                                                {"childForceExpandWidth", false},
                                                {"childForceExpandHeight", false},
                                                {"childAlignment", 1}});
  for (int i = 0; i < 50; ++i) {
    // The position is passed as 0, 0 because the layout group sets it. Names count from 0 and the
    // number from 1, so Row0 gets 1 and Row49 gets 50.
    PlayArt::AddLadderRow(content, "Row" + std::to_string(i), 0, 0, false, i + 1, "");
  }
  // The player's row is a child of the screen and not of Content, so the mask does not clip it,
  // the layout group does not move it, and it stays put when the list scrolls. Its y of -100 is 60
  // above the centre of the list.
  Node& player = PlayArt::AddLadderRow(screen, "PlayerInfo", 0, -160 + 60, true, 1, "Player");
  player.Child("Star").Pos(-440, 40).Size(70, 70).Image(Sprite("icon_star_small"), White, false);

  // Offsets inside Tops are relative to its centre at x -100, so the places stand at -350, -100
  // and 150 on the screen. First is the highest, with Seconds 15 and Thirds 25 lower.
  Node& tops = screen.Child("Tops").Pos(-100, 400).Size(700, 300);
  PlayArt::AddPodiumPlace(tops, "Seconds", -250, -15, 70);
  PlayArt::AddPodiumPlace(tops, "First", 0, 0, 100);
  PlayArt::AddPodiumPlace(tops, "Thirds", 250, -25, 56);
  screen.Child("RacesBall").Place3D(400, 420, -150);

  const char* groups[3] = {"AnimRankRoot", "AnimTicketRoot", "AnimCoinRoot"};
  for (int g = 0; g < 3; ++g) {
    // Shown in the template (the screen finds them among active objects), hidden at every opening.
    Node& group = screen.Child(groups[g]).Pos(0, 0).Size(10, 10);
    for (int i = 0; i < 6; ++i) {
      // The six pictures get no position of their own, so a group starts as one pile. Index g
      // picks the same icon as the matching reward line.
      group.Child("Fly" + std::to_string(i)).Size(70, 70).Image(Sprite(icons[g]), White, false);
    }
  }

  Node& twice = screen.Child("BtnDouble").Pos(-300, -690).Size(300, 140);
  twice.Button();
  twice.Child("ImgBg").Stretch().Image(Sprite("btn_yellow"), White, true);
  twice.Child("ImgFill").Pos(-70, 6).Size(84, 84).Image(Sprite("icon_ad"), White, false);
  twice.Child("Text").Pos(50, 6).Size(140, 90).Text("x2", 60, White, 4, true, true);

  Node& again = screen.Child("BtnAgain").Pos(20, -690).Size(300, 140);
  again.Button();
  again.Child("ImgBg").Stretch().Image(Sprite("btn_green"), White, true);
  // Root1 and Root2 are two faces of one button and fill the same rectangle: an ad with a play
  // sign, or a ticket with its price. Root2 starts inactive so that they do not overlap, and a
  // switch must change both.
  Node& root1 = again.Child("Root1").Stretch();
  root1.Child("ImgFill").Pos(-60, 6).Size(84, 84).Image(Sprite("icon_ad"), White, false);
  root1.Child("Icon").Pos(50, 6).Size(84, 84).Image(Sprite("icon_play"), White, false);
  Node& root2 = again.Child("Root2").Stretch().Active(false);
  root2.Child("Icon").Pos(-60, 6).Size(84, 84).Image(Sprite("icon_ticket"), White, false);
  root2.Child("Text").Pos(50, 6).Size(120, 90).Text("10", 56, White, 4, true, true);

  Node& exit = screen.Child("BtnExit").Pos(340, -690).Size(300, 140);
  exit.Image(Sprite("btn_blue")).Button();
  exit.Child("Icon").Pos(0, 6).Size(84, 84).Image(Sprite("icon_close"), White, false);
}

}  // namespace UiGen
