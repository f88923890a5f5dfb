/*
 * Supplies the whole generator with its tools: a small software rasteriser, a sound synthesiser
 * and a tree of UI nodes that turns into JSON. Shapes are drawn into a Bitmap as signed distances,
 * encoded as PNG and stored by Art in an Output, which keeps files in memory by path. Clips follow
 * the same road, from float samples through WriteClip to a WAV file. Nodes collect their settings
 * through chained calls and are only turned into JSON by ToJson. The set of sliced addresses is
 * shared by the whole process and links the parts: Art fills it, and both sprite references and
 * images read it, so a sliced sprite must be defined before it is used.
 */
#include "tools/ui_gen/UiGen.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace UiGen {
namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

// Signed distance to a rounded rectangle (negative inside).
float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // The half sizes are reduced by the radius, leaving an inner box whose distance minus r is the
  // result. For a 100 by 50 box with r = 10, the middle of the right edge has qx = 50 - 40 = 10,
  // giving 10 - 10 = 0. At the centre the larger of -40 and -15 counts, giving -25, the depth to
  // the nearest edge.
  const float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
  const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Projects the point on the line and limits the position to the segment, so beyond an end the
// distance is to that end point. A segment of no length is treated as a point, which avoids a
// division by zero.
float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float len2 = dx * dx + dy * dy;
  const float t = len2 > 0 ? Clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0.0f;
  const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Callback for the PNG writer; `context` is the target vector. It appends, so the data may arrive
// in several pieces.
void WriteToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Writes the lowest byte first, as WAV requires: 22050 is 0x5622 and becomes 22 56 00 00 in four
// bytes. Higher bytes that don't fit in `bytes` are dropped.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xff));
}

}  // namespace

// The addresses of sprites that have a slice border. Art::Sliced adds to it, Art::Ref picks the
// reference type from it and Node::Image picks the image type. Being a local static, it is created
// on first use and lasts across several Art objects.
std::set<std::string>& SlicedAddresses() {
  static std::set<std::string> addresses;
  return addresses;
}

// Gives red, green, blue and alpha as 0 to 1, rounded to three decimals to keep the files short:
// an alpha of 150 becomes 0.588.
Json Rgba::ToJson() const {
  const auto f = [](uint8_t v) { return std::round(v / 255.0 * 1000.0) / 1000.0; };
  return Json::array({f(r), f(g), f(b), f(a)});
}

// Takes 0xRRGGBB; bits above these 24 are ignored, so opacity can only be set through `alpha`.
Rgba Hex(uint32_t rgb, uint8_t alpha) {
  return Rgba{static_cast<uint8_t>((rgb >> 16) & 0xff), static_cast<uint8_t>((rgb >> 8) & 0xff),
              static_cast<uint8_t>(rgb & 0xff), alpha};
}

// Blends alpha along with the colour channels and limits t to 0..1, which lets Fill pass values
// slightly outside that range at the edges of a shape. A channel of 74 mixed with 255 at 0.2 gives
// 74 + 36.2, rounded to 110.
Rgba Mix(Rgba a, Rgba b, float t) {
  const auto m = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::lround(x + (y - x) * Clamp01(t)));
  };
  return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// ------------------------------------------------------------------------------------ Bitmap

Bitmap::Bitmap(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height * 4), 0) {}

// Paints the colour over the pixel, with coverage scaling its alpha. Pixels hold colour not
// multiplied by alpha, hence the division by the resulting alpha: opaque white at half coverage on
// an empty pixel stays 255 in colour and gets alpha 128, so soft edges don't darken.
void Bitmap::Blend(int x, int y, Rgba color, float coverage) {
  // Shapes may reach past the bitmap; the parts outside are dropped here.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  uint8_t* p = &pixels_[static_cast<size_t>((y * width_ + x) * 4)];
  const float sa = color.a / 255.0f * Clamp01(coverage);
  const float da = p[3] / 255.0f;
  const float oa = sa + da * (1 - sa);
  // With both alphas at zero there is no colour to compute, and the division below would be by
  // zero.
  if (oa <= 0) return;
  const auto channel = [&](uint8_t s, uint8_t d) {
    return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
  };
  p[0] = channel(color.r, p[0]);
  p[1] = channel(color.g, p[1]);
  p[2] = channel(color.b, p[2]);
  p[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

// The common path of the shapes: `distance` returns a signed distance in pixels, negative inside,
// and is asked at each pixel's centre. Coverage is 0.5 - d, so the edge fades over one pixel: d =
// -0.5 is full, 0 is half and 0.5 is nothing. The given bounds must enclose the shape, since
// nothing is drawn more than a pixel or so outside them.
template <class Inside>
void Bitmap::Fill(float x0, float y0, float x1, float y1, Inside distance, Rgba top, Rgba bottom) {
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
  // At least 1, so a shape of no height doesn't divide by zero in the gradient.
  const float span = std::max(1.0f, y1 - y0);
  for (int y = iy0; y < iy1; ++y) {
    // The gradient runs from the shape's top to its bottom, not the bitmap's, and is constant
    // along a row.
    const Rgba color = Mix(top, bottom, (y + 0.5f - y0) / span);
    for (int x = ix0; x < ix1; ++x) {
      const float d = distance(x + 0.5f, y + 0.5f);
      Blend(x, y, color, 0.5f - d);
    }
  }
}

void Bitmap::RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba top,
                       Rgba bottom) {
  // A radius above half the shorter side would make the inner box negative and spoil the distance.
  // Callers can therefore pass a large radius to get a pill.
  radius = std::min(radius, std::min(x1 - x0, y1 - y0) * 0.5f);
  Fill(
      x0, y0, x1, y1,
      [&](float px, float py) { return RoundRectDistance(px, py, x0, y0, x1, y1, radius); }, top,
      bottom);
}

void Bitmap::RoundFrame(float x0, float y0, float x1, float y1, float radius, float thickness,
                        Rgba color) {
  radius = std::min(radius, std::min(x1 - x0, y1 - y0) * 0.5f);
  Fill(
      x0, y0, x1, y1,
      [&](float px, float py) {
        const float d = RoundRectDistance(px, py, x0, y0, x1, y1, radius);
        // Keeps a band inside the outline. With a thickness of 6, a point 3 deep gives max(-3, -3)
        // = -3 and is painted; one 10 deep gives max(-10, 4) = 4 and is left out.
        return std::max(d, -d - thickness);
      },
      color, color);
}

void Bitmap::Circle(float cx, float cy, float r, Rgba top, Rgba bottom) {
  Fill(
      cx - r, cy - r, cx + r, cy + r,
      [&](float px, float py) { return std::hypot(px - cx, py - cy) - r; }, top, bottom);
}

// `r` is the outer radius and the thickness grows inward: 58 with a thickness of 6 covers
// distances 52 to 58 from the centre.
void Bitmap::Ring(float cx, float cy, float r, float thickness, Rgba color) {
  Fill(
      cx - r, cy - r, cx + r, cy + r,
      [&](float px, float py) {
        const float d = std::hypot(px - cx, py - cy);
        return std::max(d - r, r - thickness - d);
      },
      color, color);
}

// Accepts concave outlines such as stars and notched ribbons. The last point joins the first, and
// where an outline crosses itself the even-odd rule decides what is inside. Fewer than three
// points draw nothing.
void Bitmap::Polygon(const std::vector<std::pair<float, float>>& points, Rgba top, Rgba bottom) {
  if (points.size() < 3) return;
  float minX = points[0].first, maxX = minX, minY = points[0].second, maxY = minY;
  for (const auto& [x, y] : points) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  Fill(
      minX, minY, maxX, maxY,
      [&](float px, float py) {
        bool inside = false;
        float best = 1e9f;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const auto [xi, yi] = points[i];
          const auto [xj, yj] = points[j];
          // Counts the edges crossed by a ray to the right. Comparing both ends with the same
          // strict test counts a shared corner once and skips level edges, so yj - yi is not zero
          // in the division.
          if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
          best = std::min(best, SegmentDistance(px, py, xi, yi, xj, yj));
        }
        // The nearest edge gives the size of the distance and the crossing count its sign, which
        // is the form Fill needs for smooth edges.
        return inside ? -best : best;
      },
      top, bottom);
}

// Alternates outer and inner corners, starting with a tip straight up, since y grows downward.
// Five points give ten corners, 36 degrees apart.
void Bitmap::Star(float cx, float cy, float outer, float inner, int points, Rgba top, Rgba bottom) {
  std::vector<std::pair<float, float>> poly;
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float a = kPi * i / points;
    poly.emplace_back(cx + r * std::sin(a), cy - r * std::cos(a));
  }
  Polygon(poly, top, bottom);
}

// The ends are round and extend half the thickness past the given points: a line from y = 30 to 66
// with thickness 5 covers 27.5 to 68.5. The bounds are widened by the same half.
void Bitmap::Line(float x0, float y0, float x1, float y1, float thickness, Rgba color) {
  const float h = thickness * 0.5f;
  Fill(
      std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
      [&](float px, float py) { return SegmentDistance(px, py, x0, y0, x1, y1) - h; }, color,
      color);
}

// A pie slice from the centre, with angles in degrees clockwise from the top. The arc is split
// into steps of about 3 degrees, so 90 degrees gives 30 steps; tiny angles still get two.
void Bitmap::Sector(float cx, float cy, float r, float a0, float a1, Rgba color) {
  std::vector<std::pair<float, float>> poly{{cx, cy}};
  const int steps = std::max(2, static_cast<int>(std::fabs(a1 - a0) / 3));
  for (int i = 0; i <= steps; ++i) {
    const float a = (a0 + (a1 - a0) * i / steps) * kPi / 180.0f;
    poly.emplace_back(cx + r * std::sin(a), cy - r * std::cos(a));
  }
  Polygon(poly, color);
}

std::vector<uint8_t> Bitmap::EncodePng() const {
  std::vector<uint8_t> out;
  // Four channels per pixel and rows without padding, so the row stride is width * 4 and must
  // match the layout used in Blend.
  stbi_write_png_to_func(&WriteToVector, &out, width_, height_, 4, pixels_.data(), width_ * 4);
  return out;
}

// ------------------------------------------------------------------------------------ Output

void Output::Add(const std::string& path, std::vector<uint8_t> bytes) {
  // A path written twice keeps the later content. AddText shares this map, so the rule holds
  // between text and binary files too.
  files_[path] = std::move(bytes);
}

void Output::AddText(const std::string& path, const std::string& text) {
  files_[path] = std::vector<uint8_t>(text.begin(), text.end());
}

// --------------------------------------------------------------------------------------- Art

Json Art::Sprite(const std::string& name, int width, int height,
                 const std::function<void(Bitmap&)>& draw) {
  // The name alone decides whether to draw. A second call with another size or drawing returns a
  // reference to the first picture and never runs `draw`.
  if (!out_.Has(Path(name))) {
    Bitmap bitmap(width, height);
    draw(bitmap);
    out_.Add(Path(name), bitmap.EncodePng());
    names_.push_back(name);
  }
  return Ref(name);
}

// Writes two files: the texture, and a sheet that describes one sprite covering it, with its
// border in pixels. The reference returned points at the sheet, not at the texture.
Json Art::Sliced(const std::string& name, int width, int height, int left, int bottom, int right,
                 int top, const std::function<void(Bitmap&)>& draw) {
  const std::string texture = "UI/SliceTextures/" + name + ".png";
  if (!out_.Has(texture)) {
    Bitmap bitmap(width, height);
    draw(bitmap);
    out_.Add(texture, bitmap.EncodePng());
    Json sheet{{"texture", Json{{"address", texture}}},
               {"pixelsPerUnit", 100},
               {"sprites", Json::array({Json{{"name", name},
                                             {"rect", {0, 0, width, height}},
                                             {"pivot", {0.5, 0.5}},
                                             {"border", {left, bottom, right, top}}}})}};
    out_.AddText("UI/Sprites/" + name + ".sheet.json", sheet.dump(1, ' ', false) + "\n");
    names_.push_back(name);
    // Must happen before the Ref call below, which would otherwise label the address "Sprite"
    // instead of "SpriteSheet".
    SlicedAddresses().insert("UI/Sprites/" + name);
  }
  return Ref(name);
}

Json Art::Ref(const std::string& name) {
  // Typed, so a field of sprite type gets a sprite (an untyped image address gives a texture).
  const std::string address = "UI/Sprites/" + name;
  // The type is fixed at the moment of the call, and nothing checks that the name has been drawn.
  // A reference taken before Sliced has registered the name keeps the type "Sprite".
  return Json{{"address", address},
              {"type", SlicedAddresses().count(address) ? "SpriteSheet" : "Sprite"}};
}

namespace {

// Samples per second for all clips here; times in seconds are multiplied by it to get sample
// positions.
constexpr int kRate = 22050;

// Writes mono samples in -1..1 as a 16-bit WAV clip.
void WriteClip(Output& out, const std::string& name, const std::vector<float>& samples) {
  std::vector<uint8_t> data;
  data.reserve(samples.size() * 2);
  for (float sample : samples) {
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    // Scaling by 32000 stays below the 16-bit limit of 32767. The cast through int16_t keeps the
    // sign bits for PutLe: -1 becomes -32000, stored as 00 83.
    PutLe(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32000))), 2);
  }
  std::vector<uint8_t> wav;
  const auto tag = [&](const char* four) { wav.insert(wav.end(), four, four + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own tag and this field, 8 of the 44 header bytes, hence 36 plus
  // the data. One second holds 44100 data bytes, so the field is 44136.
  PutLe(wav, static_cast<uint32_t>(36 + data.size()), 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, 1, 2);  // mono
  PutLe(wav, kRate, 4);
  // Bytes per second, then bytes per sample frame, then bits per sample. These follow from mono
  // 16-bit data and must change together with it.
  PutLe(wav, kRate * 2, 4);
  PutLe(wav, 2, 2);
  PutLe(wav, 16, 2);
  tag("data");
  PutLe(wav, static_cast<uint32_t>(data.size()), 4);
  wav.insert(wav.end(), data.begin(), data.end());
  out.Add("Assets/AppData/AudioClip/WAV/" + name + ".wav", std::move(wav));
}

// Note 69 is 440 Hz and 12 steps double the pitch, so 81 is 880 Hz.
float MidiHz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Adds one note to `mix`: a soft organ-like voice (a sine with its octave and twelfth) with a
// short attack, a decay toward `sustain`, and a release that ends it at `start + length`.
void AddNote(std::vector<float>& mix, float start, float length, float note, float volume,
             float sustain, float brightness) {
  const float hz = MidiHz(note);
  const int from = static_cast<int>(start * kRate);
  const int count = static_cast<int>(length * kRate);
  // Both are in samples: the attack is about 176 and the release at most 1323. A short note
  // releases over 40% of its length instead; at 0.1 seconds that is 882 samples.
  const float attack = 0.008f * kRate, release = std::min(0.06f * kRate, count * 0.4f);
  // A note running past the end of the buffer is cut off there. The start is not checked, so it
  // must not be negative.
  for (int i = 0; i < count && from + i < static_cast<int>(mix.size()); ++i) {
    const float t = static_cast<float>(i) / kRate;
    float envelope = std::min(1.0f, i / attack);
    // Falls from 1 toward `sustain`. With a sustain of 0.25 the level after a quarter of a second
    // is 0.25 + 0.75 * 0.223, about 0.42.
    envelope *= sustain + (1 - sustain) * std::exp(-t * 6.0f);
    if (i > count - release) envelope *= (count - i) / release;
    const float phase = 2 * kPi * hz * t;
    const float voice = std::sin(phase) + brightness * 0.35f * std::sin(2 * phase) +
                        brightness * 0.12f * std::sin(3 * phase);
    // Notes are summed, so chords and overlapping voices can exceed 1; WriteClip limits the
    // result, and the volumes decide how much is clipped.
    mix[static_cast<size_t>(from + i)] += voice * envelope * volume;
  }
}

}  // namespace

// Makes one note that glides evenly from f0 to f1 while fading out. `chime` adds the octave above
// and a faster fade.
void Tone(Output& out, const std::string& name, float seconds, float f0, float f1, float volume,
          bool chime) {
  const int count = static_cast<int>(seconds * kRate);
  std::vector<float> samples;
  samples.reserve(static_cast<size_t>(count));
  double phase = 0;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count);
    const float freq = f0 + (f1 - f0) * t;
    // The phase is accumulated sample by sample because the pitch changes on the way. Multiplying
    // the current pitch by the elapsed time would make the glide overshoot f1.
    phase += 2 * kPi * freq / kRate;
    const float attack = std::min(1.0f, i / (0.005f * kRate));
    // Reaches almost zero at the end, so the clip stops without a click. Halfway through, the fade
    // is at 0.125 for a chime and about 0.35 otherwise. The attack takes about 110 samples.
    const float envelope = attack * std::pow(1 - t, chime ? 3.0f : 1.5f);
    float sample = static_cast<float>(std::sin(phase));
    if (chime) sample = 0.7f * sample + 0.3f * static_cast<float>(std::sin(phase * 2.0));
    samples.push_back(sample * envelope * volume);
  }
  WriteClip(out, name, samples);
}

void Jingle(Output& out, const std::string& name, const std::vector<int>& notes, float step,
            float volume) {
  const float tail = 0.35f;
  // Room for one step per note plus the tail: four notes at 0.12 seconds make 0.83 seconds. An
  // empty list gives just the silent tail.
  std::vector<float> mix(static_cast<size_t>((step * notes.size() + tail) * kRate), 0.0f);
  for (size_t i = 0; i < notes.size(); ++i) {
    const bool last = i + 1 == notes.size();
    // Notes ring for 1.6 steps and so overlap the next one. The last fills its step and the tail,
    // ending with the buffer.
    const float length = last ? step + tail : step * 1.6f;
    AddNote(mix, step * i, length, static_cast<float>(notes[i]), volume, 0.25f, 1.0f);
    // A quiet copy an octave higher, without overtones and with a lower sustain, gives the note a
    // bright start.
    AddNote(mix, step * i, length, static_cast<float>(notes[i] + 12), volume * 0.25f, 0.1f, 0);
  }
  WriteClip(out, name, mix);
}

// Layers pad, bass, plucks and melody into one buffer. Each chord lasts one bar of four beats and
// the chords alone set the length: eight chords at 120 bpm give 16 seconds. The tempo must be
// above zero, and a chord needs at least one note, because its first is the bass root and its last
// the pluck.
void Music(Output& out, const std::string& name, const Song& song) {
  const float beat = 60.0f / song.bpm;
  const float bar = beat * 4;
  const float eighth = beat / 2;
  const float seconds = bar * static_cast<float>(song.chords.size());
  std::vector<float> mix(static_cast<size_t>(seconds * kRate), 0.0f);
  const float v = song.volume;
  for (size_t b = 0; b < song.chords.size(); ++b) {
    const auto& chord = song.chords[b];
    const float at = bar * static_cast<float>(b);
    // Pad: the chord held over the bar.
    for (int note : chord) AddNote(mix, at, bar, static_cast<float>(note), v * 0.12f, 0.7f, 0.2f);
    // Bass: the root an octave down on beats one and three, a fifth on the off-beat push.
    const float root = static_cast<float>(chord.front() - 12);
    // The three bass notes fill the bar without overlap: 1.5 beats, half a beat a fifth higher (7
    // semitones), then 2 beats.
    AddNote(mix, at, beat * 1.5f, root, v * 0.32f, 0.3f, 0.6f);
    AddNote(mix, at + beat * 1.5f, beat * 0.5f, root + 7, v * 0.2f, 0.3f, 0.6f);
    AddNote(mix, at + beat * 2, beat * 2, root, v * 0.32f, 0.3f, 0.6f);
    // Off-beat plucks of the chord's top note.
    for (int k = 0; k < 4; ++k)
      AddNote(mix, at + beat * k + eighth, eighth * 0.8f, static_cast<float>(chord.back() + 12),
              v * 0.06f, 0.05f, 1.0f);
  }
  // Melody: one symbol per eighth note ('.' rest, '-' holds the previous note).
  const size_t steps = song.melody.size();
  for (size_t i = 0; i < steps; ++i) {
    // Negative symbols start no sound. Holds that follow a note were counted into its length, and
    // a hold after a rest stays silent.
    if (song.melody[i] < 0) continue;  // a rest or a held note
    // Measures the note in eighths: a note followed by two holds lasts three. A hold does not wrap
    // round to the start of the loop.
    size_t length = 1;
    while (i + length < steps && song.melody[i + length] == Song::Hold) ++length;
    AddNote(mix, eighth * static_cast<float>(i), eighth * static_cast<float>(length),
            static_cast<float>(song.melody[i]), v * 0.3f, 0.45f, 0.8f);
  }
  // The loop's seam: every voice ends inside the loop; a short fade at both ends keeps the
  // restart free of a click.
  const int fade = kRate / 200;
  // Fades 110 samples, about 5 ms, at each end. The first and last samples become exactly zero, so
  // they join without a jump.
  for (int i = 0; i < fade && i < static_cast<int>(mix.size()); ++i) {
    const float g = static_cast<float>(i) / fade;
    mix[static_cast<size_t>(i)] *= g;
    mix[mix.size() - 1 - static_cast<size_t>(i)] *= g;
  }
  WriteClip(out, name, mix);
}

// -------------------------------------------------------------------------------------- Node

Node::Node(std::string name) : name_(std::move(name)) {}

// Appends a new node and returns it, so chained calls then act on the child. Existing names are
// not looked up, and a repeated name gives a second child. The order of adding is the order in the
// file.
Node& Node::Child(const std::string& name) {
  return children_.emplace_back(name);
}

Node& Node::Active(bool active) {
  active_ = active;
  return *this;
}

// Sets both corners together, which ToJson relies on when it tests only for "anchorMin" before
// filling in centred anchors.
Node& Node::Anchors(float minX, float minY, float maxX, float maxY) {
  rect_["anchorMin"] = {minX, minY};
  rect_["anchorMax"] = {maxX, maxY};
  return *this;
}

Node& Node::Pivot(float x, float y) {
  rect_["pivot"] = {x, y};
  return *this;
}

Node& Node::Pos(float x, float y) {
  rect_["anchoredPosition"] = {x, y};
  return *this;
}

Node& Node::Size(float w, float h) {
  rect_["sizeDelta"] = {w, h};
  return *this;
}

// Fills the parent with the given insets on each side. A left inset of 20 and a right one of 40
// give a size difference of -60 and a shift of -10, which is right for a centred pivot. Earlier
// Pos and Size values are replaced, and later ones replace these.
Node& Node::Stretch(float left, float bottom, float right, float top) {
  Anchors(0, 0, 1, 1);
  rect_["sizeDelta"] = {-(left + right), -(bottom + top)};
  rect_["anchoredPosition"] = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  return *this;
}

// Writes the same key as Scale3D, as Rotate does with Euler, so the later call of a pair wins.
Node& Node::Scale(float x, float y) {
  transform_["scale"] = {x, y, 1};
  return *this;
}

Node& Node::Rotate(float degrees) {
  transform_["rotation"] = {0, 0, degrees};
  return *this;
}

Node& Node::Place3D(float x, float y, float z) {
  transform_["position"] = {x, y, z};
  return *this;
}

Node& Node::Scale3D(float x, float y, float z) {
  transform_["scale"] = {x, y, z};
  return *this;
}

Node& Node::Euler(float x, float y, float z) {
  transform_["rotation"] = {x, y, z};
  return *this;
}

// Adds without looking for an existing component of the type. Order is kept, and FitText and Cover
// depend on it to find the latest one. Empty fields are left out of the JSON.
Node& Node::Component(const std::string& type, Json fields) {
  Json c{{"type", type}};
  if (!fields.empty()) c["fields"] = std::move(fields);
  components_.push_back(std::move(c));
  return *this;
}

// Lets Generate add a screen's own component only when its builder has not done so.
bool Node::HasComponent(const std::string& type) const {
  for (const auto& c : components_)
    if (c.value("type", "") == type) return true;
  return false;
}

Node& Node::Image(const Json& sprite, Rgba color, bool raycast) {
  Json fields{{"color", color.ToJson()}, {"raycastTarget", raycast}};
  // A sprite registered as sliced gets image type 1, so its border is honoured when the image is
  // resized. The object test comes first because a null sprite has no address to read; such an
  // image is a plain coloured rectangle.
  if (sprite.is_object() && SlicedAddresses().count(sprite.value("address", "")))
    fields["type"] = 1;
  if (!sprite.is_null()) fields["sprite"] = sprite;
  return Component("Image", std::move(fields));
}

// Shows part of the sprite, as set by the fill amount. The type is fixed at 3, so a sliced
// sprite's border plays no part here, and the image takes no raycasts.
Node& Node::FilledImage(const Json& sprite, int fillMethod, float fillAmount, int fillOrigin,
                        Rgba color) {
  Json fields{{"color", color.ToJson()},  {"raycastTarget", false},   {"type", 3},
              {"fillMethod", fillMethod}, {"fillAmount", fillAmount}, {"fillOrigin", fillOrigin}};
  if (!sprite.is_null()) fields["sprite"] = sprite;
  return Component("Image", std::move(fields));
}

// Text doesn't take raycasts, so a label on a button doesn't catch the press. The outline is a
// separate component placed after the text.
Node& Node::Text(const std::string& text, int fontSize, Rgba color, int alignment, bool bold,
                 bool outline) {
  Component("Text", Json{{"text", text},
                         {"fontSize", fontSize},
                         {"color", color.ToJson()},
                         {"alignment", alignment},
                         {"fontStyle", bold ? 1 : 0},
                         {"raycastTarget", false},
                         {"supportRichText", false},
                         {"horizontalOverflow", 1},
                         {"verticalOverflow", 1}});
  if (outline)
    Component("Outline",
              Json{{"effectColor", Hex(0x000000, 110).ToJson()}, {"effectDistance", {2, -2}}});
  return *this;
}

// Edits the most recent Text component, so it must follow Text; searching from the back passes
// over an Outline. The font size set there becomes the upper limit: 72 with a minimum of 24 fits
// between 24 and 72. Without a text nothing changes.
Node& Node::FitText(int minSize) {
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
    if (it->value("type", "") != "Text") continue;
    Json& fields = (*it)["fields"];
    fields["resizeTextForBestFit"] = true;
    fields["resizeTextMinSize"] = minSize;
    fields["resizeTextMaxSize"] = fields.value("fontSize", minSize);
    break;
  }
  return *this;
}

// Marks the most recent Image and must follow it in the chain; a node without one stays as it is.
Node& Node::Cover() {
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
    if (it->value("type", "") != "Image") continue;
    (*it)["fields"]["coverRect"] = true;
    break;
  }
  return *this;
}

Node& Node::Button() {
  return Component("Button", Json{{"transition", 0}});
}

// `graphicPath` is written as plain text, so the target may be added later, but a wrong path goes
// unnoticed here. An empty path leaves the field out.
Node& Node::Toggle(bool isOn, const std::string& graphicPath) {
  Json fields{{"isOn", isOn}, {"transition", 0}};
  if (!graphicPath.empty()) fields["graphic"] = graphicPath;
  return Component("Toggle", std::move(fields));
}

// Turns the node and its children into JSON by recursion without changing them. RectTransform
// comes first in the component list, also for 3D nodes, and then the others in the order they were
// added. Only values that differ from a default are written for the active flag, transform and
// children.
Json Node::ToJson() const {
  Json node{{"name", name_}, {"layer", "UI"}};
  if (!active_) node["active"] = false;
  if (!transform_.empty()) node["transform"] = transform_;
  Json components = Json::array();
  Json rect{{"type", "RectTransform"}};
  Json fields = rect_;
  // Nodes without anchors are centred in their parent, so Pos counts from the parent's middle.
  if (!fields.contains("anchorMin")) {
    fields["anchorMin"] = {0.5, 0.5};
    fields["anchorMax"] = {0.5, 0.5};
  }
  rect["fields"] = fields;
  components.push_back(rect);
  for (const auto& c : components_) components.push_back(c);
  node["components"] = components;
  if (!children_.empty()) {
    Json children = Json::array();
    for (const auto& child : children_) children.push_back(child.ToJson());
    node["children"] = children;
  }
  return node;
}

// ----------------------------------------------------------------------------------- screens

std::vector<ScreenDef>& Screens() {
  // Created on the first call, so registrars that run during static initialisation find a finished
  // list whatever the order of the source files.
  static std::vector<ScreenDef> screens;
  return screens;
}

// Constructing one adds a screen to the list. The name serves as both node name and component type
// in Generate, and the key sets its place there, so the order of registration matters only between
// equal keys.
ScreenRegistrar::ScreenRegistrar(int key, const char* name,
                                 std::function<void(Node&, Art&, Output&)> build) {
  Screens().push_back(ScreenDef{key, name, std::move(build)});
}

}  // namespace UiGen
