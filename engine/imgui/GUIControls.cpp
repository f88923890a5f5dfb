// GUIControls: placement (absolute or in the flow), sizing by options and styles, and the
// controls over the GUI library.
#include "engine/imgui/GUIControls.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <vector>

#include "engine/imgui/GUI.h"
#include "engine/imgui/ImmediateGUI.h"
#include "engine/system/StringUtils.h"

namespace QuarnEngine::IMGUIInternal {
namespace {

// Draws the label, button, toggle, text edit, box and space used by rectangle-placed and
// flow-placed GUI code, using Dear ImGui. The five controls share one order: EnsureFrame,
// BeginControl with the style, Place to set the ImGui cursor and get a pixel size, the ImGui
// calls, then EndControl and RecordLastItemRect. The size from Place is a request, and zero leaves
// that axis to the control. Toggles and text edits also raise the GUI's changed flag when their
// value differs from the one passed in.
struct Sized {
  ImVec2 size{0.0f, 0.0f};  // 0: natural size on that axis
  ImVec2 start;             // screen position where the control starts
};

// The first option of the wanted type wins, so a duplicate later in the list has no effect. A null
// list, as absolute placements have, gives the fallback.
float Option(const GUILayoutOptions* options, GUILayoutOption::Type type, float fallback) {
  if (!options) return fallback;
  for (const auto& o : *options) {
    if (o.type == type) return o.value;
  }
  return fallback;
}

// Moves the cursor to where the control goes and works out its size in screen pixels.
Sized Place(const Placement& where, const GUIStyle& style) {
  const GuiTransform t = CurrentTransform();
  Sized s;
  if (where.absolute) {
    s.size = ImVec2(where.rect.width() * t.sx, where.rect.height() * t.sy);
    // Directly in the host the rectangle goes through the full transform, translation included.
    // Inside another group the cursor is set in window-local coordinates, so just the scale is
    // applied: x 10 at scale 2 becomes 20 from the window's left.
    if (TopGroupKind() == GroupKind::Host) {
      const Vector2 p = t.ToScreen(where.rect.min());
      ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
    } else {
      ImGui::SetCursorPos(ImVec2(where.rect.x() * t.sx, where.rect.y() * t.sy));
    }
  } else {
    BeforeLayoutItem();
    float w = style.fixedWidth() > 0.0f ? style.fixedWidth() : 0.0f;
    float h = style.fixedHeight() > 0.0f ? style.fixedHeight() : 0.0f;
    // The style's fixed size is the fallback, so an explicit option overrides it. A style width of
    // 100 with an option of 150 at scale 2 gives 300 pixels.
    w = Option(where.options, GUILayoutOption::Type::FixedWidth, w);
    h = Option(where.options, GUILayoutOption::Type::FixedHeight, h);
    s.size = ImVec2(w * t.sx, h * t.sy);
    // Stretching counts just when no fixed width was found. ImGui reads a tiny negative width as
    // "extend to the right edge", so later code must test for a positive size before using it as a
    // length.
    if (w <= 0.0f && Option(where.options, GUILayoutOption::Type::StretchWidth, 0.0f) > 0.0f)
      s.size.x = -FLT_MIN;
  }
  s.start = ImGui::GetCursorScreenPos();
  return s;
}

// Shifts the text by a fraction of the free space: a 200 pixel box with 50 pixel text and fraction
// 0.5 starts it 75 pixels in. On an axis without a positive size the box equals the text, so
// alignment has no effect there and just the scaled content offset remains.
ImVec2 AlignedTextPosition(const Sized& s, const ImVec2& textSize, const GUIStyle& style) {
  const GuiTransform t = CurrentTransform();
  const float boxW = s.size.x > 0.0f ? s.size.x : textSize.x;
  const float boxH = s.size.y > 0.0f ? s.size.y : textSize.y;
  const float fx = HorizontalFraction(style.alignment());
  const float fy = VerticalFractionFromTop(style.alignment());
  return ImVec2(s.start.x + (boxW - textSize.x) * fx + style.contentOffset().x * t.sx,
                s.start.y + (boxH - textSize.y) * fy + style.contentOffset().y * t.sy);
}

// Utf-8 text with at most `maxLength` code points (maxLength < 0: unchanged).
std::string Limit(const std::string& text, int maxLength) {
  // Zero is a real limit and yields empty text; just negative values mean unlimited.
  if (maxLength < 0) return text;
  return std::string(
      System::StringUtils::SubstringByCodePoints(text, 0, static_cast<size_t>(maxLength)));
}

}  // namespace

void DrawLabel(const Placement& where, const GUIContent& content, const GUIStyle& style) {
  EnsureFrame();
  BeginControl(style);
  const Sized s = Place(where, style);
  // Wrapping needs a known positive width. The value -1 tells CalcTextSize not to wrap, so natural
  // and stretched widths stay unwrapped.
  const float wrap = style.wordWrap() && s.size.x > 0.0f ? s.size.x : -1.0f;
  const ImVec2 textSize = ImGui::CalcTextSize(content.text.c_str(), nullptr, false, wrap);
  ImGui::SetCursorScreenPos(AlignedTextPosition(s, textSize, style));
  // The wrap position is a window-local x, not a width, so it is taken from the cursor after the
  // aligned position has been set.
  if (wrap > 0.0f) ImGui::PushTextWrapPos(ImGui::GetCursorPos().x + wrap);
  ImGui::TextUnformatted(content.text.c_str());
  if (wrap > 0.0f) ImGui::PopTextWrapPos();
  if (s.size.x > 0.0f || s.size.y > 0.0f) {
    // The label occupies its whole given size in the layout.
    ImGui::SetCursorScreenPos(s.start);
    // Going back to the start and adding a Dummy makes the whole box the last ImGui item, so the
    // rectangle recorded below covers the box and not just the text. The larger of box and text is
    // used, so overflowing text still takes up room.
    ImGui::Dummy(ImVec2(std::max(s.size.x, textSize.x), std::max(s.size.y, textSize.y)));
  }
  EndControl();
  RecordLastItemRect();
}

bool DrawButton(const Placement& where, const GUIContent& content, const GUIStyle& style,
                bool repeat) {
  EnsureFrame();
  BeginControl(style);
  const Sized s = Place(where, style);
  // ImGui derives a widget's ID from its label, so two buttons with the same text would clash
  // without the control index. The index is requested once per control; an extra or skipped
  // request would shift the IDs that follow.
  ImGui::PushID(NextControlIndex());
  bool pressed;
  if (repeat) {
    // Repeat is a stack setting in ImGui, so it is popped right after this button to keep later
    // buttons from repeating.
    ImGui::PushButtonRepeat(true);
    pressed = ImGui::Button(content.text.c_str(), s.size);
    ImGui::PopButtonRepeat();
  } else {
    pressed = ImGui::Button(content.text.c_str(), s.size);
  }
  ImGui::PopID();
  EndControl();
  RecordLastItemRect();
  return pressed;
}

bool DrawToggle(const Placement& where, bool value, const GUIContent& content,
                const GUIStyle& style) {
  EnsureFrame();
  BeginControl(style);
  // Place is called for its cursor move; the size is dropped because an ImGui checkbox sizes
  // itself.
  Place(where, style);
  ImGui::PushID(NextControlIndex());
  bool v = value;
  // ImGui hides text after "##" but still uses it for the ID, so a toggle without text gets an ID
  // of its own and shows no label.
  const std::string label = content.text.empty() ? std::string("##toggle") : content.text;
  if (ImGui::Checkbox(label.c_str(), &v)) GUI::SetChanged(true);
  ImGui::PopID();
  EndControl();
  RecordLastItemRect();
  return v;
}

std::string DrawTextEdit(const Placement& where, const std::string& text, int maxLength,
                         bool multiline, bool password, const GUIStyle& style) {
  EnsureFrame();
  BeginControl(style);
  const Sized s = Place(where, style);
  ImGui::PushID(NextControlIndex());
  // Room for the text and what can be typed in one frame; the limit is applied afterwards in
  // characters (the library's buffer counts bytes).
  std::vector<char> buffer(std::max<size_t>(
      text.size() + 1024, maxLength > 0 ? static_cast<size_t>(maxLength) * 4 + 1 : 0));
  // The vector starts zero-filled and is at least 1024 bytes longer than the text, so the copy
  // stays terminated. A limit of 300 with 10 bytes of text gives max(1034, 1201) = 1201 bytes,
  // since a UTF-8 code point takes up to 4 bytes.
  std::copy(text.begin(), text.end(), buffer.begin());
  ImGuiInputTextFlags flags = 0;
  if (password) flags |= ImGuiInputTextFlags_Password;
  if (multiline) {
    ImGui::InputTextMultiline("##text", buffer.data(), buffer.size(), s.size, flags);
  } else {
    // Any non-zero width is passed on, including the tiny negative one that fills the row.
    if (s.size.x != 0.0f) ImGui::SetNextItemWidth(s.size.x);
    ImGui::InputText("##text", buffer.data(), buffer.size(), flags);
  }
  ImGui::PopID();
  EndControl();
  RecordLastItemRect();
  std::string result = Limit(std::string(buffer.data()), maxLength);
  // Compares after limiting, so text that arrives over the limit is cut and counts as a change
  // even when the player typed nothing.
  if (result != text) GUI::SetChanged(true);
  return result;
}

void DrawBox(const Placement& where, const GUIContent& content, const GUIStyle& style) {
  EnsureFrame();
  BeginControl(style);
  Sized s = Place(where, style);
  const ImVec2 textSize = ImGui::CalcTextSize(content.text.c_str());
  const ImGuiStyle& is = ImGui::GetStyle();
  // Missing sizes are filled in before the corner is computed: text 40 wide with frame padding 4
  // makes a box 48 wide.
  if (s.size.x <= 0.0f) s.size.x = textSize.x + is.FramePadding.x * 2.0f;
  if (s.size.y <= 0.0f) s.size.y = textSize.y + is.FramePadding.y * 2.0f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 end(s.start.x + s.size.x, s.start.y + s.size.y);
  // Draw-list calls take explicit colours, so the disabled look is worked out here by scaling
  // alpha.
  const float alpha = GUI::enabled() ? 1.0f : is.DisabledAlpha;
  const Color tint = GUI::color() * GUI::backgroundColor();
  const ImVec4 bg = is.Colors[ImGuiCol_FrameBg];
  draw->AddRectFilled(s.start, end,
                      ImGui::GetColorU32(ImVec4(bg.x * tint.r, bg.y * tint.g, bg.z * tint.b,
                                                bg.w * tint.a * alpha)),
                      is.FrameRounding);
  draw->AddRect(s.start, end, ImGui::GetColorU32(ImGuiCol_Border, alpha), is.FrameRounding);
  const ImVec2 textPos = AlignedTextPosition(s, textSize, style);
  draw->AddText(textPos, ImGui::GetColorU32(ImGuiCol_Text, alpha), content.text.c_str());
  // Draw-list shapes take no room in the layout. The Dummy reserves the box's area and becomes the
  // item whose rectangle is recorded.
  ImGui::SetCursorScreenPos(s.start);
  ImGui::Dummy(s.size);
  EndControl();
  RecordLastItemRect();
}

void DrawSpace(float pixels) {
  EnsureFrame();
  BeforeLayoutItem();
  const GuiTransform t = CurrentTransform();
  // Space runs along the group's direction: 10 points at scale 2 are 20 pixels of width in a row,
  // or of height elsewhere.
  if (TopGroupKind() == GroupKind::Horizontal) {
    ImGui::Dummy(ImVec2(pixels * t.sx, 0.0f));
  } else {
    ImGui::Dummy(ImVec2(0.0f, pixels * t.sy));
  }
}

}  // namespace QuarnEngine::IMGUIInternal
