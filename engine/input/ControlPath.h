// ControlPath: matching of binding paths against controls and display names of paths (internal
// to the input module).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace QuarnEngine {
class InputControl;
class InputDevice;

namespace InputInternal {

// "<Layout>/control/path", "/DeviceName/control", "*/control"; the control part may be "*" or
// empty (then every control of a matching device matches). Names compare without case.
bool PathMatches(std::string_view pattern, const InputControl& control);
// Controls of added, enabled devices that match, devices in order, controls in device order.
std::vector<InputControl*> ResolvePath(std::string_view pattern);
// "<Layout>/<control path>" for a control.
std::string LayoutPathOf(const InputControl& control);
// The display name of the control a path names ("Space", "Button South"), looked up on a
// reference device of the path's layout; the last path element when nothing is found.
std::string DisplayNameOfPath(std::string_view path);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace InputInternal
}  // namespace QuarnEngine
