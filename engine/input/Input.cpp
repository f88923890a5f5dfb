// Input: frame state of the polling API, derived from the source's snapshots.
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {

// Turns the snapshots of one input source into per-frame answers about mouse, keys and touches.
// UpdateFrame is the step that polls: it takes a snapshot, compares it with what the last frame
// left in the shared State, and stores levels, edges (down and up), deltas and touch phases there.
// The getters only read that State, so their answers stay the same until the next UpdateFrame or
// ResetState. Mouse buttons have a single home in the button arrays, and key queries for mouse key
// codes are redirected to them.
constexpr int kMouseButtons = 7;

struct KeyCodeHash {
  // Hashes the enum through its int value, so the key sets do not depend on a hash for the enum
  // type itself.
  size_t operator()(KeyCode k) const noexcept { return std::hash<int>()(static_cast<int>(k)); }
};

// Everything the API remembers between frames. The held members are levels, while the down and up
// members hold only the changes of the latest UpdateFrame.
struct State {
  std::shared_ptr<InputSource> source;
  InputSnapshot previous;  // last snapshot (levels)
  // False until the first UpdateFrame after start or reset. It keeps the jump from the default
  // position to the first real one out of mouseDelta.
  bool hasPrevious = false;

  std::array<bool, kMouseButtons> mouseHeld{};
  std::array<bool, kMouseButtons> mouseDown{};
  std::array<bool, kMouseButtons> mouseUp{};
  Vector2 mousePosition;
  Vector2 mouseDelta;
  Vector2 scrollDelta;
  bool mousePresent = true;

  std::unordered_set<KeyCode, KeyCodeHash> keysHeld;
  std::unordered_set<KeyCode, KeyCodeHash> keysDown;
  std::unordered_set<KeyCode, KeyCodeHash> keysUp;

  // Fingers seen in the previous frame: position and the time of their last change.
  struct Finger {
    Vector2 position;
    float lastChange = 0.0f;
  };
  // Keyed by finger id. An id absent here is reported as Began when it appears, and an id here
  // that is missing from the next snapshot is reported as Ended or Canceled.
  std::unordered_map<int, Finger> fingers;
  std::vector<Touch> touches;

  bool multiTouch = true;
  float sensitivity = 0.1f;
};

State& S() {
  static State* state = new State();  // never destroyed: hooks may run during static teardown
  return *state;
}

// Maps a mouse key code to its button index, or -1 for any other key. With seven buttons, Mouse0 +
// 2 gives 2 and Mouse0 + 7 gives -1. It relies on the mouse codes being consecutive from Mouse0.
int MouseIndex(KeyCode key) {
  const int v = static_cast<int>(key);
  const int first = static_cast<int>(KeyCode::Mouse0);
  return (v >= first && v < first + kMouseButtons) ? v - first : -1;
}

}  // namespace

// Replaces only the source pointer. The previous snapshot stays, so the new source's first poll is
// seeded with the old pointer position and button levels.
void Input::SetSource(std::shared_ptr<InputSource> source) {
  InputInternal::EnsureInstalled();
  S().source = std::move(source);
}

const std::shared_ptr<InputSource>& Input::source() {
  return S().source;
}

// Order matters throughout: each edge or delta is computed against the old state before that part
// of the state is overwritten. Calling this twice in one frame would therefore erase the first
// call's down and up edges.
void Input::UpdateFrame() {
  auto& s = S();
  InputSnapshot snap;
  // Levels carry over so that sources reporting only changes keep buttons held.
  snap.mousePosition = s.previous.mousePosition;
  std::copy(std::begin(s.previous.mouseButtons), std::end(s.previous.mouseButtons),
            std::begin(snap.mouseButtons));
  snap.mousePresent = s.previous.mousePresent;
  if (s.source) {
    s.source->Poll(snap);
  } else {
    // Without a source the carried levels are discarded, so held buttons, keys and fingers end in
    // this frame. The position is put back so that losing the source causes no pointer movement.
    snap = InputSnapshot{};
    snap.mousePosition = s.previous.mousePosition;
  }

  // Mouse.
  for (int i = 0; i < kMouseButtons; ++i) {
    const bool was = s.mouseHeld[i];
    const bool now = snap.mouseButtons[i];
    s.mouseDown[i] = now && !was;
    s.mouseUp[i] = !now && was;
    s.mouseHeld[i] = now;
  }
  // Must run before mousePosition is overwritten. Moving from (100, 50) to (130, 40) gives (30,
  // -10).
  s.mouseDelta = s.hasPrevious ? snap.mousePosition - s.mousePosition : Vector2::zero();
  s.mousePosition = snap.mousePosition;
  s.scrollDelta = snap.mouseScrollDelta;
  s.mousePresent = snap.mousePresent;

  // Keys.
  s.keysDown.clear();
  s.keysUp.clear();
  std::unordered_set<KeyCode, KeyCodeHash> held;
  for (KeyCode k : snap.keysHeld) {
    // Mouse codes in the key list are dropped, because GetKey answers them from the button arrays;
    // a source has to report buttons through mouseButtons.
    if (k == KeyCode::None || MouseIndex(k) >= 0) continue;
    held.insert(k);
    if (!s.keysHeld.count(k)) s.keysDown.insert(k);
  }
  // A key missing from the snapshot counts as released. Unlike mouse buttons, keys are not carried
  // over, so a source must list every held key at each poll.
  for (KeyCode k : s.keysHeld) {
    if (!held.count(k)) s.keysUp.insert(k);
  }
  s.keysHeld = std::move(held);

  // Touches: phases from the difference to the previous frame's fingers.
  const float now = Time::unscaledTime();
  std::vector<Touch> touches;
  std::unordered_map<int, State::Finger> fingers;
  for (const RawTouch& raw : snap.touches) {
    if (fingers.count(raw.fingerId)) continue;  // a finger reported twice counts once
    Touch t;
    t.fingerId = raw.fingerId;
    t.position = raw.position;
    t.rawPosition = raw.position;
    auto it = s.fingers.find(raw.fingerId);
    State::Finger f{raw.position, now};
    if (it == s.fingers.end()) {
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = raw.position - it->second.position;
      if (t.deltaPosition != Vector2::zero()) {
        t.phase = TouchPhase::Moved;
        t.deltaTime = now - it->second.lastChange;
      } else {
        t.phase = TouchPhase::Stationary;
        // A resting finger keeps its old change time, so deltaTime grows until it moves. Last
        // moved at 1.0, it reports 0.5 at time 1.5; if it moves at 2.0 it reports 1.0 and the
        // count restarts from there.
        f.lastChange = it->second.lastChange;
        t.deltaTime = now - it->second.lastChange;
      }
    }
    // One map entry per reported live finger, so fingers.size() is also the number of live touches
    // at the front of the list. The sort below uses it as the start of the ended ones.
    fingers[raw.fingerId] = f;
    touches.push_back(t);
  }
  for (const auto& [id, f] : s.fingers) {
    if (fingers.count(id)) continue;
    Touch t;
    t.fingerId = id;
    t.position = f.position;
    t.rawPosition = f.position;
    t.deltaTime = now - f.lastChange;
    // The canceled list matters only for a finger that was tracked and is no longer among the live
    // touches.
    const bool canceled = std::find(snap.canceledTouches.begin(), snap.canceledTouches.end(), id) !=
                          snap.canceledTouches.end();
    t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    touches.push_back(t);
  }
  // Ended fingers were appended after live ones in hash order: keep the report deterministic.
  std::stable_sort(touches.begin() + static_cast<std::ptrdiff_t>(fingers.size()), touches.end(),
                   [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
  if (!s.multiTouch && touches.size() > 1) {
    // One finger counts: the one already followed (through its Ended frame), else the first
    // one down. The others are neither reported nor remembered.
    int keep = touches.front().fingerId;
    // Suppose finger 5 is followed and the source reports new finger 2, then 5. The first entry
    // gives keep = 2, but only 5 was known before, so keep becomes 5. When 5 lifts, its Ended
    // touch still wins that frame, and 2 begins on the next one.
    for (const Touch& t : touches) {
      if (s.fingers.count(t.fingerId)) {
        keep = t.fingerId;
        break;
      }
    }
    std::stable_partition(touches.begin(), touches.end(),
                          [keep](const Touch& t) { return t.fingerId == keep; });
    touches.resize(1);
    // Forgetting the other fingers lets one of them start with Began later, rather than continue
    // as Moved or Stationary without a beginning.
    for (auto it = fingers.begin(); it != fingers.end();) {
      it = it->first == keep ? std::next(it) : fingers.erase(it);
    }
  }
  s.fingers = std::move(fingers);
  s.touches = std::move(touches);

  s.previous = std::move(snap);
  s.hasPrevious = true;
}

void Input::ResetState() {
  // Also drops the source and returns the multi-touch setting and axis sensitivity to their
  // defaults.
  S() = State();
}

int Input::touchCount() {
  return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    throw System::ArgumentOutOfRangeException("index", "Index out of bounds.");
  }
  return t[static_cast<size_t>(index)];
}

// Refers to the live list, whose elements UpdateFrame replaces; copy touches that must outlast the
// frame.
const std::vector<Touch>& Input::touches() {
  return S().touches;
}
bool Input::multiTouchEnabled() {
  return S().multiTouch;
}
void Input::SetMultiTouchEnabled(bool value) {
  InputInternal::EnsureInstalled();
  S().multiTouch = value;
}
bool Input::touchSupported() {
  return true;
}

// The range check comes first, so an invalid button answers false and never indexes the array.
bool Input::GetMouseButton(int button) {
  return button >= 0 && button < kMouseButtons && S().mouseHeld[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
  return button >= 0 && button < kMouseButtons && S().mouseDown[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
  return button >= 0 && button < kMouseButtons && S().mouseUp[static_cast<size_t>(button)];
}
Vector3 Input::mousePosition() {
  const auto& p = S().mousePosition;
  return Vector3(p.x, p.y, 0.0f);
}
Vector2 Input::mouseScrollDelta() {
  return S().scrollDelta;
}
bool Input::mousePresent() {
  return S().mousePresent;
}

bool Input::GetKey(KeyCode key) {
  if (int m = MouseIndex(key); m >= 0) return GetMouseButton(m);
  return S().keysHeld.count(key) != 0;
}
bool Input::GetKeyDown(KeyCode key) {
  if (int m = MouseIndex(key); m >= 0) return GetMouseButtonDown(m);
  return S().keysDown.count(key) != 0;
}
bool Input::GetKeyUp(KeyCode key) {
  if (int m = MouseIndex(key); m >= 0) return GetMouseButtonUp(m);
  return S().keysUp.count(key) != 0;
}
bool Input::anyKey() {
  const auto& s = S();
  return !s.keysHeld.empty() ||
         std::any_of(s.mouseHeld.begin(), s.mouseHeld.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  const auto& s = S();
  return !s.keysDown.empty() ||
         std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
}

float Input::GetAxis(std::string_view axisName) {
  return GetAxisRaw(axisName);
}

float Input::GetAxisRaw(std::string_view axisName) {
  const auto& s = S();
  // Raw pixel movement, not scaled by frame time: 30 pixels at sensitivity 0.1 give 3.0.
  if (axisName == "Mouse X") return s.mouseDelta.x * s.sensitivity;
  if (axisName == "Mouse Y") return s.mouseDelta.y * s.sensitivity;
  if (axisName == "Mouse ScrollWheel") return s.scrollDelta.y * s.sensitivity;
  throw System::ArgumentException("Input Axis " + std::string(axisName) + " is not setup.",
                                  "axisName");
}

float Input::mouseAxisSensitivity() {
  return S().sensitivity;
}
void Input::SetMouseAxisSensitivity(float value) {
  S().sensitivity = value;
}

}  // namespace QuarnEngine
