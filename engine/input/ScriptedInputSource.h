// ScriptedInputSource: an InputSource that replays presses, drags, releases, keys and touches
// scheduled at given frames, for tests and headless scripted play.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

// Frames are counted by the source itself: the first poll after Input::SetSource is frame 0,
// the next frame 1, and so on, so a script does not depend on how many frames ran before.
// Steps scheduled for the same frame apply in the order they were added. State persists
// between steps (a pressed button stays held until released).
//
// With mouseActsAsTouch (the default) the pointer is also touch 0: pressing button 0 begins
// finger 0 at the pointer, moving the pointer while it is held moves the finger and releasing
// ends it, as a phone's first finger drives the mouse and a desktop's mouse drives touch 0.
class ScriptedInputSource final : public InputSource {
 public:
  ScriptedInputSource() = default;

  // ---- Pointer (mouse, and touch 0 while mouseActsAsTouch) ----
  // Moves the pointer to `position` and presses `button` (0 left, 1 right, 2 middle).
  ScriptedInputSource& Press(int frame, const Vector2& position, int button = 0);
  // Moves the pointer (held buttons stay held).
  ScriptedInputSource& MoveTo(int frame, const Vector2& position);
  // Moves the pointer from `from` to `to` over the frames `frame` .. frame+frames-1 in equal
  // steps (frames >= 1).
  ScriptedInputSource& Drag(int frame, const Vector2& from, const Vector2& to, int frames);
  ScriptedInputSource& Release(int frame, int button = 0);
  ScriptedInputSource& Scroll(int frame, const Vector2& delta);

  // ---- Keys ----
  ScriptedInputSource& KeyDown(int frame, KeyCode key);
  ScriptedInputSource& KeyUp(int frame, KeyCode key);
  // Down at `frame`, up at frame + frames.
  ScriptedInputSource& Tap(int frame, KeyCode key, int frames = 1);

  // ---- Touches (fingers other than the pointer) ----
  ScriptedInputSource& TouchBegin(int frame, int fingerId, const Vector2& position);
  ScriptedInputSource& TouchMove(int frame, int fingerId, const Vector2& position);
  ScriptedInputSource& TouchEnd(int frame, int fingerId);
  ScriptedInputSource& TouchCancel(int frame, int fingerId);

  bool mouseActsAsTouch() const noexcept { return mouseActsAsTouch_; }
  void SetMouseActsAsTouch(bool value) noexcept { mouseActsAsTouch_ = value; }

  // Polls done so far (the number of the next frame).
  int frame() const noexcept { return frame_; }

  void Poll(InputSnapshot& state) override;

 private:
  struct Live;
  using Step = std::function<void(Live&)>;
  ScriptedInputSource& At(int frame, Step step);

  struct Live {
    Vector2 pointer;
    bool buttons[7] = {};
    Vector2 scroll;
    std::vector<KeyCode> keys;
    std::vector<RawTouch> touches;  // fingers other than the pointer finger
    std::vector<int> canceled;
  };

  std::multimap<int, Step> steps_;
  Live live_;
  int frame_ = 0;
  bool mouseActsAsTouch_ = true;
};

}  // namespace QuarnEngine
