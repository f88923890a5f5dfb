// The finger, the push-to-drag conversion and the button lookup of steer_gen.
#include "tools/steer_gen/Steering.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/play/BaseBallController.h"
#include "game/ui/IBaseView.h"
#include "game/ui/UIManager.h"

namespace SteerGen {

using QuarnEngine::Quaternion;

namespace {

// Halves round away from zero, so 12.5 becomes 13 and -12.5 becomes -13, and a drag and its mirror
// image cover the same distance.
Vector2 Whole(Vector2 p) {
  return Vector2(std::round(p.x), std::round(p.y));
}

// The casts cut fractions off instead of rounding, so the point must have gone through Whole
// first, or the event would differ from what the track was given.
nlohmann::json Point(Vector2 p) {
  return nlohmann::json::array({static_cast<int>(p.x), static_cast<int>(p.y)});
}

}  // namespace

// ------------------------------------------------------------------------------ the finger

void Finger::Press(ScriptedInputSource& track, int frame, Vector2 at) {
  at = Whole(at);
  track.Press(frame, at);
  events_.push_back({{"frame", frame}, {"press", Point(at)}});
  pointer_ = at;
  down_ = true;
}

void Finger::Move(ScriptedInputSource& track, Vector2 to) {
  to = Whole(to);
  track.MoveTo(track.frame(), to);
  events_.push_back({{"frame", track.frame()}, {"move", Point(to)}});
  pointer_ = to;
}

void Finger::Release(ScriptedInputSource& track, int frame) {
  track.Release(frame);
  events_.push_back({{"frame", frame}, {"release", true}});
  down_ = false;
}

// Press and release are both scheduled here, so down_ is false again on return while the release
// still lies ahead; Busy covers that gap. A finger that is up at frame 100 presses at 100,
// releases at 103 and is busy through 103. One that is down releases at 100, and the rest comes a
// frame later.
void Finger::Tap(ScriptedInputSource& track, Vector2 at) {
  restart_.reset();
  int frame = track.frame();
  if (down_) Release(track, frame++);
  Press(track, frame, at);
  Release(track, frame + 3);
  busyUntil_ = frame + 4;
}

void Finger::Lift(ScriptedInputSource& track) {
  restart_.reset();
  if (down_) Release(track, track.frame());
}

bool Finger::Inside(Vector2 p) const {
  return p.x >= kMargin && p.y >= kMargin && p.x <= static_cast<float>(width_) - kMargin &&
         p.y <= static_cast<float>(height_) - kMargin;
}

// Backs away from the centre, against the stroke, to one pixel short of the first margin it meets.
// On a 540 x 960 screen a drag of (0, 50) gives back = (0, -1) and t = (40 - 480) / -1 = 440, so
// the stroke starts at (270, 41).
Vector2 Finger::StrokeStart(Vector2 direction) const {
  const Vector2 centre(static_cast<float>(width_) / 2, static_cast<float>(height_) / 2);
  const float length = direction.magnitude();
  if (length < 0.0001f) return Whole(centre);
  const Vector2 back = direction * (-1.0f / length);
  // As far back from the centre as the margins allow, so the whole stroke lies ahead.
  float t = 1e9f;
  // Only a component that is not zero sets a limit, which avoids dividing by zero; a unit vector
  // has at least one, so the large initial t is always replaced.
  if (back.x > 0) t = std::min(t, (static_cast<float>(width_) - kMargin - centre.x) / back.x);
  if (back.x < 0) t = std::min(t, (kMargin - centre.x) / back.x);
  if (back.y > 0) t = std::min(t, (static_cast<float>(height_) - kMargin - centre.y) / back.y);
  if (back.y < 0) t = std::min(t, (kMargin - centre.y) / back.y);
  return Whole(centre + back * (t - 1));
}

void Finger::Drag(ScriptedInputSource& track, Vector2 delta) {
  delta = Whole(delta);
  // While a restart is under way the delta passed in is ignored: the start point was chosen from
  // the delta that began it. Dragging resumes on the call after the press.
  if (restart_) {
    if (!moved_) {
      Move(track, *restart_);
      moved_ = true;
    } else {
      Press(track, track.frame(), *restart_);
      restart_.reset();
    }
    return;
  }
  if (delta.magnitude() < 0.5f) return;  // held still: no push
  if (down_ && Inside(pointer_ + delta)) {
    Move(track, pointer_ + delta);
    return;
  }
  restart_ = StrokeStart(delta);
  moved_ = false;
  if (down_) {
    Release(track, track.frame());
  } else {
    Move(track, *restart_);
    moved_ = true;
  }
}

nlohmann::json Finger::Track() const {
  // A tap at frame 10 records its release for 13 at once, so a step taken at 12 would stand behind
  // it in events_ until sorted.
  std::vector<nlohmann::json> sorted(events_.begin(), events_.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const nlohmann::json& a, const nlohmann::json& b) {
                     return a["frame"].get<int>() < b["frame"].get<int>();
                   });
  return nlohmann::json(sorted);
}

// ------------------------------------------------------------------------------ pushing

Vector2 DragFor(const Game::BaseBallController& ball, const Vector3& direction, float strength) {
  const Quaternion camera =
      ball.virtualCamera ? ball.virtualCamera->transform()->rotation() : Quaternion::identity();
  // The ball pushes along camera * (x, 0, z) with its height dropped: x R + z F.
  Vector3 r = camera * Vector3(1, 0, 0), f = camera * Vector3(0, 0, 1);
  r.y = f.y = 0;
  // Solves x R + z F = direction on the ground plane by Cramer's rule. With R = (0, 0, -1) and F =
  // (1, 0, 0), det is 1 and the direction (1, 0, 0) gives x = 0, z = 1: a drag straight up.
  const float det = r.x * f.z - f.x * r.z;
  float x = 0, z = 0;
  if (std::fabs(det) > 1e-4f) {
    x = (direction.x * f.z - f.x * direction.z) / det;
    z = (r.x * direction.z - direction.x * r.z) / det;
  } else {
    // R and F no longer span the plane, as when the camera looks straight down and F vanishes.
    // Projecting on each avoids dividing by a det near zero.
    x = Vector3::Dot(direction, r);
    z = Vector3::Dot(direction, f);
  }
  // Dividing by the sensitivity cancels the ball's own scaling; the floor of 0.01 keeps a zero
  // from dividing.
  Vector2 drag(x / std::max(ball.horizontalSensitivity, 0.01f), z);
  const float length = drag.magnitude();
  if (length < 1e-5f) return Vector2(0, 0);
  // Only the angle of the drag survives, so the length of `direction` does not matter: strength
  // 0.5 gives 25 pixels.
  return drag * (50.0f * std::clamp(strength, 0.0f, 1.0f) / length);
}

// ------------------------------------------------------------------------------ screens

bool Shown(std::string_view view) {
  auto manager = Game::UIManager::Instance();
  auto screen = manager ? manager->Get(view) : nullptr;
  return screen && screen->IsShow();
}

std::optional<Vector2> ButtonOn(std::string_view view, std::string_view child) {
  // Shown has checked the manager and the screen for null, which the next two lines rely on.
  if (!Shown(view)) return std::nullopt;
  auto screen = Game::UIManager::Instance()->Get(view);
  auto found = TansyFrameWork::GameObjectExtension::Find(screen->gameObject(), child, false);
  auto* rect = found ? dynamic_cast<QuarnEngine::RectTransform*>(found.Get()) : nullptr;
  if (!rect || !rect->gameObject()->activeInHierarchy()) return std::nullopt;
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre wherever the pivot
  // is.
  const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  auto canvas = rect->GetComponentInParent<QuarnEngine::Canvas>();
  const QuarnEngine::Camera* camera = canvas ? canvas->eventCameraPtr() : nullptr;
  return Whole(QuarnEngine::RectTransformUtility::WorldToScreenPoint(camera, centre));
}

}  // namespace SteerGen
