// The coin-run pieces: the start (with the ball's start point "Root_Born"), 119 run pieces and
// the end (with the finish trigger). Every piece starts at its origin and has a direct child
// "end" where the next one begins; the run's ball is pushed along world +z and steered
// sideways, so every piece runs along +z and ends on its own centre line. Ridden straight at
// the run's speed, the centre line always carries the ball (a bend's road still covers it, a gap
// is short enough to clear); the coins lie off it, so picking them up takes steering.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ModesGen.h"

namespace ModesGen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPieceCount = 119;
constexpr double kRoadWidth = 6.5;
constexpr double kDepth = 0.5;

const std::string kRoad = "SceneSkin/Skin01/RoadSkin01.mat";
const std::string kRail = "SceneSkin/Skin01/RailSkin01.mat";
const std::string kPlatform = "SceneSkin/Skin01/PlatformSkin01.mat";
const std::string kFrame = "SceneSkin/Skin01/DoorFrameSkin01.mat";
const std::string kWood = "GameMaterials/Wood.mat";
const std::string kCoin = "GameMaterials/Coin.mat";

Vec Add(const Vec& a, const Vec& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// A small fixed random sequence per piece, so the output never changes.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
  double Unit() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return (s_ % 100000u) / 100000.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Pick(int n) { return std::min(n - 1, static_cast<int>(Unit() * n)); }

 private:
  uint32_t s_;
};

// The parts of one piece, gathered into the roots the prefab is made of.
struct Piece {
  std::vector<Node> road, coins, props;
  int coinCount = 0;

  // A box whose top face runs from `a` to `b`.
  Node& Slab(const std::string& name, const Vec& a, const Vec& b, double width,
             const std::string& material, const std::string& tag = "Collision_path",
             double depth = kDepth) {
    const Vec d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    const double yaw = std::atan2(d.x, d.z) * 180.0 / kPi;
    const double pitch = -std::atan2(d.y, horizontal) * 180.0 / kPi;
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) + 0.1;
    Vec mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    mid.y -= depth / 2.0 / std::cos(pitch * kPi / 180.0);
    Node n(name);
    n.At(mid).Rot(pitch, yaw, 0).Scale(width, depth, length).Mesh("Cube", material).Box().Tag(tag);
    road.push_back(n);
    return road.back();
  }

  // A road from `a` to `b` with a rail on each side.
  void Road(const std::string& id, const Vec& a, const Vec& b, double width, bool rails) {
    Slab("Road_" + id, a, b, width, kRoad);
    if (!rails) return;
    const double yaw = std::atan2(b.x - a.x, b.z - a.z);
    const Vec side{std::cos(yaw) * (width / 2 + 0.2), 0.6, -std::sin(yaw) * (width / 2 + 0.2)};
    for (int s : {-1, 1}) {
      const Vec o{side.x * s, side.y, side.z * s};
      Slab(fmt::format("Rail_{}{}", id, s < 0 ? "L" : "R"), Add(a, o), Add(b, o), 0.4, kRail,
           "Collision_obstacle", 0.6);
    }
  }

  // A square pad under a joint of two roads, so a bend has no notch at its outer corner.
  void Joint(const std::string& id, const Vec& at, double width, double yaw) {
    Node n("Joint_" + id);
    n.At({at.x, at.y - kDepth / 2, at.z})
        .Rot(0, yaw, 0)
        .Scale(width, kDepth, width * 0.6)
        .Mesh("Cube", kRoad)
        .Box()
        .Tag("Collision_path");
    road.push_back(n);
  }

  void Coin(const Vec& road) {
    Node coin(fmt::format("Coin_{:02}", ++coinCount));
    coin.At({road.x, road.y + 0.8, road.z})
        .Comp("SphereCollider", Json{{"radius", 0.7}, {"isTrigger", true}})
        .Comp("Prop_Coin");
    coin.Child(Node("Coin").Rot(90, 0, 0).Scale(0.7, 0.08, 0.7).Mesh("Cylinder", kCoin));
    coins.push_back(coin);
  }

  // Coins from `a` to `b` (road points), `count` of them.
  void CoinLine(const Vec& a, const Vec& b, int count) {
    for (int i = 0; i < count; ++i) {
      const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.5;
      Coin({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
    }
  }

  // A post beside the road, to give the eye a sense of speed.
  void Post(const std::string& id, const Vec& at) {
    Node n("Post_" + id);
    n.At({at.x, at.y + 0.9, at.z}).Scale(0.3, 1.8, 0.3).Mesh("Cube", kFrame);
    props.push_back(n);
  }

  Json Build(const std::string& name, const Vec& end, const Vec& born) const {
    Node root(name);
    auto add = [&](const char* rootName, const std::vector<Node>& items) {
      if (items.empty()) return;
      Node r(rootName);
      for (const auto& item : items) r.Child(item);
      root.Child(r);
    };
    add("MainRoot", road);
    add("CoinRoot", coins);
    add("PropRoot", props);
    root.Child(Node("Root_Born").At(born));
    root.Child(Node("end").At(end));
    return root.j;
  }
};

// An arch over the road at `z`: two pillars and a beam, the finish one golden.
void Arch(Piece& p, const std::string& id, double z, double y, bool finish) {
  const double half = kRoadWidth / 2 + 0.5;
  for (int s : {-1, 1})
    p.props.push_back(Node(fmt::format("ArchPillar_{}{}", id, s < 0 ? "L" : "R"))
                          .At({s * half, y + 2.0, z})
                          .Scale(0.6, 4.0, 0.6)
                          .Mesh("Cube", kFrame)
                          .Box());
  p.props.push_back(Node("ArchBeam_" + id)
                        .At({0, y + 4.2, z})
                        .Scale(2 * half + 0.6, 0.6, 0.6)
                        .Mesh("Cube", finish ? kCoin : kFrame));
}

// ------------------------------------------------------------------- the kinds of run piece

// Straight, a wide road with coins in lanes to either side.
void Straight(Piece& p, Rng& rng, Vec& end) {
  const double length = rng.Range(26, 36);
  p.Road("01", {0, 0, 0}, {0, 0, length}, kRoadWidth, true);
  const double lane = (rng.Unit() < 0.5 ? -1 : 1) * rng.Range(1.6, 2.4);
  p.CoinLine({lane, 0, 6}, {lane, 0, 14}, 5);
  p.CoinLine({-lane, 0, length - 12}, {-lane, 0, length - 5}, 4);
  for (int i = 1; i * 10 < length; ++i)
    p.Post(fmt::format("{:02}", i), {(i % 2 ? -1 : 1) * (kRoadWidth / 2 + 1.2), 0, i * 10.0});
  end = {0, 0, length};
}

// A bend out to one side and back: the road's middle sits off the centre line by well under
// half its width, and the coins follow the road's middle.
void Bend(Piece& p, Rng& rng, Vec& end) {
  const double shift = (rng.Unit() < 0.5 ? -1 : 1) * rng.Range(1.6, 2.2);
  const double run = rng.Range(8, 11);
  const double width = kRoadWidth + 1.5;
  const std::vector<Vec> points{{0, 0, 0},
                                {0, 0, 5},
                                {shift, 0, 5 + run},
                                {shift, 0, 11 + run},
                                {0, 0, 11 + 2 * run},
                                {0, 0, 16 + 2 * run}};
  auto yaw = [&](size_t from) {
    const Vec& a = points[from];
    const Vec& b = points[from + 1];
    return std::atan2(b.x - a.x, b.z - a.z) * 180.0 / kPi;
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    p.Road(fmt::format("{:02}", i + 1), points[i], points[i + 1], width, true);
    if (i > 0) p.Joint(fmt::format("{:02}", i), points[i], width, (yaw(i - 1) + yaw(i)) / 2);
  }
  p.CoinLine(Add(points[2], {shift * 0.6, 0, 0}), Add(points[3], {shift * 0.6, 0, 0}), 4);
  p.CoinLine({0, 0, 12 + 2 * run}, {0, 0, 15 + 2 * run}, 2);
  end = points.back();
}

// A slope down, a flat and a second, steeper slope.
void Slope(Piece& p, Rng& rng, Vec& end) {
  const double drop1 = rng.Range(1.5, 2.5), drop2 = rng.Range(2.0, 3.5);
  const std::vector<Vec> points{{0, 0, 0},
                                {0, 0, 4},
                                {0, -drop1, 16},
                                {0, -drop1, 22},
                                {0, -drop1 - drop2, 34},
                                {0, -drop1 - drop2, 38}};
  for (size_t i = 0; i + 1 < points.size(); ++i)
    p.Road(fmt::format("{:02}", i + 1), points[i], points[i + 1], kRoadWidth, true);
  const double lane = (rng.Unit() < 0.5 ? -1 : 1) * 2.0;
  p.CoinLine(Add(points[1], {lane, 0, 2}), Add(points[2], {lane, 0, -2}), 5);
  p.CoinLine(Add(points[3], {-lane, 0, 1}), Add(points[4], {-lane, 0, -3}), 5);
  end = points.back();
}

// A kicker, an open gap and a long landing a little lower.
void Gap(Piece& p, Rng& rng, Vec& end) {
  const double gap = rng.Range(2.5, 4.0);
  const double before = 10, kick = 3;
  p.Road("01", {0, 0, 0}, {0, 0, before}, kRoadWidth, true);
  p.Slab("Kicker_02", {0, 0, before}, {0, 0.35, before + kick}, kRoadWidth, kRoad);
  const double land = before + kick + gap;
  p.Road("03", {0, -1.0, land}, {0, -1.0, land + 20}, kRoadWidth, true);
  // Coins in the air over the gap reward a jump taken to the side.
  const double side = (rng.Unit() < 0.5 ? -1 : 1) * 1.8;
  p.CoinLine({side, 0.8, before + kick + 0.5}, {side, 0.4, land + 1.5}, 3);
  p.CoinLine({-side, -1.0, land + 8}, {-side, -1.0, land + 14}, 4);
  end = {0, -1.0, land + 20};
}

// Narrow planks over the void: the middle one on the centre line, coins on the outer ones.
void Planks(Piece& p, Rng& rng, Vec& end) {
  const double length = rng.Range(14, 20);
  const double start = 6;
  p.Road("01", {0, 0, 0}, {0, 0, start}, kRoadWidth, true);
  const double spread = rng.Range(2.0, 2.6);
  const int planks = rng.Unit() < 0.5 ? 2 : 3;
  for (int i = 0; i < planks; ++i) {
    const double x =
        planks == 2 ? (i == 0 ? 0.0 : (rng.Unit() < 0.5 ? -spread : spread)) : (i - 1) * spread;
    p.Slab(fmt::format("Plank_{:02}", i + 1), {x, 0, start}, {x, 0, start + length},
           i == 0 && planks == 2 ? 1.6 : 1.3, kWood);
    if (x != 0) p.CoinLine({x, 0, start + 2}, {x, 0, start + length - 2}, 5);
  }
  p.Road("02", {0, 0, start + length}, {0, 0, start + length + 10}, kRoadWidth, true);
  p.CoinLine({0, 0, start + length + 3}, {0, 0, start + length + 7}, 3);
  end = {0, 0, start + length + 10};
}

// A wide platform with coins weaving from side to side and no rails.
void Weave(Piece& p, Rng& rng, Vec& end) {
  const double length = rng.Range(28, 34);
  p.Slab("Platform_01", {0, 0, 0}, {0, 0, length}, kRoadWidth + 1.5, kPlatform);
  const double phase = rng.Range(0, kPi);
  for (int i = 0; i < 9; ++i) {
    const double z = 5 + i * (length - 9) / 8;
    p.Coin({2.4 * std::sin(phase + i * 0.8), 0, z});
  }
  end = {0, 0, length};
}

// A hump: up, over a crest and down again, with a coin line on its far side.
void Hump(Piece& p, Rng& rng, Vec& end) {
  const double rise = rng.Range(0.8, 1.4);
  const std::vector<Vec> points{{0, 0, 0},     {0, 0, 6},     {0, rise, 14},
                                {0, rise, 18}, {0, -0.5, 28}, {0, -0.5, 34}};
  for (size_t i = 0; i + 1 < points.size(); ++i)
    p.Road(fmt::format("{:02}", i + 1), points[i], points[i + 1], kRoadWidth, true);
  const double lane = (rng.Unit() < 0.5 ? -1 : 1) * 2.0;
  p.CoinLine(Add(points[3], {lane, 0, 1}), Add(points[4], {lane, 0, -1}), 5);
  p.CoinLine(Add(points[1], {-lane, 0, 1}), Add(points[2], {-lane, 0, -1}), 3);
  end = points.back();
}

Json RunPiece(int number) {
  Rng rng(static_cast<uint32_t>(number));
  Piece p;
  Vec end;
  using Kind = void (*)(Piece&, Rng&, Vec&);
  static const Kind kinds[] = {Straight, Bend, Slope, Gap, Planks, Weave, Hump};
  kinds[(number - 1) % 7](p, rng, end);
  return p.Build(fmt::format("CoinGame_{}", number), end, {0, 0.6, 2});
}

Json StartPiece() {
  Piece p;
  p.Road("01", {0, 0, -6}, {0, 0, 16}, kRoadWidth, true);
  Arch(p, "Start", 4, 0, false);
  p.CoinLine({0, 0, 8}, {0, 0, 14}, 4);
  return p.Build("CoinGame_Start", {0, 0, 16}, {0, 0.6, 0});
}

Json EndPiece() {
  Piece p;
  p.Road("01", {0, 0, 0}, {0, 0, 24}, kRoadWidth, true);
  Arch(p, "Finish", 8, 0, true);
  // The golden line on the road under the arch, and a wall that stops the ball at the far end.
  p.road.push_back(
      Node("FinishLine").At({0, 0.01, 8}).Scale(kRoadWidth, 0.02, 1.2).Mesh("Cube", kCoin));
  p.road.push_back(Node("EndWall")
                       .At({0, 1.5, 24.5})
                       .Scale(kRoadWidth + 1, 3, 1)
                       .Mesh("Cube", kFrame)
                       .Box()
                       .Tag("Collision_obstacle"));
  Node finish("Finish");
  finish.At({0, 1.5, 8})
      .Comp("BoxCollider", Json{{"isTrigger", true}, {"size", V3({kRoadWidth, 3, 1})}})
      .Comp("CoinGameFinish");
  p.props.push_back(finish);
  return p.Build("CoinGame_End", {0, 0, 24}, {0, 0.6, 2});
}

}  // namespace

void AddCoinGame(Tools::GeneratedFiles& files) {
  files.emplace_back("Model_CoinGame/CoinGame_Start.prefab.json", Pretty(StartPiece()));
  files.emplace_back("Model_CoinGame/CoinGame_End.prefab.json", Pretty(EndPiece()));
  for (int n = 1; n <= kPieceCount; ++n)
    files.emplace_back(fmt::format("Model_CoinGame/Level/CoinGame_{}.prefab.json", n),
                       Pretty(RunPiece(n)));
}

}  // namespace ModesGen
