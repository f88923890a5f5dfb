// GUIHelper, its wrapper and CustomStyles.
#include "framework/utilities/GUIHelper.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/imgui/GUI.h"
#include "engine/system/Exceptions.h"

namespace TansyFrameWork {

using QuarnEngine::GUI;
using QuarnEngine::GUILayout;

// Wraps the engine's immediate-mode GUI in chainable calls, and supplies screen scaling and node
// styles for panels drawn with it. Each wrapper method forwards to GUILayout or GUI and returns
// the wrapper itself, which has no fields: enabled flag, colour and open groups live in the
// engine's GUI. Edited values and clicks come back through callbacks that run before the method
// returns. GUIHelper hands out wrappers from a shared pool, while CustomStyles works apart from
// them, looking up skin styles once and serving them by key.
class GUIHelper::GUIDepend final : public IGUIDepend {
 public:
  IGUIDepend& Space(float pixels) override {
    GUILayout::Space(pixels);
    return *this;
  }
  IGUIDepend& Label(const Content& content, const Options& options) override {
    GUILayout::Label(content, options);
    return *this;
  }
  IGUIDepend& Label(const Content& content, const Style& style, const Options& options) override {
    GUILayout::Label(content, style, options);
    return *this;
  }
  // The wrapper remembers no state: the caller has to store what callBack receives and pass it as
  // value in the next pass, or the user's click is lost.
  IGUIDepend& Toggle(bool value, const Content& content, std::function<void(bool)> callBack,
                     const Options& options) override {
    const bool state = GUILayout::Toggle(value, content, options);
    if (callBack) callBack(state);
    return *this;
  }
  IGUIDepend& Toggle(bool value, const Content& content, const Style& style,
                     std::function<void(bool)> callBack, const Options& options) override {
    const bool state = GUILayout::Toggle(value, content, style, options);
    if (callBack) callBack(state);
    return *this;
  }
  IGUIDepend& PasswordField(const std::string& value, const Options& options) override {
    GUILayout::PasswordField(value, U'*', options);
    return *this;
  }
  IGUIDepend& PasswordField(const std::string& value, const Style& style,
                            const Options& options) override {
    GUILayout::PasswordField(value, U'*', style, options);
    return *this;
  }
  IGUIDepend& TextField(const std::string& text, std::function<void(std::string)> callBack,
                        const Options& options) override {
    // Fills in the defaults and forwards to the overload that draws. The skin is asked on each
    // call, so a changed skin shows at the next draw.
    return TextField(text, -1, GUI::skin().textField(), std::move(callBack), options);
  }
  IGUIDepend& TextField(const std::string& text, int maxLength,
                        std::function<void(std::string)> callBack,
                        const Options& options) override {
    return TextField(text, maxLength, GUI::skin().textField(), std::move(callBack), options);
  }
  // The other TextField overloads all end here. If text is "ab" and the user types c, callBack
  // receives "abc"; the caller must pass "abc" next time for the edit to stay.
  IGUIDepend& TextField(const std::string& text, int maxLength, const Style& style,
                        std::function<void(std::string)> callBack,
                        const Options& options) override {
    std::string result = GUILayout::TextField(text, maxLength, style, options);
    if (callBack) callBack(std::move(result));
    return *this;
  }
  IGUIDepend& TextField(const std::string& text, const Style& style,
                        std::function<void(std::string)> callBack,
                        const Options& options) override {
    return TextField(text, -1, style, std::move(callBack), options);
  }
  // Same arrangement as TextField: the shorter forms supply -1 or the skin's text area style, and
  // the form with both maxLength and style draws.
  IGUIDepend& TextArea(const std::string& text, std::function<void(std::string)> callBack,
                       const Options& options) override {
    return TextArea(text, -1, GUI::skin().textArea(), std::move(callBack), options);
  }
  IGUIDepend& TextArea(const std::string& text, int maxLength,
                       std::function<void(std::string)> callBack, const Options& options) override {
    return TextArea(text, maxLength, GUI::skin().textArea(), std::move(callBack), options);
  }
  IGUIDepend& TextArea(const std::string& text, int maxLength, const Style& style,
                       std::function<void(std::string)> callBack, const Options& options) override {
    std::string result = GUILayout::TextArea(text, maxLength, style, options);
    if (callBack) callBack(std::move(result));
    return *this;
  }
  IGUIDepend& TextArea(const std::string& text, const Style& style,
                       std::function<void(std::string)> callBack, const Options& options) override {
    return TextArea(text, -1, style, std::move(callBack), options);
  }
  IGUIDepend& Button(const std::string& name, std::function<void()> call,
                     const Options& options) override {
    // The draw call has to stand first in the condition. With the operands swapped, an empty call
    // would short-circuit and the button would not be drawn at all.
    if (GUILayout::Button(Content(name), options) && call) call();
    return *this;
  }
  // Sets a GUI-wide flag, not one of this wrapper: it holds for the controls drawn afterwards,
  // through other wrappers too, until it is set again.
  IGUIDepend& GUIEnabled() override {
    GUI::SetEnabled(true);
    return *this;
  }
  IGUIDepend& GUIDisabled() override {
    GUI::SetEnabled(false);
    return *this;
  }
  IGUIDepend& GUIColor(const QuarnEngine::Color& color) override {
    GUI::SetColor(color);
    return *this;
  }
  // Colours do not nest. After GUIColor(red) and GUIColor(blue), one GUIColorEnd gives white, not
  // red.
  IGUIDepend& GUIColorEnd() override {
    GUI::SetColor(QuarnEngine::Color(1, 1, 1, 1));
    return *this;
  }
  // Runs action between begin and end, so the group is closed without a separate call. Groups that
  // action opens with BeginHorizontal or BeginVertical must be closed inside it. With an empty
  // action an empty group is still laid out.
  IGUIDepend& Horizontal(std::function<void(IGUIDepend&)> action, const Options& options) override {
    GUILayout::BeginHorizontal(options);
    if (action) action(*this);
    GUILayout::EndHorizontal();
    return *this;
  }
  IGUIDepend& Vertical(std::function<void(IGUIDepend&)> action, const Options& options) override {
    GUILayout::BeginVertical(options);
    if (action) action(*this);
    GUILayout::EndVertical();
    return *this;
  }
  // Leaves the group open after returning. Each Begin call needs its matching End call in the same
  // pass, with inner groups closed before outer ones.
  IGUIDepend& BeginHorizontal(const Options& options) override {
    GUILayout::BeginHorizontal(options);
    return *this;
  }
  IGUIDepend& BeginHorizontal(const Content& content, const Style& style,
                              const Options& options) override {
    GUILayout::BeginHorizontal(content, style, options);
    return *this;
  }
  IGUIDepend& BeginHorizontal(const Style& style, const Options& options) override {
    // The engine overload that takes a style also wants content, so empty text is passed and only
    // the style itself shows.
    GUILayout::BeginHorizontal(Content(""), style, options);
    return *this;
  }
  IGUIDepend& BeginVertical(const Options& options) override {
    GUILayout::BeginVertical(options);
    return *this;
  }
  IGUIDepend& BeginVertical(const Content& content, const Style& style,
                            const Options& options) override {
    GUILayout::BeginVertical(content, style, options);
    return *this;
  }
  IGUIDepend& BeginVertical(const Style& style, const Options& options) override {
    GUILayout::BeginVertical(Content(""), style, options);
    return *this;
  }
  IGUIDepend& EndHorizontal() override {
    GUILayout::EndHorizontal();
    return *this;
  }
  IGUIDepend& EndVertical() override {
    GUILayout::EndVertical();
    return *this;
  }
  IGUIDepend& Area(const QuarnEngine::Rect& rect,
                   std::function<void(IGUIDepend&)> action) override {
    return Area(rect, Content(""), QuarnEngine::GUIStyle::none(), std::move(action));
  }
  IGUIDepend& Area(const QuarnEngine::Rect& rect, const Content& content,
                   std::function<void(IGUIDepend&)> action) override {
    return Area(rect, content, QuarnEngine::GUIStyle::none(), std::move(action));
  }
  // The other three Area overloads forward here with empty text or the none style filled in.
  // Controls drawn by action are laid out inside rect, and the area is closed before returning.
  IGUIDepend& Area(const QuarnEngine::Rect& rect, const Content& content, const Style& style,
                   std::function<void(IGUIDepend&)> action) override {
    GUILayout::BeginArea(rect, content, style);
    if (action) action(*this);
    GUILayout::EndArea();
    return *this;
  }
  IGUIDepend& Area(const QuarnEngine::Rect& rect, const Style& style,
                   std::function<void(IGUIDepend&)> action) override {
    return Area(rect, Content(""), style, std::move(action));
  }
  IGUIDepend& Box(const Content& content, const Options& options) override {
    GUILayout::Box(content, options);
    return *this;
  }
  IGUIDepend& Box(const Content& content, const Style& style, const Options& options) override {
    GUILayout::Box(content, style, options);
    return *this;
  }
};

Pools::SimpleObjectPools<std::shared_ptr<IGUIDepend>>& GUIHelper::dependPools() {
  // A function-local static: built on the first call, then shared by all callers. The factory
  // converts to the interface pointer because that is the type the pool stores.
  static Pools::SimpleObjectPools<std::shared_ptr<IGUIDepend>> pools(
      [] { return std::shared_ptr<IGUIDepend>(std::make_shared<GUIDepend>()); }, 200, 200);
  return pools;
}

std::shared_ptr<IGUIDepend> GUIHelper::GetContent() {
  return dependPools().Get();
}

void GUIHelper::SetDesignResolution(float width, float height) {
  // Taking the larger ratio makes the design area cover the screen in both directions, possibly
  // running past one edge. A 1920 x 1080 design on a 2560 x 1080 screen gives max(1.33, 1.0) =
  // 1.33, so the design height becomes 1440.
  const float s = std::max(static_cast<float>(QuarnEngine::Screen::width()) / width,
                           static_cast<float>(QuarnEngine::Screen::height()) / height);
  // The scale multiplies what is already set: calling this twice in one pass with s = 2 draws at 4
  // times the size.
  QuarnEngine::GUIUtility::ScaleAroundPivot(QuarnEngine::Vector2(s, s), QuarnEngine::Vector2(0, 0));
}

CustomStyles::CustomStyles() {
  QuarnEngine::GUISkin& skin = GUI::skin();
  // Each k fills two keys per map, 14 in all, matching the values of Style. For k = 2, key 2
  // (Mint) gets "flow node 2" and key 9 (MintOn) gets "flow node 2 on".
  for (int32_t k = 0; k <= 6; ++k) {
    styleDict[k] = skin.GetStyle(fmt::format("flow node {0}", k));
    styleDict[k + 7] = skin.GetStyle(fmt::format("flow node {0} on", k));
    subStyleDict[k] = skin.GetStyle(fmt::format("flow node hex {0}", k));
    subStyleDict[k + 7] = skin.GetStyle(fmt::format("flow node hex {0} on", k));
  }
}

// Returns a reference to the stored style, so changes made through it persist for later callers.
// It is valid as long as this object and its map entry exist.
QuarnEngine::GUIStyle& CustomStyles::GetStyle(Style style, bool subing) {
  auto& dict = subing ? subStyleDict : styleDict;
  // Uses find because operator[] would insert a default style under an unknown key instead of
  // reporting it.
  auto found = dict.find(static_cast<int32_t>(style));
  if (found == dict.end())
    throw System::KeyNotFoundException("The given key '" +
                                       std::to_string(static_cast<int32_t>(style)) +
                                       "' was not present in the dictionary.");
  return found->second;
}

// Values are computed from constants, not from the current style, so repeated calls do not
// accumulate. Entries of subStyleDict are left alone.
void CustomStyles::ApplyZoomFactor(float zoomFactor) {
  const float factor = std::clamp(zoomFactor, 0.0f, 1.0f);
  for (auto& [key, style] : styleDict) {
    // The cast truncates: factor 0.5 gives 17.5, stored as 17, with a vertical offset of -25. The
    // font size runs from 5 to 30 and the offset from -30 to -20.
    style.SetFontSize(static_cast<int>(5 + 25 * factor));
    style.SetContentOffset(QuarnEngine::Vector2(0, 10 * factor - 30));
  }
}

}  // namespace TansyFrameWork
