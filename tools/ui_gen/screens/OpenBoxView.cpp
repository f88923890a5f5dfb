// The safe-box screen: the three prize pools and the safe box with its twelve doors drawn in 3D,
// the twelve box buttons over the doors with their award markers, the key row, the coin total,
// the video and close buttons and the tap blocker; and the reward item, a template of its own.
#include "tools/ui_gen/PlayArt.h"

namespace UiGen {
namespace {

constexpr float kBodyScale = 150;  // the template's resting (shrunk) scale; it opens at 180
constexpr float kBodyY = 40;
constexpr float kDoorDx = 1.0f, kDoorDy = 0.86f;

float DoorX(int i) {
  return (i % 4 - 1.5f) * kDoorDx;
}
float DoorY(int i) {
  return (1 - i / 4) * kDoorDy;
}

// The reward item, a template of its own that the safe box takes from the asset cache: one child
// per kind, all hidden; the safe box activates the one it needs.
void AddRewardItem(Output& out) {
  using namespace Palette;
  Node item("UI_PrisePool_Item");
  item.Child("UI_RacesTicket")
      .Scale3D(0.006f, 0.006f, 0.006f)
      .Size(110, 110)
      .Image(Sprite("icon_ticket"), White, false)
      .Active(false);
  Node& coinItem =
      item.Child("UI_Coin").Scale3D(0.006f, 0.006f, 0.006f).Size(110, 110).Active(false);
  coinItem.Image(Sprite("icon_coin"), White, false);
  coinItem.Child("num").Pos(0, -70).Size(160, 50).Text("", 38, White, 4, true, true);
  item.Child("UI_Ball_Item")
      .Scale3D(0.006f, 0.006f, 0.006f)
      .Size(110, 110)
      .Image(Sprite("ui_round"), Pink, false)
      .Active(false);
  out.AddText("PublicPrefab/UI_PrisePool_Item.prefab.json",
              item.ToJson().dump(1, ' ', false) + "\n");
}

}  // namespace

UI_SCREEN(420, "OpenBoxView") {
  using namespace Palette;
  PlayArt::Define(art, out);
  AddBackdrop(screen, "Mask", 210);
  const Rgba steel = Hex(0x3d4a66), steelDark = Hex(0x262f45), door = Hex(0x6b7fa8),
             gold = Hex(0xffc93c), silver = Hex(0xc9d3e6), copper = Hex(0xd98a4e),
             pool = Hex(0x52a6db);

  Node& safe = screen.Child("SafeBox").Place3D(0, 0, -200);
  safe.Child("Camera3D")
      .Place3D(0, 0, -500)
      .Component("Camera", Json{{"renderType", 1}, {"cullingMask", 0}, {"clearFlags", 3}});
  // The game's light is off while the safe box is shown: the prize ball has a light of its own.
  safe.Child("Light")
      .Euler(40, -25, 0)
      .Component("Light", Json{{"type", 1}, {"intensity", 1.1}, {"color", Hex(0xfffaf0).ToJson()}});
  Node& body =
      safe.Child("SafeBoxBody").Place3D(0, kBodyY, 0).Scale3D(kBodyScale, kBodyScale, kBodyScale);
  PlayArt::AddPrimitive(out, body, "Frame", "Cube", steelDark, 0, 0, 0.35f, 4.4f, 2.9f, 0.6f);
  PlayArt::AddPrimitive(out, body, "Face", "Cube", steel, 0, 0, 0.02f, 4.2f, 2.7f, 0.1f);
  Node& doors = body.Child("Door").Place3D(0, 0, -0.1f);
  for (int i = 0; i < 12; ++i) {
    Node& d = doors.Child("Door" + std::to_string(i)).Place3D(DoorX(i), DoorY(i), 0);
    d.Child("Holder").Place3D(0, 0, -0.12f);
    Node& sd = d.Child("SafeBoxDoor");
    PlayArt::AddPrimitive(out, sd, "Panel", "Cube", door, 0, 0, 0, 0.86f, 0.74f, 0.08f);
    // The lock: a large gold disc with a dark keyhole, plain to see through the box's glass.
    Node& locker = sd.Child("KeyLocker").Place3D(0, 0, -0.06f);
    PlayArt::AddPrimitive(out, locker, "KeyHoleCylinder", "Cylinder", gold, 0, 0, 0, 0.34f, 0.03f,
                          0.34f)
        .Euler(90, 0, 0);
    PlayArt::AddPrimitive(out, locker, "KeyHole", "Cube", steelDark, 0, -0.03f, -0.035f, 0.07f,
                          0.15f, 0.02f);
  }

  Node& pools = safe.Child("KeyPrizePool").Place3D(0, 640, 0).Scale3D(110, 110, 110);
  const char* poolNames[3] = {"KeyPrizePool_Silvery", "KeyPrizePool_Golden",
                              "KeyPrizePool_Coppery"};
  const char* poolIcons[3] = {"icon_ticket", "ui_round", "icon_coin"};
  const Rgba rims[3] = {silver, gold, copper};
  for (int p = 0; p < 3; ++p) {
    Node& node = pools.Child(poolNames[p]).Place3D((p - 1) * 3.05f, 0, 0);
    PlayArt::AddPrimitive(out, node, "Base", "Cube", pool, 0, 0, 0.1f, 2.8f, 1.15f, 0.3f);
    PlayArt::AddPrimitive(out, node, "Rim", "Cube", rims[p], 0, 0, 0.2f, 2.95f, 1.3f, 0.2f);
    Node& root = node.Child("Root").Place3D(0, -0.05f, -0.2f);
    for (int j = 0; j < 3; ++j) {
      Node& slot = root.Child("Slot" + std::to_string(j)).Place3D((j - 1) * 0.85f, 0, 0);
      slot.Child("Well")
          .Scale3D(0.006f, 0.006f, 0.006f)
          .Size(120, 120)
          .Image(Sprite("ui_slot_empty"), White, false);
    }
    // Icon and prize ball stand above the pool's rim, clear of its slots.
    node.Child("Label")
        .Place3D(0, 1.0f, -0.2f)
        .Scale3D(0.006f, 0.006f, 0.006f)
        .Size(90, 90)
        .Image(Sprite(poolIcons[p]), White, false)
        .Active(p != 1);  // the golden pool shows its prize ball there
    node.Child("Tick")
        .Place3D(1.2f, 0.5f, -0.3f)
        .Scale3D(0.006f, 0.006f, 0.006f)
        .Size(100, 100)
        .Image(Sprite("icon_check"), Green, false)
        .Active(false);
    if (p == 1) node.Child("ballRender").Place3D(0, 1.3f, -0.4f);
  }
  pools.Child("matchFound")
      .Scale3D(1, 1, 1)
      .Place3D(0, 0, -0.5f)
      .Size(4, 4)
      .Image(Sprite("ui_glow"), White, false)
      .Active(false);
  safe.Child("PickUp")
      .Place3D(0, 0, -300)
      .Size(300, 300)
      .Image(Sprite("ui_glow"), Gold, false)
      .Active(false);

  // The taps: twelve buttons over the doors, and markers of what each closed box holds.
  // In front of the 3D safe box, so the markers over the doors show.
  Node& bg = screen.Child("BoxBg").Stretch().Place3D(0, 0, -420);
  Node& title = bg.Child("RootTitle").Pos(0, 870).Size(10, 10);
  title.Child("bigAwardIcon").Size(10, 10).Image(Sprite("ui_round"), White.WithAlpha(0), false);
  Node& boxes = bg.Child("RootBox").Pos(0, 0).Size(10, 10);
  Node& awards = bg.Child("RootAward").Pos(0, 0).Size(10, 10);
  for (int i = 0; i < 12; ++i) {
    const float x = DoorX(i) * 180, y = DoorY(i) * 180;
    boxes.Child("Box" + std::to_string(i))
        .Pos(x, y)
        .Size(150, 130)
        .Image(Sprite("ui_card"), White.WithAlpha(40), true)
        .Button();
    Node& marker = awards.Child("Award" + std::to_string(i)).Pos(x + 36, y + 30).Size(70, 70);
    marker.Child("Icon").Stretch().Image(Sprite("icon_Classic"), White, false).Active(false);
    Node& coin = marker.Child("Coin").Active(false);
    coin.Stretch().Image(Sprite("icon_coin"), White, false);
    coin.Child("num").Pos(-36, -72).Size(130, 44).Text("0", 32, White, 4, true, true);
    marker.Child("Ticket").Stretch().Image(Sprite("icon_ticket"), White, false).Active(false);
  }
  bg.Child("Title").Pos(-150, 880).Size(420, 100).Text("SAFE BOX", 72, Gold, 4, true, true);
  Node& keys = bg.Child("RootKey").Pos(0, -380).Size(330, 100);
  PlayArt::AddKeyToggles(keys, "UIRoot/OpenBoxView/BoxBg/RootKey", 108, 96, 3);

  screen.Child("MatchFound").Size(10, 10);
  PlayArt::AddCounter(screen, "RootCoin", "icon_coin", "TxtCoinNum", 330, 880, "0");

  Node& video = screen.Child("BtnVideoGet").Pos(0, -560).Size(480, 150);
  video.Image(Sprite("btn_ad_yellow")).Button();
  video.Child("Ad").Pos(-150, 6).Size(96, 96).Image(Sprite("icon_ad"), White, false);
  for (int k = 0; k < 3; ++k) {
    video.Child("Key" + std::to_string(k))
        .Pos(-20 + k * 80.0f, 6)
        .Size(80, 80)
        .Image(Sprite("icon_key"), White, false);
  }
  Node& close = screen.Child("BtnClose").Pos(0, -740).Size(300, 116);
  close.Image(Sprite("btn_blue")).Button();
  close.Child("Icon").Pos(0, 4).Size(80, 80).Image(Sprite("icon_close"), White, false);

  screen.Child("TriggerMask").Stretch().Image(Sprite("ui_white"), White.WithAlpha(0), false);

  AddRewardItem(out);
}

}  // namespace UiGen
