// InputDevice: control registry and look-up shared by every device kind.
#include "engine/input/InputDevice.h"

#include <algorithm>
#include <cctype>

namespace QuarnEngine {

namespace {
// Keeps a device's controls and finds them by path, and decides whether a layout name selects the
// device; both comparisons ignore case. Register fills an owning list and a parallel list of plain
// pointers, whose order is the search order.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

InputDevice::InputDevice() = default;
InputDevice::~InputDevice() = default;

// The device's own name also counts, so "Keyboard1" can pick one of several keyboards.
bool InputDevice::MatchesLayout(std::string_view layoutName) const {
  return EqualsIgnoreCase(layoutName, layout()) || EqualsIgnoreCase(layoutName, name_);
}

InputControl* InputDevice::TryGetChildControl(std::string_view controlPath) const {
  for (InputControl* c : controls_) {
    if (EqualsIgnoreCase(c->controlPath(), controlPath)) return c;
  }
  return nullptr;
}

void InputDevice::Register(std::unique_ptr<InputControl> control) {
  // The pointer is taken before the move below, which leaves `control` null.
  controls_.push_back(control.get());
  owned_.push_back(std::move(control));
}

}  // namespace QuarnEngine
