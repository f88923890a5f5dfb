// ImmediateGUI: context creation, per-frame input and begin/end around the OnGUI pass, layout
// group bookkeeping and diagnostics.
#include "engine/imgui/ImmediateGUI.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/imgui/Event.h"
#include "engine/imgui/GUI.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {
namespace {

// Drives the Dear ImGui frame around the OnGUI pass. EnsureFrame starts it on demand: it creates
// the context if there is none, feeds input and opens a full-screen host window. EndFrame, hooked
// to AfterGUI, closes whatever is still open, renders and publishes the diagnostics. Both share
// the one State from S(), whose group stack mirrors the ImGui windows, children and groups still
// open, with Host at the bottom during a frame. BeginControl and EndControl bracket a control with
// its colours and scale, and RecordLastItemRect turns its screen rectangle back into GUI points.
struct Group {
  IMGUIInternal::GroupKind kind;
  // Lets BeforeLayoutItem tell the first item of a row from the later ones.
  int items = 0;
};

struct State {
  ImGuiContext* context = nullptr;
  bool frameActive = false;
  int controlIndex = 0;
  std::vector<Group> groups;
  Rect lastRect;
  // Titles of the frame being built; EndFrame hands them to lastWindows, so WasWindowDrawn answers
  // from a finished frame even during the pass.
  std::vector<std::string> windows;
  std::vector<std::string> lastWindows;
  int lastVertexCount = 0;
  int frames = 0;
  std::string pendingCharacters;
  std::vector<std::pair<int, Rect>> windowRects;
};

State& S() {
  static State* state = new State;
  return *state;
}

void DestroyContext() {
  auto& s = S();
  if (s.context) {
    if (s.frameActive) ImGui::EndFrame();
    ImGui::DestroyContext(s.context);
  }
  s.context = nullptr;
  s.frameActive = false;
  s.groups.clear();
  s.windows.clear();
  s.lastWindows.clear();
  s.lastVertexCount = 0;
  s.frames = 0;
  s.pendingCharacters.clear();
  s.windowRects.clear();
}

void CreateContext() {
  auto& s = S();
  s.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(s.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.Fonts->AddFontDefault();
  unsigned char* pixels = nullptr;
  int w = 0;
  int h = 0;
  // The returned pixels are not used here; the call makes ImGui build its font atlas, which
  // NewFrame needs.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // KeyMap entries are indexes into KeysDown. Engine key codes serve as those indexes, so
  // FeedInput must write the same slots.
  io.KeyMap[ImGuiKey_Tab] = static_cast<int>(KeyCode::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(KeyCode::LeftArrow);
  io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(KeyCode::RightArrow);
  io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(KeyCode::UpArrow);
  io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(KeyCode::DownArrow);
  io.KeyMap[ImGuiKey_Home] = static_cast<int>(KeyCode::Home);
  io.KeyMap[ImGuiKey_End] = static_cast<int>(KeyCode::End);
  io.KeyMap[ImGuiKey_Delete] = static_cast<int>(KeyCode::Delete);
  io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(KeyCode::Backspace);
  io.KeyMap[ImGuiKey_Enter] = static_cast<int>(KeyCode::Return);
  io.KeyMap[ImGuiKey_Escape] = static_cast<int>(KeyCode::Escape);
  io.KeyMap[ImGuiKey_Space] = static_cast<int>(KeyCode::Space);
}

void FeedInput() {
  ImGuiIO& io = ImGui::GetIO();
  const float w = static_cast<float>(std::max(1, Screen::width()));
  const float h = static_cast<float>(std::max(1, Screen::height()));
  io.DisplaySize = ImVec2(w, h);
  // ImGui expects a positive time step, so a delta of 0 becomes 0.0001 s.
  io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
  if (Input::mousePresent()) {
    const Vector3 mp = Input::mousePosition();
    // Input counts y from the bottom, ImGui from the top: at height 600, y 590 becomes 10.
    io.MousePos = ImVec2(mp.x, h - mp.y);
  } else {
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::GetMouseButton(b);
  io.MouseWheel = Input::mouseScrollDelta().y;
  io.MouseWheelH = Input::mouseScrollDelta().x;
  for (int k = 0; k < ImGuiKey_COUNT; ++k) {
    const int native = io.KeyMap[k];
    // Keys left out of the map hold -1, which must not be used as an index.
    if (native >= 0 && native < 512)
      io.KeysDown[native] = Input::GetKey(static_cast<KeyCode>(native));
  }
  for (KeyCode c : {KeyCode::A, KeyCode::C, KeyCode::V, KeyCode::X, KeyCode::Y, KeyCode::Z}) {
    io.KeysDown[static_cast<int>(c)] = Input::GetKey(c);
  }
  io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  io.KeyAlt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
  auto& s = S();
  // Text that arrives while no frame starts stays queued; clearing it after the hand-over keeps it
  // from being entered twice.
  if (!s.pendingCharacters.empty()) {
    io.AddInputCharactersUTF8(s.pendingCharacters.c_str());
    s.pendingCharacters.clear();
  }
}

void EndFrame() {
  auto& s = S();
  // Without a GUI call in this pass there is nothing to close, and the diagnostics keep the values
  // of the last finished frame.
  if (!s.frameActive) return;
  ImGui::SetCurrentContext(s.context);
  bool unbalanced = false;
  // ImGui needs its End calls in reverse order of the Begin calls, so the innermost group goes
  // first. The Host entry stays, because its window is ended separately below.
  while (s.groups.size() > 1) {
    unbalanced = true;
    const auto kind = s.groups.back().kind;
    s.groups.pop_back();
    switch (kind) {
      case IMGUIInternal::GroupKind::Horizontal:
      case IMGUIInternal::GroupKind::Vertical:
        ImGui::EndGroup();
        break;
      case IMGUIInternal::GroupKind::Area:
        ImGui::EndChild();
        break;
      case IMGUIInternal::GroupKind::Window:
      case IMGUIInternal::GroupKind::Host:
        ImGui::End();
        break;
    }
  }
  if (unbalanced) {
    Debug::LogWarning(
        "GUILayout: a Begin… call had no matching End… in this frame; it was closed at the end of "
        "the "
        "GUI pass. Pair every BeginHorizontal/BeginVertical/BeginArea with its End call.");
  }
  s.groups.clear();
  ImGui::End();  // host window
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  s.lastVertexCount = data ? data->TotalVtxCount : 0;
  s.lastWindows = s.windows;
  s.windows.clear();
  s.frameActive = false;
  ++s.frames;
}

void EnsureInstalled() {
  // The static initialiser registers the hooks once per process. A reset only drops the context;
  // the next EnsureFrame creates a new one.
  static const bool installed = [] {
    InputInternal::EnsureInstalled();
    Engine::AddHook(FramePhase::AfterGUI, [] { EndFrame(); });
    Engine::AddResetHook([] { DestroyContext(); });
    return true;
  }();
  (void)installed;
}

}  // namespace

bool ImmediateGUI::IsInGUIPass() {
  return Engine::CurrentPhase() == static_cast<int>(FramePhase::BeforeGUI);
}

void ImmediateGUI::AddInputCharacters(std::string_view utf8) {
  S().pendingCharacters.append(utf8);
}

int ImmediateGUI::lastFrameWindowCount() {
  return static_cast<int>(S().lastWindows.size());
}

bool ImmediateGUI::WasWindowDrawn(std::string_view title) {
  const auto& w = S().lastWindows;
  return std::find(w.begin(), w.end(), title) != w.end();
}

int ImmediateGUI::lastFrameVertexCount() {
  return S().lastVertexCount;
}

int ImmediateGUI::frameCount() {
  return S().frames;
}

namespace IMGUIInternal {

// Reads only the diagonal scale and the translation, so rotation or shear in the matrix has no
// effect. Scale 2 with translation 10 puts GUI x 5 at pixel 20.
GuiTransform CurrentTransform() {
  const Matrix4x4& m = GUI::matrix();
  GuiTransform t;
  t.sx = m.m00;
  t.sy = m.m11;
  t.tx = m.m03;
  t.ty = m.m13;
  return t;
}

void EnsureFrame() {
  if (!ImmediateGUI::IsInGUIPass()) {
    throw System::ArgumentException("You can only call GUI functions from inside OnGUI.");
  }
  EnsureInstalled();
  auto& s = S();
  if (s.frameActive) return;
  if (!s.context) CreateContext();
  ImGui::SetCurrentContext(s.context);
  // NewFrame consumes the io values, so they must be filled in before it.
  FeedInput();
  ImGui::NewFrame();
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(io.DisplaySize);
  // Begin picks up the padding, so zero makes the host's content start at the screen corner;
  // popping it right afterwards leaves other windows their normal padding.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::Begin("##gui-host", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar();
  s.frameActive = true;
  s.controlIndex = 0;
  s.groups.clear();
  s.groups.push_back(Group{GroupKind::Host});
}

// Numbers start at 1 in each frame. A call left out in one frame shifts the numbers of all later
// ones.
int NextControlIndex() {
  return ++S().controlIndex;
}

void PushGroup(GroupKind kind) {
  S().groups.push_back(Group{kind});
}

// Changes only the stack and makes no ImGui End call. The size test keeps the Host entry from
// being popped by a surplus End.
bool PopGroup(GroupKind kind) {
  auto& s = S();
  if (s.groups.size() <= 1 || s.groups.back().kind != kind) {
    Debug::LogWarning("GUILayout: End… without a matching Begin…; the call was ignored.");
    return false;
  }
  s.groups.pop_back();
  return true;
}

GroupKind TopGroupKind() {
  auto& s = S();
  return s.groups.empty() ? GroupKind::Host : s.groups.back().kind;
}

// ImGui starts each item on a new line, so in a row of three, SameLine runs before the second and
// third only. Call this once per item, before drawing it.
void BeforeLayoutItem() {
  auto& s = S();
  if (s.groups.empty()) return;
  Group& g = s.groups.back();
  if (g.kind == GroupKind::Horizontal && g.items > 0) ImGui::SameLine();
  ++g.items;
}

void SetLastRect(const Rect& guiRect) {
  S().lastRect = guiRect;
}
Rect LastRect() {
  return S().lastRect;
}

void RecordWindow(const std::string& title) {
  S().windows.push_back(title);
}

// Leaves `rect` untouched when the id has no stored rectangle.
bool LastWindowRect(int id, Rect& rect) {
  for (const auto& [k, r] : S().windowRects) {
    if (k == id) {
      rect = r;
      return true;
    }
  }
  return false;
}

void SetLastWindowRect(int id, const Rect& rect) {
  for (auto& [k, r] : S().windowRects) {
    if (k == id) {
      r = rect;
      return;
    }
  }
  S().windowRects.emplace_back(id, rect);
}

// The group of `kind` itself stays open. With Host, Window, Vertical, Horizontal on the stack and
// Window asked for, Horizontal and then Vertical are closed. If no such group is open, everything
// above Host is closed.
void CloseGroupsDownTo(GroupKind kind) {
  auto& s = S();
  bool closed = false;
  while (s.groups.size() > 1 && s.groups.back().kind != kind) {
    closed = true;
    const auto k = s.groups.back().kind;
    s.groups.pop_back();
    if (k == GroupKind::Horizontal || k == GroupKind::Vertical) {
      ImGui::EndGroup();
    } else if (k == GroupKind::Area) {
      ImGui::EndChild();
    } else {
      ImGui::End();
    }
  }
  if (closed) {
    Debug::LogWarning(
        "GUILayout: groups left open inside a window or area were closed with it; pair every "
        "Begin… "
        "with its End… call.");
  }
}

namespace {
// What one BeginControl pushed, so that EndControl undoes exactly that much.
struct ControlPushes {
  int colors = 0;
  bool disabled = false;
};
std::vector<ControlPushes>& PushStack() {
  static auto* stack = new std::vector<ControlPushes>;
  return *stack;
}
ImVec4 Tint(const ImVec4& c, const Color& tint) {
  return ImVec4(c.x * tint.r, c.y * tint.g, c.z * tint.b, c.w * tint.a);
}
}  // namespace

void BeginControl(const GUIStyle& style) {
  ControlPushes pushes;
  const GuiTransform t = CurrentTransform();
  const float size = style.fontSize() > 0 ? static_cast<float>(style.fontSize()) : 13.0f;
  // 13 is the pixel size of ImGui's default font: style size 26 at vertical scale 1 gives 2. The
  // scale belongs to the window and EndControl does not restore it, so each control sets its own.
  ImGui::SetWindowFontScale(std::max(0.05f, t.sy * size / 13.0f));
  const Color tint = GUI::color() * GUI::contentColor();
  const ImGuiStyle& s = ImGui::GetStyle();
  const Color text = style.hasTextColor() ? style.normal().textColor : Color::white();
  // A style's own colour has to be pushed even under a white tint, since it replaces ImGui's text
  // colour.
  if (!(tint == Color::white()) || style.hasTextColor()) {
    const ImVec4 base =
        style.hasTextColor() ? ImVec4(text.r, text.g, text.b, text.a) : s.Colors[ImGuiCol_Text];
    ImGui::PushStyleColor(ImGuiCol_Text, Tint(base, tint));
    ++pushes.colors;
  }
  const Color back = GUI::color() * GUI::backgroundColor();
  if (!(back == Color::white())) {
    for (ImGuiCol col : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive,
                         ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive}) {
      ImGui::PushStyleColor(col, Tint(s.Colors[col], back));
      ++pushes.colors;
    }
  }
  if (!GUI::enabled()) {
    ImGui::BeginDisabled(true);
    pushes.disabled = true;
  }
  PushStack().push_back(pushes);
}

// Undoes the newest BeginControl, disabled state first because it was pushed last. A control with
// tinted text and background pops 1 + 6 = 7 colours.
void EndControl() {
  auto& stack = PushStack();
  if (stack.empty()) return;
  const ControlPushes pushes = stack.back();
  stack.pop_back();
  if (pushes.disabled) ImGui::EndDisabled();
  if (pushes.colors > 0) ImGui::PopStyleColor(pushes.colors);
}

// Call it right after drawing the item and before GUI::matrix changes, because ImGui reports the
// latest item and the current matrix is used to convert back.
void RecordLastItemRect() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  const GuiTransform t = CurrentTransform();
  const Vector2 a = t.FromScreen(Vector2(min.x, min.y));
  const Vector2 b = t.FromScreen(Vector2(max.x, max.y));
  SetLastRect(Rect::MinMaxRect(a.x, a.y, b.x, b.y));
}

}  // namespace IMGUIInternal
}  // namespace QuarnEngine
