// The drop-ball board (pin board, pegs, coin slots "<x>_<coin>", the two props with their meters,
// the piggy bank, the hammer and the board's interface) and its ball. The pieces use the level
// materials and the engine's primitive meshes by address.
#include <cmath>

#include <fmt/format.h>

#include "ModesGen.h"

namespace ModesGen {

namespace {

// ---------------------------------------------------------------- drop-ball board

constexpr int kSlots = 5;
constexpr int kSlotCoins[kSlots] = {10, 50, 100, 50, 10};
constexpr double kSlotWidth = 1.0;
constexpr double kBoardWidth = kSlots * kSlotWidth;
// The board's own render and physics layer: only its camera draws it, and it touches nothing of
// the level that lies at the same place (the project's settings name the layer).
constexpr const char* kBoardLayer = "UI3D";
constexpr int kBoardLayerMask = 1 << 8;
constexpr const char* kBackdrop = "Mode_DropBall/Materials/Backdrop.mat";
// The board's camera shows kScale interface pixels (of the 1080 x 1920 reference) per world unit,
// centred at kViewY: the board fills the screen between the counters on top and the buttons below.
// In any window the camera keeps that reference rectangle in view (widening on narrow screens) and
// the board's interface expands to it the same way, so the two stay over each other.
constexpr double kReferenceWidth = 1080, kReferenceHeight = 1920;
constexpr double kScale = 150;
constexpr double kViewY = 4.13;
constexpr double kFieldOfView = 45;
// The interface's y for a height on the board's plane.
constexpr double ScreenY(double y) {
  return (y - kViewY) * kScale;
}

constexpr const char* kPigPink = "Mode_DropBall/Materials/Pig.mat";
// A peg rests in its material's colour and flashes green when hit.
constexpr const char* kPeg = "Mode_DropBall/Materials/Peg.mat";
const Json kPegColor = Rgba(1, 0.85, 0.3);

// Puts a node and all its children on a layer.
void OnLayer(Json& node, const char* layer) {
  node["layer"] = layer;
  if (auto children = node.find("children"); children != node.end())
    for (auto& child : *children) OnLayer(child, layer);
}
Node OnLayer(Node node, const char* layer) {
  OnLayer(node.j, layer);
  return node;
}

Node DropBallBall() {
  Node ball("DropBall_Ball");
  ball.At({0.75, 7.0, 0})
      .Inactive()
      .Scale(0.3, 0.3, 0.3)
      .Mesh("Sphere", "GameMaterials/Metal.mat")
      .Sphere(0.5)
      .Comp("Rigidbody", Json{{"mass", 1.0},
                              {"isKinematic", true},
                              {"constraints", 8},
                              {"collisionDetectionMode", 1}})
      .Comp("MiniGame_DropBall_BouncingBall");
  return OnLayer(ball, kBoardLayer);
}

// The prop: a block with its world-space meter, hit effect and the model's stand.
Node Prop(const std::string& name, const std::string& prefix, const Vec& at, const Json& color,
          const std::string& material) {
  Node prop(name);
  prop.At(at).Scale(0.9, 0.5, 0.5).Mesh("Cube", material).Box();
  Node canvas("Canvas");
  canvas.At({0, 0, -0.6})
      .Scale(0.01, 0.02, 0.02)
      .Comp("RectTransform", Json{{"sizeDelta", V2(100, 40)}})
      .Comp("Canvas", Json{{"renderMode", 2}});
  Node bg = Picture("Img" + prefix + "Bg", 0, -30, 100, 14, "ui_white", Rgba(0.1, 0.1, 0.2, 0.8));
  bg.Child(Fill("Img" + prefix + "Progress", 0, 0, 96, 10, color));
  canvas.Child(bg);
  canvas.Child(Picture("Trs" + prefix + "Effect", 0, 0, 100, 40, "ui_glow", Rgba(1, 1, 1, 0.5)));
  // The skin ball's model is made at 0.3 of its size under this stand; the stand undoes the prop's
  // and the canvas's scales, so the model shows half a unit wide.
  if (prefix == "Skin")
    canvas.Child(
        Rect("BallShow", 0, 45, 40, 40)
            .Scale(0.5 / 0.3 / (0.9 * 0.01), 0.5 / 0.3 / (0.5 * 0.02), 0.5 / 0.3 / (0.5 * 0.02)));
  prop.Child(canvas);
  return prop;
}

// One look of the piggy bank: a round body (squashed to `height` when broken), snout and ears.
Node PigBody(const std::string& name, const std::string& material, double height, bool shown) {
  Node body(name);
  if (!shown) body.Inactive();
  body.Child(Node("Body").Scale(1.2, height, 1.0).Mesh("Sphere", material));
  body.Child(Node("Snout")
                 .At({0, 0, -0.5})
                 .Rot(90, 0, 0)
                 .Scale(0.36, 0.1, 0.28 * height)
                 .Mesh("Cylinder", material));
  for (int side = -1; side <= 1; side += 2)
    body.Child(Node(side < 0 ? "EarLeft" : "EarRight")
                   .At({side * 0.32, 0.42 * height, -0.1})
                   .Rot(0, 0, side * -25.0)
                   .Scale(0.22, 0.22 * height, 0.08)
                   .Mesh("Cube", material));
  return body;
}

Node DropBallBoard() {
  Node root("MiniGame_DropBall");
  root.Comp("MiniGame_DropBall",
            Json{{"ballPrefab", Address("Mode_DropBall/DropBall_Ball.prefab")}, {"ballCount", 3}});

  root.Layer(kBoardLayer);
  // An overlay on the game's base camera (the drop-ball screen stacks it there), drawing the
  // board's layer only; the backdrop below hides the level behind.
  root.Child(OnLayer(Node("Camera")
                         .At({0, kViewY,
                              -kReferenceHeight / 2 / kScale / std::tan(kFieldOfView * M_PI / 360)})
                         .Comp("Camera", Json{{"fieldOfView", kFieldOfView},
                                              {"renderType", 1},
                                              {"clearFlags", 3},
                                              {"cullingMask", kBoardLayerMask}})
                         .Comp("CameraAdapted", Json{{"fieldOfView", kFieldOfView},
                                                     {"widthScale", kReferenceWidth},
                                                     {"heightScale", kReferenceHeight}}),
                     kBoardLayer));
  root.Child(OnLayer(Node("Light")
                         .At({0, 8, -6})
                         .Rot(40, 0, 0)
                         .Comp("Light", Json{{"type", 1},
                                             {"intensity", 1.0},
                                             {"color", Rgba(1, 0.98, 0.94)},
                                             {"cullingMask", kBoardLayerMask}}),
                     kBoardLayer));
  root.Child(OnLayer(Node("Backdrop").At({0, 4, 6}).Scale(40, 40, 0.1).Mesh("Cube", kBackdrop),
                     kBoardLayer));

  // The board: back plate, glass, side walls and the peg field.
  Node board("DropBall");
  board.Child(Node("Back")
                  .At({0, 4, 0.4})
                  .Scale(kBoardWidth + 0.4, 8.4, 0.1)
                  .Mesh("Cube", "GameMaterials/Wood.mat")
                  .Box());
  board.Child(Node("Glass").At({0, 4, -0.4}).Scale(kBoardWidth + 0.4, 8.4, 0.1).Box());
  for (int side = -1; side <= 1; side += 2)
    board.Child(Node(side < 0 ? "WallLeft" : "WallRight")
                    .At({side * (kBoardWidth / 2 + 0.1), 4, 0})
                    .Scale(0.2, 8.4, 0.8)
                    .Tag("BlackCollision")
                    .Mesh("Cube", "GameMaterials/Metal.mat")
                    .Box());
  Node pegs("Pegs");
  int pegIndex = 0;
  for (int row = 0; row < 7; ++row) {
    const double y = 6.2 - row * 0.7;
    const int count = row % 2 == 0 ? 5 : 4;
    for (int c = 0; c < count; ++c) {
      const double x = (c - (count - 1) / 2.0) * kSlotWidth;
      pegs.Child(Node(fmt::format("Peg_{}", pegIndex++))
                     .At({x, y, 0})
                     .Scale(0.24, 0.24, 0.24)
                     .Mesh("Sphere", kPeg)
                     .Sphere(0.5)
                     .Comp("MiniGame_DropBall_ChangeColor",
                           Json{{"materialIndex", 0}, {"startColor", kPegColor}}));
    }
  }
  board.Child(pegs);
  board.Child(
      Prop("SkinTrigger", "Skin", {-1.5, 1.7, 0}, Rgba(0.3, 0.6, 1), "GameMaterials/Ticket.mat"));
  board.Child(Prop("TicketTrigger", "Ticket", {1.5, 1.7, 0}, Rgba(1, 0.5, 0.3),
                   "GameMaterials/AdTicket.mat"));
  // Slot dividers and the floor.
  for (int i = 0; i <= kSlots; ++i)
    board.Child(Node(fmt::format("Divider_{}", i))
                    .At({(i - kSlots / 2.0) * kSlotWidth, 0.45, 0})
                    .Scale(0.08, 0.9, 0.8)
                    .Mesh("Cube", "GameMaterials/Metal.mat")
                    .Box());
  board.Child(Node("Top").At({0, 8.25, 0}).Scale(kBoardWidth + 0.4, 0.1, 0.8).Box());
  board.Child(Node("Floor").At({0, -0.05, 0}).Scale(kBoardWidth + 0.4, 0.1, 0.8).Box());
  root.Child(OnLayer(board, kBoardLayer));

  // The coin slots: triggers named "<x>_<coin>", in the order of the markers under "GUI/Bottom".
  Node trigger("Trigger");
  for (int i = 0; i < kSlots; ++i)
    trigger.Child(Node(fmt::format("{}_{}", i, kSlotCoins[i]))
                      .At({(i - (kSlots - 1) / 2.0) * kSlotWidth, 0.35, 0})
                      .Scale(kSlotWidth - 0.2, 0.4, 0.6)
                      .Box(true));
  root.Child(OnLayer(trigger, kBoardLayer));

  // The piggy bank above the board on the right, with its three states and the coins' landing
  // point; a break brings it down in front of the board.
  Node pig("Pig");
  pig.At({2.2, 9.45, -0.5}).Comp("MiniGame_DropBall_Pig");
  pig.Child(PigBody("PigIdle", kPigPink, 1.0, true));
  pig.Child(PigBody("PigClaimTheCoin", "GameMaterials/Coin.mat", 1.1, false));
  pig.Child(PigBody("PigBroken", kPigPink, 0.4, false));
  pig.Child(Node("CoinEndPos").At({0, 0.8, 0}));
  root.Child(OnLayer(pig, kBoardLayer));

  Node hammer("Hammer");
  hammer.At({0.9, 2.9, -2.0}).Inactive().Rot(0, 0, 35);
  hammer.Child(Node("Hammer").Comp("Animation"));
  hammer.Child(Node("Handle")
                   .At({0, -0.8, 0})
                   .Scale(0.15, 1.6, 0.15)
                   .Mesh("Cube", "GameMaterials/Wood.mat"));
  hammer.Child(Node("Head").Scale(0.9, 0.45, 0.45).Mesh("Cube", "GameMaterials/Metal.mat"));
  root.Child(OnLayer(hammer, kBoardLayer));

  // The board's interface.
  Node gui("GUI");
  gui.Comp("RectTransform", Json{{"anchorMin", V2(0.5, 0.5)}, {"anchorMax", V2(0.5, 0.5)}})
      // Drawn by the board's camera in front of the board, so the coins fly in the board's space:
      // from the slot to the pig.
      .Comp("Canvas", Json{{"renderMode", 1},
                           {"worldCamera", "MiniGame_DropBall/Camera:Camera"},
                           {"planeDistance", 5},
                           {"sortingOrder", 20}})
      .Comp("CanvasScaler", Json{{"uiScaleMode", 1},
                                 {"referenceResolution", V2(kReferenceWidth, kReferenceHeight)},
                                 {"screenMatchMode", 1}})
      .Comp("GraphicRaycaster");
  Node top = Rect("Top", -150, 880, 600, 120);
  top.Child(Picture("IconCoin", -180, 0, 90, 90, "icon_coin"));
  top.Child(Label("TxtCoinCount", 40, 0, 300, 100, "0", 72));
  gui.Child(top);
  Node progress = Rect("Progress", -120, 770, 600, 70);
  progress.Child(Picture("ImgProgressBg", 0, 0, 600, 60, "ui_white", Rgba(0.1, 0.1, 0.2, 0.7)));
  progress.Child(Fill("ImgProgress", 0, 0, 590, 50, Rgba(1, 0.8, 0.2)));
  progress.Child(Label("TxtProgress", 0, 0, 300, 60, "0%", 48));
  gui.Child(progress);
  gui.Child(ButtonNode("BtnVideoGet", -220, -830, 380, 150, "btn_green", "+3").Inactive());
  gui.Child(ButtonNode("BtnClose", 220, -830, 380, 150, "btn_blue", "OK").Inactive());
  gui.Child(ButtonNode("BtnDrop", 0, -830, 420, 160, "btn_yellow", "DROP"));
  Node reward = Picture("GetRewardPanel", 0, 0, 800, 600, "ui_panel");
  reward.Inactive();
  Node rewardBody("GameObject");
  rewardBody.Comp("RectTransform", Json{{"sizeDelta", V2(600, 200)}});
  rewardBody.Child(Label("TxtGetCoin", 0, 0, 600, 200, "0", 96));
  reward.Child(rewardBody);
  gui.Child(reward);
  Node rewardBall = Picture("GetRewardView", 0, 0, 800, 600, "ui_panel");
  rewardBall.Inactive();
  Node rewardBallBody("GameObject");
  rewardBallBody.Comp("RectTransform", Json{{"sizeDelta", V2(600, 200)}});
  rewardBallBody.Child(Label("TxtGetCoin", 0, -120, 600, 200, "0", 96));
  rewardBall.Child(rewardBallBody);
  gui.Child(rewardBall);
  // Below the pig's place during a break.
  Node breakPanel = Rect("BreakPigPanel", 0, -750, 1000, 400);
  breakPanel.Inactive();
  breakPanel.Child(ButtonNode("BtnBreakVideoGet", 0, 60, 460, 160, "btn_pink", "BREAK"));
  breakPanel.Child(ButtonNode("BtnBreakPig", 0, 60, 460, 160, "btn_yellow", "SMASH").Inactive());
  breakPanel.Child(ButtonNode("BtnLosePiggy", 0, -120, 360, 110, "btn_purple", "NO").Inactive());
  gui.Child(breakPanel);
  // The slots' values under the slots.
  // One marker per slot, in the slots' order, whose x is the slot's x on the board (the coins of a
  // landing start there), each carrying the slot's value under the slot.
  Node bottom = Rect("Bottom", 0, ScreenY(-0.45), 1000, 120);
  for (int i = 0; i < kSlots; ++i) {
    const double x = (i - (kSlots - 1) / 2.0) * kSlotWidth;
    Node marker = Rect(fmt::format("Slot_{}", i), x, 0, 1, 1);
    marker.Child(Label("Value", x * kScale - x, 0, kSlotWidth * kScale - 10, 100,
                       std::to_string(kSlotCoins[i]), 44));
    bottom.Child(marker);
  }
  Node coins = Rect("CoinRoot", 0, 0, 100, 100);
  for (int i = 0; i < 6; ++i)
    coins.Child(Picture(fmt::format("Coin_{}", i), 0, 0, 120, 120, "icon_coin"));
  bottom.Child(coins);
  gui.Child(bottom);
  root.Child(gui);
  return root;
}

}  // namespace

void AddDropBall(Tools::GeneratedFiles& files) {
  files.emplace_back("Mode_DropBall/MiniGame_DropBall.prefab.json", Pretty(DropBallBoard().j));
  files.emplace_back("Mode_DropBall/DropBall_Ball.prefab.json", Pretty(DropBallBall().j));
  // The backdrop behind the board: the first theme's sky, drawn without light.
  Json backdrop{{"shader", "Unlit/Texture"},
                {"colors", Json{{"_Color", Rgba(1, 1, 1)}}},
                {"textures", Json{{"_MainTex", Address("SkyBox/SkyTexture_01.png")}}}};
  files.emplace_back("Mode_DropBall/Materials/Backdrop.mat", Pretty(backdrop));
  // The scene has one sun, the level's, which leaves the pig's underside to a dark ambient: a
  // soft glow of its own colour keeps that half pink.
  Json pig{
      {"shader", "Standard"},
      {"colors", Json{{"_Color", Rgba(1, 0.62, 0.72)}, {"_EmissionColor", Rgba(0.5, 0.3, 0.34)}}},
      {"floats", Json{{"_Glossiness", 0.35}}}};
  files.emplace_back("Mode_DropBall/Materials/Pig.mat", Pretty(pig));
  Json peg{{"shader", "Standard"},
           {"colors", Json{{"_Color", kPegColor}}},
           {"floats", Json{{"_Glossiness", 0.5}}}};
  files.emplace_back("Mode_DropBall/Materials/Peg.mat", Pretty(peg));
}

}  // namespace ModesGen
