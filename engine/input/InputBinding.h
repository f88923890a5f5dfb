// InputBinding: one binding of an input action: a control path, or a composite and its parts,
// with an optional override path that replaces the path while set.
#pragma once

#include <string>

namespace QuarnEngine {

// Paths: "<Layout>/control" (any device of the layout, e.g. "<Keyboard>/space",
// "<Gamepad>/buttonSouth", "<Touchscreen>/primaryTouch/press"), "/DeviceName/control" (one
// device) or "*/control" (any device). Control names compare without case.
// A composite binding ("2DVector" with parts Up/Down/Left/Right, "1DAxis" with Negative and
// Positive) is followed in the action's list by its part bindings.
struct InputBinding {
  std::string name;          // part name ("Up") or, for a composite, its kind ("2DVector")
  std::string path;          // control path, or the composite kind for a composite binding
  std::string overridePath;  // empty: no override
  std::string interactions;
  std::string processors;
  std::string groups;
  std::string action;  // the owning action's name
  std::string id;      // stable within its action: "<action>/<index>"
  bool isComposite = false;
  bool isPartOfComposite = false;

  const std::string& effectivePath() const noexcept {
    return overridePath.empty() ? path : overridePath;
  }
  bool hasOverrides() const noexcept { return !overridePath.empty(); }
  // Text for showing the binding: the bound control's display name ("Space", "Button South",
  // "Left Button") or the path's last element when no such control is known. A composite
  // binding alone gives its kind; InputAction::GetBindingDisplayString joins its parts.
  std::string ToDisplayString() const;
};

}  // namespace QuarnEngine
