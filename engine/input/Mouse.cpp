// Pointer and Mouse: controls, the press mirror and the current devices.
#include "engine/input/Mouse.h"

#include <algorithm>
#include <cctype>

namespace QuarnEngine {

namespace {
// Creates the mouse's controls and tracks two weak references, the current pointer of any kind and
// the current mouse. Making a mouse current sets both, and removing it clears each one only where
// it still points at this mouse. After an update the left button's state is copied to the press
// control, which pointer bindings read.
std::weak_ptr<Pointer>& CurrentPointer() {
  static std::weak_ptr<Pointer>* current = new std::weak_ptr<Pointer>();
  return *current;
}
std::weak_ptr<Mouse>& CurrentMouse() {
  static std::weak_ptr<Mouse>* current = new std::weak_ptr<Mouse>();
  return *current;
}
bool IsPointerLayout(std::string_view name) {
  // The length test must come first: std::equal reads as many characters of the literal as the
  // name has. Only the name is lowercased, so "Pointer" and "POINTER" both match.
  return name.size() == 7 && std::equal(name.begin(), name.end(), "pointer", [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}
}  // namespace

bool Pointer::MatchesLayout(std::string_view layoutName) const {
  return IsPointerLayout(layoutName) || InputDevice::MatchesLayout(layoutName);
}

std::shared_ptr<Pointer> Pointer::current() {
  return CurrentPointer().lock();
}

void Pointer::MakeCurrent() {
  CurrentPointer() = std::static_pointer_cast<Pointer>(shared_from_this());
}

void Pointer::OnRemoved() {
  // Another device, such as a touchscreen, may have become the current pointer since; it must stay
  // current when this one is removed.
  if (CurrentPointer().lock().get() == this) CurrentPointer().reset();
}

Mouse::Mouse() {
  position_ = &AddControl<Vector2Control>("position", "position", "Position");
  delta_ = &AddControl<Vector2Control>("delta", "delta", "Delta");
  // Movement and scroll hold for one update only, unlike position and buttons, which persist.
  MarkResetsEachUpdate(*delta_);
  scroll_ = &AddControl<Vector2Control>("scroll", "scroll", "Scroll");
  MarkResetsEachUpdate(*scroll_);
  left_ = &AddControl<ButtonControl>("leftButton", "leftButton", "Left Button");
  right_ = &AddControl<ButtonControl>("rightButton", "rightButton", "Right Button");
  middle_ = &AddControl<ButtonControl>("middleButton", "middleButton", "Middle Button");
  forward_ = &AddControl<ButtonControl>("forwardButton", "forwardButton", "Forward");
  back_ = &AddControl<ButtonControl>("backButton", "backButton", "Back");
  clickCount_ = &AddControl<IntegerControl>("clickCount", "clickCount", "Click Count");
  press_ = &AddControl<ButtonControl>("press", "press", "Press");
}

std::shared_ptr<Mouse> Mouse::current() {
  return CurrentMouse().lock();
}

void Mouse::MakeCurrent() {
  Pointer::MakeCurrent();
  CurrentMouse() = std::static_pointer_cast<Mouse>(shared_from_this());
}

void Mouse::OnRemoved() {
  Pointer::OnRemoved();
  if (CurrentMouse().lock().get() == this) CurrentMouse().reset();
}

void Mouse::OnUpdated() {
  CopyState(*press_, *left_);
}

}  // namespace QuarnEngine
