// GUI: global state and the controls at rectangles; windows.
#include "engine/imgui/GUI.h"

#include <imgui.h>

#include "engine/core/Time.h"
#include "engine/imgui/GUIControls.h"
#include "engine/imgui/ImmediateGUI.h"

namespace QuarnEngine {
namespace {

// What the GUI setters change. All of it except the skin returns to these defaults with each new
// frame.
struct GuiState {
  bool enabled = true;
  Color color = Color::white();
  Color backgroundColor = Color::white();
  Color contentColor = Color::white();
  Matrix4x4 matrix = Matrix4x4::identity();
  GUISkin* skin = nullptr;
  bool changed = false;
};

// Each getter and setter goes through here, so the first access in a frame performs the reset
// before it reads or writes. The skin is carried across the reset. The state is overwritten in
// place, so a reference returned by color() or matrix() sees later changes; copy the value to
// restore it afterwards.
GuiState& G() {
  static auto* state = new GuiState;
  // The state starts over with every frame, whichever GUI call (or state change) comes first.
  static int frame = -1;
  if (Time::frameCount() != frame) {
    frame = Time::frameCount();
    GUISkin* skin = state->skin;
    *state = GuiState();
    state->skin = skin;
  }
  return *state;
}

using IMGUIInternal::Placement;

}  // namespace

bool GUI::enabled() {
  return G().enabled;
}
void GUI::SetEnabled(bool value) {
  G().enabled = value;
}
const Color& GUI::color() {
  return G().color;
}
void GUI::SetColor(const Color& value) {
  G().color = value;
}
const Color& GUI::backgroundColor() {
  return G().backgroundColor;
}
void GUI::SetBackgroundColor(const Color& value) {
  G().backgroundColor = value;
}
const Color& GUI::contentColor() {
  return G().contentColor;
}
void GUI::SetContentColor(const Color& value) {
  G().contentColor = value;
}
const Matrix4x4& GUI::matrix() {
  return G().matrix;
}
void GUI::SetMatrix(const Matrix4x4& value) {
  G().matrix = value;
}
// Falls back to the default skin while none is set.
GUISkin& GUI::skin() {
  return G().skin ? *G().skin : GUISkin::Default();
}
// Keeps the bare pointer without owning it, and across frames, so the skin must outlive its use
// here. Null goes back to the default skin.
void GUI::SetSkin(GUISkin* value) {
  G().skin = value;
}
bool GUI::changed() {
  return G().changed;
}
void GUI::SetChanged(bool value) {
  G().changed = value;
}

// Restores the defaults in the middle of a frame, where G() would leave them alone. The skin is
// kept, as it is there.
void GUI::ResetFrameState() {
  auto& g = G();
  g.enabled = true;
  g.color = Color::white();
  g.backgroundColor = Color::white();
  g.contentColor = Color::white();
  g.matrix = Matrix4x4::identity();
  g.changed = false;
}

void GUI::Label(const Rect& position, const GUIContent& content) {
  Label(position, content, skin().label());
}
// The overload without a style takes it from the current skin and ends up here; the other controls
// are paired in the same way.
void GUI::Label(const Rect& position, const GUIContent& content, const GUIStyle& style) {
  IMGUIInternal::DrawLabel(Placement::At(position), content, style);
}

bool GUI::Button(const Rect& position, const GUIContent& content) {
  return Button(position, content, skin().button());
}
bool GUI::Button(const Rect& position, const GUIContent& content, const GUIStyle& style) {
  return IMGUIInternal::DrawButton(Placement::At(position), content, style);
}

bool GUI::Toggle(const Rect& position, bool value, const GUIContent& content) {
  return Toggle(position, value, content, skin().toggle());
}
bool GUI::Toggle(const Rect& position, bool value, const GUIContent& content,
                 const GUIStyle& style) {
  return IMGUIInternal::DrawToggle(Placement::At(position), value, content, style);
}

std::string GUI::TextField(const Rect& position, const std::string& text, int maxLength) {
  return TextField(position, text, maxLength, skin().textField());
}
std::string GUI::TextField(const Rect& position, const std::string& text, int maxLength,
                           const GUIStyle& style) {
  // The two flags are the only difference between the text controls: the first is true for the
  // text area, the second for the password field.
  return IMGUIInternal::DrawTextEdit(Placement::At(position), text, maxLength, false, false, style);
}

std::string GUI::TextArea(const Rect& position, const std::string& text, int maxLength) {
  return TextArea(position, text, maxLength, skin().textArea());
}
std::string GUI::TextArea(const Rect& position, const std::string& text, int maxLength,
                          const GUIStyle& style) {
  return IMGUIInternal::DrawTextEdit(Placement::At(position), text, maxLength, true, false, style);
}

std::string GUI::PasswordField(const Rect& position, const std::string& password, char32_t maskChar,
                               int maxLength) {
  return PasswordField(position, password, maskChar, maxLength, skin().textField());
}
std::string GUI::PasswordField(const Rect& position, const std::string& password, char32_t maskChar,
                               int maxLength, const GUIStyle& style) {
  (void)maskChar;
  return IMGUIInternal::DrawTextEdit(Placement::At(position), password, maxLength, false, true,
                                     style);
}

void GUI::Box(const Rect& position, const GUIContent& content) {
  Box(position, content, skin().box());
}
void GUI::Box(const Rect& position, const GUIContent& content, const GUIStyle& style) {
  IMGUIInternal::DrawBox(Placement::At(position), content, style);
}

Rect GUI::Window(int id, const Rect& clientRect, const WindowFunction& func,
                 const GUIContent& title) {
  return Window(id, clientRect, func, title, skin().window());
}

Rect GUI::Window(int id, const Rect& clientRect, const WindowFunction& func,
                 const GUIContent& title, const GUIStyle& style) {
  using namespace IMGUIInternal;
  EnsureFrame();
  const GuiTransform t = CurrentTransform();
  // A rectangle handed back unchanged leaves the window where the player dragged it.
  Rect previous;
  // Always forces the given rectangle; Once has no effect on a window that has already been
  // placed. A caller that passes back the returned rectangle therefore keeps a drag, while one
  // that passes a fixed rectangle sees the window return to it.
  const ImGuiCond cond =
      LastWindowRect(id, previous) && previous == clientRect ? ImGuiCond_Once : ImGuiCond_Always;
  const Vector2 pos = t.ToScreen(clientRect.min());
  ImGui::SetNextWindowPos(ImVec2(pos.x, pos.y), cond);
  ImGui::SetNextWindowSize(ImVec2(clientRect.width() * t.sx, clientRect.height() * t.sy), cond);
  // ImGui takes the window's identity from the part starting at ###, so the title can change
  // without making a new window. Title "Shop" with id 3 gives "Shop###gui-window-3".
  const std::string name = title.text + "###gui-window-" + std::to_string(id);
  // The result is ignored because ImGui requires End() after every Begin(), whatever it returned.
  ImGui::Begin(
      name.c_str(), nullptr,
      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings);
  const float fontSize = style.fontSize() > 0 ? static_cast<float>(style.fontSize()) : 13.0f;
  // The scale is relative to a 13 pixel font, also used when the style sets no size. Size 26 at a
  // vertical scale of 0.5 gives 1.0. The lower bound keeps the scale above zero.
  ImGui::SetWindowFontScale(std::max(0.05f, t.sy * fontSize / 13.0f));
  RecordWindow(title.text);
  PushGroup(GroupKind::Window);
  // Shared by the normal and the throwing path. Groups left open by the callback are closed first,
  // then the window's own group. Position and size must be read before End(), while this window is
  // still ImGui's current one.
  const auto finish = [&] {
    CloseGroupsDownTo(GroupKind::Window);
    PopGroup(GroupKind::Window);
    const ImVec2 p = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();
    const Vector2 guiPos = t.FromScreen(Vector2(p.x, p.y));
    // Undoes the scale applied to the size above; a zero scale leaves the size in pixels to avoid
    // dividing by zero.
    const Rect result(guiPos.x, guiPos.y, t.sx != 0.0f ? size.x / t.sx : size.x,
                      t.sy != 0.0f ? size.y / t.sy : size.y);
    // Remembered for the comparison with the caller's rectangle on the next call with this id.
    SetLastWindowRect(id, result);
    return result;
  };
  try {
    // An empty function is allowed and gives a window without content.
    if (func) func(id);
  } catch (...) {
    // Closes the window before the exception travels on, so the groups and ImGui's Begin/End stay
    // paired for whatever is drawn next.
    finish();
    throw;
  }
  return finish();
}

}  // namespace QuarnEngine
