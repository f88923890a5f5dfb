// steer_gen's hand on the game: a finger that taps and drags on the scripted input track and
// records every step it takes as an event of the program's --input format, the conversion of a
// wanted push on the ball into a drag, and the screen point of a named button. A course's plan
// (Race.cpp, Snow.cpp) looks at the game before every frame and moves the finger.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/ScriptedInputSource.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game {
class BaseBallController;
}

namespace SteerGen {

using QuarnEngine::ScriptedInputSource;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// A tap on a menu button at a fixed frame of the run (pixels from the bottom left).
struct MenuTap {
  int frame;
  float x, y;
};

// One finger on a screen of `width` x `height` pixels. Every step is scheduled on the track for
// the frame about to run (or a few frames on, for a tap's release) and recorded; positions are
// whole pixels, so the recorded track replays exactly. At most one call per frame.
class Finger {
 public:
  Finger(int width, int height) : width_(width), height_(height) {}

  // Presses at `at` now and releases 3 frames later. Lifts a finger that is down first.
  void Tap(ScriptedInputSource& track, Vector2 at);
  // Taps the one of `taps` due on this frame; false when none is.
  template <size_t N>
  bool TapDue(ScriptedInputSource& track, const MenuTap (&taps)[N]) {
    for (const auto& tap : taps) {
      if (track.frame() != tap.frame) continue;
      Tap(track, Vector2(tap.x, tap.y));
      return true;
    }
    return false;
  }
  // Moves the held finger by `delta` (pixels) this frame. A finger that is up, or whose stroke
  // would leave the screen, is lifted and set down again where the stroke has the most room
  // ahead: one frame up, one frame to move there, one frame to press, and the ball is pushed
  // by none of them (a press pushes only along the pointer's own movement, which is none).
  void Drag(ScriptedInputSource& track, Vector2 delta);
  // Lifts the finger if it is down.
  void Lift(ScriptedInputSource& track);
  // Frames the finger is still busy with a tap.
  bool Busy(const ScriptedInputSource& track) const { return track.frame() < busyUntil_; }

  // The recorded events, by frame (steps of one frame in the order they were taken).
  nlohmann::json Track() const;

 private:
  void Press(ScriptedInputSource& track, int frame, Vector2 at);
  void Move(ScriptedInputSource& track, Vector2 to);
  void Release(ScriptedInputSource& track, int frame);
  bool Inside(Vector2 p) const;
  Vector2 StrokeStart(Vector2 direction) const;

  static constexpr float kMargin = 40;
  int width_, height_;
  Vector2 pointer_{0, 0};
  bool down_ = false;
  int busyUntil_ = 0;
  // Set while a stroke is being begun: the point to move to, then to press at.
  std::optional<Vector2> restart_;
  bool moved_ = false;
  nlohmann::json events_ = nlohmann::json::array();
};

// The drag of one frame that pushes `ball` along the horizontal world direction `direction` with
// `strength` (0..1, the share of the ball's full push). The ball takes the pointer's movement in
// its camera's frame (up the screen is the camera's forward), its horizontal part scaled by the
// ball's horizontal sensitivity; a movement of 50 pixels or more in a frame is a full push.
Vector2 DragFor(const Game::BaseBallController& ball, const Vector3& direction, float strength);

// The screen point (pixels, origin bottom left) at the centre of the object named `child` in the
// open screen `view`, when that screen is shown and the object is active; else nothing.
std::optional<Vector2> ButtonOn(std::string_view view, std::string_view child);

// True while the screen `view` is shown.
bool Shown(std::string_view view);

// A course's plan: called before every frame; at the end it says whether it reached its goal,
// and how.
class Plan {
 public:
  virtual ~Plan() = default;
  virtual void BeforeFrame(ScriptedInputSource& track, Finger& finger) = 0;
  virtual bool Reached() const = 0;
  virtual std::string Summary() const = 0;
};

std::unique_ptr<Plan> RacePlan();
std::unique_ptr<Plan> SnowPlan();

}  // namespace SteerGen
