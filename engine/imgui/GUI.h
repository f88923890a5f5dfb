// GUI: immediate-mode controls placed at rectangles (labels, buttons, toggles, text fields,
// password fields, text areas, boxes, windows) and the GUI's global state (enabled flag,
// colours, matrix, skin).
#pragma once

#include <functional>
#include <string>

#include "engine/graphics/GUIContent.h"
#include "engine/imgui/GUILayoutOption.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

namespace QuarnEngine {

// Call only from OnGUI (other calls throw System::ArgumentException). Rectangles are GUI
// points (top-left origin, y down) mapped to the screen by matrix(); only its scale and
// translation are applied. Controls report this frame's input in their result: a button is
// true in the frame its click (press and release over it) completes; fields return the edited
// text. The global state (enabled, colours, matrix) starts over every frame.
class GUI {
 public:
  using WindowFunction = std::function<void(int)>;

  static bool enabled();
  static void SetEnabled(bool value);
  // Tints everything drawn after it.
  static const Color& color();
  static void SetColor(const Color& value);
  static const Color& backgroundColor();
  static void SetBackgroundColor(const Color& value);
  static const Color& contentColor();
  static void SetContentColor(const Color& value);
  static const Matrix4x4& matrix();
  static void SetMatrix(const Matrix4x4& value);
  // The skin in force (GUISkin::Default() unless set; the skin must outlive its use).
  static GUISkin& skin();
  static void SetSkin(GUISkin* value);
  // Set when a control changed its value this frame.
  static bool changed();
  static void SetChanged(bool value);

  static void Label(const Rect& position, const GUIContent& content);
  static void Label(const Rect& position, const GUIContent& content, const GUIStyle& style);
  static bool Button(const Rect& position, const GUIContent& content);
  static bool Button(const Rect& position, const GUIContent& content, const GUIStyle& style);
  static bool Toggle(const Rect& position, bool value, const GUIContent& content);
  static bool Toggle(const Rect& position, bool value, const GUIContent& content,
                     const GUIStyle& style);
  // maxLength < 0: no limit; counted in characters (code points).
  static std::string TextField(const Rect& position, const std::string& text, int maxLength = -1);
  static std::string TextField(const Rect& position, const std::string& text, int maxLength,
                               const GUIStyle& style);
  static std::string TextArea(const Rect& position, const std::string& text, int maxLength = -1);
  static std::string TextArea(const Rect& position, const std::string& text, int maxLength,
                              const GUIStyle& style);
  // Shown masked; the mask character is drawn as '*'.
  static std::string PasswordField(const Rect& position, const std::string& password,
                                   char32_t maskChar, int maxLength = -1);
  static std::string PasswordField(const Rect& position, const std::string& password,
                                   char32_t maskChar, int maxLength, const GUIStyle& style);
  static void Box(const Rect& position, const GUIContent& content);
  static void Box(const Rect& position, const GUIContent& content, const GUIStyle& style);

  // A movable window with `title`, its contents drawn by func(id). Returns the window's
  // rectangle after this frame (moved when the player dragged it); hand it back next frame.
  static Rect Window(int id, const Rect& clientRect, const WindowFunction& func,
                     const GUIContent& title);
  static Rect Window(int id, const Rect& clientRect, const WindowFunction& func,
                     const GUIContent& title, const GUIStyle& style);
  // Windows can always be dragged by their empty area; kept for callers that ask for it.
  static void DragWindow() {}
  static void DragWindow(const Rect& position) { (void)position; }

  // Puts the global state back to its start values now (each frame does this by itself).
  static void ResetFrameState();
};

}  // namespace QuarnEngine
