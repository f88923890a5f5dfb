// The race lobby: the header (coins, ad tickets, race tickets, keys), the season time, the podium
// of the three leaders, the four-row ladder window with the player's own row over it, the award
// ball, the opponents revealed one by one and the start button.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {

// Builds the race lobby in drawing order: background, counters, season time, podium, ladder,
// opponents and start button. PlayArt::Define comes first, and other PlayArt helpers make the
// counters, key toggles, podium places and ladder rows. Most groups hold their parts as children
// and move as one, but the player's row belongs to the screen and is lined up with the ladder by
// hand.
UI_SCREEN(200, "RaceView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  // The inset of 200 equals the height of the tab bar in MainView.
  screen.Child("Bg").Stretch(0, 200, 0, 0).Image(Sprite("ui_white"), Hex(0x6a4fd8), false);
  screen.Child("BgGlow")
      .Pos(0, 420)
      .Size(1100, 1100)
      .Image(Sprite("ui_glow"), White.WithAlpha(120), false);

  PlayArt::AddCounter(screen, "Coins", "icon_coin", "TxtCoinNum", -360, 880, "0");
  PlayArt::AddCounter(screen, "AdTickets", "icon_ad", "TxtTicketNum", -80, 880, "0");
  Node& races =
      PlayArt::AddCounter(screen, "RacesTicket", "icon_ticket", "TxtCount", 200, 880, "0");
  (void)races;
  Node& keys = screen.Child("RootKey").Pos(430, 880).Size(200, 70);
  PlayArt::AddKeyToggles(keys, "UIRoot/RaceView/RootKey", 62, 58, 0);

  Node& time = screen.Child("RankTime").Pos(0, 780).Size(420, 80);
  time.Image(Sprite("ui_card"), Hex(0x1d2340, 160), false);
  time.Child("Time").Stretch().Text("6d 23h", 46, White, 4, true, true);

  Node& tops = screen.Child("Tops").Pos(0, 470).Size(900, 400);
  // The heights follow the ranking: 40 for First, 0 for Seconds and -20 for Thirds.
  PlayArt::AddPodiumPlace(tops, "Seconds", -280, 0, 150);
  PlayArt::AddPodiumPlace(tops, "First", 0, 40, 230);
  PlayArt::AddPodiumPlace(tops, "Thirds", 280, -20, 110);

  Node& ball = screen.Child("RacesBall").Place3D(0, 200, -150);
  (void)ball;

  Node& rank = screen.Child("Rank").Pos(0, -120).Size(900, 540);
  for (int i = 0; i < 4; ++i) {
    // Rows sit at 195, 65, -65 and -195 inside Rank and are numbered 996 to 999.
    PlayArt::AddLadderRow(rank, "Row" + std::to_string(i), 0, 195 - i * 130.0f, false, 996 + i, "");
  }
  // A child of the screen, so Rank's own -120 is added here: -120 + 195 - 260 = -185, exactly over
  // Row2, which is also numbered 998. Moving Rank or changing the row step of 130 means changing
  // this sum too.
  PlayArt::AddLadderRow(screen, "PlayerInfo", 0, -120 + 195 - 2 * 130.0f, true, 998, "Player");

  Node& loading = screen.Child("Loading").Pos(0, -530).Size(900, 220);
  Node& title = loading.Child("Title").Pos(0, 60).Size(700, 70);
  title.Text("FINDING OPPONENTS...", 46, White, 4, true, true);
  title.Child("Check")
      .Pos(380, 0)
      .Size(70, 70)
      .Image(Sprite("icon_check"), Green, false)
      .Active(false);
  Node& balls = loading.Child("LoadBalls").Pos(0, -40).Size(880, 100);
  // One colour per ball: the loop reads this array by index, so its count must not exceed 8.
  const Rgba colors[8] = {Blue, Pink, Green, Yellow, Purple, Sky, Red, Gold};
  for (int i = 0; i < 8; ++i) {
    // Centres run from -385 to 385, so the row is 860 wide and fits the 880 of LoadBalls.
    balls.Child("Ball" + std::to_string(i))
        .Pos(-385 + i * 110.0f, 0)
        .Size(90, 90)
        .Image(Sprite("ui_round"), colors[i], false);
  }

  Node& start = screen.Child("BtnCommon").Pos(0, -690).Size(520, 150);
  // The button node has no image of its own; the stretched ImgBg child provides the picture.
  start.Button();
  start.Child("ImgBg").Stretch().Image(Sprite("btn_green"), White, true);
  start.Child("Icon").Pos(-90, 6).Size(90, 90).Image(Sprite("icon_ticket"), White, false);
  start.Child("Cost").Pos(40, 6).Size(140, 90).Text("10", 60, White, 4, true, true);
  start.Child("ClickAnim")
      .Pos(170, -60)
      .Size(110, 110)
      .Image(Sprite("icon_play"), White, false)
      .Active(false);
}

}  // namespace UiGen
