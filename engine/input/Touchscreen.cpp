// Touchscreen: touch slot controls, the pointer mirror of the primary touch, the current device.
#include "engine/input/Touchscreen.h"

namespace QuarnEngine {

namespace {
// Builds a primary touch and ten numbered touch slots, each with its own press, position, delta
// and id controls, then the pointer controls that mirror the primary one. Values reach the mirror
// in OnUpdated, so it follows the primary slot and not touch0. The current touchscreen is tracked
// beside the current pointer, and both are set and cleared together with the base class.
std::weak_ptr<Touchscreen>& Current() {
  static std::weak_ptr<Touchscreen>* current = new std::weak_ptr<Touchscreen>();
  return *current;
}
}  // namespace

Touchscreen::Touchscreen() {
  // The prefix makes control paths unique within the device: slot 3 gets "touch3/position", shown
  // as "Touch #3 Position".
  auto slot = [this](const std::string& prefix, const std::string& display) {
    TouchControl t;
    t.press = &AddControl<ButtonControl>("press", prefix + "/press", display + " Press");
    t.position =
        &AddControl<Vector2Control>("position", prefix + "/position", display + " Position");
    t.delta = &AddControl<Vector2Control>("delta", prefix + "/delta", display + " Delta");
    MarkResetsEachUpdate(*t.delta);
    t.touchId = &AddControl<IntegerControl>("touchId", prefix + "/touchId", display + " Touch ID");
    return t;
  };
  primary_ = slot("primaryTouch", "Primary Touch");
  for (int i = 0; i < kTouchSlots; ++i) {
    touches_[static_cast<size_t>(i)] =
        slot("touch" + std::to_string(i), "Touch #" + std::to_string(i));
  }
  press_ = &AddControl<ButtonControl>("press", "press", "Press");
  position_ = &AddControl<Vector2Control>("position", "position", "Position");
  // Takes its value from the primary slot's delta, which is the one marked to reset.
  delta_ = &AddControl<Vector2Control>("delta", "delta", "Delta");
}

void Touchscreen::OnUpdated() {
  CopyState(*press_, *primary_.press);
  CopyState(*position_, *primary_.position);
  CopyState(*delta_, *primary_.delta);
}

std::shared_ptr<Touchscreen> Touchscreen::current() {
  return Current().lock();
}

void Touchscreen::MakeCurrent() {
  Pointer::MakeCurrent();
  Current() = std::static_pointer_cast<Touchscreen>(shared_from_this());
}

void Touchscreen::OnRemoved() {
  Pointer::OnRemoved();
  if (Current().lock().get() == this) Current().reset();
}

}  // namespace QuarnEngine
