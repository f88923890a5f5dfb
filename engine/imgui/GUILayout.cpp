// GUILayout: flow-placed controls, groups, areas and windows; GUIUtility; GUILayoutUtility.
#include "engine/imgui/GUILayout.h"

#include <imgui.h>

#include "engine/imgui/GUIControls.h"
#include "engine/imgui/ImmediateGUI.h"

namespace QuarnEngine {

using IMGUIInternal::GroupKind;
using IMGUIInternal::Placement;

// Turns layout calls into the shared draw functions with a flow placement; short overloads fill in
// the skin's style and a limit of -1 and pass on to a fuller one. Rows, columns and areas keep two
// stacks in step, the internal group stack and ImGui's own groups or child windows, so Begin and
// End calls must nest properly. Areas leave the flow by placing the cursor themselves and opening
// a child window with a flow of its own. The remaining helpers change the GUI matrix, convert
// points and report the last control's rectangle.
void GUILayout::Label(const GUIContent& content, const GUILayoutOptions& options) {
  Label(content, GUI::skin().label(), options);
}
void GUILayout::Label(const GUIContent& content, const GUIStyle& style,
                      const GUILayoutOptions& options) {
  // Flow stores a pointer to the options, not a copy. That holds because drawing finishes within
  // this call, while the caller's options, even a defaulted temporary, are still alive; don't keep
  // the Placement for later.
  IMGUIInternal::DrawLabel(Placement::Flow(options), content, style);
}

bool GUILayout::Button(const GUIContent& content, const GUILayoutOptions& options) {
  return Button(content, GUI::skin().button(), options);
}
bool GUILayout::Button(const GUIContent& content, const GUIStyle& style,
                       const GUILayoutOptions& options) {
  // The repeat argument is left at its default of false, so this is a plain click button;
  // RepeatButton shares the same path with true.
  return IMGUIInternal::DrawButton(Placement::Flow(options), content, style);
}
bool GUILayout::RepeatButton(const GUIContent& content, const GUILayoutOptions& options) {
  return IMGUIInternal::DrawButton(Placement::Flow(options), content, GUI::skin().button(), true);
}

bool GUILayout::Toggle(bool value, const GUIContent& content, const GUILayoutOptions& options) {
  return Toggle(value, content, GUI::skin().toggle(), options);
}
bool GUILayout::Toggle(bool value, const GUIContent& content, const GUIStyle& style,
                       const GUILayoutOptions& options) {
  // Returns the new value rather than storing it, so the caller must pass the result back in on
  // the next frame or the toggle appears stuck.
  return IMGUIInternal::DrawToggle(Placement::Flow(options), value, content, style);
}

std::string GUILayout::TextField(const std::string& text, const GUILayoutOptions& options) {
  // -1 means no limit, while 0 would cut the text to nothing.
  return TextField(text, -1, GUI::skin().textField(), options);
}
std::string GUILayout::TextField(const std::string& text, int maxLength,
                                 const GUILayoutOptions& options) {
  return TextField(text, maxLength, GUI::skin().textField(), options);
}
std::string GUILayout::TextField(const std::string& text, const GUIStyle& style,
                                 const GUILayoutOptions& options) {
  return TextField(text, -1, style, options);
}
std::string GUILayout::TextField(const std::string& text, int maxLength, const GUIStyle& style,
                                 const GUILayoutOptions& options) {
  // The two flags are multiline and password, both off here. TextArea turns on the first and
  // PasswordField the second; otherwise the three share the same editing and limiting code.
  return IMGUIInternal::DrawTextEdit(Placement::Flow(options), text, maxLength, false, false,
                                     style);
}

std::string GUILayout::TextArea(const std::string& text, const GUILayoutOptions& options) {
  return TextArea(text, -1, GUI::skin().textArea(), options);
}
std::string GUILayout::TextArea(const std::string& text, int maxLength,
                                const GUILayoutOptions& options) {
  return TextArea(text, maxLength, GUI::skin().textArea(), options);
}
std::string GUILayout::TextArea(const std::string& text, const GUIStyle& style,
                                const GUILayoutOptions& options) {
  return TextArea(text, -1, style, options);
}
std::string GUILayout::TextArea(const std::string& text, int maxLength, const GUIStyle& style,
                                const GUILayoutOptions& options) {
  // With multiline on, the height from the options is used as well; the single-line path uses just
  // the width.
  return IMGUIInternal::DrawTextEdit(Placement::Flow(options), text, maxLength, true, false, style);
}

std::string GUILayout::PasswordField(const std::string& password, char32_t maskChar,
                                     const GUILayoutOptions& options) {
  return PasswordField(password, maskChar, -1, options);
}
std::string GUILayout::PasswordField(const std::string& password, char32_t maskChar, int maxLength,
                                     const GUILayoutOptions& options) {
  (void)maskChar;
  // The password flag masks the display alone: the returned string is the real text, limited in
  // code points like a text field.
  return IMGUIInternal::DrawTextEdit(Placement::Flow(options), password, maxLength, false, true,
                                     GUI::skin().textField());
}
std::string GUILayout::PasswordField(const std::string& password, char32_t maskChar,
                                     const GUIStyle& style, const GUILayoutOptions& options) {
  (void)maskChar;
  return IMGUIInternal::DrawTextEdit(Placement::Flow(options), password, -1, false, true, style);
}

void GUILayout::Box(const GUIContent& content, const GUILayoutOptions& options) {
  Box(content, GUI::skin().box(), options);
}
void GUILayout::Box(const GUIContent& content, const GUIStyle& style,
                    const GUILayoutOptions& options) {
  IMGUIInternal::DrawBox(Placement::Flow(options), content, style);
}

void GUILayout::Space(float pixels) {
  // The length is in GUI points and is scaled when drawn; the axis follows the innermost group.
  IMGUIInternal::DrawSpace(pixels);
}
void GUILayout::FlexibleSpace() {
  IMGUIInternal::DrawSpace(0.0f);
}

namespace {
// Opens a row or column inside the current group. BeforeLayoutItem has to run while the parent is
// still the top group, because the new group is itself one item in the parent's flow; pushing
// first would place it by the rules of its own kind.
void BeginGroup(GroupKind kind) {
  IMGUIInternal::EnsureFrame();
  IMGUIInternal::BeforeLayoutItem();
  ImGui::BeginGroup();
  IMGUIInternal::PushGroup(kind);
}
void EndGroup(GroupKind kind) {
  IMGUIInternal::EnsureFrame();
  // ImGui's group is closed just when PopGroup reports success, so an End call that PopGroup turns
  // down doesn't unbalance ImGui's stack.
  if (IMGUIInternal::PopGroup(kind)) ImGui::EndGroup();
}
}  // namespace

void GUILayout::BeginHorizontal(const GUILayoutOptions& options) {
  (void)options;
  BeginGroup(GroupKind::Horizontal);
}
void GUILayout::BeginHorizontal(const GUIStyle& style, const GUILayoutOptions& options) {
  (void)style;
  BeginHorizontal(options);
}
void GUILayout::BeginHorizontal(const GUIContent& content, const GUIStyle& style,
                                const GUILayoutOptions& options) {
  (void)content;
  (void)style;
  BeginHorizontal(options);
}
void GUILayout::EndHorizontal() {
  // The kind passed here must match the one pushed by BeginHorizontal, as PopGroup is asked for
  // that kind.
  EndGroup(GroupKind::Horizontal);
}

void GUILayout::BeginVertical(const GUILayoutOptions& options) {
  (void)options;
  BeginGroup(GroupKind::Vertical);
}
void GUILayout::BeginVertical(const GUIStyle& style, const GUILayoutOptions& options) {
  (void)style;
  BeginVertical(options);
}
void GUILayout::BeginVertical(const GUIContent& content, const GUIStyle& style,
                              const GUILayoutOptions& options) {
  (void)content;
  (void)style;
  BeginVertical(options);
}
void GUILayout::EndVertical() {
  EndGroup(GroupKind::Vertical);
}

void GUILayout::BeginArea(const Rect& screenRect) {
  // Passes empty content, whose text is empty, so no heading line is drawn at the top of the area.
  BeginArea(screenRect, GUIContent::none(), GUIStyle::none());
}
void GUILayout::BeginArea(const Rect& screenRect, const GUIContent& content) {
  BeginArea(screenRect, content, GUIStyle::none());
}
void GUILayout::BeginArea(const Rect& screenRect, const GUIStyle& style) {
  BeginArea(screenRect, GUIContent::none(), style);
}
void GUILayout::BeginArea(const Rect& screenRect, const GUIContent& content,
                          const GUIStyle& style) {
  (void)style;
  using namespace IMGUIInternal;
  EnsureFrame();
  const GuiTransform t = CurrentTransform();
  // Same rule as for absolute controls: in the host the rectangle gets translation and scale,
  // while inside another group it is an offset within the current ImGui window and is just scaled.
  // BeforeLayoutItem isn't called, as the area's position doesn't come from the flow.
  if (TopGroupKind() == GroupKind::Host) {
    const Vector2 p = t.ToScreen(screenRect.min());
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
  } else {
    ImGui::SetCursorPos(ImVec2(screenRect.x() * t.sx, screenRect.y() * t.sy));
  }
  // Child windows need a distinct ID string, so the control index is appended. It follows call
  // order, so areas that come and go earlier in a pass can change the ID of later ones.
  const std::string id = "##gui-area-" + std::to_string(NextControlIndex());
  // The result is ignored on purpose: ImGui requires EndChild after every BeginChild, even when
  // the child is clipped or collapsed. A rectangle of 200 by 100 points at scale 2 gives a child
  // of 400 by 200 pixels.
  ImGui::BeginChild(id.c_str(), ImVec2(screenRect.width() * t.sx, screenRect.height() * t.sy),
                    false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse |
                        ImGuiWindowFlags_NoScrollbar);
  // Pushed once the child window is open, so controls that follow see Area as the top group and
  // are placed relative to the child.
  PushGroup(GroupKind::Area);
  if (!content.text.empty()) ImGui::TextUnformatted(content.text.c_str());
}
void GUILayout::EndArea() {
  using namespace IMGUIInternal;
  EnsureFrame();
  // Rows and columns left open inside the area are closed first, since ImGui groups must end in
  // the window where they began.
  CloseGroupsDownTo(GroupKind::Area);
  if (PopGroup(GroupKind::Area)) ImGui::EndChild();
}

Rect GUILayout::Window(int id, const Rect& screenRect, const GUI::WindowFunction& func,
                       const GUIContent& title, const GUILayoutOptions& options) {
  (void)options;
  // The window isn't placed by the flow; its position comes from the rectangle. The caller must
  // keep the returned rectangle and pass it in next frame, or dragging is lost.
  return GUI::Window(id, screenRect, func, title);
}

// Moves the pivot to the origin, scales, and moves it back, so the pivot stays put. With scale 2
// and pivot (100, 50), point (110, 50) becomes (10, 0), then (20, 0), then (120, 50). The z scale
// stays 1.
void GUIUtility::ScaleAroundPivot(const Vector2& scale, const Vector2& pivot) {
  const Matrix4x4 m = Matrix4x4::Translate(Vector3(pivot.x, pivot.y, 0.0f)) *
                      Matrix4x4::Scale(Vector3(scale.x, scale.y, 1.0f)) *
                      Matrix4x4::Translate(Vector3(-pivot.x, -pivot.y, 0.0f));
  // Multiplies onto the matrix in force instead of replacing it, so calls add up: scale 2 followed
  // by scale 1.5 gives 3. Callers that want it for a few controls should save the matrix and set
  // it back.
  GUI::SetMatrix(m * GUI::matrix());
}

Vector2 GUIUtility::GUIToScreenPoint(const Vector2& guiPoint) {
  // Uses the transform in force at the time of the call, so convert points before changing the GUI
  // matrix they belong to.
  return IMGUIInternal::CurrentTransform().ToScreen(guiPoint);
}

Vector2 GUIUtility::ScreenToGUIPoint(const Vector2& screenPoint) {
  return IMGUIInternal::CurrentTransform().FromScreen(screenPoint);
}

Rect GUILayoutUtility::GetLastRect() {
  // This is what the draw functions stored through RecordLastItemRect, so read it straight after
  // the control in question; DrawSpace doesn't record one.
  return IMGUIInternal::LastRect();
}

}  // namespace QuarnEngine
