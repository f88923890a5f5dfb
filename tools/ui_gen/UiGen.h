// The UI content generator's building blocks: pixel art for sprites (rounded panels, circles,
// stars, ribbons, written as PNG), prefab nodes for the user-interface root and its screens,
// small tone clips, and the list of screens. Each screen's layout is one source file under
// screens/ that registers itself with UI_SCREEN; the root prefab holds every registered screen,
// hidden, in the order of their keys.
//
// Everything here is deterministic: the same program writes the same bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace UiGen {

using Json = nlohmann::ordered_json;

// Design resolution of the canvas scaler: a phone in portrait.
constexpr float kDesignWidth = 1080;
constexpr float kDesignHeight = 1920;
// Sorting order of the root canvas; a part of a screen on a nested canvas of a lower order draws
// under every screen.
constexpr int kRootSortingOrder = 10;

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  Json ToJson() const;  // [r, g, b, a] in 0..1
  Rgba WithAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
};
Rgba Hex(uint32_t rgb, uint8_t alpha = 255);
Rgba Mix(Rgba a, Rgba b, float t);

// An RGBA image drawn with coverage-antialiased shapes (y grows downward, pixel centres at +0.5).
class Bitmap {
 public:
  Bitmap(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Shapes blend over what is there. `top`/`bottom` give a vertical gradient.
  void RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba top, Rgba bottom);
  void RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba color) {
    RoundRect(x0, y0, x1, y1, radius, color, color);
  }
  // A rounded frame of `thickness` inside the rectangle.
  void RoundFrame(float x0, float y0, float x1, float y1, float radius, float thickness,
                  Rgba color);
  void Circle(float cx, float cy, float r, Rgba top, Rgba bottom);
  void Circle(float cx, float cy, float r, Rgba color) { Circle(cx, cy, r, color, color); }
  void Ring(float cx, float cy, float r, float thickness, Rgba color);
  // A filled polygon (even-odd rule).
  void Polygon(const std::vector<std::pair<float, float>>& points, Rgba top, Rgba bottom);
  void Polygon(const std::vector<std::pair<float, float>>& points, Rgba color) {
    Polygon(points, color, color);
  }
  void Star(float cx, float cy, float outer, float inner, int points, Rgba top, Rgba bottom);
  void Star(float cx, float cy, float outer, float inner, int points, Rgba color) {
    Star(cx, cy, outer, inner, points, color, color);
  }
  // A thick segment with round ends.
  void Line(float x0, float y0, float x1, float y1, float thickness, Rgba color);
  // A pie sector from angle a0 to a1 (degrees, 0 = up, clockwise).
  void Sector(float cx, float cy, float r, float a0, float a1, Rgba color);

  std::vector<uint8_t> EncodePng() const;

 private:
  // Blends `color` at coverage 0..1 into a pixel.
  void Blend(int x, int y, Rgba color, float coverage);
  template <class Inside>
  void Fill(float x0, float y0, float x1, float y1, Inside inside, Rgba top, Rgba bottom);

  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// The files the generator writes, by path below the content root.
class Output {
 public:
  void Add(const std::string& path, std::vector<uint8_t> bytes);
  void AddText(const std::string& path, const std::string& text);
  bool Has(const std::string& path) const { return files_.count(path) != 0; }
  const std::map<std::string, std::vector<uint8_t>>& files() const { return files_; }

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

// The sprites of the UI, written to "UI/Sprites/<name>.png" (label "CommonUI"; the game finds
// them by name). Defining a name twice keeps the first drawing.
class Art {
 public:
  explicit Art(Output& out) : out_(out) {}
  // Draws the sprite once and returns its reference for a prefab field.
  Json Sprite(const std::string& name, int width, int height,
              const std::function<void(Bitmap&)>& draw);
  // A nine-slice sprite: its texture goes to "UI/SliceTextures/<name>.png" and a sheet
  // "UI/Sprites/<name>.sheet.json" cuts it with `border` pixels (left, bottom, right, top) kept
  // unscaled, so a panel or button of any size keeps its corners (Image type Sliced).
  Json Sliced(const std::string& name, int width, int height, int left, int bottom, int right,
              int top, const std::function<void(Bitmap&)>& draw);
  // The reference of a sprite defined elsewhere (it must be defined by the end of the run).
  static Json Ref(const std::string& name);
  static std::string Path(const std::string& name) { return "UI/Sprites/" + name + ".png"; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  Output& out_;
  std::vector<std::string> names_;
};

// A short generated clip: a tone sweeping from `f0` to `f1` Hz with a decay, 22050 Hz mono
// 16-bit, written to "Assets/AppData/AudioClip/WAV/<name>.wav" (label "AudioClips").
void Tone(Output& out, const std::string& name, float seconds, float f0, float f1, float volume,
          bool chime = false);

// A short bright jingle: the MIDI notes one after another, `step` seconds apart, the last one
// ringing out.
void Jingle(Output& out, const std::string& name, const std::vector<int>& notes, float step,
            float volume);

// A music loop: bars of chords (MIDI notes, root first) under a melody of one MIDI note per
// eighth note (Rest, Hold), with bass and off-beat plucks; the clip is exactly the bars long.
struct Song {
  static constexpr int Rest = -1;
  static constexpr int Hold = -2;
  float bpm = 110;
  std::vector<std::vector<int>> chords;
  std::vector<int> melody;
  float volume = 0.5f;
};
void Music(Output& out, const std::string& name, const Song& song);

// Addresses of the nine-slice sprites defined so far (images showing them are drawn sliced).
std::set<std::string>& SlicedAddresses();

// A node of a prefab file: an object with a rect transform, components and children.
// Positions are anchored positions in design pixels; by default a node is centred in its parent.
class Node {
 public:
  explicit Node(std::string name);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  // Adds a child (children keep their order) and returns it.
  Node& Child(const std::string& name);
  Node& Active(bool active);
  // Anchors (0..1), pivot, anchored position and size delta.
  Node& Anchors(float minX, float minY, float maxX, float maxY);
  Node& Pivot(float x, float y);
  Node& Pos(float x, float y);
  Node& Size(float w, float h);
  // Stretches over the parent with insets (left, bottom, right, top).
  Node& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  Node& Scale(float x, float y);
  // 3D placement of the node's transform, for 3D objects shown inside a screen: local position,
  // local scale and local Euler angles (degrees).
  Node& Place3D(float x, float y, float z);
  Node& Scale3D(float x, float y, float z);
  Node& Euler(float x, float y, float z);
  Node& Rotate(float degrees);
  // A component by its registered type name with its file fields.
  Node& Component(const std::string& type, Json fields = Json::object());
  bool HasComponent(const std::string& type) const;

  // Widgets.
  Node& Image(const Json& sprite, Rgba color = Rgba{255, 255, 255, 255}, bool raycast = true);
  Node& FilledImage(const Json& sprite, int fillMethod, float fillAmount, int fillOrigin = 0,
                    Rgba color = Rgba{255, 255, 255, 255});
  // A text: size, colour, alignment (TextAnchor number: 4 middle centre), bold.
  Node& Text(const std::string& text, int fontSize, Rgba color, int alignment = 4,
             bool bold = false, bool outline = false);
  // The node's text shrinks to fit its rectangle, down to `minSize` (a long number in a counter).
  Node& FitText(int minSize);
  // The node's image covers its rectangle at the sprite's own aspect, cropping what overflows
  // (a full-screen picture in a window of any shape).
  Node& Cover();
  Node& Button();
  Node& Toggle(bool isOn, const std::string& graphicPath = "");

  Json ToJson() const;

 private:
  std::string name_;
  bool active_ = true;
  Json rect_ = Json::object();
  Json transform_ = Json::object();
  std::vector<Json> components_;
  std::deque<Node> children_;
};

// A registered screen: its key orders the root's children (and so the registration order of
// the view manager), its name is the screen's type name and object name. The build adds the
// screen's own component (with the fields it sets) or leaves that to the root, which adds it
// without fields.
struct ScreenDef {
  int key;
  std::string name;
  std::function<void(Node& screen, Art& art, Output& out)> build;
};
std::vector<ScreenDef>& Screens();
struct ScreenRegistrar {
  ScreenRegistrar(int key, const char* name, std::function<void(Node&, Art&, Output&)> build);
};

#define UI_SCREEN_CONCAT2(a, b) a##b
#define UI_SCREEN_CONCAT(a, b) UI_SCREEN_CONCAT2(a, b)
// UI_SCREEN(order, "MenuView") { ... screen, art, out ... }
#define UI_SCREEN(key, name)                                                                       \
  static void UI_SCREEN_CONCAT(BuildScreen_, __LINE__)(::UiGen::Node & screen, ::UiGen::Art & art, \
                                                       ::UiGen::Output & out);                     \
  static const ::UiGen::ScreenRegistrar UI_SCREEN_CONCAT(screenRegistrar_, __LINE__)(              \
      key, name, &UI_SCREEN_CONCAT(BuildScreen_, __LINE__));                                       \
  static void UI_SCREEN_CONCAT(BuildScreen_, __LINE__)([[maybe_unused]] ::UiGen::Node & screen,    \
                                                       [[maybe_unused]] ::UiGen::Art & art,        \
                                                       [[maybe_unused]] ::UiGen::Output & out)

// The whole UI content: the sprites, clips, "UI/UIRoot.prefab.json" and the boot scene's
// "UI/BootRoot.prefab.json".
void Generate(Output& out);

}  // namespace UiGen
