// Touchscreen: a pointer with touch slots (press, position, delta, touch id per finger).
#pragma once

#include <array>
#include <memory>

#include "engine/input/Mouse.h"

namespace QuarnEngine {

// The controls of one touch slot ("primaryTouch/press", "touch3/position").
struct TouchControl {
  ButtonControl* press = nullptr;
  Vector2Control* position = nullptr;
  Vector2Control* delta = nullptr;
  IntegerControl* touchId = nullptr;
};

// The pointer controls (press, position, delta) mirror the primary touch; the input system
// copies them whenever the primary touch changes.
class Touchscreen final : public Pointer {
 public:
  static constexpr int kTouchSlots = 10;
  Touchscreen();

  const char* layout() const override { return "Touchscreen"; }
  const TouchControl& primaryTouch() const noexcept { return primary_; }
  const std::array<TouchControl, kTouchSlots>& touches() const noexcept { return touches_; }

  static std::shared_ptr<Touchscreen> current();
  void MakeCurrent() override;

 protected:
  void OnRemoved() override;
  void OnUpdated() override;

 private:
  TouchControl primary_;
  std::array<TouchControl, kTouchSlots> touches_;
};

}  // namespace QuarnEngine
