// WindowInput: the window's mouse, touch and keyboard events turned into the engine's input
// state (the polling API and the input-action devices); the mouse acts as the first touch.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

// Events arrive from the window's event pump (Window::PumpEvents) between frames; Poll hands
// the levels to the engine at the start of the next frame. While no finger is down, a held left
// mouse button is reported as touch 0 at the mouse position, so touch-driven screens play with a
// mouse. The input-action devices (a Mouse and a Keyboard, added when absent) get the same
// values. Positions are screen pixels, origin bottom left. Main thread.
class WindowInput : public InputSource {
 public:
  WindowInput();

  void Poll(InputSnapshot& state) override;

  // ---- Event feed (the window's SDL translation; tests may call them too) ----
  void OnMouseMove(const Vector2& position);
  // Button 0 left, 1 right, 2 middle, 3.. extra.
  void OnMouseButton(int button, bool down);
  void OnMouseWheel(const Vector2& delta);
  void OnKey(KeyCode key, int deviceKey, bool down);
  void OnFingerDown(int fingerId, const Vector2& position);
  void OnFingerMove(int fingerId, const Vector2& position);
  void OnFingerUp(int fingerId);
  void OnText(const std::string& utf8);
  // Everything released (the window lost focus).
  void ReleaseAll();

  // Translates one SDL event (an SDL_Event*) given the window's size in points and its drawable
  // size in pixels; other event kinds are ignored.
  void HandleSdlEvent(const void* sdlEvent, int windowWidth, int windowHeight, int pixelWidth,
                      int pixelHeight);

 private:
  void FeedDevices();

  Vector2 mouse_;
  bool buttons_[7] = {};
  Vector2 scroll_;
  std::vector<KeyCode> keys_;
  std::vector<int> deviceKeys_;
  std::map<int, Vector2> fingers_;
  std::vector<int> fingerOrder_;
  std::vector<int> canceled_;
  std::string text_;
  // Last values given to the devices (changes only are queued).
  Vector2 fedMouse_;
  bool fedButtons_[5] = {};
  std::vector<int> fedKeys_;
};

}  // namespace QuarnEngine
