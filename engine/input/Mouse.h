// Pointer (position, delta, press) and its mouse: five buttons, scroll and click count.
#pragma once

#include <memory>

#include "engine/input/InputDevice.h"

namespace QuarnEngine {

// Base of pointing devices. A binding "<Pointer>/press" matches mice and touchscreens alike.
class Pointer : public InputDevice {
 public:
  bool MatchesLayout(std::string_view layoutName) const override;

  Vector2Control& position() const noexcept { return *position_; }
  Vector2Control& delta() const noexcept { return *delta_; }
  ButtonControl& press() const noexcept { return *press_; }

  static std::shared_ptr<Pointer> current();
  void MakeCurrent() override;

 protected:
  Pointer() = default;
  void OnRemoved() override;

  Vector2Control* position_ = nullptr;
  Vector2Control* delta_ = nullptr;
  ButtonControl* press_ = nullptr;
};

// Controls in order: position, delta, scroll, leftButton, rightButton, middleButton,
// forwardButton, backButton, clickCount, press (the left button's twin, set with it).
class Mouse final : public Pointer {
 public:
  Mouse();

  const char* layout() const override { return "Mouse"; }
  ButtonControl& leftButton() const noexcept { return *left_; }
  ButtonControl& rightButton() const noexcept { return *right_; }
  ButtonControl& middleButton() const noexcept { return *middle_; }
  ButtonControl& forwardButton() const noexcept { return *forward_; }
  ButtonControl& backButton() const noexcept { return *back_; }
  Vector2Control& scroll() const noexcept { return *scroll_; }
  IntegerControl& clickCount() const noexcept { return *clickCount_; }

  static std::shared_ptr<Mouse> current();
  void MakeCurrent() override;

 protected:
  void OnRemoved() override;
  void OnUpdated() override;

 private:
  ButtonControl* left_;
  ButtonControl* right_;
  ButtonControl* middle_;
  ButtonControl* forward_;
  ButtonControl* back_;
  Vector2Control* scroll_;
  IntegerControl* clickCount_;
};

}  // namespace QuarnEngine
