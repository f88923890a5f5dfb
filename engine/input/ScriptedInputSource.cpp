// ScriptedInputSource: the scheduled steps and the snapshot they produce.
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>

#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {
// Replays a script by keeping steps in a multimap keyed by frame and a live input state that they
// change. The scheduling methods only store closures; nothing changes until Poll runs the steps of
// its frame, advances the counter and copies the live state into the snapshot. Held buttons, keys
// and touches carry over from poll to poll, while scroll and canceled touches last for one.
void CheckButton(int button) {
  if (button < 0 || button >= 7)
    throw System::ArgumentOutOfRangeException("button", "Mouse button must be 0..6.");
}
}  // namespace

ScriptedInputSource& ScriptedInputSource::At(int frame, Step step) {
  if (frame < 0) throw System::ArgumentOutOfRangeException("frame", "Frames are counted from 0.");
  // A multimap keeps equal keys in insertion order, so steps of one frame run in the order they
  // were added. Poll looks up only its current frame, so a step must be scheduled before that
  // frame is polled.
  steps_.emplace(frame, std::move(step));
  return *this;
}

ScriptedInputSource& ScriptedInputSource::Press(int frame, const Vector2& position, int button) {
  CheckButton(button);
  return At(frame, [position, button](Live& l) {
    l.pointer = position;
    l.buttons[button] = true;
  });
}

ScriptedInputSource& ScriptedInputSource::MoveTo(int frame, const Vector2& position) {
  return At(frame, [position](Live& l) { l.pointer = position; });
}

ScriptedInputSource& ScriptedInputSource::Drag(int frame, const Vector2& from, const Vector2& to,
                                               int frames) {
  if (frames < 1)
    throw System::ArgumentOutOfRangeException("frames", "A drag takes at least one frame.");
  for (int i = 0; i < frames; ++i) {
    // The first step already moves and the last lands on the target: over 4 frames t is 0.25, 0.5,
    // 0.75 and 1. The pointer is never placed at the start point itself. Buttons are untouched, so
    // a held drag needs a Press before it.
    const float t = static_cast<float>(i + 1) / static_cast<float>(frames);
    MoveTo(frame + i, from + (to - from) * t);
  }
  return *this;
}

ScriptedInputSource& ScriptedInputSource::Release(int frame, int button) {
  CheckButton(button);
  return At(frame, [button](Live& l) { l.buttons[button] = false; });
}

ScriptedInputSource& ScriptedInputSource::Scroll(int frame, const Vector2& delta) {
  // Several scrolls in one frame add up.
  return At(frame, [delta](Live& l) { l.scroll = l.scroll + delta; });
}

ScriptedInputSource& ScriptedInputSource::KeyDown(int frame, KeyCode key) {
  return At(frame, [key](Live& l) {
    // A key is listed once, however often it goes down, so one KeyUp releases it.
    if (std::find(l.keys.begin(), l.keys.end(), key) == l.keys.end()) l.keys.push_back(key);
  });
}

ScriptedInputSource& ScriptedInputSource::KeyUp(int frame, KeyCode key) {
  return At(frame, [key](Live& l) { std::erase(l.keys, key); });
}

ScriptedInputSource& ScriptedInputSource::Tap(int frame, KeyCode key, int frames) {
  if (frames < 1)
    throw System::ArgumentOutOfRangeException("frames", "A tap lasts at least one frame.");
  KeyDown(frame, key);
  // Tap at frame 5 for 2 frames is held in polls 5 and 6 and is gone in poll 7.
  return KeyUp(frame + frames, key);
}

ScriptedInputSource& ScriptedInputSource::TouchBegin(int frame, int fingerId,
                                                     const Vector2& position) {
  return At(frame, [fingerId, position](Live& l) {
    // Beginning a finger that is already down replaces its entry, so an id appears once in the
    // list.
    std::erase_if(l.touches, [&](const RawTouch& t) { return t.fingerId == fingerId; });
    l.touches.push_back(RawTouch{fingerId, position});
  });
}

ScriptedInputSource& ScriptedInputSource::TouchMove(int frame, int fingerId,
                                                    const Vector2& position) {
  return At(frame, [fingerId, position](Live& l) {
    for (auto& t : l.touches) {
      if (t.fingerId == fingerId) t.position = position;
    }
  });
}

ScriptedInputSource& ScriptedInputSource::TouchEnd(int frame, int fingerId) {
  return At(frame, [fingerId](Live& l) {
    std::erase_if(l.touches, [&](const RawTouch& t) { return t.fingerId == fingerId; });
  });
}

ScriptedInputSource& ScriptedInputSource::TouchCancel(int frame, int fingerId) {
  return At(frame, [fingerId](Live& l) {
    // Only a finger that was down is reported as canceled; an unknown id leaves no trace.
    const auto removed =
        std::erase_if(l.touches, [&](const RawTouch& t) { return t.fingerId == fingerId; });
    if (removed) l.canceled.push_back(fingerId);
  });
}

void ScriptedInputSource::Poll(InputSnapshot& state) {
  // Cleared before the steps run, so that this frame's scroll and cancels start from nothing.
  live_.scroll = Vector2::zero();
  live_.canceled.clear();
  auto range = steps_.equal_range(frame_);
  for (auto it = range.first; it != range.second; ++it) it->second(live_);
  // Steps run once; the range must be erased before frame_ moves on.
  steps_.erase(range.first, range.second);
  ++frame_;

  state.mousePosition = live_.pointer;
  std::copy(std::begin(live_.buttons), std::end(live_.buttons), std::begin(state.mouseButtons));
  state.mouseScrollDelta = live_.scroll;
  state.keysHeld = live_.keys;
  state.touches.clear();
  // While button 0 is held the pointer is reported as finger 0, and a scripted finger 0 is left
  // out below so that the id isn't reported twice.
  if (mouseActsAsTouch_ && live_.buttons[0]) state.touches.push_back(RawTouch{0, live_.pointer});
  for (const auto& t : live_.touches) {
    if (mouseActsAsTouch_ && live_.buttons[0] && t.fingerId == 0)
      continue;  // the pointer owns finger 0
    state.touches.push_back(t);
  }
  state.canceledTouches = live_.canceled;
}

}  // namespace QuarnEngine
