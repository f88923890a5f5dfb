// ControlPath: binding path parsing and matching.
#include "engine/input/ControlPath.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/input/Gamepad.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

namespace QuarnEngine::InputInternal {

namespace {

// Splits a binding path into a device part and a control part and tests devices and controls
// against them. Parse feeds PathMatches, ResolvePath and DisplayNameOfPath; a path it cannot read
// comes back with `valid` false and matches nothing. The parts are views into the caller's string,
// so a ParsedPath must not outlive it.
struct ParsedPath {
  enum class DeviceKind { Layout, Name, Any } kind = DeviceKind::Any;
  std::string_view device;   // layout or device name
  std::string_view control;  // may be empty or "*"
  bool valid = false;
};

// "<Gamepad>/dpad/up" gives device "Gamepad" and control "dpad/up"; "/Pad1" gives device "Pad1"
// and an empty control. An empty path, a missing '>' or another first character leaves the result
// invalid.
ParsedPath Parse(std::string_view p) {
  ParsedPath r;
  if (p.empty()) return r;
  std::string_view rest;
  if (p.front() == '<') {
    const size_t close = p.find('>');
    if (close == std::string_view::npos) return r;
    r.kind = ParsedPath::DeviceKind::Layout;
    r.device = p.substr(1, close - 1);
    rest = p.substr(close + 1);
  } else if (p.front() == '/') {
    const size_t slash = p.find('/', 1);
    r.kind = ParsedPath::DeviceKind::Name;
    r.device = p.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash);
  } else if (p.front() == '*') {
    r.kind = ParsedPath::DeviceKind::Any;
    rest = p.substr(1);
  } else {
    return r;
  }
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  r.control = rest;
  r.valid = true;
  return r;
}

bool DeviceMatches(const ParsedPath& p, const InputDevice& d) {
  switch (p.kind) {
    case ParsedPath::DeviceKind::Layout:
      return d.MatchesLayout(p.device);
    case ParsedPath::DeviceKind::Name:
      return EqualsIgnoreCase(p.device, d.name());
    case ParsedPath::DeviceKind::Any:
      return true;
  }
  return false;
}

// Compares the whole control path, so "up" does not match "dpad/up"; "*" works only on its own.
bool ControlMatches(const ParsedPath& p, const InputControl& c) {
  return p.control.empty() || p.control == "*" || EqualsIgnoreCase(p.control, c.controlPath());
}

// Reference devices (never added) for display names of paths.
const std::vector<std::shared_ptr<InputDevice>>& References() {
  // The order matters for paths without a layout: DisplayNameOfPath takes the first device here
  // that has the control, starting with the keyboard.
  static const auto* refs = new std::vector<std::shared_ptr<InputDevice>>{
      std::make_shared<Keyboard>(), std::make_shared<Mouse>(), std::make_shared<Touchscreen>(),
      std::make_shared<Gamepad>()};
  return *refs;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters from b as a has. The
  // casts are needed since tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool PathMatches(std::string_view pattern, const InputControl& control) {
  const ParsedPath p = Parse(pattern);
  // A control without a device matches no pattern, not even "*".
  if (!p.valid || !control.device()) return false;
  return DeviceMatches(p, *control.device()) && ControlMatches(p, control);
}

// The result holds plain pointers and keeps no device alive.
std::vector<InputControl*> ResolvePath(std::string_view pattern) {
  std::vector<InputControl*> result;
  const ParsedPath p = Parse(pattern);
  if (!p.valid) return result;
  for (const auto& d : InputSystem::devices()) {
    if (!d->enabled() || !DeviceMatches(p, *d)) continue;
    for (InputControl* c : d->allControls()) {
      if (ControlMatches(p, *c)) result.push_back(c);
    }
  }
  return result;
}

std::string LayoutPathOf(const InputControl& control) {
  const std::string layout = control.device() ? control.device()->layout() : "";
  return "<" + layout + ">/" + control.controlPath();
}

// Tries the named device first, then the reference devices, then falls back to the text after the
// last slash: an unknown "<Foo>/a/b" gives "b". A path without a slash is returned whole.
std::string DisplayNameOfPath(std::string_view path) {
  const ParsedPath p = Parse(path);
  if (p.valid && !p.control.empty() && p.control != "*") {
    if (p.kind == ParsedPath::DeviceKind::Name) {
      if (auto d = InputSystem::GetDevice(p.device)) {
        if (InputControl* c = d->TryGetChildControl(p.control)) return c->displayName();
      }
    }
    for (const auto& d : References()) {
      if (p.kind == ParsedPath::DeviceKind::Layout && !d->MatchesLayout(p.device)) continue;
      if (InputControl* c = d->TryGetChildControl(p.control)) return c->displayName();
    }
  }
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace QuarnEngine::InputInternal
