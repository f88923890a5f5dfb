// GUILayout and GUIUtility: immediate-mode controls placed by automatic layout (rows, columns,
// areas, spaces, windows) with size options, the GUI matrix helpers and the last control's
// rectangle.
#pragma once

#include <string>

#include "engine/graphics/GUIContent.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUILayoutOption.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

// Controls follow each other top to bottom, or side by side inside Begin/EndHorizontal. Every
// Begin… needs its End… in the same frame (an unclosed group is closed at the end of the pass
// with a warning).
class GUILayout {
 public:
  static GUILayoutOption Width(float width) { return {GUILayoutOption::Type::FixedWidth, width}; }
  static GUILayoutOption Height(float height) {
    return {GUILayoutOption::Type::FixedHeight, height};
  }
  static GUILayoutOption MinWidth(float value) { return {GUILayoutOption::Type::MinWidth, value}; }
  static GUILayoutOption MaxWidth(float value) { return {GUILayoutOption::Type::MaxWidth, value}; }
  static GUILayoutOption MinHeight(float value) {
    return {GUILayoutOption::Type::MinHeight, value};
  }
  static GUILayoutOption MaxHeight(float value) {
    return {GUILayoutOption::Type::MaxHeight, value};
  }
  static GUILayoutOption ExpandWidth(bool expand) {
    return {GUILayoutOption::Type::StretchWidth, expand ? 1.0f : 0.0f};
  }
  static GUILayoutOption ExpandHeight(bool expand) {
    return {GUILayoutOption::Type::StretchHeight, expand ? 1.0f : 0.0f};
  }

  static void Label(const GUIContent& content, const GUILayoutOptions& options = {});
  static void Label(const GUIContent& content, const GUIStyle& style,
                    const GUILayoutOptions& options = {});
  static bool Button(const GUIContent& content, const GUILayoutOptions& options = {});
  static bool Button(const GUIContent& content, const GUIStyle& style,
                     const GUILayoutOptions& options = {});
  // True in every frame while held.
  static bool RepeatButton(const GUIContent& content, const GUILayoutOptions& options = {});
  static bool Toggle(bool value, const GUIContent& content, const GUILayoutOptions& options = {});
  static bool Toggle(bool value, const GUIContent& content, const GUIStyle& style,
                     const GUILayoutOptions& options = {});
  static std::string TextField(const std::string& text, const GUILayoutOptions& options = {});
  static std::string TextField(const std::string& text, int maxLength,
                               const GUILayoutOptions& options = {});
  static std::string TextField(const std::string& text, const GUIStyle& style,
                               const GUILayoutOptions& options = {});
  static std::string TextField(const std::string& text, int maxLength, const GUIStyle& style,
                               const GUILayoutOptions& options = {});
  static std::string TextArea(const std::string& text, const GUILayoutOptions& options = {});
  static std::string TextArea(const std::string& text, int maxLength,
                              const GUILayoutOptions& options = {});
  static std::string TextArea(const std::string& text, const GUIStyle& style,
                              const GUILayoutOptions& options = {});
  static std::string TextArea(const std::string& text, int maxLength, const GUIStyle& style,
                              const GUILayoutOptions& options = {});
  static std::string PasswordField(const std::string& password, char32_t maskChar,
                                   const GUILayoutOptions& options = {});
  static std::string PasswordField(const std::string& password, char32_t maskChar, int maxLength,
                                   const GUILayoutOptions& options = {});
  static std::string PasswordField(const std::string& password, char32_t maskChar,
                                   const GUIStyle& style, const GUILayoutOptions& options = {});
  static void Box(const GUIContent& content, const GUILayoutOptions& options = {});
  static void Box(const GUIContent& content, const GUIStyle& style,
                  const GUILayoutOptions& options = {});
  static void Space(float pixels);
  static void FlexibleSpace();

  static void BeginHorizontal(const GUILayoutOptions& options = {});
  static void BeginHorizontal(const GUIStyle& style, const GUILayoutOptions& options = {});
  static void BeginHorizontal(const GUIContent& content, const GUIStyle& style,
                              const GUILayoutOptions& options = {});
  static void EndHorizontal();
  static void BeginVertical(const GUILayoutOptions& options = {});
  static void BeginVertical(const GUIStyle& style, const GUILayoutOptions& options = {});
  static void BeginVertical(const GUIContent& content, const GUIStyle& style,
                            const GUILayoutOptions& options = {});
  static void EndVertical();
  // A fixed area of the screen (GUI points) with its own layout flow.
  static void BeginArea(const Rect& screenRect);
  static void BeginArea(const Rect& screenRect, const GUIContent& content);
  static void BeginArea(const Rect& screenRect, const GUIContent& content, const GUIStyle& style);
  static void BeginArea(const Rect& screenRect, const GUIStyle& style);
  static void EndArea();

  static Rect Window(int id, const Rect& screenRect, const GUI::WindowFunction& func,
                     const GUIContent& title, const GUILayoutOptions& options = {});
};

class GUIUtility {
 public:
  // Scales the GUI matrix by `scale` around the GUI point `pivot` (on top of the current matrix).
  static void ScaleAroundPivot(const Vector2& scale, const Vector2& pivot);
  static Vector2 GUIToScreenPoint(const Vector2& guiPoint);
  static Vector2 ScreenToGUIPoint(const Vector2& screenPoint);
};

class GUILayoutUtility {
 public:
  // The rectangle (GUI points) of the last control drawn in this GUI pass.
  static Rect GetLastRect();
};

}  // namespace QuarnEngine
