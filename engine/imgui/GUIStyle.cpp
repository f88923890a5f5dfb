// GUIStyle and GUISkin: the empty style, the default skin and style look-up by name.
#include "engine/imgui/GUIStyle.h"

#include "engine/core/Debug.h"
#include "engine/system/StringUtils.h"

namespace QuarnEngine {

// Supplies the shared empty style and the default skin, and finds a skin's styles by name. A skin
// holds built-in styles set up by its constructor plus a list of custom ones, and GetStyle relies
// on FindStyle to search both. The two shared objects are created on first use and never deleted,
// so references to them stay valid through shutdown.
const GUIStyle& GUIStyle::none() {
  static const GUIStyle* style = new GUIStyle("none");
  return *style;
}

GUISkin::GUISkin() {
  button_.SetAlignment(TextAnchor::MiddleCenter);
  button_.padding() = RectOffset(6, 6, 3, 3);
  box_.SetAlignment(TextAnchor::UpperCenter);
  box_.padding() = RectOffset(4, 4, 4, 4);
  textArea_.SetWordWrap(true);
  window_.SetAlignment(TextAnchor::UpperCenter);
  // Adds 2 families x 7 numbers x 2 states = 28 styles, from "flow node 0" and "flow node 0 on" to
  // "flow node hex 6 on".
  for (const char* family : {"flow node ", "flow node hex "}) {
    for (int k = 0; k <= 6; ++k) {
      GUIStyle plain(std::string(family) + std::to_string(k));
      plain.SetAlignment(TextAnchor::MiddleCenter);
      plain.SetFontSize(12);
      // Copied after alignment and font size are set, so the "on" variant differs just in its
      // name.
      GUIStyle on = plain;
      on.SetName(plain.name() + " on");
      customStyles_.push_back(plain);
      customStyles_.push_back(on);
    }
  }
}

GUISkin& GUISkin::Default() {
  static GUISkin* skin = new GUISkin();
  return *skin;
}

GUIStyle* GUISkin::FindStyle(std::string_view styleName) {
  // Built-in styles are searched first, so a custom style with the same name, ignoring case, is
  // never returned.
  for (GUIStyle* s : {&label_, &button_, &toggle_, &textField_, &textArea_, &box_, &window_}) {
    if (System::StringUtils::EqualsIgnoreCase(s->name(), styleName)) return s;
  }
  for (GUIStyle& s : customStyles_) {
    // Points into the skin's own list: edits affect all users of the style, and the pointer
    // shouldn't be kept while styles are added.
    if (System::StringUtils::EqualsIgnoreCase(s.name(), styleName)) return &s;
  }
  return nullptr;
}

GUIStyle& GUISkin::GetStyle(std::string_view styleName) {
  if (GUIStyle* s = FindStyle(styleName)) return *s;
  Debug::LogWarning("Unable to find style '" + std::string(styleName) + "' in skin '" + name_ +
                    "'; add it to the skin's custom styles.");
  // A fresh empty style per miss: callers may edit what they get without touching others.
  static GUIStyle* scratch = new GUIStyle("none");
  *scratch = GUIStyle::none();
  return *scratch;
}

}  // namespace QuarnEngine
