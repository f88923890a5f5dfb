// ImmediateGUI: the immediate-mode GUI's frame over the GUI library (context, input, one frame
// per engine frame around the OnGUI pass), diagnostics, and the shared steps of the GUI and
// GUILayout calls (internal part).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/imgui/GUIStyle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

// The frame begins at the first GUI call of an engine frame's OnGUI pass and ends after the
// pass (the AfterGUI phase); headless it is built completely and drawn by nobody, windowed the
// render module draws the library's draw data. GUI calls outside OnGUI throw
// System::ArgumentException. Main thread.
class ImmediateGUI {
 public:
  // Characters typed since the last frame (the windowed player's text input), for the focused
  // text field.
  static void AddInputCharacters(std::string_view utf8);

  // ---- Diagnostics of the last finished frame ----
  static int lastFrameWindowCount();
  static bool WasWindowDrawn(std::string_view title);
  static int lastFrameVertexCount();
  // Frames finished since start-up (or the last engine reset).
  static int frameCount();

  // True while the engine runs the OnGUI pass.
  static bool IsInGUIPass();
};

namespace IMGUIInternal {

// GUI point (top-left origin, y down) <-> screen pixel, from GUI::matrix (scale and translation).
struct GuiTransform {
  float sx = 1.0f;
  float sy = 1.0f;
  float tx = 0.0f;
  float ty = 0.0f;
  Vector2 ToScreen(const Vector2& p) const { return Vector2(p.x * sx + tx, p.y * sy + ty); }
  Vector2 FromScreen(const Vector2& p) const {
    return Vector2(sx != 0.0f ? (p.x - tx) / sx : p.x, sy != 0.0f ? (p.y - ty) / sy : p.y);
  }
};
GuiTransform CurrentTransform();

enum class GroupKind { Host, Window, Area, Horizontal, Vertical };

// Begins the frame when needed; throws outside the OnGUI pass.
void EnsureFrame();
// A per-frame running number for control identities (same calls in the same order keep their
// identity from frame to frame).
int NextControlIndex();
void PushGroup(GroupKind kind);
// False (and a warning) when the innermost group is of another kind.
bool PopGroup(GroupKind kind);
GroupKind TopGroupKind();
// Puts the next layout item beside the previous one in a horizontal group.
void BeforeLayoutItem();
// The last control's rectangle in GUI points.
void SetLastRect(const Rect& guiRect);
Rect LastRect();
void RecordWindow(const std::string& title);
// The rectangle a window call returned last (so that a caller handing it back lets the window
// keep the place it was dragged to).
bool LastWindowRect(int id, Rect& rect);
void SetLastWindowRect(int id, const Rect& rect);
// Ends the groups opened above the innermost group of `kind` (with a warning).
void CloseGroupsDownTo(GroupKind kind);
// Around every control: font scale (GUI matrix and style size), GUI colours, GUI::enabled.
void BeginControl(const GUIStyle& style);
void EndControl();
// Stores the last drawn item's rectangle as LastRect (GUI points).
void RecordLastItemRect();

}  // namespace IMGUIInternal
}  // namespace QuarnEngine
