// GUIControls: the controls shared by GUI (at rectangles) and GUILayout (in the layout flow),
// drawn through the GUI library (internal).
#pragma once

#include <string>

#include "engine/graphics/GUIContent.h"
#include "engine/imgui/GUILayoutOption.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/math/Rect.h"

namespace QuarnEngine::IMGUIInternal {

// Where a control goes: at a GUI rectangle of its container, or next in the layout flow with
// the given options.
struct Placement {
  bool absolute = false;
  Rect rect;
  const GUILayoutOptions* options = nullptr;

  static Placement At(const Rect& r) {
    Placement p;
    p.absolute = true;
    p.rect = r;
    return p;
  }
  static Placement Flow(const GUILayoutOptions& o) {
    Placement p;
    p.options = &o;
    return p;
  }
};

void DrawLabel(const Placement& where, const GUIContent& content, const GUIStyle& style);
bool DrawButton(const Placement& where, const GUIContent& content, const GUIStyle& style,
                bool repeat = false);
bool DrawToggle(const Placement& where, bool value, const GUIContent& content,
                const GUIStyle& style);
std::string DrawTextEdit(const Placement& where, const std::string& text, int maxLength,
                         bool multiline, bool password, const GUIStyle& style);
void DrawBox(const Placement& where, const GUIContent& content, const GUIStyle& style);
void DrawSpace(float pixels);

}  // namespace QuarnEngine::IMGUIInternal
