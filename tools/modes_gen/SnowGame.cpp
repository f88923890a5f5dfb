// The snowball race course "Model_SnowGame/Level 1.prefab" and the snowball's templates: four
// snowy planes in a row joined over icy water by hidden bridge pieces (one lane for the player,
// one coloured road per computer ball with its "Door" and "Next" points and a cloth flag in its
// colour at the door), wander points on every plane, checkpoints, walls, the goal and a
// four-place podium; pine trees and snow banks around it. The course runs along +z. The snow is
// textured and kept below white under the scene's sun and sky light, so its shading and drifts
// show; the podium's blocks carry their rank in printed numerals and stand before a banner and
// snowy hills rather than the open water.
#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../PixelShapes.h"
#include "ModesGen.h"

namespace ModesGen {

namespace {

constexpr const char* kSnow = "Model_SnowGame/Materials/Snow.mat";
constexpr const char* kSnowTexture = "Model_SnowGame/Textures/Snow.png";
constexpr const char* kBackdrop = "Model_SnowGame/Materials/PodiumBackdrop.mat";
constexpr const char* kBackdropTexture = "Model_SnowGame/Textures/PodiumBackdrop.png";
constexpr const char* kSnowBall = "Model_SnowGame/Materials/SnowBall.mat";
constexpr const char* kIce = "Model_SnowGame/Materials/Ice.mat";
constexpr const char* kPine = "Model_SnowGame/Materials/Pine.mat";
constexpr const char* kBark = "GameMaterials/Wood.mat";
constexpr const char* kWater = "GameMaterials/Water.mat";
constexpr const char* kGold = "GameMaterials/Coin.mat";
constexpr const char* kMetal = "GameMaterials/Metal.mat";

constexpr int kPlanes = 4;  // the last is the goal plane "EndGoal"
constexpr double kWidth = 28;
constexpr double kPlaneLength = 30;
constexpr double kGoalLength = 26;
constexpr double kGap = 5;
constexpr double kPiece = 1;  // one bridge piece per metre of gap
constexpr double kBallY = 0.5;

// Lanes by start position 1..4: Green, the player, Violet, Blue.
constexpr std::array<double, 4> kLaneX = {-9, -3, 3, 9};
// The start grid is closer than the lanes, the rivals a little ahead, so the camera behind the
// player's ball shows its rivals from the first frame.
constexpr std::array<Vec, 4> kStart = {Vec{-5, 0, 5}, Vec{-1.5, 0, 3}, Vec{2, 0, 5},
                                       Vec{5.5, 0, 6.5}};
struct Road {
  const char* colour;
  int start;
  const char* material;
  double r, g, b;  // of the road's bridge and its flag
};
constexpr std::array<Road, 3> kRoads = {
    {{"Green", 1, "Model_SnowGame/Materials/Green.mat", 0.2, 0.85, 0.3},
     {"Violet", 3, "Model_SnowGame/Materials/Violet.mat", 0.82, 0.27, 1.0},
     {"Blue", 4, "Model_SnowGame/Materials/Blue.mat", 0.15, 0.35, 1.0}}};

// The cloth of a road's flag at its door ("Model_SnowGame/Materials/VioletFlag.mat" and so on).
std::string FlagAddress(const Road& road, const char* extension) {
  return fmt::format("Model_SnowGame/{}/{}Flag.{}", extension[0] == 'm' ? "Materials" : "Textures",
                     road.colour, extension);
}

double PlaneStart(int i) {
  return i * (kPlaneLength + kGap);
}
double PlaneLength(int i) {
  return i == kPlanes - 1 ? kGoalLength : kPlaneLength;
}
double PlaneEnd(int i) {
  return PlaneStart(i) + PlaneLength(i);
}

Node Block(const std::string& name, const Vec& at, const Vec& size, const char* material) {
  Node n(name);
  n.At(at).Scale(size.x, size.y, size.z).Mesh("Cube", material).Box();
  return n;
}

Node Point(const std::string& name, const Vec& at) {
  Node n(name);
  n.At(at);
  return n;
}

// A pine: trunk and two stacked snowy crowns (no colliders; they stand outside the walls).
Node Pine(const std::string& name, const Vec& at, double size) {
  Node tree(name);
  tree.At(at);
  tree.Child(Node("Trunk")
                 .At({0, 0.6 * size, 0})
                 .Scale(0.35 * size, 0.6 * size, 0.35 * size)
                 .Mesh("Cylinder", kBark));
  tree.Child(Node("Crown")
                 .At({0, 1.9 * size, 0})
                 .Scale(1.8 * size, 1.4 * size, 1.8 * size)
                 .Mesh("Sphere", kPine));
  tree.Child(Node("Top")
                 .At({0, 2.9 * size, 0})
                 .Scale(1.1 * size, 1.0 * size, 1.1 * size)
                 .Mesh("Sphere", kPine));
  tree.Child(Node("Snow")
                 .At({0, 3.35 * size, 0})
                 .Scale(0.7 * size, 0.45 * size, 0.7 * size)
                 .Mesh("Sphere", kSnow));
  return tree;
}

// Plane i: its ground (the "san" collider, a snow path), side walls, wander points and, from
// the second plane on, the checkpoint at its entry.
Node Plane(int i) {
  const bool goal = i == kPlanes - 1;
  Node plane(goal ? std::string("EndGoal") : fmt::format("Plane_{}", i + 1));
  const double z0 = PlaneStart(i), length = PlaneLength(i);
  const double zc = z0 + length / 2;
  plane.Child(Block("san", {0, -0.5, zc}, {kWidth, 1, length}, kSnow).Tag("Collision_path"));
  for (int side = -1; side <= 1; side += 2)
    plane.Child(Block(side < 0 ? "WallLeft" : "WallRight", {side * (kWidth / 2 + 0.5), 0.75, zc},
                      {1, 1.5, length}, kIce)
                    .Tag("wall"));
  // The start's back wall stands between the camera and the balls in the first frames: it
  // stops the balls without being drawn.
  if (i == 0)
    plane.Child(
        Node("WallBack").At({0, 0.75, z0 - 0.5}).Scale(kWidth + 2, 1.5, 1).Box().Tag("wall"));
  Node random("RandomPos");
  // Wander points in a 3 x 3 grid over the first two thirds of the plane (the door end stays
  // free for the drive to the bridge).
  if (!goal) {
    int n = 0;
    for (int row = 0; row < 3; ++row)
      for (int col = -1; col <= 1; ++col)
        random.Child(Point(fmt::format("{}", n++),
                           {col * 8.0, kBallY, z0 + 5 + row * 8.0 + (col == 0 ? 2.0 : 0.0)}));
  } else {
    random.Child(Point("0", {0, kBallY, z0 + 6}));
  }
  plane.Child(random);
  if (i > 0)
    plane.Child(Node("Checkpoint").At({0, 1.5, z0 + 2}).Scale(kWidth, 3, 1).Tag("Next").Box(true));
  if (goal) {
    plane.Child(Node("SnowEnd").At({0, 1.5, z0 + 14}).Scale(kWidth, 3, 1).Tag("SnowEnd").Box(true));
    // The finish arch.
    for (int side = -1; side <= 1; side += 2)
      plane.Child(Node(side < 0 ? "ArchLeft" : "ArchRight")
                      .At({side * (kWidth / 2 - 0.5), 2.5, z0 + 14})
                      .Scale(0.8, 5, 0.8)
                      .Mesh("Cylinder", kIce));
    plane.Child(Node("ArchTop").At({0, 5.2, z0 + 14}).Scale(kWidth, 0.6, 0.8).Mesh("Cube", kGold));
  }
  // Snow banks along the walls.
  for (int k = 0; k < static_cast<int>(length / 6); ++k)
    for (int side = -1; side <= 1; side += 2)
      plane.Child(Node(fmt::format("Bank_{}_{}", side < 0 ? "L" : "R", k))
                      .At({side * (kWidth / 2 - 0.6), 0, z0 + 3 + k * 6})
                      .Scale(1.6, 0.9, 3.2)
                      .Mesh("Sphere", kSnow));
  return plane;
}

// The hidden bridge pieces over the gap after plane i in lane x: triggers until built.
void BridgePieces(Node& parent, int i, double x, const std::string& tag, const char* material,
                  const std::string& prefix) {
  const double z0 = PlaneEnd(i);
  for (int k = 0; k < static_cast<int>(kGap / kPiece); ++k)
    parent.Child(Node(fmt::format("{}_{}", prefix, k + 1))
                     .At({x, -0.25, z0 + kPiece * (k + 0.5)})
                     .Scale(4, 0.5, kPiece)
                     .Tag(tag)
                     .Comp("MeshFilter", Json{{"mesh", Json{{"primitive", "Cube"}}}})
                     .Comp("MeshRenderer", Json{{"materials", Json::array({Address(material)})},
                                                {"enabled", false}})
                     .Box(true));
}

// The computer ball's road of plane i: door before the gap, next beyond it, its bridge pieces
// and a coloured flag at the door.
Node RoadOf(const Road& road, int i) {
  const double x = kLaneX[static_cast<size_t>(road.start - 1)];
  Node n(fmt::format("RoadAI_{}{}", road.colour, i + 1));
  n.Child(Point("Door", {x, kBallY, PlaneEnd(i) - 2}));
  n.Child(Point("Next", {x, kBallY, PlaneStart(i + 1) + 4}));
  Node bridge("Bridge");
  BridgePieces(bridge, i, x, "DynamicAIPath", road.material, "Piece");
  n.Child(bridge);
  // The flag flies from the top of its pole (3 above the snow), under a gold knob.
  n.Child(Node("Flag")
              .At({x - 2.3, 1, PlaneEnd(i) - 0.5})
              .Scale(0.15, 2, 0.15)
              .Mesh("Cylinder", kMetal));
  n.Child(Node("Knob")
              .At({x - 2.3, 3.05, PlaneEnd(i) - 0.5})
              .Scale(0.28, 0.28, 0.28)
              .Mesh("Sphere", kGold));
  n.Child(Node("Banner")
              .At({x - 1.75, 2.55, PlaneEnd(i) - 0.5})
              .Scale(1.0, 0.65, 0.05)
              .Mesh("Cube", FlagAddress(road, "mat")));
  return n;
}

// ---------------------------------------------------------------- textures

// An RGB picture drawn by the generator and stored as PNG bytes.
struct Picture {
  int w, h;
  std::vector<uint8_t> rgb;
  Picture(int width, int height)
      : w(width), h(height), rgb(static_cast<size_t>(width * height * 3)) {}
  void Set(int x, int y, double r, double g, double b) {
    const size_t i = static_cast<size_t>((y * w + x) * 3);
    rgb[i] = static_cast<uint8_t>(std::clamp(std::lround(r), 0L, 255L));
    rgb[i + 1] = static_cast<uint8_t>(std::clamp(std::lround(g), 0L, 255L));
    rgb[i + 2] = static_cast<uint8_t>(std::clamp(std::lround(b), 0L, 255L));
  }
  std::string Png() const {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                     static_cast<size_t>(size));
        },
        &out, w, h, 3, rgb.data(), w * 3);
    return out;
  }
};

// A repeatable hash of a lattice point to 0..1.
double Hash(int x, int y, int seed) {
  uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(seed) * 83492791u;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return (v & 0xffffu) / 65535.0;
}

// Smooth value noise that wraps every `period` cells, so the texture tiles without a seam.
double Noise(double x, double y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto at = [&](int i, int j) {
    return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Snow: soft drifts of two sizes, wind ripples and a few glints; bright but not white, the
// material's colour tints it.
std::string SnowTexture() {
  const int n = 128;
  Picture p(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double u = x / 16.0, v = y / 16.0;
      const double drift = 0.6 * Noise(u, v, 8, 1) + 0.4 * Noise(u * 2, v * 2, 16, 2);
      const double ripple = 0.5 + 0.5 * std::sin((y + 6 * Noise(u, v, 8, 3)) * 0.59);
      double l = 196 + 44 * drift + 10 * ripple;
      if (Hash(x, y, 4) > 0.992) l = 255;
      p.Set(x, y, l - 6, l - 3, l);
    }
  return p.Png();
}

using Tools::Stroke;

// The arc about (cx, cy) of radius r from angle `from` to `to` (degrees, y down: 270 is up).
Stroke Arc(double cx, double cy, double r, double from, double to) {
  Stroke s;
  const int steps = 24;
  for (int k = 0; k <= steps; ++k) {
    const double a = (from + (to - from) * k / steps) * 3.14159265358979 / 180;
    s.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return s;
}

// The ranks 1 to 4 drawn the way numerals are printed: slim strokes round open counters, so the
// field between the strokes never takes a shape of its own (square cells of equal strokes and
// gaps let the gaps read as the mirrored figure: a 3 as an E, a 2 as an S).
std::vector<Stroke> Numeral(int rank) {
  switch (rank) {
    case 1:
      return {{{68, 20}, {68, 106}}, {{68, 20}, {46, 38}}, {{46, 106}, {90, 106}}};
    case 2: {
      Stroke top = Arc(64, 44, 24, 195, 385);
      top.push_back({40, 106});
      top.push_back({90, 106});
      return {top};
    }
    case 3:
      return {Arc(63, 41, 21, 200, 450), Arc(63, 82, 24, 270, 520)};
    default:
      return {{{76, 106}, {76, 20}, {36, 80}, {92, 80}}};
  }
}

// The face of podium block `rank`: its colour with a lighter rim and a band of stars at either
// end (the faces of a box meet it both ways up); with `digit`, the rank in white with a thin dark
// edge instead, for the plate on the block's top.
std::string PodiumTexture(int rank, double r, double g, double b, bool digit) {
  const int n = 128;
  const double half = 6.5;  // half a numeral's stroke
  Picture p(n, n);
  const std::vector<Stroke> strokes = digit ? Numeral(rank) : std::vector<Stroke>();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int edge = std::min({x, y, n - 1 - x, n - 1 - y});
      double k = 0.85 + 0.15 * (1.0 - y / static_cast<double>(n));  // lighter at the top
      if (edge < 8)
        k = 1.15;
      else if (edge < 11)
        k = 0.7;
      double cr = r * 255 * k, cg = g * 255 * k, cb = b * 255 * k;
      const double d = Tools::StrokesDistance(x + 0.5, y + 0.5, strokes);
      // A dark edge two pixels wide, then the white stroke, each blended over a pixel.
      const double rim = std::clamp(half + 2.5 - d, 0.0, 1.0);
      const double white = std::clamp(half + 0.5 - d, 0.0, 1.0);
      cr *= 1 - 0.6 * rim, cg *= 1 - 0.6 * rim, cb *= 1 - 0.6 * rim;
      cr += (250 - cr) * white, cg += (250 - cg) * white, cb += (250 - cb) * white;
      // Stars along both end bands.
      const int sx = (x - 4) % 24 - 12, sy = std::min(std::abs(y - 112), std::abs(y - 15));
      if (!digit && (y > 100 || y < 28) && std::abs(sx) + sy * 2 < 8) cr = cg = cb = 245;
      p.Set(x, y, cr, cg, cb);
    }
  return p.Png();
}

// Whether (dx, dy) from a snowflake's middle lies on one of its eight arms, out to the square
// of its radius.
bool InFlake(int dx, int dy, int radius2) {
  return (std::abs(dx) < 2 || std::abs(dy) < 2 || std::abs(dx - dy) < 2 || std::abs(dx + dy) < 2) &&
         dx * dx + dy * dy < radius2;
}

// The banner behind the podium: evening blue fading to ice at its foot, snowflakes, and a gold
// ribbon across it.
std::string BackdropTexture() {
  const int w = 256, h = 128;
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double f = y / static_cast<double>(h);
      double r = 30 + 120 * f, g = 70 + 130 * f, b = 160 + 80 * f;
      if (y > 50 && y < 66) r = 250, g = 196 - (y - 50) * 3, b = 60;
      if (InFlake(x % 32 - 16, y % 32 - 16, 64) && (y < 46 || y > 70)) r = g = b = 240;
      p.Set(x, y, r, g, b);
    }
  return p.Png();
}

// A road's flag: its colour in the cloth's folds, a white hem along the pole and a white
// snowflake, so it reads as cloth at the door and not as a painted board.
std::string FlagTexture(const Road& road) {
  const int w = 96, h = 64;
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double fold = 0.8 + 0.2 * std::sin(x * 0.2 + 0.6 * std::sin(y * 0.08));
      const double light = 0.95 - 0.15 * y / h;
      double cr = road.r * 255 * fold * light, cg = road.g * 255 * fold * light,
             cb = road.b * 255 * fold * light;
      if (x < 8 || y < 3 || y >= h - 3 || InFlake(x - 52, y - 32, 300))
        cr = cg = cb = 240 * light;
      p.Set(x, y, cr, cg, cb);
    }
  return p.Png();
}

struct Rank {
  double r, g, b;
};
constexpr std::array<Rank, 4> kRanks = {
    {{1.0, 0.78, 0.16}, {0.72, 0.78, 0.86}, {0.8, 0.5, 0.28}, {0.36, 0.6, 0.9}}};

// The block's and its number plate's material and texture ("Podium" or "Number").
std::string PodiumAddress(const char* kind, int rank, const char* extension) {
  return fmt::format("Model_SnowGame/{}/{}{}.{}", extension[0] == 'm' ? "Materials" : "Textures",
                     kind, rank, extension);
}

Node Podium() {
  Node podium("Podium");
  const double z = PlaneStart(kPlanes - 1) + 21;
  // Places 1 to 4: the winner in the middle on the highest block.
  const std::array<Vec, 4> places = {Vec{-1.6, 1.5, z}, Vec{1.6, 1.0, z}, Vec{-4.8, 0.6, z},
                                     Vec{4.8, 0.3, z}};
  for (int r = 0; r < 4; ++r) {
    const Vec p = places[static_cast<size_t>(r)];
    Node step(fmt::format("Step_{}", r + 1));
    step.Child(Block("Block", {p.x, p.y / 2, p.z}, {3, p.y, 3},
                     PodiumAddress("Podium", r + 1, "mat").c_str()));
    step.Child(Node("Number")
                   .At({p.x, p.y + 0.01, p.z})
                   .Scale(2.2, 0.02, 2.2)
                   .Mesh("Cube", PodiumAddress("Number", r + 1, "mat").c_str()));
    step.Child(Point(fmt::format("Root_Rank_{}", r + 1), {p.x, p.y, p.z}));
    podium.Child(step);
  }
  // The stage behind: a banner on two posts, and snowy hills with pines beyond the goal plane
  // (no colliders: nothing rolls there).
  const double back = PlaneEnd(kPlanes - 1);
  Node stage("Stage");
  stage.Child(Node("Banner").At({0, 3.2, back - 1}).Scale(16, 5, 0.3).Mesh("Cube", kBackdrop));
  for (int side = -1; side <= 1; side += 2)
    stage.Child(Node(side < 0 ? "PostLeft" : "PostRight")
                    .At({side * 8.3, 2.8, back - 1})
                    .Scale(0.5, 5.6, 0.5)
                    .Mesh("Cylinder", kIce));
  const std::array<Vec, 5> hills = {Vec{-22, -1, back + 16}, Vec{-8, -2, back + 24},
                                    Vec{6, -1.5, back + 18}, Vec{20, -1, back + 26},
                                    Vec{34, -2, back + 14}};
  for (size_t i = 0; i < hills.size(); ++i) {
    const Vec h = hills[i];
    const double size = 14 + (i % 3) * 5;
    stage.Child(Node(fmt::format("Hill_{}", i))
                    .At(h)
                    .Scale(size * 1.6, size * 0.7, size)
                    .Mesh("Sphere", kSnow));
    for (int k = -1; k <= 1; ++k)
      stage.Child(Pine(fmt::format("HillPine_{}_{}", i, k + 1),
                       {h.x + k * size * 0.35, h.y + size * 0.3, h.z - size * 0.3}, 1.3 + 0.3 * k));
  }
  podium.Child(stage);
  return podium;
}

Node Course() {
  Node root("Level 1");
  Node map("Map");
  Node starts("StartPos");
  for (int s = 1; s <= 4; ++s)
    starts.Child(Point(fmt::format("{}", s), kStart[static_cast<size_t>(s - 1)]));
  map.Child(starts);
  for (int i = 0; i < kPlanes; ++i) map.Child(Plane(i));
  // The player's lane: bridge pieces of its own over every gap, and an ice line to aim at.
  Node playerRoad("PlayerRoad");
  for (int i = 0; i + 1 < kPlanes; ++i) {
    Node bridge(fmt::format("Bridge_{}", i + 1));
    BridgePieces(bridge, i, kLaneX[1], "DynamicPath", kIce, "Piece");
    bridge.Child(
        Node("Hint").At({kLaneX[1], 0.01, PlaneEnd(i) - 1}).Scale(4, 0.02, 2).Mesh("Cube", kIce));
    playerRoad.Child(bridge);
  }
  map.Child(playerRoad);
  Node roads("Roads");
  for (const Road& road : kRoads)
    for (int i = 0; i + 1 < kPlanes; ++i) roads.Child(RoadOf(road, i));
  map.Child(roads);
  // The icy water under the whole course sends the fallen balls back.
  const double length = PlaneEnd(kPlanes - 1);
  map.Child(Node("Water")
                .At({0, -4, length / 2})
                .Scale(kWidth + 80, 1, length + 80)
                .Mesh("Cube", kWater)
                .Box()
                .Comp("WaterDeath"));
  Node scenery("Scenery");
  int tree = 0;
  for (int k = 0; k * 7.0 < length + 10; ++k)
    for (int side = -1; side <= 1; side += 2) {
      const double x = side * (kWidth / 2 + 4 + (k % 3) * 2.5);
      scenery.Child(
          Pine(fmt::format("Pine_{}", tree++), {x, 0, -4 + k * 7.0}, 1.0 + (k % 2) * 0.4));
    }
  for (int side = -1; side <= 1; side += 2)
    scenery.Child(Node(side < 0 ? "ShoreLeft" : "ShoreRight")
                      .At({side * (kWidth / 2 + 8), -0.6, length / 2})
                      .Scale(14, 1, length + 16)
                      .Mesh("Cube", kSnow));
  // Behind the start, where the camera looks down at the first frames: snow and pines, not the
  // open water. The snow reaches the course's first plane, so no strip of water shows between.
  scenery.Child(
      Node("ShoreBack").At({0, -0.52, -8.5}).Scale(kWidth + 30, 1, 17).Mesh("Cube", kSnow));
  for (int k = 0; k < 4; ++k)
    scenery.Child(Pine(fmt::format("BackPine_{}", k), {-10.5 + k * 7.0, 0, -6 - (k % 2) * 4.0},
                       1.1 + (k % 2) * 0.3));
  map.Child(scenery);
  root.Child(map);
  root.Child(Podium());
  return root;
}

// The snowball rides on its ball's skin. Its body is dynamic with every axis frozen and no
// gravity, so the skin carries it and it still reports touching walls and other snowballs (a
// kinematic body touching static or kinematic colliders reports nothing).
Node SnowBall() {
  Node ball("SnowBall");
  ball.Mesh("Sphere", kSnowBall)
      .Sphere(0.5)
      .Comp(
          "Rigidbody",
          Json{{"mass", 1.0}, {"isKinematic", false}, {"useGravity", false}, {"constraints", 126}});
  return ball;
}

Node Effect(const std::string& name, const Json& color, double size, bool loop, int count) {
  Node fx(name);
  fx.Comp("ParticleSystem",
          Json{{"duration", 0.8},
               {"loop", loop},
               {"startLifetime", 0.6},
               {"startSpeed", loop ? 2.0 : 4.0},
               {"startSize", size},
               {"startColor", color},
               {"maxParticles", 80},
               {"playOnAwake", false},
               {"rateOverTime", loop ? static_cast<double>(count) : 0.0},
               {"bursts",
                loop ? Json::array() : Json::array({Json{{"time", 0.0}, {"count", count}}})}});
  return fx;
}

Node Arrow() {
  Node arrow("Arrow_Snow");
  arrow.Child(Node("Shaft").At({0, 0, 1.6}).Scale(0.25, 0.05, 1.2).Mesh("Cube", kIce));
  arrow.Child(
      Node("Head").At({0, 0, 2.4}).Rot(0, 45, 0).Scale(0.55, 0.05, 0.55).Mesh("Cube", kIce));
  return arrow;
}

}  // namespace

void AddSnowGame(Tools::GeneratedFiles& files) {
  files.emplace_back("Model_SnowGame/Level 1.prefab.json", Pretty(Course().j));
  files.emplace_back("Model_SnowGame/SnowBall.prefab.json", Pretty(SnowBall().j));
  files.emplace_back("Model_SnowGame/FX_SnowSpeedUp.prefab.json",
                     Pretty(Effect("FX_SnowSpeedUp", Rgba(0.85, 0.95, 1, 0.8), 0.25, true, 30).j));
  files.emplace_back("Model_SnowGame/FX_SnowBounm.prefab.json",
                     Pretty(Effect("FX_SnowBounm", Rgba(1, 1, 1, 1), 0.4, false, 40).j));
  files.emplace_back("Model_SnowGame/Arrow_Snow.prefab.json", Pretty(Arrow().j));
  const auto material = [&files](const char* address, const Json& m) {
    files.emplace_back(std::string(address), Pretty(m));
  };
  // The sun and the sky light together pass 1 on a white surface: the snow stays below white.
  Json snow = Material(0.8, 0.85, 0.93, 1, 0.1, "Standard");
  snow["textures"] = Json{{"_MainTex", Address(kSnowTexture)}};
  snow["vectors"] = Json{{"_MainTex_ST", Json::array({6, 6, 0, 0})}};
  material(kSnow, snow);
  files.emplace_back(kSnowTexture, SnowTexture());
  Json backdrop = Material(1, 1, 1, 1, 0.1, "Standard");
  backdrop["textures"] = Json{{"_MainTex", Address(kBackdropTexture)}};
  material(kBackdrop, backdrop);
  files.emplace_back(kBackdropTexture, BackdropTexture());
  for (int r = 1; r <= 4; ++r) {
    const Rank& rank = kRanks[static_cast<size_t>(r - 1)];
    for (const char* kind : {"Podium", "Number"}) {
      Json m = Material(1, 1, 1, 1, 0.3, "Standard");
      m["textures"] = Json{{"_MainTex", Address(PodiumAddress(kind, r, "png"))}};
      material(PodiumAddress(kind, r, "mat").c_str(), m);
      files.emplace_back(PodiumAddress(kind, r, "png"),
                         PodiumTexture(r, rank.r, rank.g, rank.b, kind[0] == 'N'));
    }
  }
  material(kSnowBall, Material(1.0, 1.0, 1.0, 1, 0.3, "Standard"));
  material(kIce, Material(0.5, 0.72, 0.9, 1, 0.85, "Standard"));
  material(kPine, Material(0.12, 0.42, 0.25, 1, 0.1, "Standard"));
  for (const Road& road : kRoads) {
    material(road.material, Material(road.r, road.g, road.b, 1, 0.4, "Standard"));
    Json flag = Material(1, 1, 1, 1, 0.2, "Standard");
    flag["textures"] = Json{{"_MainTex", Address(FlagAddress(road, "png"))}};
    material(FlagAddress(road, "mat").c_str(), flag);
    files.emplace_back(FlagAddress(road, "png"), FlagTexture(road));
  }
}

}  // namespace ModesGen
