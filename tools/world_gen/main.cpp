// Writes the game's world below a content folder: the boot scene and the game scene, the ball
// templates, the level templates and pieces, the props, pickups, traps and effects, the level
// materials with their theme variants, the sky materials and textures, and the clips. Every
// level is laid out from a small vocabulary of pieces (roads, ramps, pipes, ice, bumps,
// temporary roads, gaps, gates, checkpoints, coins, keys, tickets, hazards) on a path from the
// level's start marker to the vector the level-end table gives it, and gets harder with its
// number. The output depends on nothing but this program, so running it again gives the same
// bytes; --check compares instead of writing and fails when a committed file differs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "../GeneratedFiles.h"
#include "../PixelShapes.h"

namespace {

using Json = nlohmann::ordered_json;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- small helpers

double R3(double v) {
  // Rounds to three decimals, so 12.34567 becomes 12.346. Numbers that pass through here stay
  // short in the files and do not show tiny differences in the last digits of a calculation.
  double r = std::round(v * 1000.0) / 1000.0;
  return r == 0.0 ? 0.0 : r;  // no "-0.0" in the text
}

// Also used for three-part colours such as the fog's, not just for positions. Each part is rounded
// on its own.
Json V3(double x, double y, double z) {
  return Json::array({R3(x), R3(y), R3(z)});
}

// In a level y points up and z runs forward from the start to the finish, so a road that descends
// has a negative y step.
struct Vec {
  double x = 0, y = 0, z = 0;
  Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator*(double s) const { return {x * s, y * s, z * s}; }
  double Length() const { return std::sqrt(x * x + y * y + z * z); }
};

Json V3(const Vec& v) {
  return V3(v.x, v.y, v.z);
}

// A deterministic generator (no dependence on the standard library's engines).
class Rng {
 public:
  // Mixes the name in byte by byte, so the same name gives the same sequence. Renaming a level
  // therefore changes its layout. The unsigned char keeps bytes above 127 from being
  // sign-extended, and the unsigned multiplication may wrap.
  explicit Rng(const std::string& seed) {
    for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ull;
    Next();
  }
  // An xorshift step. Each value depends on the state left by the one before, so an added, removed
  // or reordered draw changes whatever is drawn afterwards. A state of zero would stay zero.
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Gives 0 up to 0.999999 in steps of a millionth and never 1. For that reason Chance(1.0) always
  // succeeds and Chance(0.0) always fails.
  double Unit() { return static_cast<double>(Next() % 1000000) / 1000000.0; }
  double Range(double a, double b) { return a + (b - a) * Unit(); }
  // The upper bound is left out: Int(0, 4) gives 0 to 3. An empty or reversed range counts as one
  // value wide, which avoids a modulo by zero and returns a.
  int Int(int a, int bExclusive) {
    return a + static_cast<int>(Next() % static_cast<uint64_t>(std::max(1, bExclusive - a)));
  }
  // Uses up one draw even when p is 0 or 1, so the sequence moves on whatever the chance is.
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state_ = 1469598103934665603ull;
};

// A reference to an asset by its address. Sprite references further down are built separately
// because they carry a type as well.
Json Address(const std::string& address) {
  return Json{{"address", address}};
}
// The side games the home screen offers, with the card and icon sprites the UI content draws.
Json MiniGameInfos() {
  auto sprite = [](const std::string& name) {
    return Json{{"address", "UI/Sprites/" + name}, {"type", "Sprite"}};
  };
  return Json::array({Json{{"key", "Snow"},
                           {"sprite", sprite("card_mini_snow")},
                           {"menuIcon", sprite("icon_mini_snow")}},
                      Json{{"key", "CoinGame"},
                           {"sprite", sprite("card_mini_coin")},
                           {"menuIcon", sprite("icon_mini_coin")}}});
}
// The country flags the UI content draws ("ui_flag_00" … "ui_flag_11"), by country index.
Json CountrySprites() {
  Json flags = Json::array();
  // The place in the array is the country index, so the order must follow the two-digit number in
  // the name.
  for (int i = 0; i < 12; ++i)
    flags.push_back(
        Json{{"address", fmt::format("UI/Sprites/ui_flag_{0:02}", i)}, {"type", "Sprite"}});
  return flags;
}
Json Primitive(const std::string& name) {
  return Json{{"primitive", name}};
}

// An object node with only the keys that differ from the defaults.
struct Node {
  // The JSON keeps keys in the order they were first set, so the order of chained calls decides
  // the text of the file. Swapping two calls can change the output bytes even when the object
  // means the same.
  Json j;
  explicit Node(const std::string& name) { j["name"] = name; }
  // A zero position writes nothing, as it is the default. That also means At({0, 0, 0}) does not
  // clear a position set earlier.
  Node& At(const Vec& p) {
    if (p.x != 0 || p.y != 0 || p.z != 0) j["transform"]["position"] = V3(p);
    return *this;
  }
  // Angles are in degrees, as Slab and YawAt compute them.
  Node& Rot(double x, double y, double z) {
    if (x != 0 || y != 0 || z != 0) j["transform"]["rotation"] = V3(x, y, z);
    return *this;
  }
  Node& Scale(double x, double y, double z) {
    if (x != 1 || y != 1 || z != 1) j["transform"]["scale"] = V3(x, y, z);
    return *this;
  }
  Node& Tag(const std::string& tag) {
    j["tag"] = tag;
    return *this;
  }
  Node& Inactive() {
    j["active"] = false;
    return *this;
  }
  Node& Layer(const std::string& layer) {
    j["layer"] = layer;
    return *this;
  }
  // Appends a component; the array comes into being with the first one. Null or empty fields are
  // left out altogether, which is how Box asks for a collider with default values.
  Node& Comp(const std::string& type, Json fields = Json()) {
    Json c{{"type", type}};
    if (!fields.is_null() && !fields.empty()) c["fields"] = std::move(fields);
    j["components"].push_back(std::move(c));
    return *this;
  }
  // Adds two components, the shape and then its renderer with one material. A collider has to be
  // asked for separately, so a node with Mesh alone can be seen but not touched.
  Node& Mesh(const std::string& primitive, const std::string& material) {
    Comp("MeshFilter", Json{{"mesh", Primitive(primitive)}});
    return Comp("MeshRenderer", Json{{"materials", Json::array({Address(material)})}});
  }
  Node& Box(bool trigger = false) {
    return Comp("BoxCollider", trigger ? Json{{"isTrigger", true}} : Json());
  }
  // Size and centre are in the node's own space, before its scale. A size of {1, 1, 1} on a slab
  // therefore covers the whole slab.
  Node& BoxSized(const Vec& size, const Vec& center, bool trigger) {
    Json f{{"size", V3(size)}};
    if (center.x != 0 || center.y != 0 || center.z != 0) f["center"] = V3(center);
    if (trigger) f["isTrigger"] = true;
    return Comp("BoxCollider", f);
  }
  Node& Sphere(double radius, bool trigger, const Vec& center = {}) {
    Json f{{"radius", R3(radius)}};
    if (center.x != 0 || center.y != 0 || center.z != 0) f["center"] = V3(center);
    if (trigger) f["isTrigger"] = true;
    return Comp("SphereCollider", f);
  }
  // For bodies that are moved by their components: neither gravity nor a hit from the ball shifts
  // them.
  Node& Kinematic() {
    return Comp("Rigidbody", Json{{"isKinematic", true}, {"useGravity", false}});
  }
  // Copies the child's JSON as it is now. Finish a child before adding it, because later changes
  // to that Node do not reach the parent.
  Node& Child(const Node& child) {
    j["children"].push_back(child.j);
    return *this;
  }
  Node& Child(Json child) {
    j["children"].push_back(std::move(child));
    return *this;
  }
  bool HasChildren() const { return j.contains("children"); }
};

Node Effect(const std::string& name, const std::vector<double>& color, double size, bool loop,
            double rate) {
  // The loop flag chooses a whole set of values. A looping effect is slow, lives longer and starts
  // by itself; a single one is fast and short and waits to be played.
  Node n(name);
  n.Comp("ParticleSystem", Json{{"duration", loop ? 2.0 : 0.8},
                                {"loop", loop},
                                {"startLifetime", loop ? 1.2 : 0.6},
                                {"startSpeed", loop ? 1.0 : 4.0},
                                {"startSize", R3(size)},
                                {"startColor", color},
                                {"maxParticles", 60},
                                {"playOnAwake", loop},
                                {"rateOverTime", R3(rate)}});
  return n;
}

// ---------------------------------------------------------------- materials

// The level materials that come in one variant per theme ("RoadSkin01" ... "RoadSkin04").
struct SkinMaterial {
  const char* base;
  // Row 0 belongs to theme 1, so readers index with skin - 1.
  double rgb[4][3];  // per theme
  bool textured;
  double smoothness;
};

// Built on the first call and shared from then on. Each entry becomes four files, one per theme,
// and its base name is what the pieces pass to Skin1.
const std::vector<SkinMaterial>& SkinMaterials() {
  static const std::vector<SkinMaterial> list{
      {"Road",
       {{0.93, 0.93, 0.96}, {0.94, 0.97, 1.0}, {0.98, 0.92, 0.78}, {0.80, 0.93, 0.92}},
       true,
       0.3},
      {"Rail",
       {{0.25, 0.55, 0.95}, {0.55, 0.75, 0.95}, {0.95, 0.55, 0.2}, {0.2, 0.7, 0.6}},
       false,
       0.5},
      {"Ground",
       {{0.45, 0.78, 0.98}, {0.62, 0.86, 0.48}, {0.99, 0.78, 0.45}, {0.25, 0.62, 0.62}},
       false,
       0.2},
      {"Pipe",
       {{0.98, 0.45, 0.55}, {0.6, 0.6, 0.98}, {0.96, 0.62, 0.25}, {0.95, 0.45, 0.65}},
       false,
       0.6},
      {"Ice",
       {{0.70, 0.92, 1.0}, {0.78, 0.90, 1.0}, {0.85, 0.95, 1.0}, {0.65, 0.95, 0.95}},
       false,
       0.95},
      {"Bump",
       {{1.0, 0.82, 0.2}, {1.0, 0.85, 0.35}, {0.95, 0.35, 0.3}, {0.98, 0.75, 0.25}},
       false,
       0.4},
      {"Temporary",
       {{0.6, 0.95, 0.55}, {0.6, 0.9, 0.8}, {0.75, 0.9, 0.45}, {0.55, 0.95, 0.7}},
       false,
       0.3},
      {"Obstacle",
       {{0.95, 0.3, 0.35}, {0.9, 0.35, 0.3}, {0.85, 0.25, 0.55}, {0.95, 0.45, 0.25}},
       false,
       0.5},
      {"Gate",
       {{0.98, 0.98, 0.98}, {0.95, 0.98, 1.0}, {0.99, 0.95, 0.85}, {0.9, 0.98, 0.95}},
       false,
       0.4},
      {"DoorFrame",
       {{0.3, 0.4, 0.95}, {0.35, 0.6, 0.95}, {0.9, 0.4, 0.2}, {0.15, 0.55, 0.55}},
       false,
       0.6},
      {"Platform",
       {{0.55, 0.45, 0.95}, {0.5, 0.65, 0.95}, {0.8, 0.55, 0.35}, {0.35, 0.7, 0.7}},
       false,
       0.4},
  };
  return list;
}

// The theme number appears twice in the address: "Road" with 2 gives
// "SceneSkin/Skin02/RoadSkin02.mat".
std::string SkinAddress(const std::string& base, int skin) {
  return fmt::format("SceneSkin/Skin{0:02}/{1}Skin{0:02}.mat", skin, base);
}
// The templates name the materials of theme 1. The other themes have files with the same base name
// and a different number.
std::string Skin1(const std::string& base) {
  return SkinAddress(base, 1);
}

Json MaterialFile(const std::string& shader, const std::vector<double>& color, double smoothness,
                  const std::string& texture = "", Json extraFloats = Json()) {
  Json m{{"shader", shader}, {"colors", Json{{"_Color", color}}}};
  // Smoothness goes in first, so an extra float called "_Glossiness" would replace it. A null
  // extraFloats, the default, adds nothing.
  Json floats{{"_Glossiness", R3(smoothness)}};
  if (extraFloats.is_object())
    for (auto& [k, v] : extraFloats.items()) floats[k] = v;
  m["floats"] = floats;
  // Without a texture the whole "textures" key is absent, rather than holding an empty address.
  if (!texture.empty()) m["textures"] = Json{{"_MainTex", Address(texture)}};
  return m;
}

// Materials that do not change with the theme (pickups, effects, balls).
struct PlainMaterial {
  const char* name;
  std::vector<double> color;
  double smoothness;
  const char* shader;
};

// The two entries with an alpha below 1, Ray and Water, name a transparent shader. Colour and
// shader have to be chosen together here.
const std::vector<PlainMaterial>& PlainMaterials() {
  static const std::vector<PlainMaterial> list{
      {"Coin", {1.0, 0.8, 0.1, 1}, 0.8, "Standard"},
      {"Key", {1.0, 0.65, 0.1, 1}, 0.7, "Standard"},
      {"Ticket", {0.95, 0.3, 0.6, 1}, 0.5, "Standard"},
      {"AdTicket", {0.3, 0.85, 0.4, 1}, 0.5, "Standard"},
      {"SpawnPad", {0.85, 0.85, 0.9, 1}, 0.4, "Standard"},
      {"Ray", {0.3, 1.0, 0.45, 0.55}, 0.1, "Unlit/Transparent"},
      {"Spike", {0.35, 0.35, 0.4, 1}, 0.7, "Standard"},
      {"Mine", {0.2, 0.2, 0.22, 1}, 0.6, "Standard"},
      {"Spring", {0.2, 0.85, 0.35, 1}, 0.5, "Standard"},
      {"Metal", {0.7, 0.72, 0.78, 1}, 0.8, "Standard"},
      {"Wood", {0.7, 0.5, 0.3, 1}, 0.2, "Standard"},
      {"Water", {0.2, 0.55, 0.95, 0.7}, 0.9, "Transparent"},
      {"Effect", {1, 1, 1, 1}, 0, "Particles/Standard Unlit"},
  };
  return list;
}

// Builds the address without looking the name up, so the name must be in the list above or be
// written separately, as the guide pictures' materials are.
std::string Plain(const std::string& name) {
  return "GameMaterials/" + name + ".mat";
}

// ---------------------------------------------------------------- level-end table

struct EndRow {
  // The offset runs from the level's start, which is the origin of its template, to its finish.
  std::string name;
  Vec offset;
};

// The rows of the level-end table below the content folder (written by the content
// generator): every level and piece is laid out to end where its row says.
std::vector<EndRow> LevelEnds(const std::string& root) {
  std::ifstream in(std::filesystem::path(root) / "Resources/Table/tblevelendpos.json");
  std::vector<EndRow> rows;
  if (!in) return rows;
  // Parsing without exceptions turns broken text into a value that is not an array. A missing
  // file, a broken one and one of the wrong shape thus all give an empty list, which main reports
  // as an error.
  const Json table = Json::parse(in, nullptr, false);
  if (!table.is_array()) return rows;
  // A field missing from a row reads as an empty name or as 0.
  for (const auto& row : table)
    rows.push_back(
        {row.value("levelName", ""),
         {row.value("positionX", 0.0), row.value("positionY", 0.0), row.value("positionZ", 0.0)}});
  return rows;
}

// ---------------------------------------------------------------- pieces of a level

enum class PieceKind { Course, Bonus, Start, Mid, End };

// What a level of this number may hold (hazards unlock as the numbers grow).
struct Difficulty {
  int level = 1;
  double t = 0;  // 0 (first level) .. 1 (level 139)
  double width = 6;
  double railChance = 1;
  double hazardChance = 0;
  bool Allows(int fromLevel) const { return level >= fromLevel; }
};

Difficulty DifficultyOf(int level) {
  // Level 70 gives t = 69 / 138 = 0.5, hence a width of 5.5, a rail chance of 0.725 and a hazard
  // chance of 0.6. Levels above 139 are held at t = 1, where the road is 4.5 wide.
  Difficulty d;
  d.level = level;
  d.t = std::clamp((level - 1) / 138.0, 0.0, 1.0);
  d.width = 6.5 - 2.0 * d.t;
  // Rails are complete up to level 8. After that the chance falls with t, down to 0.45 at the end.
  d.railChance = level <= 8 ? 1.0 : 1.0 - 0.55 * d.t;
  // Levels 1 and 2 have no hazards. The cap of 0.85 is reached at t = 0.8125, so even the last
  // levels leave some places free.
  d.hazardChance = level <= 2 ? 0.0 : std::min(0.85, 0.2 + 0.8 * d.t);
  return d;
}

// One stretch of the path: from `a` to `b` (road top), of a kind.
enum class Surface { Road, Ice, Pipe, Temporary, Conveyor, Gap };

// Neighbours share a point: the end of one stretch is the beginning of the next, also across a
// gap, so the path has no breaks in its data.
struct Stretch {
  Vec a, b;
  Surface surface = Surface::Road;
};

class PieceBuilder {
 public:
  // The name is moved into name_ first, and the generator is seeded from that member, not from the
  // emptied parameter. Level and kind set the difficulty and the vocabulary but do not enter the
  // seed.
  PieceBuilder(std::string name, PieceKind kind, int level, Vec end)
      : name_(std::move(name)),
        kind_(kind),
        level_(level),
        end_(end),
        rng_(name_),
        d_(DifficultyOf(level)) {}

  // The path comes first because the other steps ask it for heights and solid places. The later
  // steps share one random sequence, so changing their order changes the level. The lists are only
  // appended to, so a builder is meant for one call.
  Json Build() {
    LayPath();
    for (size_t i = 0; i < path_.size(); ++i) BuildStretch(path_[i], static_cast<int>(i));
    if (HasStartGate()) BuildStartGate();
    BuildCheckpoints();
    BuildPickups();
    BuildHazards();
    Node root(name_);
    // A group without items is left out, so a piece may have no CoinRoot or ObstacleRoot at all.
    // Items are copied into the group, and the group into the root.
    auto add = [&](const char* rootName, std::vector<Node>& items) {
      if (items.empty()) return;
      Node r(rootName);
      for (auto& item : items) r.Child(item);
      root.Child(r);
    };
    add("MainRoot", main_);
    add("PointRoot", point_);
    add("ResetRoot", reset_);
    add("CoinRoot", coin_);
    add("OtherRoot", other_);
    // This group's name is also part of the text path by which a projectile spawner finds its
    // target. Both must change together.
    add("ObstacleRoot", obstacle_);
    // Stands exactly at the table's vector, the same point at which LayPath ends the last stretch.
    Node finish("Marker_Finish");
    finish.At(end_).Child(Node("Marker_FinishPlane"));
    root.Child(finish);
    return root.j;
  }

 private:
  // Mid and End pieces get no start marker, gate or pad.
  bool HasStartGate() const {
    return kind_ == PieceKind::Course || kind_ == PieceKind::Bonus || kind_ == PieceKind::Start;
  }
  // Bonus levels are 8 wide whatever their number, wider than the 6.5 of the first course level.
  double Width() const { return kind_ == PieceKind::Bonus ? 8.0 : d_.width; }

  // The road line from the start marker (origin) to the end, split into stretches whose drops
  // add up to the end's height; a gap takes a drop of its own.
  void LayPath() {
    // The length is used as a divisor further down, so the end must lie at a z above zero.
    const double length = end_.z;
    // About one stretch for every 9 units, and at least two: a length of 50 gives round(5.56) = 6.
    int count = std::max(2, static_cast<int>(std::round(length / 9.0)));
    std::vector<Surface> kinds(static_cast<size_t>(count), Surface::Road);
    // Positive when the end lies below the start. Each gap takes its 0.8 off this amount at once,
    // and the remainder is shared among the other stretches.
    double dropBudget = -end_.y;
    const bool early = level_ <= 2 && kind_ == PieceKind::Course;
    // Starts at 1, so the first stretch stays plain road and the ball never begins on ice or
    // before a hole.
    for (int i = 1; i < count; ++i) {
      if (early) break;
      // One roll is compared with rising limits. A kind that is still locked leaves its share to
      // the next one that is open: a roll of 0.38 means a temporary road from level 22 on, a
      // conveyor from level 9 to 21 and plain road before that.
      const double roll = rng_.Unit();
      auto& k = kinds[static_cast<size_t>(i)];
      // A gap needs 1.0 of drop left although it takes 0.8, so some slope remains for the others.
      // It is refused on the last stretch and right after another gap, since both sides of the
      // hole need ground. A refused roll goes on to the tests below.
      if (d_.Allows(5) && roll < 0.10 + 0.10 * d_.t && dropBudget >= 1.0 && i < count - 1 &&
          kinds[static_cast<size_t>(i - 1)] != Surface::Gap) {
        k = Surface::Gap;
        dropBudget -= 0.8;
      } else if (d_.Allows(3) && roll < 0.22) {
        k = Surface::Ice;
      } else if (d_.Allows(6) && roll < 0.34) {
        k = Surface::Pipe;
      } else if (d_.Allows(22) && roll < 0.42) {
        k = Surface::Temporary;
      } else if (d_.Allows(9) && roll < 0.50) {
        k = Surface::Conveyor;
      }
    }
    if (kind_ == PieceKind::Bonus) std::fill(kinds.begin(), kinds.end(), Surface::Road);
    // Lengths with a little jitter, the drops spread over the sloped stretches.
    std::vector<double> lengths(static_cast<size_t>(count));
    double sum = 0;
    // Sums the random lengths while drawing them; the next line scales them to the true length.
    // For a length of 20, draws of 0.8 and 1.2 become 8 and 12.
    for (auto& l : lengths) sum += (l = rng_.Range(0.8, 1.2));
    for (auto& l : lengths) l *= length / sum;
    std::vector<double> weights(static_cast<size_t>(count));
    double wsum = 0;
    for (int i = 0; i < count; ++i) {
      // Gaps have a drop of their own and temporary roads are laid flat, so both weigh nothing.
      // The first stretch gets a small fixed 0.15 and is nearly level where the ball waits. A
      // random weight is drawn for sloped stretches alone.
      const bool sloped = i > 0 && kinds[static_cast<size_t>(i)] != Surface::Gap &&
                          kinds[static_cast<size_t>(i)] != Surface::Temporary;
      weights[static_cast<size_t>(i)] = sloped ? rng_.Range(0.5, 1.5) : (i == 0 ? 0.15 : 0.0);
      wsum += weights[static_cast<size_t>(i)];
    }
    double z = 0, y = 0;
    for (int i = 0; i < count; ++i) {
      const auto k = kinds[static_cast<size_t>(i)];
      // A stretch's share of the drop is its weight over the sum. With 3 units to share and
      // weights of 0.15, 1.0 and 0.85, the drops are 0.225, 1.5 and 1.275.
      double drop = wsum > 0 ? dropBudget * weights[static_cast<size_t>(i)] / wsum : 0;
      if (k == Surface::Gap) drop = 0.8;
      // The last stretch ends exactly on the table's point, so rounding errors from the sums do
      // not move the finish.
      const double z1 = i == count - 1 ? length : z + lengths[static_cast<size_t>(i)];
      const double y1 = i == count - 1 ? end_.y : y - drop;
      Stretch s;
      // x grows in proportion to z, so seen from above the whole path is one straight line, and
      // only its height bends.
      s.a = {end_.x * z / length, y, z};
      s.b = {end_.x * z1 / length, y1, z1};
      s.surface = k;
      path_.push_back(s);
      z = z1;
      y = y1;
    }
  }

  // A box whose top face runs from `a` to `b`, `width` wide and `depth` thick.
  Node Slab(const std::string& name, const Vec& a, const Vec& b, double width, double depth,
            double lift = 0, double roll = 0) {
    // Works on a unit cube that is scaled to size and turned along the line from a to b. Callers
    // give points on the top face, and the code finds the centre from them. The scale ends up in
    // the node, so children would be stretched too.
    const Vec d = b - a;
    const double horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    const double yaw = std::atan2(d.x, d.z) * 180.0 / kPi;
    // The sign is turned round so that a descent gives a positive pitch: falling 1 over a run of 1
    // gives 45 degrees.
    const double pitch = -std::atan2(d.y, horizontal) * 180.0 / kPi;
    // The extra 0.1 makes each slab reach 0.05 past both ends, so neighbours overlap and the ball
    // meets no crack at a joint.
    const double len = d.Length() + 0.1;
    Vec mid = (a + b) * 0.5;
    // The centre lies half the thickness below the top, measured at right angles to the slope;
    // dividing by the cosine turns that into a vertical distance. A slab 0.5 thick drops by 0.25
    // when level and by about 0.254 at 10 degrees. The lift is added straight up.
    mid.y += lift - depth / 2.0 / std::cos(pitch * kPi / 180.0);
    Node n(name);
    n.At(mid).Rot(pitch, yaw, roll).Scale(width, depth, len);
    return n;
  }

  Vec PointAt(double z) const {
    // Takes the first stretch whose end reaches z; the tiny margin absorbs rounding at the joints.
    // A z before the start gives the start, and one past the last stretch gives the end.
    for (const auto& s : path_) {
      if (z <= s.b.z + 1e-9) {
        // There is no road top above a hole, so this answers with the landing's far end, which is
        // not at the z asked for. Callers check OnSolid first for that reason.
        if (s.surface == Surface::Gap) return s.b;
        const double f = s.b.z > s.a.z ? std::clamp((z - s.a.z) / (s.b.z - s.a.z), 0.0, 1.0) : 0.0;
        return s.a + (s.b - s.a) * f;
      }
    }
    return end_;
  }
  // The heading is the same everywhere because the path does not turn, so z plays no part.
  double YawAt(double z) const {
    (void)z;
    return std::atan2(end_.x, end_.z) * 180.0 / kPi;
  }
  // Tells whether something may be placed at z; temporary roads count as unsolid just like holes.
  // A joint belongs to the first stretch that contains it, so the very end of a gap is still
  // unsolid. Outside the path the answer is true, so callers test the limits themselves.
  bool OnSolid(double z) const {
    for (const auto& s : path_)
      if (z >= s.a.z && z <= s.b.z)
        return s.surface != Surface::Gap && s.surface != Surface::Temporary;
    return true;
  }

  // Lays the surface of one stretch and then, for most kinds, its rails. The two-digit id counts
  // from 1 and keeps node names apart within a piece.
  void BuildStretch(const Stretch& s, int index) {
    const double w = Width();
    const std::string id = fmt::format("{:02}", index + 1);
    switch (s.surface) {
      case Surface::Gap: {
        // A kicker before the hole and the landing below it; the hole itself is open.
        const double gap = 1.6 + 0.9 * d_.t;
        // The kicker climbs 0.25 over 1.6 units to throw the ball across. The hole behind it is
        // 1.6 long on the easiest level and 2.5 on the hardest.
        const Vec kickTo = s.a + Vec{0, 0.25, 0.0} + Vec{0, 0, 1.6};
        main_.push_back(Slab("Kicker_" + id, s.a, kickTo, w, 0.5)
                            .Mesh("Cube", Skin1("Road"))
                            .Box()
                            .Tag("Collision_path"));
        // The landing starts after kicker and hole, but never past the stretch's end. At t = 0.5
        // that is 1.6 + 2.05 = 3.65 units from the start. It is level, and lies 1.05 below the
        // kicker's lip: 0.8 of drop plus the 0.25 climbed.
        const Vec land = {s.b.x, s.b.y, std::min(s.b.z, s.a.z + 1.6 + gap)};
        // A rest of half a unit or less gets no slab of its own; the next stretch begins right
        // there.
        if (s.b.z - land.z > 0.5)
          main_.push_back(Slab("Landing_" + id, land, s.b, w, 0.5)
                              .Mesh("Cube", Skin1("Road"))
                              .Box()
                              .Tag("Collision_path"));
        // Something to see under the hole.
        main_.push_back(Node("Hole_" + id)
                            .At({(s.a.x + s.b.x) / 2, s.b.y - 6, (s.a.z + land.z) / 2})
                            .Scale(w + 4, 0.2, gap + 2)
                            .Mesh("Cube", Skin1("Ground")));
        break;
      }
      case Surface::Pipe: {
        main_.push_back(Slab("Pipe_" + id, s.a, s.b, w * 0.7, 0.5)
                            .Mesh("Cube", Skin1("Pipe"))
                            .Box()
                            .Tag("Collision_pipe"));
        // The two walls mirror each other. They take the place of rails, which pipes do not get
        // below.
        for (int side : {-1, 1}) {
          Node wall = Slab(fmt::format("PipeWall_{}{}", id, side < 0 ? "L" : "R"),
                           s.a + Vec{side * w * 0.45, 0.55, 0}, s.b + Vec{side * w * 0.45, 0.55, 0},
                           w * 0.35, 0.3, 0, -side * 50.0);
          main_.push_back(wall.Mesh("Cube", Skin1("Pipe")).Box().Tag("Collision_pipe"));
        }
        break;
      }
      case Surface::Temporary:
        // The one surface with a convex mesh collider instead of a box. The TemporaryRoad
        // component and the tag sit on the slab itself, not on a parent.
        main_.push_back(
            Slab("TemporaryRoad_" + id, s.a, s.b, w, 0.4)
                .Mesh("Cube", Skin1("Temporary"))
                .Comp("MeshCollider", Json{{"sharedMesh", Primitive("Cube")}, {"convex", true}})
                .Comp("TemporaryRoad")
                .Tag("Collision_temporary"));
        break;
      case Surface::Ice:
        main_.push_back(Slab("Ice_" + id, s.a, s.b, w, 0.5)
                            .Mesh("Cube", Skin1("Ice"))
                            .Box()
                            .Tag("Collision_ice"));
        break;
      case Surface::Conveyor: {
        main_.push_back(Slab("Road_" + id, s.a, s.b, w, 0.5)
                            .Mesh("Cube", Skin1("Road"))
                            .Box()
                            .Tag("Collision_path"));
        // An invisible trigger over the solid road. The lift of 0.3 cancels half its thickness of
        // 0.6, so on level ground it reaches from 0.3 below the road top to 0.3 above, where a
        // rolling ball passes through it.
        Node belt = Slab("Conveyor_" + id, s.a, s.b, w, 0.6, 0.3);
        belt.BoxSized({1, 1, 1}, {}, true)
            .Comp("Obj_MoveRoad", Json{{"force", 14.0}, {"maxSpeed", 16.0}});
        obstacle_.push_back(belt);
        break;
      }
      case Surface::Road:
        main_.push_back(Slab("Road_" + id, s.a, s.b, w, 0.5)
                            .Mesh("Cube", Skin1("Road"))
                            .Box()
                            .Tag("Collision_path"));
        break;
    }
    // Rails keep the ball on early roads; later ones lose them in places.
    if (s.surface != Surface::Gap && s.surface != Surface::Pipe &&
        (kind_ == PieceKind::Bonus || rng_.Chance(d_.railChance))) {
      // The rail's centre is 0.2 outside the road's edge and the rail is 0.4 wide, so its inner
      // face is flush with the edge and takes no room from the road. Its top is 0.6 above the
      // road. Both sides depend on one draw, so a stretch has two rails or none.
      for (int side : {-1, 1}) {
        main_.push_back(Slab(fmt::format("Rail_{}{}", id, side < 0 ? "L" : "R"),
                             s.a + Vec{side * (w / 2 + 0.2), 0.6, 0},
                             s.b + Vec{side * (w / 2 + 0.2), 0.6, 0}, 0.4, 0.6)
                            .Mesh("Cube", Skin1("Rail"))
                            .Box()
                            .Tag("Collision_obstacle"));
      }
    }
  }

  // Sets both the frame's height and the pillars' length, which keeps the pillars reaching up to
  // the frame when it is changed.
  static constexpr double kDoorHeight = 5.2;

  // Everything here stands around the origin, so it does not need the path.
  void BuildStartGate() {
    const double w = Width();
    Node flag("LevelFlag");
    Node floor("GateFloor");
    // A trigger as wide as the road, 3 high and 1 deep. Raising its centre by 1.5 puts its lower
    // face on the ground. The mark on the floor is a thin plate without a collider.
    floor.BoxSized({w, 3, 1}, {0, 1.5, 0}, true)
        .Child(Node("FloorMark").At({0, 0.03, 0}).Scale(w, 0.02, 1).Mesh("Cube", Skin1("Gate")));
    // The gate stands behind a ball waiting at the start: a low sill keeps the ball from rolling
    // back without hiding the road from the camera behind it.
    Node gate("Gate");
    // Unlike the floor's box this one is solid. It is 0.9 high and rests on the ground with its
    // centre at 0.45.
    gate.Mesh("Cube", Skin1("Gate")).Box().At({0, 0.45, -0.6}).Scale(w, 0.9, 0.2);
    Node frame("DoorFrame");
    // The frame stands clear above the follow camera (3 above the ball), which passes under it
    // and waits just behind it at the start.
    frame.At({0, kDoorHeight, 0}).Scale(w + 1.2, 0.5, 0.6).Mesh("Cube", Skin1("DoorFrame"));
    // The three nodes must be complete before this line because they are copied in.
    flag.Child(floor).Child(gate).Child(frame);
    // The centres lie 0.3 outside the road's edge and the pillars are 0.6 wide, so they border the
    // road without narrowing it.
    for (int side : {-1, 1})
      flag.Child(Node(side < 0 ? "PillarL" : "PillarR")
                     .At({side * (w / 2 + 0.3), kDoorHeight / 2, 0})
                     .Scale(0.6, kDoorHeight, 0.6)
                     .Mesh("Cube", Skin1("DoorFrame"))
                     .Box());
    Node start("Marker_Start");
    start.Child(flag);
    point_.push_back(start);
    // The same place as the player's ball and its follow point have in the game scene.
    point_.push_back(Node("CameraPoint").At({0, 0.5, 5}));
    // The pad behind the start, so that a ball coming back does not drop off at once.
    main_.push_back(Slab("StartPad", {0, 0, -4}, {0, 0, 0.05}, w, 0.5)
                        .Mesh("Cube", Skin1("Road"))
                        .Box()
                        .Tag("Collision_path"));
  }

  Node Checkpoint(int index, double z) {
    // The caller has made sure that z is on solid road; over a gap this point would be somewhere
    // else.
    const Vec p = PointAt(z);
    Node c(fmt::format("ResetPoint_{:02}", index));
    c.At(p).Rot(0, YawAt(z), 0);
    // The ray starts switched off, while the pad under it can be seen from the beginning.
    c.Child(Node("FX_Respawn")
                .Child(Node("RayOn")
                           .Inactive()
                           .At({0, 2.5, 0})
                           .Scale(0.9, 2.5, 0.9)
                           .Mesh("Cylinder", Plain("Ray"))));
    c.Child(Node("SpawnPoint")
                .Child(Node("spawnPoint.001")
                           .At({0, 0.03, 0})
                           .Scale(2.2, 0.03, 2.2)
                           .Mesh("Cylinder", Plain("SpawnPad"))));
    return c;
  }

  void BuildCheckpoints() {
    if (kind_ == PieceKind::Bonus) return;
    std::vector<double> spots;
    if (kind_ == PieceKind::Course) {
      // Courses get a checkpoint a little before the middle, and from level 6 a second at three
      // quarters. A Mid piece has a single early one, and Start and End pieces have none.
      spots.push_back(end_.z * 0.45);
      if (level_ >= 6) spots.push_back(end_.z * 0.75);
    } else if (kind_ == PieceKind::Mid) {
      spots.push_back(end_.z * 0.35);
    }
    int index = 1;
    for (double z : spots) {
      // A checkpoint stands on solid road.
      double at = z;
      // Searches forward in steps of 1, at most 20 times, for solid road. A spot that finds none,
      // or that ends up within the last unit, is dropped; its number is not used up, so the names
      // count on without a hole.
      for (int tries = 0; tries < 20 && !OnSolid(at); ++tries) at += 1.0;
      if (!OnSolid(at) || at >= end_.z - 1) continue;
      reset_.push_back(Checkpoint(index++, at));
    }
  }

  Node CoinNode(int index, const Vec& p) {
    Node coin(fmt::format("Coin_{:02}", index));
    // The trigger is wider than the coin drawn, so a near miss still picks it up. It sits on the
    // outer node together with the component, while the disc is a child that can be turned on its
    // edge by itself.
    coin.At(p).Sphere(0.7, true).Comp("Prop_Coin");
    coin.Child(Node("Coin").Rot(90, 0, 0).Scale(0.7, 0.08, 0.7).Mesh("Cylinder", Plain("Coin")));
    return coin;
  }

  void BuildPickups() {
    // Coin lines along solid stretches.
    int lines = kind_ == PieceKind::Bonus ? 6 : (kind_ == PieceKind::Start ? 0 : 2);
    // Keeps the first 6 units free of coins. The loop needs more than 4 units to be left, so
    // pieces up to 10 long get no coins.
    const double usable = end_.z - 6;
    for (int line = 0; line < lines && usable > 4; ++line) {
      // Spreads the lines evenly. With an end at 66 and two lines they begin at 6 + 60 * 0.2 / 2 =
      // 12 and at 6 + 60 * 1.2 / 2 = 42.
      const double z0 = 6 + usable * (line + 0.2) / std::max(1, lines);
      // The sideways shift grows with difficulty yet stays on the road: at most 0.3 * 1.3 = 0.39
      // of the width, where the edge is at 0.5. Bonus levels and the first two keep their coins in
      // the middle and draw nothing.
      const double lateral = (kind_ == PieceKind::Bonus || level_ <= 2)
                                 ? 0.0
                                 : rng_.Range(-0.3, 0.3) * Width() * (0.3 + d_.t);
      Node group(fmt::format("CoinLine_{:02}", line + 1));
      int count = 0;
      // Five places, 1.6 apart. Those over a hole, on a temporary road or too near the end are
      // skipped, and the coins that remain are numbered without gaps.
      for (int k = 0; k < 5; ++k) {
        const double z = z0 + k * 1.6;
        if (z > end_.z - 1 || !OnSolid(z)) continue;
        Vec p = PointAt(z);
        p.x += lateral;
        p.y += 0.8;
        group.Child(CoinNode(++count, p));
      }
      // A line that lost all its coins is dropped before its effect is added. Line names follow
      // the loop, so CoinLine_02 may exist without CoinLine_01.
      if (count == 0) continue;
      group.Child(Effect("FX_Pickup_Coin", {1, 0.85, 0.2, 1}, 0.25, false, 0).Inactive());
      coin_.push_back(group);
    }
    // A key in the course levels now and then (always on the first), an ad ticket rarely.
    const bool key = kind_ == PieceKind::Course ? (level_ == 1 || level_ % 3 == 2)
                                                : (kind_ == PieceKind::Mid && rng_.Chance(0.12));
    if (key) {
      const double z = std::max(8.0, end_.z * 0.6);
      // No other place is tried, so a planned key is lost when the spot is unsolid. Levels 1 and 2
      // consist of plain road and always keep theirs.
      if (OnSolid(z)) {
        Vec p = PointAt(z) + Vec{0, 0.9, 0};
        Node k("Key_01");
        k.At(p).Sphere(0.8, true).Comp("Prop_Key");
        k.Child(
            Node("KeyModel")
                .Rot(0, 0, 90)
                .Scale(0.25, 0.6, 0.25)
                .Mesh("Cylinder", Plain("Key"))
                .Child(Node("Bit").At({0, 0.9, 0}).Scale(3, 0.5, 0.4).Mesh("Cube", Plain("Key"))));
        other_.push_back(k);
      }
    }
    // Start pieces are ruled out before the draw. The chance is 0.8 in a bonus level and 0.08
    // elsewhere, and the ticket too is lost when its spot is unsolid.
    if (kind_ != PieceKind::Start && rng_.Chance(kind_ == PieceKind::Bonus ? 0.8 : 0.08)) {
      const double z = end_.z * 0.3;
      if (OnSolid(z)) {
        Node t("ADTicket_01");
        t.At(PointAt(z) + Vec{Width() * 0.25, 0.9, 0}).Sphere(0.8, true).Comp("Prop_ADTicket");
        t.Child(Node("TicketModel").Scale(0.9, 0.5, 0.08).Mesh("Cube", Plain("AdTicket")));
        other_.push_back(t);
      }
    }
  }

  void BuildHazards() {
    if (kind_ == PieceKind::Bonus || kind_ == PieceKind::Start) return;
    const double w = Width();
    int index = 0;
    // The first place is at 10 and the last stays more than 4 units before the end, which leaves
    // room to start and to finish. The step of 7 to 12 is drawn after each place, even where
    // nothing was put.
    for (double z = 10; z < end_.z - 4; z += rng_.Range(7, 12)) {
      if (!OnSolid(z) || !rng_.Chance(d_.hazardChance)) continue;
      const Vec p = PointAt(z);
      const std::string id = fmt::format("{:02}", ++index);
      // Bumps are open from the start, and each unlocked kind adds its number. At level 7 the list
      // is 0, 1, 2, 3, so each has one chance in four. The order of the list matters for the
      // output, because the random index points into it.
      std::vector<int> allowed{0};               // bumps
      if (d_.Allows(4)) allowed.push_back(1);    // gate pillars
      if (d_.Allows(5)) allowed.push_back(2);    // side bumpers
      if (d_.Allows(7)) allowed.push_back(3);    // hammer
      if (d_.Allows(10)) allowed.push_back(4);   // spinning paddle
      if (d_.Allows(13)) allowed.push_back(5);   // sliding block
      if (d_.Allows(15)) allowed.push_back(6);   // mine
      if (d_.Allows(21)) allowed.push_back(7);   // projectile spawner
      if (d_.Allows(25)) allowed.push_back(8);   // spring launcher
      if (d_.Allows(30)) allowed.push_back(9);   // trampoline
      if (d_.Allows(35)) allowed.push_back(10);  // spikes
      if (d_.Allows(18)) allowed.push_back(11);  // boxes
      const int pick = allowed[static_cast<size_t>(rng_.Int(0, static_cast<int>(allowed.size())))];
      switch (pick) {
        case 0:
          // Each bump asks for its own height, so the row follows a slope. If the road ends or
          // breaks within the 2.4 units, PointAt still returns a point on the path.
          for (int k = 0; k < 3; ++k)
            obstacle_.push_back(Node(fmt::format("Bump_{}_{}", id, k))
                                    .At(PointAt(z + k * 1.2) + Vec{0, 0.08, 0})
                                    .Scale(w, 0.2, 0.35)
                                    .Mesh("Cube", Skin1("Bump"))
                                    .Box()
                                    .Tag("Collision_bump"));
          break;
        case 1:
          // The sizes leave an opening of fixed width: a pillar reaches from 1.2 beside the middle
          // to the road's edge, so the ball has 2.4 to pass through however narrow the road is.
          for (int side : {-1, 1})
            obstacle_.push_back(Node(fmt::format("GatePillar_{}{}", id, side < 0 ? "L" : "R"))
                                    .At(p + Vec{side * (w * 0.25 + 0.6), 0.8, 0})
                                    .Scale(w * 0.5 - 1.2, 1.6, 0.6)
                                    .Mesh("Cube", Skin1("Obstacle"))
                                    .Box()
                                    .Tag("Collision_obstacle"));
          break;
        case 2:
          for (int side : {-1, 1}) {
            Node bumper(fmt::format("Bumper_{}{}", id, side < 0 ? "L" : "R"));
            bumper.At(p + Vec{side * (w / 2 - 0.4), 0, 0});
            // The body is a picture without a collider. What the ball touches is the sphere on the
            // Spring node, which also holds the component.
            bumper.Child(Node("Body")
                             .At({0, 0.5, 0})
                             .Scale(0.9, 0.5, 0.9)
                             .Mesh("Cylinder", Plain("Spring")));
            bumper.Child(Node("Base").Child(Node("Spring")
                                                .At({0, 0.5, 0})
                                                .Sphere(0.55, false)
                                                .Comp("Spring", Json{{"speed", 600.0}})));
            obstacle_.push_back(bumper);
          }
          break;
        case 3: {
          Node hammer("Hammer_" + id);
          // The pivot stands on the road's left edge. Its body is turned by 180 degrees, so the
          // arm's offset of -0.3 w points across the road and the arm covers 0.6 of the width at
          // rest.
          hammer.At(p + Vec{-w / 2, 0.6, 0})
              .Comp("Hammer", Json{{"Speed", R3(1.2 + d_.t)}, {"MaxRota", 45.0}});
          Node body("Body");
          body.Rot(0, 180, 0).Child(Node("Arm")
                                        .At({-w * 0.3, 0, 0})
                                        .Scale(w * 0.6, 0.5, 0.5)
                                        .Mesh("Cube", Skin1("Obstacle"))
                                        .Box()
                                        .Tag("Collision_obstacle"));
          hammer.Child(body);
          obstacle_.push_back(hammer);
          break;
        }
        case 4:
          // Covers the right half, from 0.025 to 0.475 of the width beside the middle, and turns
          // about its own centre. The speed rises from 50 to 110 with t.
          obstacle_.push_back(Node("Paddle_" + id)
                                  .At(p + Vec{w * 0.25, 0.5, 0})
                                  .Scale(w * 0.45, 0.5, 0.4)
                                  .Mesh("Cube", Skin1("Obstacle"))
                                  .Box()
                                  .Kinematic()
                                  .Comp("Cylinder", Json{{"rotateSpeed", V3(0, 50 + 60 * d_.t, 0)}})
                                  .Tag("Collision_obstacle"));
          break;
        case 5:
          // Starts 0.3 of the width left of the middle. The offset is divided by 1.4, the block's
          // own scale, so that measured in its scaled space it comes to 0.6 of the width, which
          // ends equally far to the right.
          obstacle_.push_back(
              Node("SlidingBlock_" + id)
                  .At(p + Vec{-w * 0.3, 0.6, 0})
                  .Scale(1.4, 1.2, 1.4)
                  .Mesh("Cube", Skin1("Platform"))
                  .Box()
                  .Kinematic()
                  .Comp("MovingPlatform", Json{{"speed", R3(1.5 + d_.t * 2)},
                                               {"stopTime", 0.6},
                                               {"moveOffset", V3(w * 0.6 / 1.4, 0, 0)}})
                  .Tag("Collision_obstacle"));
          break;
        case 6: {
          Node mine("Mine_" + id);
          // A single draw chooses the side. The collider is a trigger, so the ball sets the mine
          // off without bouncing from it.
          mine.At(p + Vec{(rng_.Chance(0.5) ? -1 : 1) * w * 0.3, 0.45, 0})
              .Sphere(0.6, true)
              .Comp("ShakeBall", Json{{"fx_BoomPrefab", Address("Effect/FX_Boom.prefab")}})
              .Child(Node("MineBody").Scale(0.9, 0.9, 0.9).Mesh("Sphere", Plain("Mine")));
          obstacle_.push_back(mine);
          break;
        }
        case 7: {
          Node spawner("ProjectileSpawner_" + id);
          spawner.At(p + Vec{-w / 2 - 1.0, 0.8, 0}).Rot(0, 90, 0);
          // GenPos is a text path made of the piece's name, the group's name from Build and the
          // target's name below. Renaming one of them without the others breaks the link. The
          // interval shrinks from 3 to 2 while the speed grows from 3.5 to 5.5.
          spawner.Comp(
              "PistolGenerator",
              Json{{"GenTime", R3(3.0 - d_.t)},
                   {"MoveSpeed", R3(3.5 + 2 * d_.t)},
                   {"PrefabName", "Projectile_Ball"},
                   {"GenPos", name_ + "/ObstacleRoot/ProjectileTarget_" + id + ":Transform"}});
          spawner.Child(Node("Muzzle").Scale(0.8, 0.8, 1.2).Mesh("Cylinder", Plain("Metal")));
          obstacle_.push_back(spawner);
          // Lies 2 units past the right edge, while the spawner stands 1 unit past the left one,
          // so a shot crosses the whole road.
          obstacle_.push_back(Node("ProjectileTarget_" + id).At(p + Vec{w / 2 + 2.0, 0.8, 0}));
          break;
        }
        case 8: {
          Node launcher("SpringLauncher_" + id);
          // Turned by 90 degrees, so the launcher's forward axis points across the road from its
          // left edge.
          launcher.At(p + Vec{-w / 2 + 0.3, 0.5, 0}).Rot(0, 90, 0).Comp("PowerLaunch");
          launcher.Child(Node("BumperBase")
                             .At({0, -0.5, 0.295})
                             .Scale(1, 0.2, 0.6)
                             .Mesh("Cube", Plain("Metal")));
          launcher.Child(
              Node("BumperContainer")
                  .At({0, 0, 1})
                  .Kinematic()
                  .Child(
                      Node("Bumper").Scale(1.2, 0.9, 0.2).Mesh("Cube", Skin1("Obstacle")).Box()));
          Node leg("Leg");
          leg.At({0, 0, 0.3})
              .Child(Node("Piston")
                         .At({0, 0, -0.2})
                         .Scale(0.3, 0.3, 0.78116)
                         .Mesh("Cylinder", Plain("Metal")));
          // Six rings centred at 1/24, 3/24 and so on up to 11/24, evenly spaced over half a unit.
          for (int c = 0; c < 6; ++c)
            leg.Child(Node(fmt::format("Coil_{:02}", c))
                          .At({0, 0, (2 * c + 1) / 24.0})
                          .Scale(0.5, 0.04, 0.5)
                          .Mesh("Cylinder", Plain("Spring")));
          launcher.Child(leg);
          obstacle_.push_back(launcher);
          break;
        }
        case 9:
          // A trigger: the ball enters it and gets the force, up and forward, instead of resting
          // on a hard plate.
          obstacle_.push_back(Node("Trampoline_" + id)
                                  .At(p + Vec{0, 0.1, 0})
                                  .Scale(w * 0.5, 0.15, 1.5)
                                  .Mesh("Cube", Plain("Spring"))
                                  .Box(true)
                                  .Comp("Obj_Spring", Json{{"addForce", V3(0, 6, 5)}}));
          break;
        case 10:
          // Strips 2.5 long near both edges, from 0.9 to 0.1 inside the edge. The middle of the
          // road stays free, and the tag differs from that of the other hard obstacles.
          for (int side : {-1, 1})
            obstacle_.push_back(Node(fmt::format("Spikes_{}{}", id, side < 0 ? "L" : "R"))
                                    .At(p + Vec{side * (w / 2 - 0.5), 0.25, 0})
                                    .Scale(0.8, 0.5, 2.5)
                                    .Mesh("Cube", Plain("Spike"))
                                    .Box()
                                    .Tag("broken"));
          break;
        case 11:
          // Loose boxes of mass 0.3, which a ball of mass 100 pushes aside. They are 0.28 of the
          // width apart, 1.26 on the narrowest road, so boxes 0.9 wide do not touch.
          for (int k = 0; k < 3; ++k)
            obstacle_.push_back(Node(fmt::format("Box_{}_{}", id, k))
                                    .At(p + Vec{(k - 1) * w * 0.28, 0.5, 0})
                                    .Scale(0.9, 0.9, 0.9)
                                    .Mesh("Cube", Plain("Wood"))
                                    .Box()
                                    .Comp("Rigidbody", Json{{"mass", 0.3}})
                                    .Comp("Obj_Box")
                                    .Tag("Collision_obstacle"));
          break;
      }
    }
  }

  // Must stay declared before rng_: members are set up in the order of declaration, and the
  // generator is seeded from this one.
  std::string name_;
  PieceKind kind_;
  int level_;
  Vec end_;
  // Shared by all steps of Build, so a draw added in one step alters what the later ones produce.
  Rng rng_;
  Difficulty d_;
  // Filled by LayPath in order of rising z. PointAt and OnSolid rely on that order because they
  // stop at the first match.
  std::vector<Stretch> path_;
  std::vector<Node> main_, point_, reset_, coin_, other_, obstacle_;
};

// ---------------------------------------------------------------- other templates

Json ResetObj() {
  Node n("Obj_ResetObj");
  // The centre is raised by 1, so most of the trigger lies above the ground and reaches down to
  // -0.3.
  n.Sphere(1.3, true, {0, 1, 0});
  n.Child(Effect("FX_2", {0.4, 1, 0.6, 1}, 0.3, true, 8).At({0, 0.3, 0}));
  return n.j;
}

Json RacesTicket() {
  Node n("RacesTicket");
  n.Child(Node("TicketModel").Scale(1.0, 0.55, 0.08).Mesh("Cube", Plain("Ticket")));
  return n.j;
}

Json EffectHolder(const std::string& name, const std::vector<double>& color, double size) {
  Node n(name);
  n.Child(Effect("FX", color, size, false, 0));
  // Effect has no argument for bursts, so they are added to the finished JSON. This relies on the
  // particle system being the first component of the first child. The rate is 0, so these 40
  // particles at time 0 are all the effect emits.
  n.j["children"][0]["components"][0]["fields"]["bursts"] =
      Json::array({Json{{"time", 0.0}, {"count", 40}}});
  return n.j;
}

Json Projectile() {
  // This name is what the projectile spawners give as PrefabName.
  Node n("Projectile_Ball");
  n.Mesh("Sphere", SkinAddress("Tumbler_", 1)).Sphere(0.5, false).Tag("Collision_obstacle");
  return n.j;
}

struct BallSpec {
  std::string name;
  std::string asset;  // the row's asset name, "Ball_NNN"
  // A value of 2 chooses the model with a head. Other values give the plain ball, and a row
  // without the field reads as 1.
  int skin;
  std::vector<double> color;
};

// The rows of the ball table (content_gen writes it), each with its colour.
std::vector<BallSpec> Balls(const std::string& root) {
  static const std::map<std::string, std::vector<double>> colors{
      {"Classic", {0.95, 0.95, 0.98, 1}}, {"Marble", {0.45, 0.6, 0.95, 1}},
      {"Dragon", {0.35, 0.75, 0.35, 1}},  {"Ice", {0.7, 0.9, 1.0, 1}},
      {"Melon", {0.3, 0.8, 0.3, 1}},      {"Meadow", {0.55, 0.85, 0.35, 1}},
      {"Desert", {0.9, 0.75, 0.45, 1}},   {"Crown", {0.95, 0.7, 0.2, 1}},
      {"Trophy", {1.0, 0.8, 0.15, 1}},    {"Rocket", {0.85, 0.2, 0.25, 1}},
      {"Aurora", {0.45, 0.95, 0.8, 1}},   {"Lava", {0.95, 0.35, 0.1, 1}},
      {"Panda", {0.95, 0.95, 0.95, 1}},   {"Candy", {0.98, 0.5, 0.75, 1}},
      {"Planet", {0.55, 0.4, 0.85, 1}},   {"Football", {0.97, 0.97, 0.97, 1}},
  };
  std::vector<BallSpec> balls;
  std::ifstream in(std::filesystem::path(root) / "Resources/Table/tbball.json");
  // A table that is missing or cannot be parsed gives an empty list, and then no ball files are
  // listed.
  const Json table = Json::parse(in, nullptr, false);
  if (!table.is_array()) return balls;
  for (const auto& row : table) {
    const std::string name = row.value("name", "");
    // The colour goes by the row's name, not by its asset name. A ball that is not in the map gets
    // a light grey, so a new row works without an entry here.
    const auto color = colors.find(name);
    balls.push_back({name, row.value("asset_name", ""), row.value("skin_expression", 1),
                     color != colors.end() ? color->second : std::vector<double>{0.8, 0.8, 0.8, 1}});
  }
  return balls;
}

// A ball's template under `name`: the game looks a ball up by its row's name in most places and
// by its row's asset name in others, so each ball is written under both.
Json BallTemplate(const BallSpec& b, const std::string& name) {
  // Named after the asset even when the template is written under the row's name, so both
  // templates share one material file.
  const std::string material = "Ball/Materials/" + b.asset + ".mat";
  Node root(name);
  if (b.skin == 2) {
    Node ball("Ball");
    ball.Child(Node("Body").Mesh("Sphere", material));
    ball.Child(Node("Head").At({0, 0.55, 0}).Scale(0.6, 0.6, 0.6).Mesh("Sphere", material));
    root.Child(ball);
  } else {
    Node ball("Ball");
    ball.Mesh("Sphere", material);
    // A stripe shows the roll.
    ball.Child(Node("Stripe").Scale(1.02, 0.18, 1.02).Mesh("Sphere", Plain("Metal")));
    root.Child(ball);
  }
  return root.j;
}

// ---------------------------------------------------------------- scenes

Json GameScene() {
  Json roots = Json::array();
  Node settings("Render Settings");
  // The sun is given as a text path of node names with the component after the colon. Renaming the
  // light or its parent has to be repeated here.
  settings.Comp("RenderSettings", Json{{"skybox", Address("SkyBox/Skybox_Sunny.mat")},
                                       {"fog", true},
                                       {"fogMode", 1},
                                       {"fogColor", V3(0.698, 0.996, 0.996)},
                                       {"fogStartDistance", 35.0},
                                       {"fogEndDistance", 140.0},
                                       {"ambientMode", 0},
                                       {"ambientIntensity", 1.1},
                                       {"reflectionIntensity", 0.8},
                                       {"sun", "GameManager/Directional Light:Light"}});
  roots.push_back(settings.j);

  Node gm("GameManager");
  // The follow offset equals the one given to the CameraTransposer below.
  gm.Comp("GameManager",
          Json{{"cameraFollowOffset", V3(0, 3, -6)},
               {"ballCollisionParticle", Address("Effect/BallCollision.prefab")},
               {"CameraFollowRotationOffset", V3(10, 0, 0)},
               {"snowBall", Address("Model_SnowGame/SnowBall.prefab")},
               {"snowSpeedUpParticle", Address("Model_SnowGame/FX_SnowSpeedUp.prefab")},
               {"snowBounm", Address("Model_SnowGame/FX_SnowBounm.prefab")},
               {"snowBallArrow", Address("Model_SnowGame/Arrow_Snow.prefab")},
               {"retryIntervalTimer", 3.0},
               {"miniGameInfos", MiniGameInfos()},
               {"countrySprites", CountrySprites()}});
  gm.Comp("NavMeshSurface");
  gm.Child(Node("Directional Light")
               .At({0, 20, 0})
               .Rot(50, -30, 0)
               .Comp("Light", Json{{"type", 1},
                                   {"color", V3(1, 0.97, 0.9)},
                                   {"intensity", 1.05},
                                   {"shadows", 2},
                                   {"shadowStrength", 0.6}}));
  Node cameraRoot("CameraRoot");
  // Follow and LookAt are text paths into BallRoot, so they depend on the names given to the two
  // nodes there.
  cameraRoot.Child(
      Node("Virtual Camera")
          .Tag("VirtualCamera")  // the player ball finds its camera by this tag
          .At({0, 3.5, -6})
          .Comp("VirtualCamera", Json{{"Follow", "GameManager/BallRoot/CameraFollowPos:Transform"},
                                      {"LookAt", "GameManager/BallRoot/Rigidbody:Transform"},
                                      {"fieldOfView", 95.0}})
          .Comp("CameraTransposer", Json{{"followOffset", V3(0, 3, -6)},
                                         {"xDamping", 0.4},
                                         {"yDamping", 0.4},
                                         {"zDamping", 0.4},
                                         {"bindingMode", 0}}));
  cameraRoot.Child(
      Node("Camera3D")
          .Tag("MainCamera")
          .At({0, 3.5, -6})
          // Every layer but 8, the drop-ball board's, which only the board's own camera draws, and
          // 5, "UI", the UI camera's: a picked-up coin flies there at the UI camera's point of its
          // screen position, which can lie just before this camera.
          .Comp("Camera", Json{{"fieldOfView", 95.0},
                               {"clearFlags", 1},
                               {"farClipPlane", 400.0},
                               {"cullingMask", ~((1 << 8) | (1 << 5))}})
          .Comp("CameraBrain")
          .Comp("AudioListener"));
  gm.Child(cameraRoot);
  gm.Child(Node("LevelRoot"));
  gm.Child(Node("RacesRoot"));
  gm.Child(Node("SnowGameRoot"));
  gm.Child(Node("CoinGameRoot"));
  Node ballRoot("BallRoot");
  // With a radius of 0.5 and its centre at height 0.5 the ball rests exactly on a road whose top
  // is at 0. Its z of 5 puts it ahead of the start gate.
  ballRoot.Child(Node("Rigidbody")
                     .Tag("Player")
                     .At({0, 0.5, 5})
                     .Sphere(0.5, false)
                     // The push (7500 per unit of stroke), the cubic brake and the start
                     // impulse of 1000 are tuned for a ball of this mass.
                     .Comp("Rigidbody", Json{{"mass", 100.0},
                                             {"drag", 0.0},
                                             {"angularDrag", 0.05},
                                             {"interpolation", 1},
                                             {"collisionDetectionMode", 2}}));
  ballRoot.Child(Node("CameraFollowPos").At({0, 0.5, 5}));
  // The hand guide shown under the ball with the home screen: a hand with its finger raised
  // between arrows to either side, standing on the road a step before the ball.
  Node guide("Canvas");
  // Hidden until something switches it on. The parts added below stay active and appear together
  // with this parent.
  guide.Inactive();
  struct GuidePart {
    const char* name;
    double x, y, size;
  };
  // The name serves as node name and as material name, so each part needs a material of the same
  // name, which Files writes.
  for (const GuidePart& part : {GuidePart{"GuideArrow", -0.62, 0.1, 0.5},
                                GuidePart{"GuideHand", 0, 0.15, 0.7},
                                GuidePart{"GuideArrowRight", 0.62, 0.1, 0.5}})
    guide.Child(Node(part.name)
                    .At({part.x, part.y, 0})
                    .Scale(part.size, part.size, 0.02)
                    .Mesh("Quad", Plain(part.name))
                    .Comp("SkeletalAnimation"));
  ballRoot.Child(guide);
  gm.Child(ballRoot);
  // Eight bodies named by their index, "0" to "7", all inactive at first.
  Node aiRoot("AIBallRoot");
  // The race computer balls weigh what the player's ball weighs: the common brake of the ball
  // physics step is tuned to that mass (a light ball would be stopped in every step).
  for (int i = 0; i < 8; ++i)
    aiRoot.Child(
        Node(std::to_string(i))
            .Inactive()
            .Tag("AI")
            .Sphere(0.5, false)
            .Comp("Rigidbody",
                  Json{{"mass", 100.0}, {"interpolation", 1}, {"collisionDetectionMode", 2}}));
  gm.Child(aiRoot);
  Node snowRoot("SnowAIRoot");
  // Named "0" to "2" in the same way but with a tag of their own, which keeps them apart from the
  // race balls.
  for (int i = 0; i < 3; ++i)
    // Snow computer balls weigh what the player's ball does: the race's push is tuned for it.
    snowRoot.Child(Node(std::to_string(i))
                       .Inactive()
                       .Tag("SnowAI")
                       .Sphere(0.5, false)
                       .Comp("Rigidbody", Json{{"mass", 100.0},
                                               {"angularDrag", 0.05},
                                               {"interpolation", 1},
                                               {"collisionDetectionMode", 2}}));
  gm.Child(snowRoot);
  gm.Child(
      Effect("LoopWarp4Color", {0.8, 0.95, 1, 0.6}, 0.15, true, 40).Inactive().At({0, 0.5, 8}));
  roots.push_back(gm.j);
  // The user-interface root with the view manager and every screen, made before the scene
  // controller starts.
  roots.insert(roots.begin(), Node("UIRoot").Comp("ScenePrefab", Json{{"address", "UI/UIRoot"}}).j);
  // The interface root was inserted at the front, so the order is UIRoot, Render Settings,
  // GameManager.
  return Json{{"roots", roots}};
}

Json BootScene() {
  Json roots = Json::array();
  roots.push_back(Node("Main Camera").Tag("MainCamera").Comp("Camera", Json{{"clearFlags", 2}}).j);
  // The boot entry drives the first enabled loading screen: the boot root's, shown. That root
  // holds no other screen: the game's screens come with the game scene, after its preload.
  roots.push_back(Node("UIRoot")
                      .Comp("ScenePrefab", Json{{"address", "UI/BootRoot"},
                                                {"show", Json::array({"LoadingView"})}})
                      .j);
  roots.push_back(Node("GameEntry").Comp("GameEntry").j);
  return Json{{"roots", roots}};
}

// ---------------------------------------------------------------- clips and pictures

// A short mono 16-bit WAV: a tone that falls off, its pitch from the name.
std::string Wav(const std::string& name) {
  // A 32-bit FNV-1a hash of the name chooses the pitch, between 330 and 929 Hz. A clip that is
  // renamed sounds different.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  const int rate = 11025;
  // A fifth of a second: 2205 samples, which make 4410 bytes of data.
  const int samples = rate / 5;
  const double freq = 330.0 + (h % 600);
  std::string data;
  for (int i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Falls in a straight line from 1 to almost 0, so the clip does not end with a click. The peak
    // of 9000 is far inside the 16-bit range.
    const double env = 1.0 - static_cast<double>(i) / samples;
    const auto v = static_cast<int16_t>(std::lround(9000.0 * env * std::sin(2 * kPi * freq * t)));
    // WAV data is little-endian, so the low byte goes first. Splitting by hand keeps the result
    // the same on every machine.
    data.push_back(static_cast<char>(v & 0xff));
    data.push_back(static_cast<char>((v >> 8) & 0xff));
  }
  auto u32 = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
      s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
  };
  auto u16 = [](uint16_t v) {
    std::string s(2, '\0');
    s[0] = static_cast<char>(v & 0xff);
    s[1] = static_cast<char>(v >> 8);
    return s;
  };
  // The RIFF size counts what follows the field itself: 36 bytes of headers and the data, here
  // 4446 for a file of 4454 bytes.
  std::string out = "RIFF" + u32(static_cast<uint32_t>(36 + data.size())) + "WAVE";
  // In order: header size 16, PCM, one channel, sample rate, bytes per second, bytes per sample
  // frame and bits per sample. The rate times 2 and the 2 after it both follow from mono 16-bit
  // and must change with it.
  out += "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16);
  out += "data" + u32(static_cast<uint32_t>(data.size())) + data;
  return out;
}

// An uncompressed PNG of w x h pixels from rows of RGB bytes, or RGBA with `channels` 4 (stored
// deflate blocks).
std::string Png(int w, int h, const std::vector<uint8_t>& rgb, int channels = 3) {
  // The table for the CRC-32 that PNG prescribes, one entry per byte value. The lambda is called
  // on the spot, so crcTable is the finished table.
  auto crcTable = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  auto crc = [&](const std::string& s) {
    uint32_t c = 0xffffffffu;
    for (unsigned char ch : s) c = crcTable[(c ^ ch) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
  };
  auto be32 = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
      s[static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    return s;
  };
  auto chunk = [&](const std::string& type, const std::string& body) {
    // The checksum covers type and body, while the length counts the body alone. PNG numbers are
    // big-endian, unlike those in the WAV.
    return be32(static_cast<uint32_t>(body.size())) + type + body + be32(crc(type + body));
  };
  std::string raw;
  for (int y = 0; y < h; ++y) {
    // Each row begins with a filter byte, and 0 means the pixels follow unchanged. The caller must
    // supply at least w * h * channels bytes, since the size is not checked.
    raw.push_back('\0');
    for (int x = 0; x < w * channels; ++x)
      raw.push_back(static_cast<char>(rgb[static_cast<size_t>(y * w * channels + x)]));
  }
  // zlib stream of stored blocks, with its Adler-32.
  std::string z = "\x78\x01";
  // A stored block has a 16-bit length, so longer data is cut at 65535 bytes. A picture of 64 x 64
  // RGB has 64 * 193 = 12352 bytes and fits into one block.
  for (size_t pos = 0; pos < raw.size();) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    // Just the last block carries the final flag. The length follows, low byte first, and then its
    // complement, as deflate requires.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xff));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xff));
    z.push_back(static_cast<char>((~n >> 8) & 0xff));
    z += raw.substr(pos, n);
    pos += n;
  }
  // The checksum runs over the raw rows, not over the block headers, and is stored big-endian
  // after the last block.
  uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  z += be32((b << 16) | a);
  std::string ihdr = be32(static_cast<uint32_t>(w)) + be32(static_cast<uint32_t>(h));
  // The length of 5 is given because the text contains zero bytes, at which a plain string would
  // end. The first byte is the bit depth of 8, the second the colour type: 6 with alpha, 2
  // without.
  ihdr += std::string(channels == 4 ? "\x08\x06\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) +
         chunk("IEND", "");
}

// Road tiles: light squares with soft seams and a darker edge band, tinted by the material.
std::string RoadTiles() {
  const int n = 64;
  std::vector<uint8_t> px;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int v = 245;
      // Seams fall on every sixteenth pixel. The edge test comes next and wins where both apply,
      // at the left and right sides.
      if (x % 16 == 0 || y % 16 == 0) v = 205;
      if (x < 3 || x >= n - 3) v = 150;
      // The chequered shade touches pixels that still have the base value, so seams and edge band
      // stay as they are.
      if (((x / 16) + (y / 16)) % 2 == 0 && v == 245) v = 232;
      for (int c = 0; c < 3; ++c) px.push_back(static_cast<uint8_t>(v));
    }
  return Png(n, n, px);
}

std::string Gradient(int w, int h, const double top[3], const double bottom[3]) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        // Runs from 0 in the top row to 1 in the bottom row, so both colours appear exactly. A
        // picture one row high takes the top colour, and max avoids a division by zero.
        const double f = static_cast<double>(y) / std::max(1, h - 1);
        px.push_back(static_cast<uint8_t>(std::lround(255 * (top[c] * (1 - f) + bottom[c] * f))));
      }
  return Png(w, h, px);
}

// A white figure with a dark edge on a clear ground, 64 x 64 RGBA: `strokes` drawn `half` wide
// (pixels, y down), its edge four pixels wide, both blended over a pixel.
std::string GuideFigure(const std::vector<Tools::Stroke>& strokes, double half) {
  const int n = 64;
  std::vector<uint8_t> px;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Measured from the pixel's centre, hence the added halves.
      const double d = Tools::StrokesDistance(x + 0.5, y + 0.5, strokes);
      // Falls from 1 to 0 over one pixel around the line's border, which smooths it. With a half
      // width of 5.5 a pixel is fully white up to a distance of 5 and has no white from 6 on.
      const double fill = std::clamp(half + 0.5 - d, 0.0, 1.0);
      // The same fall-off 4 pixels further out, used as alpha. For 5.5 the figure is opaque up to
      // 9 and clear from 10.
      const double shape = std::clamp(half + 4.5 - d, 0.0, 1.0);
      const double edge[3] = {40, 52, 78};
      // Goes from the dark edge colour to nearly white. Clear pixels keep the edge colour, so a
      // filtered texture shows no light fringe.
      for (double c : edge) px.push_back(static_cast<uint8_t>(std::lround(c + (252 - c) * fill)));
      px.push_back(static_cast<uint8_t>(std::lround(255 * shape)));
    }
  return Png(n, n, px, 4);
}

// The hand guide's pictures: a hand with its finger raised to stroke the screen, and the arrow
// pointing left that, turned, points right.
std::string GuideHand() {
  return GuideFigure({{{26, 11}, {26, 34}},                // the raised finger
                      {{35, 31}, {35, 36}},                // the folded fingers
                      {{43, 33}, {43, 38}},
                      {{50, 36}, {50, 40}},
                      {{17, 44}, {12, 35}},                // the thumb
                      {{22, 44}, {46, 44}, {46, 52}, {22, 52}, {22, 44}}},  // the palm
                     5.5);
}
std::string GuideArrow() {
  // One stroke of three points with its tip at x 21 on the left.
  return GuideFigure({{{41, 13}, {21, 32}, {41, 51}}}, 6.5);
}

// The clips of play (the screens bring their own, and the music): balls, pickups, traps and the
// mini game.
const std::vector<std::string>& ClipNames() {
  // Each name gives one WAV file, and the name alone decides its sound.
  static const std::vector<std::string> names{"Ball_Respawn",
                                              "Ball_Finish",
                                              "Ball_Stop",
                                              "Ball_Rolling_Floor",
                                              "Ball_Rolling_Pipe",
                                              "Ball_Collision_Floor",
                                              "Ball_Collision_Objects",
                                              "Ball_Collision_Pipe",
                                              "Pick_Coin",
                                              "Pick_Key",
                                              "Pick_Respawn",
                                              "Pick_ElseProp",
                                              "Trap_Mine_Blast",
                                              "Trap_PushBumper_Normal",
                                              "Trap_Trampoline",
                                              "Trap_ProjectileSpawner_Launch",
                                              "Terrain_SpeedBump_Races",
                                              "Pachinko_Ball_DropPool",
                                              "Pachinko_Ball_HitObstacle",
                                              "Pachinko_Ball_HitProp",
                                              "Pachinko_Hammer_Charge",
                                              "Pachinko_Pig_Broken",
                                              "SnowRace_Build",
                                              "SnowRace_Merge",
                                              "SnowRace_Walk",
                                              "SnowRace_hit",
                                              "Ball_Collision_SpeedBump"};
  return names;
}

// ---------------------------------------------------------------- the file list

struct Sky {
  // Counts from 0, whereas the picture files use id + 1: the sky with id 0 gets SkyTexture_01.png.
  int id;
  const char* name;
  double top[3], bottom[3];
};

const std::vector<Sky>& Skies() {
  static const std::vector<Sky> skies{
      {0, "Skybox_Sunny", {0.28, 0.55, 0.95}, {0.70, 0.99, 0.99}},
      {1, "Skybox_Meadow", {0.55, 0.72, 0.95}, {0.90, 0.95, 0.98}},
      {2, "Skybox_Desert", {0.95, 0.62, 0.30}, {1.0, 0.94, 0.64}},
      {3, "Skybox_Aurora", {0.05, 0.20, 0.35}, {0.20, 0.66, 0.65}},
  };
  return skies;
}

std::vector<std::pair<std::string, std::string>> Files(const std::string& root) {
  // Everything is built in memory as pairs of path and content. Nothing is written here, which
  // lets main either store the result or compare it.
  std::vector<std::pair<std::string, std::string>> files;
  // Compact form on one line, used for the templates. The variant below indents by one space, for
  // materials and scenes. Both end with a newline.
  auto json = [&](const std::string& path, const Json& j) {
    files.emplace_back(path, j.dump() + "\n");
  };
  auto pretty = [&](const std::string& path, const Json& j) {
    files.emplace_back(path, j.dump(1) + "\n");
  };

  // Level templates and pieces.
  const auto ends = LevelEnds(root);
  for (const auto& row : ends) {
    PieceKind kind = PieceKind::Course;
    int level = 1;
    // The kind is read from the name's prefix and the number from fixed places: "LevelCourse_012"
    // gives level 12. stoi throws when there are no digits there, so names in the table must keep
    // this form.
    if (row.name.rfind("LevelCourse_", 0) == 0) {
      level = std::stoi(row.name.substr(12, 3));
    } else if (row.name.rfind("LevelBonus_", 0) == 0) {
      kind = PieceKind::Bonus;
      // Bonus levels count separately; number 3 is treated as level 12.
      level = 4 * std::stoi(row.name.substr(11, 3));
    } else {
      // The remaining names have their number at the same place as a course. A suffix makes the
      // piece a start or an end, and without one it is a middle piece.
      level = std::stoi(row.name.substr(12, 3));
      kind = row.name.find("_Start") != std::string::npos ? PieceKind::Start
             : row.name.find("_End") != std::string::npos ? PieceKind::End
                                                          : PieceKind::Mid;
    }
    json("LevelPrefabs/" + row.name + ".prefab.json",
         PieceBuilder(row.name, kind, level, row.offset).Build());
  }

  // Props, pickups, traps and effects.
  json("Prop/Obj_ResetObj.prefab.json", ResetObj());
  json("Level/RacesTicket.prefab.json", RacesTicket());
  json("Trap/Projectile_Ball.prefab.json", Projectile());
  json("Effect/GameWin.prefab.json", EffectHolder("GameWin", {1, 0.85, 0.3, 1}, 0.35));
  json("Effect/GameReset.prefab.json", EffectHolder("GameReset", {0.4, 1, 0.6, 1}, 0.3));
  json("Effect/BallCollision.prefab.json", EffectHolder("BallCollision", {1, 1, 1, 1}, 0.15));
  json("Effect/FX_Boom.prefab.json", EffectHolder("FX_Boom", {1, 0.5, 0.2, 1}, 0.4));

  // Balls.
  for (const auto& b : Balls(root)) {
    // The node inside each template gets the same name as its file.
    json("Ball/" + b.name + ".prefab.json", BallTemplate(b, b.name));
    json("Ball/" + b.asset + ".prefab.json", BallTemplate(b, b.asset));
    pretty("Ball/Materials/" + b.asset + ".mat",
           MaterialFile("Standard", b.color, 0.6));
  }

  // Level materials, one folder per theme, and the plain ones.
  for (int skin = 1; skin <= 4; ++skin) {
    for (const auto& m : SkinMaterials()) {
      // Themes count from 1, the rows of the table from 0.
      const auto& c = m.rgb[skin - 1];
      pretty(SkinAddress(m.base, skin),
             MaterialFile("Standard", {c[0], c[1], c[2], 1}, m.smoothness,
                          m.textured ? "SceneSkin/Textures/RoadTiles.png" : ""));
    }
    // One colour per theme for the material that the projectile uses in its theme 1 form.
    const double tumbler[4][3] = {
        {0.95, 0.4, 0.3}, {0.6, 0.35, 0.9}, {0.3, 0.5, 0.95}, {0.95, 0.8, 0.25}};
    pretty(
        SkinAddress("Tumbler_", skin),
        MaterialFile("Standard",
                     {tumbler[skin - 1][0], tumbler[skin - 1][1], tumbler[skin - 1][2], 1}, 0.5));
  }
  for (const auto& m : PlainMaterials())
    pretty(Plain(m.name), MaterialFile(m.shader, m.color, m.smoothness));
  // The hand guide's pictures; the arrow to the right is the left one turned about.
  files.emplace_back("Textures/GuideHand.png", GuideHand());
  files.emplace_back("Textures/GuideArrow.png", GuideArrow());
  pretty(Plain("GuideHand"), MaterialFile("Unlit/Transparent", {1, 1, 1, 1}, 0,
                                          "Textures/GuideHand.png"));
  Json arrow = MaterialFile("Unlit/Transparent", {1, 1, 1, 1}, 0,
                            "Textures/GuideArrow.png");
  // The file's text is made at this moment, so the change below affects just the second arrow.
  pretty(Plain("GuideArrow"), arrow);
  // A scale of -1 with an offset of 1 turns u into 1 - u, so 0.25 reads the picture at 0.75. The
  // arrow is mirrored without a second picture.
  arrow["vectors"] = Json{{"_MainTex_ST", Json::array({-1, 1, 1, 0})}};
  pretty(Plain("GuideArrowRight"), arrow);

  // Skies: materials, preview pictures and reflection textures.
  for (const auto& s : Skies()) {
    // The ground takes the horizon's colour at 80 percent, so it looks darker than the sky above
    // it.
    Json sky{{"shader", "Skybox/Procedural"},
             {"colors",
              Json{{"_SkyTint", V3(s.top[0], s.top[1], s.top[2])},
                   {"_HorizonColor", V3(s.bottom[0], s.bottom[1], s.bottom[2])},
                   {"_GroundColor", V3(s.bottom[0] * 0.8, s.bottom[1] * 0.8, s.bottom[2] * 0.8)}}},
             {"floats", Json{{"_Exposure", 1.0}}}};
    pretty(fmt::format("SkyBox/{}.mat", s.name), sky);
    // The preview and the smaller reflection picture use the same two colours as the material.
    files.emplace_back(fmt::format("SkyBox/SkyTexture_{:02}.png", s.id + 1),
                       Gradient(32, 32, s.top, s.bottom));
    files.emplace_back(fmt::format("SkyBox/Probes/ReflectionProbe-{}.png", s.id + 1),
                       Gradient(8, 8, s.top, s.bottom));
  }
  {
    // Kept out of the sky table because it has its own folder, its own exposure and no numbered
    // preview picture.
    const double top[3] = {0.2, 0.6, 0.98}, bottom[3] = {0.36, 0.79, 0.99};
    Json sky{{"shader", "Skybox/Procedural"},
             // Below the horizon, past the land the track crosses, the same haze as the fog.
             {"colors", Json{{"_SkyTint", V3(top[0], top[1], top[2])},
                             {"_HorizonColor", V3(bottom[0], bottom[1], bottom[2])},
                             {"_GroundColor", V3(bottom[0] * 0.9, bottom[1] * 0.9, bottom[2] * 0.9)}}},
             {"floats", Json{{"_Exposure", 1.1}}}};
    pretty("SkyBox/Races/Skybox_Races.mat", sky);
    files.emplace_back("SkyBox/Races/ReflectionProbe-Races.png", Gradient(8, 8, top, bottom));
  }

  files.emplace_back("SceneSkin/Textures/RoadTiles.png", RoadTiles());

  // Clips.
  for (const auto& clip : ClipNames())
    files.emplace_back("Assets/AppData/AudioClip/WAV/" + clip + ".wav", Wav(clip));

  // Scenes.
  pretty("Scenes/Game.scene.json", GameScene());
  pretty("Scenes/Boot.scene.json", BootScene());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the scenes, templates, materials, skies and clips of the game's world"};
  std::string root;
  bool check = false;
  app.add_option("content", root, "content folder")->required();
  app.add_flag("--check", check, "compare with the files instead of writing them");
  // Leaves main at once for wrong arguments or a request for help.
  CLI11_PARSE(app, argc, argv);

  // Without the table there would be no levels, so the program stops here with status 1 before
  // anything is written or compared.
  if (LevelEnds(root).empty()) {
    std::cerr << "no readable level-end table below " << root << " (run content_gen first)\n";
    return 1;
  }
  // The helper's result becomes the exit status of the program, in both modes.
  return Tools::WriteOrCheck(root, Files(root), check, "world_gen", "world");
}
