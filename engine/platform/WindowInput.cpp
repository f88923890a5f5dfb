// WindowInput: SDL event translation, the mouse-as-touch rule and the input-action devices.
#include "engine/platform/WindowInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/imgui/ImmediateGUI.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"

namespace QuarnEngine {
namespace {

// Translates SDL events into held mouse, key and finger state, then hands that state over when
// polled. HandleSdlEvent converts coordinates and key codes and calls the On... methods, which
// only record. Poll copies the record into an InputSnapshot, passes typed text to ImmediateGUI and
// ends with FeedDevices, which queues the differences since the last feed to the InputSystem mouse
// and keyboard. Held state lasts from poll to poll, while scroll, text and canceled touches are
// handed over once and cleared. Keys are tracked twice: by layout-dependent keycode for the
// snapshot and by physical scancode for the devices.
KeyCode ToKeyCode(SDL_Keycode k) {
  // Keycodes in this range are ASCII and carry over by value; capitals are folded to lower case,
  // so 'A' (65) becomes 97.
  if (k >= 8 && k <= 127) {
    if (k >= 'A' && k <= 'Z') return static_cast<KeyCode>(k - 'A' + 'a');
    return static_cast<KeyCode>(k);
  }
  switch (k) {
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_LGUI:
      return KeyCode::LeftCommand;
    case SDLK_RGUI:
      return KeyCode::RightCommand;
    case SDLK_CAPSLOCK:
      return KeyCode::CapsLock;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    default:
      break;
  }
  // Relies on both enums numbering F1 to F12 consecutively: SDLK_F5 is SDLK_F1 + 4 and becomes F1
  // + 4.
  if (k >= SDLK_F1 && k <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  }
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
  }
  // SDL places keypad 0 after keypad 9, so it falls outside the range above.
  if (k == SDLK_KP_0) return KeyCode::Keypad0;
  return KeyCode::None;
}

// Maps by key position, not by the letter printed on it: the key right of Tab gives Key::Q even on
// a layout where it types another letter. The ranges need Key to number its letters, digits 1 to 9
// and function keys consecutively, as SDL does. Digit 0 comes after 9 in SDL and has its own case.
Key ToKey(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
  }
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (s - SDL_SCANCODE_1));
  }
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
  }
  switch (s) {
    case SDL_SCANCODE_0:
      return Key::Digit0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Enter;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_LEFT:
      return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return Key::RightArrow;
    case SDL_SCANCODE_UP:
      return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
      return Key::DownArrow;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    case SDL_SCANCODE_COMMA:
      return Key::Comma;
    case SDL_SCANCODE_PERIOD:
      return Key::Period;
    case SDL_SCANCODE_SLASH:
      return Key::Slash;
    case SDL_SCANCODE_MINUS:
      return Key::Minus;
    case SDL_SCANCODE_EQUALS:
      return Key::Equals;
    default:
      return Key::None;
  }
}

// Returns the first registered device of type T and adds one only when none is found, so calling
// it on every poll reuses the existing device.
template <class T>
std::shared_ptr<T> EnsureDevice() {
  for (const auto& d : InputSystem::devices()) {
    if (auto typed = std::dynamic_pointer_cast<T>(d)) return typed;
  }
  return InputSystem::AddDevice<T>();
}

}  // namespace

WindowInput::WindowInput() = default;

void WindowInput::OnMouseMove(const Vector2& position) {
  mouse_ = position;
}

void WindowInput::OnMouseButton(int button, bool down) {
  // Button indices outside 0 to 6 are ignored, which keeps the write inside the array.
  if (button >= 0 && button < 7) buttons_[button] = down;
}

void WindowInput::OnMouseWheel(const Vector2& delta) {
  // Several wheel events between two polls add up; Poll takes the sum and resets it.
  scroll_ = scroll_ + delta;
}

// Updates the two held-key lists independently, so a key known to only one mapping still registers
// there; KeyCode::None and device key 0 are skipped. A repeated press adds no duplicate, and
// releasing a key that is not held does nothing.
void WindowInput::OnKey(KeyCode key, int deviceKey, bool down) {
  auto update = [down](auto& list, auto value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (down && it == list.end()) list.push_back(value);
    if (!down && it != list.end()) list.erase(it);
  };
  if (key != KeyCode::None) update(keys_, key);
  if (deviceKey != 0) update(deviceKeys_, deviceKey);
}

void WindowInput::OnFingerDown(int fingerId, const Vector2& position) {
  // fingerOrder_ remembers the order in which fingers landed. A second down for the same id only
  // moves the finger, so it is never listed twice.
  if (!fingers_.count(fingerId)) fingerOrder_.push_back(fingerId);
  fingers_[fingerId] = position;
}

void WindowInput::OnFingerMove(int fingerId, const Vector2& position) {
  // Moves of unknown fingers are dropped. After ReleaseAll a finger may still be on the glass, and
  // storing its position would leave an entry that fingerOrder_ lacks.
  if (fingers_.count(fingerId)) fingers_[fingerId] = position;
}

void WindowInput::OnFingerUp(int fingerId) {
  fingers_.erase(fingerId);
  fingerOrder_.erase(std::remove(fingerOrder_.begin(), fingerOrder_.end(), fingerId),
                     fingerOrder_.end());
}

void WindowInput::OnText(const std::string& utf8) {
  text_ += utf8;
}

// Drops everything held, but keeps the mouse position and any scroll or text not yet polled. The
// devices hear of the releases at the next FeedDevices, which compares against what it last sent.
void WindowInput::ReleaseAll() {
  std::fill(std::begin(buttons_), std::end(buttons_), false);
  keys_.clear();
  deviceKeys_.clear();
  // Fingers are reported as canceled rather than just vanishing; their ids must be copied before
  // fingerOrder_ is cleared.
  for (int id : fingerOrder_) canceled_.push_back(id);
  fingers_.clear();
  fingerOrder_.clear();
}

void WindowInput::Poll(InputSnapshot& state) {
  state.mousePosition = mouse_;
  std::copy(std::begin(buttons_), std::end(buttons_), std::begin(state.mouseButtons));
  state.mouseScrollDelta = scroll_;
  state.mousePresent = true;
  state.keysHeld = keys_;
  state.touches.clear();
  // Touches come out in landing order. The lookup finds an entry because the two finger containers
  // are changed together.
  for (int id : fingerOrder_) state.touches.push_back(RawTouch{id, fingers_[id]});
  // The mouse stands in for the first finger while no real finger is down.
  if (state.touches.empty() && buttons_[0]) state.touches.push_back(RawTouch{0, mouse_});
  // Copied and then cleared, so a cancellation appears in exactly one snapshot.
  state.canceledTouches = canceled_;
  canceled_.clear();
  scroll_ = Vector2::zero();
  if (!text_.empty()) {
    ImmediateGUI::AddInputCharacters(text_);
    text_.clear();
  }
  FeedDevices();
}

// Queues changes only: the fed... members hold what the devices were last told, and each is
// updated after its difference is sent.
void WindowInput::FeedDevices() {
  auto mouse = EnsureDevice<Mouse>();
  auto keyboard = EnsureDevice<Keyboard>();
  if (mouse) {
    if (mouse_.x != fedMouse_.x || mouse_.y != fedMouse_.y) {
      // The delta covers all motion since the last feed, however many events made it up: from
      // (100, 200) to (110, 195) it is (10, -5). It must be computed before fedMouse_ is
      // overwritten.
      InputSystem::QueueValue(mouse->delta(), mouse_ - fedMouse_);
      InputSystem::QueueValue(mouse->position(), mouse_);
      fedMouse_ = mouse_;
    }
    ButtonControl* controls[5] = {&mouse->leftButton(), &mouse->rightButton(),
                                  &mouse->middleButton(), &mouse->forwardButton(),
                                  &mouse->backButton()};
    for (int i = 0; i < 5; ++i) {
      if (buttons_[i] != fedButtons_[i]) {
        InputSystem::QueueValue(*controls[i], buttons_[i] ? 1.0f : 0.0f);
        // The press control mirrors the left button, so it gets the same value.
        if (i == 0) InputSystem::QueueValue(mouse->press(), buttons_[0] ? 1.0f : 0.0f);
        fedButtons_[i] = buttons_[i];
      }
    }
  }
  if (keyboard) {
    // Keys held now but absent from fedKeys_ are new presses; the second loop finds the reverse,
    // the releases. Keys for which the keyboard has no control are skipped.
    for (int k : deviceKeys_) {
      if (std::find(fedKeys_.begin(), fedKeys_.end(), k) != fedKeys_.end()) continue;
      if (auto* control = keyboard->TryGetKey(static_cast<Key>(k))) {
        InputSystem::QueueValue(*control, 1.0f);
      }
    }
    for (int k : fedKeys_) {
      if (std::find(deviceKeys_.begin(), deviceKeys_.end(), k) != deviceKeys_.end()) continue;
      if (auto* control = keyboard->TryGetKey(static_cast<Key>(k))) {
        InputSystem::QueueValue(*control, 0.0f);
      }
    }
    // Replaced only after both loops, as each compares the old list with the new one.
    fedKeys_ = deviceKeys_;
  }
}

// sdlEvent must point to an SDL_Event. The window size is in SDL's window units and the pixel size
// is the drawable's; the two differ on high-dpi displays.
void WindowInput::HandleSdlEvent(const void* sdlEvent, int windowWidth, int windowHeight,
                                 int pixelWidth, int pixelHeight) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  const float sx = windowWidth > 0 ? static_cast<float>(pixelWidth) / windowWidth : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(pixelHeight) / windowHeight : 1.0f;
  // Scales to pixels and flips y, because SDL counts down from the top and the result counts up
  // from the bottom. With a 540x960 window and 1080x1920 pixels, (100, 100) becomes (200, 1720).
  auto toScreen = [&](int x, int y) {
    return Vector2(static_cast<float>(x) * sx,
                   static_cast<float>(pixelHeight) - static_cast<float>(y) * sy);
  };
  // SDL gives finger positions as fractions of the window, so they need the pixel size but no
  // window scale: (0.25, 0.1) at 1080x1920 becomes (270, 1728).
  auto fingerPos = [&](float x, float y) {
    return Vector2(x * static_cast<float>(pixelWidth),
                   (1.0f - y) * static_cast<float>(pixelHeight));
  };
  // SDL finger ids are 64-bit; keeping the low 31 bits gives a non-negative int. Down, motion and
  // up must all use this conversion for their ids to match.
  auto fingerId = [](SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // Mouse events that SDL derived from a touch are skipped here and for buttons, since the
      // finger events already report that touch.
      if (e.motion.which != SDL_TOUCH_MOUSEID) OnMouseMove(toScreen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // The position is updated before the button, so a click is recorded where it happened even
      // without a preceding motion event.
      OnMouseMove(toScreen(e.button.x, e.button.y));
      int b = -1;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          b = 0;
          break;
        case SDL_BUTTON_RIGHT:
          b = 1;
          break;
        case SDL_BUTTON_MIDDLE:
          b = 2;
          break;
        case SDL_BUTTON_X1:
          b = 3;
          break;
        case SDL_BUTTON_X2:
          b = 4;
          break;
        default:
          break;
      }
      if (b >= 0) OnMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL:
      OnMouseWheel(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is ignored because the key is already in the held lists.
      if (e.key.repeat) break;
      OnKey(ToKeyCode(e.key.keysym.sym), static_cast<int>(ToKey(e.key.keysym.scancode)),
            e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      OnText(e.text.text);
      break;
    case SDL_FINGERDOWN:
      OnFingerDown(fingerId(e.tfinger.fingerId), fingerPos(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      OnFingerMove(fingerId(e.tfinger.fingerId), fingerPos(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      OnFingerUp(fingerId(e.tfinger.fingerId));
      break;
    default:
      break;
  }
}

}  // namespace QuarnEngine
