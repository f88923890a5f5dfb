// The coin burst, the extra-coins popup and the reward popup.
#include "tools/ui_gen/CommonArt.h"

namespace UiGen {

// Builds three screens, each with a backdrop: a burst of twelve loose coins, an offer of extra
// coins and a reward notice. In the burst the prize belongs to the backdrop's node, while the
// coins hang from the screen itself. The other two place their contents inside the panel that
// AddPopup returns, so those positions are relative to the panel.
UI_SCREEN(890, "CoinTweenView") {
  using namespace Palette;
  Node& mask = AddBackdrop(screen, "Mask", 190);
  // Hides the glow and the amount as well, since they are its children. CoinRoot is a sibling, so
  // the coins can show without it.
  mask.Active(false);
  // The prize stands above the field the coins scatter over (200 around the middle), so they
  // never hide the amount.
  mask.Child("TrsGlow").Pos(0, 480).Size(900, 900).Image(Sprite("ui_glow"), Hex(0xffc93c), false);
  Node& message = mask.Child("TrsMessage").Pos(0, 480).Size(700, 300);
  message.Child("Icon").Pos(0, 60).Size(220, 220).Image(Sprite("icon_coin"), White, false);
  message.Child("TxtGetCoinNum").Pos(0, -120).Size(700, 130).Text("0", 110, Gold, 4, true, true);
  Node& coins = screen.Child("CoinRoot").Pos(0, 0).Size(10, 10);
  // The coins all start stacked on the centre, named Coin0 to Coin11.
  for (int i = 0; i < 12; ++i)
    coins.Child("Coin" + std::to_string(i))
        .Pos(0, 0)
        .Size(90, 90)
        .Image(Sprite("icon_coin"), White, false);
}

UI_SCREEN(180, "AddCoinView") {
  using namespace Palette;
  AddBackdrop(screen, "Backdrop");
  AddCoinCorner(screen, "Root_Coin", "TxtCoin", "TrsIcon");

  Node& bg = AddPopup(screen, "Bg", 860, 900, "FREE COINS", 0);
  bg.Child("Glow").Pos(0, 90).Size(620, 620).Image(Sprite("ui_glow"), White, false);
  bg.Child("Icon").Pos(0, 90).Size(260, 260).Image(Sprite("icon_coin"), White, false);
  bg.Child("TxtGetNumber").Pos(0, -110).Size(700, 120).Text("500", 100, Hex(0xe89a14), 4, true);
  Node& video = AddButton(bg, "BtnVideoGet", "btn_green", 40, -300, 520, 160, "", 64);
  video.Child("Ad")
      .Anchors(0, 0.5f, 0, 0.5f)
      .Pos(90, 6)
      .Size(96, 96)
      .Image(Sprite("icon_ad"), White, false);
  // The ad icon spans 42 to 138 from the button's left edge, so the inset of 150 keeps the text
  // clear of it.
  video.Child("Text").Stretch(150, 14, 10, 4).Text("GET", 68, White, 4, true, true);
  Node& badge = video.Child("ImgADTick").Anchors(1, 1, 1, 1).Pos(-20, -20).Size(80, 80);
  badge.Image(Sprite("icon_adticket"), White, false).Component("ImgADTick");
  // The centre is 30 and 20 inside the corner and half the size is 55, so the button juts out 25
  // to the right and 35 above.
  Node& close = bg.Child("BtnClose").Anchors(1, 1, 1, 1).Pos(-30, -20).Size(110, 110);
  close.Image(Sprite("icon_close")).Button();
}

UI_SCREEN(185, "GetRewardView") {
  using namespace Palette;
  AddBackdrop(screen, "Backdrop");
  Node& bg = AddPopup(screen, "Bg", 820, 760, "REWARD", 0);
  bg.Child("Glow").Pos(0, 60).Size(560, 560).Image(Sprite("ui_glow"), White, false);
  // Shares the glow's centre and follows it, so the glow shows as a halo around it.
  bg.Child("ImgBall").Pos(0, 60).Size(260, 260).Image(Sprite("icon_coin"), White, false);
  bg.Child("TxtGetCoin").Pos(0, -200).Size(600, 120).Text("0", 96, Hex(0xe89a14), 4, true);
}

}  // namespace UiGen
