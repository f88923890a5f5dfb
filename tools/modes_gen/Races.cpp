// The race track pieces: the start (nine start slots with their name and rank plates), the
// finish (finish line, "Finish" trigger, nine-place podium) and the 50 middle pieces the track is
// assembled from. Every piece begins at its origin heading +z and ends at its
// "Marker_Finish/Marker_FinishPlane", still heading +z, where the next piece is put; walls line
// both sides, and each piece joins the next with a navigation link across the seam. The mids
// mix straights, S-curves, ramps, drops (crossed by navigation links), narrow channels, pillars
// and speed bumps; mids 1 to 10 (the first races of a save) keep to the gentler kinds. Below
// every piece lies a stretch of meadow with hills and trees, the land the track crosses.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ModesGen.h"

namespace ModesGen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWidth = 10.0;      // road width between the walls
constexpr double kDepth = 0.6;       // road slab thickness
constexpr double kWallHeight = 1.4;  // above the road
constexpr double kWallThick = 0.5;
constexpr double kStepLength = 3.0;  // curve stations
constexpr double kStepTurn = 6.0;    // degrees of heading change per curve station
constexpr double kDropHeight = 1.6;  // a drop the agents cross by a link (above their climb)
constexpr double kLandBelow = 12.0;  // the meadow lies this far below the ends of a piece's road
constexpr double kLandWidth = 280.0;  // reaches the fog on both sides
constexpr double kLandClear = 10.0;   // no tree or hill stands nearer the road than this

constexpr const char* kMeadow = "Mode_Races/Materials/Meadow.mat";
constexpr const char* kHillLight = "Mode_Races/Materials/HillLight.mat";
constexpr const char* kHillDark = "Mode_Races/Materials/HillDark.mat";
constexpr const char* kLeaves = "Mode_Races/Materials/Leaves.mat";
constexpr const char* kLeavesLight = "Mode_Races/Materials/LeavesLight.mat";
constexpr const char* kBark = "GameMaterials/Wood.mat";

std::string Skin(const std::string& base, int skin) {
  return fmt::format("SceneSkin/Skin{0:02}/{1}Skin{0:02}.mat", skin, base);
}

Vec Add(const Vec& a, const Vec& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec Mul(const Vec& a, double k) {
  return {a.x * k, a.y * k, a.z * k};
}

// A small deterministic generator (the same bytes on every run and machine).
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  double Unit() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ % 1000000u) / 1000000.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Pick(int count) { return std::min(count - 1, static_cast<int>(Unit() * count)); }

 private:
  uint32_t state_;
};

// A box whose top face runs from `a` to `b` (centre line), `width` wide and `depth` thick; `lift`
// raises it (a wall of height h is a slab of depth h lifted by h).
Node Slab(const std::string& name, const Vec& a, const Vec& b, double width, double depth,
          double lift, double extend) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double horizontal = std::sqrt(dx * dx + dz * dz);
  const double yaw = std::atan2(dx, dz) * 180.0 / kPi;
  const double pitch = -std::atan2(dy, horizontal) * 180.0 / kPi;
  const double len = std::sqrt(dx * dx + dy * dy + dz * dz) + 2 * extend;
  Vec mid = Mul(Add(a, b), 0.5);
  mid.y += lift - depth / 2.0 / std::cos(pitch * kPi / 180.0);
  Node n(name);
  n.At(mid).Rot(pitch, yaw, 0).Scale(width, depth, len);
  return n;
}

// A station of the road's centre line: position of the road surface and heading (degrees about
// y, 0 = +z).
struct Station {
  Vec p;
  double yaw = 0;
};

Vec Right(double yaw) {
  const double r = yaw * kPi / 180.0;
  return {std::cos(r), 0, -std::sin(r)};
}
Vec Forward(double yaw) {
  const double r = yaw * kPi / 180.0;
  return {std::sin(r), 0, std::cos(r)};
}

// Scenery: drawn, casting no shadow (it would stretch the sun's map over the land and blur the
// shadows on the road) and without a collider, so a ball that leaves the road falls past it and
// is reset, and the agents' mesh knows nothing of it.
Node Scenic(Node n, const std::string& primitive, const std::string& material) {
  n.Mesh(primitive, material, /*castShadows=*/false);
  return n;
}

// The land below a piece whose road runs through `path`: a meadow sloping from below the road's
// start to below its end (so the meadows of joined pieces meet), reaching `beyond` metres past
// the end, with hills and trees scattered on both sides clear of the road.
Node Land(const std::vector<Station>& path, double beyond, Rng& rng) {
  const Station& from = path.front();
  const Station& to = path.back();
  const Vec a = Add(from.p, Vec{0, -kLandBelow, 0});
  const Vec b = Add(Add(to.p, Vec{0, -kLandBelow, 0}), Mul(Forward(to.yaw), beyond));
  Node land("Scenery");
  land.Child(Scenic(Slab("Meadow", a, b, kLandWidth, 1.0, 0, 1.0), "Cube", kMeadow));
  const double dx = b.x - a.x, dz = b.z - a.z;
  const double length = std::sqrt(dx * dx + dz * dz);
  const double yaw = std::atan2(dx, dz) * 180.0 / kPi;
  // The meadow's surface at `along` metres from its start, `across` to the right.
  auto ground = [&](double along, double across) {
    const double t = length > 0 ? along / length : 0;
    Vec p = Add(Add(a, Mul(Forward(yaw), along)), Mul(Right(yaw), across));
    p.y = a.y + (b.y - a.y) * t;
    return p;
  };
  auto clearOfRoad = [&path](const Vec& p, double reach) {
    for (const Station& s : path) {
      const double x = p.x - s.p.x, z = p.z - s.p.z;
      if (std::sqrt(x * x + z * z) < kLandClear + reach) return false;
    }
    return true;
  };
  int hills = 0, trees = 0;
  for (int side = -1; side <= 1; side += 2) {
    for (double along = rng.Range(0, 20); along < length; along += rng.Range(22, 34)) {
      const double size = rng.Range(16, 34);
      const Vec at = ground(along, side * rng.Range(30, 100));
      if (!clearOfRoad(at, size / 2)) continue;
      Node hill(fmt::format("Hill_{:02}", ++hills));
      hill.At(at).Scale(size, rng.Range(5, 11), size * rng.Range(0.8, 1.3));
      land.Child(Scenic(hill, "Sphere", rng.Unit() < 0.5 ? kHillLight : kHillDark));
    }
    for (double along = rng.Range(0, 5); along < length; along += rng.Range(4, 8)) {
      const double size = rng.Range(0.8, 1.5);
      const Vec at = ground(along, side * rng.Range(kLandClear, 45));
      if (!clearOfRoad(at, 2 * size)) continue;
      Node tree(fmt::format("Tree_{:02}", ++trees));
      tree.At(at);
      Node trunk("Trunk"), crown("Crown");
      trunk.At({0, 1.5 * size, 0}).Scale(0.6 * size, 1.5 * size, 0.6 * size);
      crown.At({0, 4.2 * size, 0}).Scale(4.0 * size, 4.4 * size, 4.0 * size);
      tree.Child(Scenic(trunk, "Cylinder", kBark));
      tree.Child(Scenic(crown, "Sphere", rng.Unit() < 0.5 ? kLeaves : kLeavesLight));
      land.Child(tree);
    }
  }
  return land;
}

// Lays a piece: the road between stations with walls on both sides, and what stands on it.
class Track {
 public:
  Track(std::string name, int skin) : root_(std::move(name)), skin_(skin) {}

  const Station& Here() const { return here_; }

  // Straight ahead `length` metres, rising `rise` (negative: down).
  void Straight(double length, double rise) {
    Station next = here_;
    next.p = Add(here_.p, Add(Mul(Forward(here_.yaw), length), Vec{0, rise, 0}));
    Road(here_, next);
    here_ = next;
  }
  // An S-curve: `steps` stations turning one way, then as many back, so the heading ends as it
  // began and the road has moved sideways.
  void SCurve(int steps, int side, double fall) {
    const double perStep = fall / (2.0 * steps);
    for (int i = 0; i < 2 * steps; ++i) {
      Station next = here_;
      const double turn = (i < steps ? 1 : -1) * side * kStepTurn;
      const double mid = here_.yaw + turn / 2;
      next.p = Add(here_.p, Add(Mul(Forward(mid), kStepLength), Vec{0, perStep, 0}));
      next.yaw = here_.yaw + turn;
      Road(here_, next);
      here_ = next;
    }
  }
  // A drop of kDropHeight: the road ends at a ledge and goes on below; the agents cross by a
  // navigation link from the ledge to the road below, the balls roll off.
  void Drop() {
    const Vec top = here_.p;
    Station below = here_;
    below.p = Add(top, Vec{0, -kDropHeight, 0});
    Node link("NavLink_Drop");
    link.At(top).Comp("NavMeshLink", Json{{"startPoint", V3({0, 0, -1.0})},
                                          {"endPoint", V3({0, -kDropHeight, 2.0})},
                                          {"width", kWidth - 2},
                                          {"bidirectional", false},
                                          {"area", 2}});
    others_.push_back(link);
    here_ = below;
    // The walls of the lower road reach up past the ledge.
    Station next = here_;
    next.p = Add(here_.p, Mul(Forward(here_.yaw), 6.0));
    Road(here_, next, kDropHeight);
    here_ = next;
  }
  // A ramp up and down again: a hump in the road.
  void Hump(double length, double height) {
    Straight(length / 2, height);
    Straight(length / 2, -height);
  }
  // A channel `gap` wide through two long blocks; angled blocks lead in and out.
  void Narrow(double length, double gap) {
    const double block = (kWidth - gap) / 2;
    const Station start = here_;
    Straight(length, 0);
    for (int side = -1; side <= 1; side += 2) {
      const Vec offset = Mul(Right(start.yaw), side * (gap / 2 + block / 2));
      const Vec a = Add(start.p, Add(offset, Mul(Forward(start.yaw), 2.5)));
      const Vec b = Add(start.p, Add(offset, Mul(Forward(start.yaw), length - 2.5)));
      others_.push_back(Slab(fmt::format("Block_Narrow_{}", side < 0 ? "L" : "R"), a, b, block,
                             kWallHeight, kWallHeight, 0)
                            .Mesh("Cube", Skin("Obstacle", skin_))
                            .Box());
      for (int end = 0; end < 2; ++end) {
        const double along = end == 0 ? 1.2 : length - 1.2;
        const Vec c = Add(start.p, Add(Mul(Right(start.yaw), side * (kWidth / 2 - block / 2)),
                                       Mul(Forward(start.yaw), along)));
        Node wedge(fmt::format("Block_Lead_{}{}", side < 0 ? "L" : "R", end));
        wedge.At(Add(c, Vec{0, kWallHeight / 2, 0}))
            .Rot(0, start.yaw + side * (end == 0 ? 35 : -35), 0)
            .Scale(block, kWallHeight, 2.6)
            .Mesh("Cube", Skin("Obstacle", skin_))
            .Box();
        others_.push_back(wedge);
      }
    }
  }
  // Pillars standing on the road in a staggered pattern.
  void Pillars(double length, int rows, Rng& rng) {
    const Station start = here_;
    Straight(length, 0);
    for (int r = 0; r < rows; ++r) {
      const double along = length * (r + 1) / (rows + 1);
      const int lane = (r % 2 == 0) ? -1 : 1;
      const double across = lane * rng.Range(1.2, 2.6);
      const Vec c =
          Add(start.p, Add(Mul(Right(start.yaw), across), Mul(Forward(start.yaw), along)));
      others_.push_back(Node(fmt::format("Pillar_{:02}", r + 1))
                            .At(Add(c, Vec{0, 1.0, 0}))
                            .Scale(1.2, 2.0, 1.2)
                            .Mesh("Cylinder", Skin("Obstacle", skin_))
                            .Box());
    }
  }
  // Low speed bumps across the road.
  void Bumps(double length, int count) {
    const Station start = here_;
    Straight(length, 0);
    for (int i = 0; i < count; ++i) {
      const double along = length * (i + 1) / (count + 1);
      const Vec c = Add(start.p, Mul(Forward(start.yaw), along));
      others_.push_back(Node("Terrain_SpeedBump_Races")
                            .At(Add(c, Vec{0, 0.08, 0}))
                            .Rot(0, start.yaw, 0)
                            .Scale(kWidth - 0.4, 0.16, 0.9)
                            .Mesh("Cube", Skin("Bump", skin_))
                            .Box());
    }
  }
  // A race checkpoint across the road here: the computer balls' respawn moves to it on every
  // pass, the player's on the first.
  void Checkpoint(int index) {
    Node c(fmt::format("RacesSpawn_{:02}", index));
    c.At(here_.p)
        .Rot(0, here_.yaw, 0)
        .Comp("BoxCollider",
              Json{{"isTrigger", true}, {"center", V3({0, 1.5, 0})}, {"size", V3({kWidth, 3, 1})}})
        .Comp("RacesSpawn");
    Node fx("FX_Respawn");
    fx.At({kWidth / 2 - 1.2, 0, 0})
        .Comp("ParticleSystem", Json{{"duration", 1.0},
                                     {"loop", false},
                                     {"startLifetime", 0.8},
                                     {"startSpeed", 2.0},
                                     {"startSize", 0.3},
                                     {"startColor", Rgba(0.4, 1, 0.6)},
                                     {"maxParticles", 30},
                                     {"playOnAwake", false},
                                     {"rateOverTime", 20.0}});
    fx.Child(Node("RayOn")
                 .Inactive()
                 .At({0, 2.5, 0})
                 .Scale(0.7, 2.5, 0.7)
                 .Mesh("Cylinder", "GameMaterials/Ray.mat"));
    c.Child(fx);
    c.Child(Node("SpawnPoint")
                .Child(Node("spawnPoint.001")
                           .At({kWidth / 2 - 1.2, 0.03, 0})
                           .Scale(1.6, 0.03, 1.6)
                           .Mesh("Cylinder", "GameMaterials/SpawnPad.mat")));
    others_.push_back(c);
  }
  void Place(const Node& node) { others_.push_back(node); }
  // A node the race finds by its path below the piece.
  void Top(const Node& node) { top_.push_back(node); }

  // The finished piece: road, walls, props, the land below, the seam link at the start and the
  // end marker; the land reaches `landBeyond` metres past the road's end.
  Json Build(bool seamLink, uint32_t landSeed, double landBeyond = 0) {
    Node road("Road");
    for (auto& n : road_) road.Child(n);
    root_.Child(road);
    Node walls("Walls");
    for (auto& n : walls_) walls.Child(n);
    root_.Child(walls);
    if (!others_.empty()) {
      Node props("Props");
      for (auto& n : others_) props.Child(n);
      root_.Child(props);
    }
    for (auto& n : top_) root_.Child(n);
    if (!path_.empty()) {
      Rng rng(landSeed);
      root_.Child(Land(path_, landBeyond, rng));
    }
    if (seamLink) {
      // Joins this piece's road to the road of the piece before it.
      root_.Child(Node("NavLink_Seam")
                      .Comp("NavMeshLink", Json{{"startPoint", V3({0, 0, -1.5})},
                                                {"endPoint", V3({0, 0, 1.5})},
                                                {"width", kWidth - 2},
                                                {"bidirectional", true}}));
    }
    Node finish("Marker_Finish");
    finish.At(here_.p).Child(Node("Marker_FinishPlane"));
    root_.Child(finish);
    return root_.j;
  }

 private:
  void Road(const Station& a, const Station& b, double extraWall = 0) {
    if (path_.empty()) path_.push_back(a);
    path_.push_back(b);
    const int n = static_cast<int>(road_.size()) + 1;
    road_.push_back(Slab(fmt::format("Road_{:02}", n), a.p, b.p, kWidth, kDepth, 0, 0.5)
                        .Mesh("Cube", Skin("Road", skin_))
                        .Box());
    for (int side = -1; side <= 1; side += 2) {
      const double off = side * (kWidth / 2 + kWallThick / 2);
      const Vec wa = Add(a.p, Mul(Right(a.yaw), off));
      const Vec wb = Add(b.p, Mul(Right(b.yaw), off));
      const double h = kWallHeight + extraWall + kDepth;
      walls_.push_back(Slab(fmt::format("Wall_{:02}{}", n, side < 0 ? "L" : "R"), wa, wb,
                            kWallThick, h, kWallHeight + extraWall, 0.3)
                           .Mesh("Cube", Skin("Rail", skin_))
                           .Box());
    }
  }

  Node root_;
  int skin_;
  Station here_;
  std::vector<Node> road_, walls_, others_, top_;
  std::vector<Station> path_;  // the road's centre line, station by station
};

// ---------------------------------------------------------------- the start

// A world-space plate above a start slot, `height` above the ball: a dark panel whose first
// child is its text. The panel holds the longest name (twelve letters) whole.
Node Plate(const std::string& name, const std::string& textName, const std::string& text,
           double height, Json color, bool active) {
  constexpr double kPlateWidth = 176;
  Node plate(name);
  plate.At({0, height, 0})
      .Scale(0.01, 0.01, 0.01)
      .Comp("RectTransform", Json{{"sizeDelta", V2(kPlateWidth, 40)}})
      .Comp("Canvas", Json{{"renderMode", 2}})
      .Comp("Image", Json{{"sprite", Address("UI/Sprites/ui_white")}, {"color", std::move(color)}});
  if (!active) plate.Inactive();
  plate.Child(Label(textName, 0, 0, kPlateWidth, 40, text, 26));
  return plate;
}

Json StartPiece() {
  Track track("Races_001_Start", 1);
  // The start area: a straight where the nine balls stand side by side.
  track.Straight(20, 0);
  track.Straight(12, -0.8);
  Node dummy("Dummy Start");
  Node pads("StartPads");
  for (int i = 0; i < 9; ++i) {
    Node slot(std::to_string(i));
    slot.At({-4.4 + 1.1 * i, 0, 9.0});
    // "Bg": the computer ball's name plate (its first child is the text);
    // "Rank": the player's rank plate with its "RankCount" text.
    // Neighbouring plates stand at two heights so they do not cover each other.
    const double height = i % 2 == 0 ? 1.25 : 1.7;
    slot.Child(Plate("Bg", "Name", "", height, Rgba(0.08, 0.1, 0.2, 0.75), true));
    slot.Child(Plate("Rank", "RankCount", "1", height, Rgba(1.0, 0.55, 0.1, 0.9), false));
    dummy.Child(slot);
    // The slot's pad stays on the road when the slot's plates go with a ball.
    pads.Child(Node(fmt::format("Pad_{}", i))
                   .At({-4.4 + 1.1 * i, 0.02, 9.0})
                   .Scale(0.9, 0.02, 0.9)
                   .Mesh("Cylinder", "GameMaterials/SpawnPad.mat"));
  }
  track.Top(dummy);
  track.Place(pads);
  // A wall behind the slots and the start arch over the road.
  track.Place(Node("BackWall")
                  .At({0, kWallHeight / 2, -0.25})
                  .Scale(kWidth + 2 * kWallThick, kWallHeight + kDepth, 0.5)
                  .Mesh("Cube", Skin("Rail", 1))
                  .Box());
  for (int side = -1; side <= 1; side += 2)
    track.Place(Node(side < 0 ? "ArchPost_L" : "ArchPost_R")
                    .At({side * (kWidth / 2 + 0.6), 2.5, 14})
                    .Scale(0.7, 5, 0.7)
                    .Mesh("Cube", Skin("DoorFrame", 1))
                    .Box());
  track.Place(Node("ArchTop")
                  .At({0, 5.2, 14})
                  .Scale(kWidth + 2, 0.7, 0.7)
                  .Mesh("Cube", Skin("Gate", 1))
                  .Box());
  return track.Build(false, 1);
}

// ---------------------------------------------------------------- the finish

Json FinishPiece() {
  Track track("Races_001_Finish", 1);
  track.Straight(26, 0);
  track.Straight(14, 0);
  Node group("GameObject");
  // The finish reference point all distances are measured to, with a painted line.
  group.Child(Node("StartLine")
                  .At({0, 0, 18})
                  .Child(Node("Line")
                             .At({0, 0.02, 0})
                             .Scale(kWidth, 0.03, 0.8)
                             .Mesh("Cube", Skin("Gate", 1))));
  // The podium: child 0 is unused; 1 to 9 are the places in order of rank.
  Node podium("Dummy Finish");
  podium.Child(Node("0").At({0, 0, 30}));
  const double top = 1.2;
  const Vec places[9] = {{0, top + 0.5, 32},
                         {-2.2, top * 0.75 + 0.5, 32},
                         {2.2, top * 0.5 + 0.5, 32},
                         {-3.3, 0.5, 35},
                         {-2.2, 0.5, 35},
                         {-1.1, 0.5, 35},
                         {1.1, 0.5, 35},
                         {2.2, 0.5, 35},
                         {3.3, 0.5, 35}};
  for (int i = 0; i < 9; ++i) podium.Child(Node(std::to_string(i + 1)).At(places[i]));
  group.Child(podium);
  track.Top(group);
  const double heights[3] = {top, top * 0.75, top * 0.5};
  const double xs[3] = {0, -2.2, 2.2};
  for (int i = 0; i < 3; ++i)
    track.Place(Node(fmt::format("Podium_{}", i + 1))
                    .At({xs[i], heights[i] / 2, 32})
                    .Scale(2.0, heights[i], 2.0)
                    .Mesh("Cube", Skin(i == 0 ? "Bump" : "Platform", 1))
                    .Box());
  // The trigger at the line: each ball that enters it has finished.
  track.Place(Node("Finish")
                  .Tag("Finish")
                  .At({0, 0, 18})
                  .Comp("BoxCollider", Json{{"isTrigger", true},
                                            {"center", V3({0, 2, 0})},
                                            {"size", V3({kWidth, 4, 1})}}));
  for (int side = -1; side <= 1; side += 2)
    track.Place(Node(side < 0 ? "FinishPost_L" : "FinishPost_R")
                    .At({side * (kWidth / 2 + 0.6), 2.8, 18})
                    .Scale(0.7, 5.6, 0.7)
                    .Mesh("Cube", Skin("DoorFrame", 1))
                    .Box());
  track.Place(Node("FinishBanner")
                  .At({0, 5.4, 18})
                  .Scale(kWidth + 2, 1.0, 0.3)
                  .Mesh("Cube", Skin("Gate", 1))
                  .Box());
  track.Place(Node("EndWall")
                  .At({0, kWallHeight / 2, 40.25})
                  .Scale(kWidth + 2 * kWallThick, kWallHeight + kDepth, 0.5)
                  .Mesh("Cube", Skin("Rail", 1))
                  .Box());
  // The land goes on past the podium, where the camera looks at the end.
  return track.Build(true, 2, 80);
}

// ---------------------------------------------------------------- the mids

enum class Feature { SCurve, Hump, Drop, Narrow, Pillars, Bumps, Slope };

Json MidPiece(int number) {
  Rng rng(static_cast<uint32_t>(number) * 7919u);
  const int skin = 1 + (number - 1) % 4;
  Track track(fmt::format("Races_{:03}_Mid", number), skin);
  track.Checkpoint(1);
  track.Straight(4, 0);
  const bool gentle = number <= 10;
  const std::vector<Feature> gentleKinds{Feature::SCurve, Feature::Hump, Feature::Bumps,
                                         Feature::Slope, Feature::Pillars};
  const std::vector<Feature> allKinds{Feature::SCurve, Feature::Hump,    Feature::Drop,
                                      Feature::Narrow, Feature::Pillars, Feature::Bumps,
                                      Feature::Slope,  Feature::SCurve};
  const auto& kinds = gentle ? gentleKinds : allKinds;
  // Every mid has a curve; two or three more features follow, none twice in a row.
  std::vector<Feature> plan{Feature::SCurve};
  const int extra = 2 + (number % 2);
  while (static_cast<int>(plan.size()) < 1 + extra) {
    const Feature f = kinds[static_cast<size_t>(rng.Pick(static_cast<int>(kinds.size())))];
    if (f != plan.back()) plan.push_back(f);
  }
  // The curve goes first, second or last.
  std::swap(plan[0], plan[static_cast<size_t>(number % static_cast<int>(plan.size()))]);
  int checkpoint = 2;
  for (const Feature f : plan) {
    switch (f) {
      case Feature::SCurve:
        track.SCurve(3 + rng.Pick(3), rng.Unit() < 0.5 ? -1 : 1, -rng.Range(0.3, 1.2));
        break;
      case Feature::Hump:
        track.Hump(rng.Range(14, 20), rng.Range(1.0, 1.8));
        break;
      case Feature::Drop:
        track.Drop();
        break;
      case Feature::Narrow:
        track.Narrow(rng.Range(10, 14), rng.Range(4.5, 5.5));
        break;
      case Feature::Pillars:
        track.Pillars(rng.Range(14, 18), 3 + rng.Pick(2), rng);
        break;
      case Feature::Bumps:
        track.Bumps(rng.Range(10, 14), 2 + rng.Pick(2));
        break;
      case Feature::Slope:
        track.Straight(rng.Range(12, 18), -rng.Range(1.0, 2.5));
        break;
    }
    track.Straight(3, 0);
    if (checkpoint <= 2 && f != plan.back()) track.Checkpoint(checkpoint++);
  }
  return track.Build(true, static_cast<uint32_t>(number) * 104729u + 3u);
}

}  // namespace

void AddRaces(Tools::GeneratedFiles& files) {
  files.emplace_back("Mode_Races/Races_Start/Races_001_Start.prefab.json", Pretty(StartPiece()));
  files.emplace_back("Mode_Races/Races_Start/Races_001_Finish.prefab.json", Pretty(FinishPiece()));
  for (int i = 1; i <= 50; ++i)
    files.emplace_back(fmt::format("Mode_Races/Races_Mid/Races_{:03}_Mid.prefab.json", i),
                       Pretty(MidPiece(i)));
  const auto material = [&files](const char* address, double r, double g, double b) {
    files.emplace_back(std::string(address), Pretty(Material(r, g, b, 1, 0.1, "Standard")));
  };
  material(kMeadow, 0.47, 0.76, 0.36);
  material(kHillLight, 0.58, 0.84, 0.42);
  material(kHillDark, 0.33, 0.62, 0.32);
  material(kLeaves, 0.16, 0.5, 0.24);
  material(kLeavesLight, 0.42, 0.7, 0.28);
}

}  // namespace ModesGen
