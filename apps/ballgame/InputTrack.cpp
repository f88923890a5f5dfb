// The --input track reader: every event is checked whole before anything is scheduled, so a
// track either replays as written or the program names the event that is wrong and does not start.
#include "apps/ballgame/InputTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/assets/JsonText.h"
#include "engine/input/KeyCode.h"

namespace Ballgame {
namespace {

using namespace QuarnEngine;
using Json = nlohmann::json;

// Positions beyond this (in pixels, either way) are no screen's; it also keeps every value well
// inside what a float holds.
constexpr double kMaxPosition = 100000.0;

// Matches exactly and with case: "Space" is found in the table, "space" is not. A single character
// from a to z or 0 to 9 is a key too; anything else, "A" and the empty string included, gives
// nullopt, which Read turns into a fault.
std::optional<KeyCode> KeyNamed(const std::string& name) {
  static const std::pair<const char*, KeyCode> named[] = {{"Escape", KeyCode::Escape},
                                                          {"Space", KeyCode::Space},
                                                          {"Return", KeyCode::Return},
                                                          {"Backspace", KeyCode::Backspace},
                                                          {"Tab", KeyCode::Tab},
                                                          {"UpArrow", KeyCode::UpArrow},
                                                          {"DownArrow", KeyCode::DownArrow},
                                                          {"LeftArrow", KeyCode::LeftArrow},
                                                          {"RightArrow", KeyCode::RightArrow}};
  for (const auto& [text, code] : named) {
    if (name == text) return code;
  }
  // The cast relies on KeyCode giving letters and digits their own character codes, so 'a' needs
  // no table entry. A key whose code differs from its character has to go in the table above.
  if (name.size() == 1 &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<KeyCode>(name[0]);
  return std::nullopt;
}

// A whole number from `low` to `high` (a JSON integer; 3.0 or 1e300 are not).
std::optional<int> WholeNumber(const Json& v, int low, int high) {
  if (!v.is_number_integer()) return std::nullopt;
  // The parser stores non-negative integers as unsigned, so they are compared at 64 bits before
  // any narrowing: 3000000000 is refused instead of wrapping to a negative int. `high` must not be
  // negative here. A `low` of zero or less skips the lower test, since a negative bound cast to
  // unsigned would become huge and refuse everything.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(high) || (low > 0 && u < static_cast<std::uint64_t>(low)))
      return std::nullopt;
    return static_cast<int>(u);
  }
  const auto i = v.get<std::int64_t>();
  if (i < low || i > high) return std::nullopt;
  return static_cast<int>(i);
}

// One event's checks; the first fault is kept in `fault` (without the event's name).
class EventReader {
 public:
  EventReader(int width, int height) : width_(width), height_(height) {}

  // [x, y] in pixels, or in screen fractions when both are from 0 to 1.
  bool Point(const Json& v, Vector2& out) const {
    if (!v.is_array() || v.size() != 2) return false;
    // The type is tested first because get<double>() throws on a string. The finite test is needed
    // beside the range test, as a NaN compares false with any limit and would pass.
    for (const auto& c : v) {
      if (!c.is_number() || !std::isfinite(c.get<double>()) ||
          std::fabs(c.get<double>()) > kMaxPosition)
        return false;
    }
    auto x = static_cast<float>(v[0].get<double>());
    auto y = static_cast<float>(v[1].get<double>());
    // Both coordinates must lie from 0 to 1 to count as fractions. At 540x960, [0.5, 0.25] becomes
    // (270, 240) and [1, 1] becomes (540, 960), not pixel (1, 1), while [0.5, 2] stays in pixels.
    // The two ends of a drag are judged separately, so one may be a fraction and the other in
    // pixels.
    if (x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f) {
      x *= static_cast<float>(width_);
      y *= static_cast<float>(height_);
    }
    out = Vector2(x, y);
    return true;
  }

  // Schedules `e` on `track`; false (with `fault`) when some field is wrong.
  bool Read(const Json& e, ScriptedInputSource& track, std::string& fault) const {
    // The comma form used for the faults assigns the message and then returns false. Each such
    // return comes before the event's one scheduling call, so a faulty event adds nothing to
    // `track`.
    if (!e.is_object()) return fault = "is no JSON object", false;
    // The contains() test has to come first: operator[] on a const Json requires that the key
    // exists.
    const auto frame =
        e.contains("frame") ? WholeNumber(e["frame"], 0, kMaxTrackFrame) : std::nullopt;
    if (!frame)
      return fault = "needs a \"frame\" (a whole number from 0 to " +
                     std::to_string(kMaxTrackFrame) + ")",
             false;
    static const char* const kinds[] = {"press",   "move",  "drag", "release",
                                        "keyDown", "keyUp", "key"};
    std::string kind;
    // Goes through all the fields so that exactly one kind is left in `kind` and a misspelt field
    // is reported, not ignored. The library keeps object keys sorted, so an event with press and
    // move is reported as having both "move" and "press", whatever their order in the file.
    for (const auto& [field, value] : e.items()) {
      if (field == "frame" || (field == "frames" && e.contains("drag"))) continue;
      if (field == "frames") return fault = "has \"frames\" without a \"drag\"", false;
      if (std::find(std::begin(kinds), std::end(kinds), field) == std::end(kinds))
        return fault = "has an unknown field \"" + field + "\"", false;
      if (!kind.empty())
        return fault = "has both \"" + kind + "\" and \"" + field + "\" (one kind per event)",
               false;
      kind = field;
    }
    if (kind.empty())
      return fault = "needs one of press, move, drag, release, key, keyDown, keyUp", false;

    const Json& v = e[kind];
    Vector2 a, b;
    if (kind == "press" || kind == "move") {
      if (!Point(v, a))
        return fault = "\"" + kind + "\" wants [x, y] (numbers from -100000 to 100000)", false;
      kind == "press" ? track.Press(*frame, a) : track.MoveTo(*frame, a);
    } else if (kind == "drag") {
      // A drag without "frames" lasts one frame. A bad count gives nullopt here and is reported
      // only after the two points have been checked.
      const auto frames = e.contains("frames") ? WholeNumber(e["frames"], 1, kMaxDragFrames)
                                               : std::optional<int>(1);
      if (!v.is_array() || v.size() != 2 || !Point(v[0], a) || !Point(v[1], b))
        return fault = "\"drag\" wants [[x, y], [x, y]]", false;
      // The drag covers its starting frame too, hence the + 1: from frame 9999991 at most 10
      // frames fit, ending on 10000000. Subtracting from the limit cannot overflow, because
      // `frame` is already known to be within it.
      if (!frames || *frames > kMaxTrackFrame - *frame + 1)
        return fault = "\"frames\" wants a whole number from 1 to " +
                       std::to_string(kMaxDragFrames) + " (ending by frame " +
                       std::to_string(kMaxTrackFrame) + ")",
               false;
      track.Drag(*frame, a, b, *frames);
    } else if (kind == "release") {
      // Compares with the JSON boolean, so 1 and "true" are refused as well as false.
      if (v != true) return fault = "\"release\" wants true", false;
      track.Release(*frame);
    } else {
      const auto code = v.is_string() ? KeyNamed(v.get<std::string>()) : std::nullopt;
      if (!code) return fault = "\"" + kind + "\" wants a key name (see --help)", false;
      if (kind == "key")
        track.Tap(*frame, *code);
      else if (kind == "keyDown")
        track.KeyDown(*frame, *code);
      else
        track.KeyUp(*frame, *code);
    }
    return true;
  }

 private:
  int width_, height_;
};

}  // namespace

// An empty array is valid and gives a source with no events. `error` is written only when the
// result is null.
std::shared_ptr<ScriptedInputSource> ParseInputTrack(const std::string& text,
                                                     const std::string& source, int width,
                                                     int height, std::string& error) {
  JsonFault unreadable;
  const auto parsed = ParseJsonText(text, unreadable);
  if (!parsed) {
    error = source + ": " + unreadable.Describe();
    return nullptr;
  }
  const Json& track = *parsed;
  if (!track.is_array()) {
    error = source + ": expected a JSON array of input events";
    return nullptr;
  }
  // Events are scheduled one by one, so those before a bad one are already on `scripted` when Read
  // fails. The null return drops that source, and the caller never receives half a track.
  auto scripted = std::make_shared<ScriptedInputSource>();
  const EventReader reader(width, height);
  for (size_t i = 0; i < track.size(); ++i) {
    std::string fault;
    if (!reader.Read(track[i], *scripted, fault)) {
      error = source + ": event " + std::to_string(i) + ": " + fault;
      return nullptr;
    }
  }
  return scripted;
}

// The path doubles as the source name, so syntax and event faults name the file. Binary mode
// passes the bytes to the parser unchanged.
std::shared_ptr<ScriptedInputSource> ReadInputTrack(const std::string& path, int width, int height,
                                                    std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be read";
    return nullptr;
  }
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return ParseInputTrack(text, path, width, height, error);
}

}  // namespace Ballgame
