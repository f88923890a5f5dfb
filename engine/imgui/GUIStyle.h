// GUIStyle and GUISkin: how immediate-mode controls look (font size, content offset, alignment,
// padding, text colours) and the named set of styles in force.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

namespace QuarnEngine {

struct GUIStyleState {
  Ref<Texture2D> background;
  Color textColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
};

// A style is a value: copies are independent (CustomStyles-like code copies skin styles and
// changes the copies). fontSize 0 means the skin's default size.
class GUIStyle {
 public:
  GUIStyle() = default;
  explicit GUIStyle(std::string name) : name_(std::move(name)) {}

  // The shared empty style: no background, default text, no padding.
  static const GUIStyle& none();

  const std::string& name() const noexcept { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  int fontSize() const noexcept { return fontSize_; }
  void SetFontSize(int value) noexcept { fontSize_ = value < 0 ? 0 : value; }
  // Moves the content (text) from where it would sit.
  const Vector2& contentOffset() const noexcept { return contentOffset_; }
  void SetContentOffset(const Vector2& value) noexcept { contentOffset_ = value; }
  TextAnchor alignment() const noexcept { return alignment_; }
  void SetAlignment(TextAnchor value) noexcept { alignment_ = value; }
  bool wordWrap() const noexcept { return wordWrap_; }
  void SetWordWrap(bool value) noexcept { wordWrap_ = value; }
  bool richText() const noexcept { return richText_; }
  void SetRichText(bool value) noexcept { richText_ = value; }
  float fixedWidth() const noexcept { return fixedWidth_; }
  void SetFixedWidth(float value) noexcept { fixedWidth_ = value; }
  float fixedHeight() const noexcept { return fixedHeight_; }
  void SetFixedHeight(float value) noexcept { fixedHeight_ = value; }
  bool stretchWidth() const noexcept { return stretchWidth_; }
  void SetStretchWidth(bool value) noexcept { stretchWidth_ = value; }
  bool stretchHeight() const noexcept { return stretchHeight_; }
  void SetStretchHeight(bool value) noexcept { stretchHeight_ = value; }
  RectOffset& padding() noexcept { return padding_; }
  const RectOffset& padding() const noexcept { return padding_; }
  RectOffset& margin() noexcept { return margin_; }
  const RectOffset& margin() const noexcept { return margin_; }
  RectOffset& border() noexcept { return border_; }
  const RectOffset& border() const noexcept { return border_; }
  GUIStyleState& normal() noexcept { return normal_; }
  const GUIStyleState& normal() const noexcept { return normal_; }
  GUIStyleState& hover() noexcept { return hover_; }
  GUIStyleState& active() noexcept { return active_; }
  GUIStyleState& onNormal() noexcept { return onNormal_; }
  // Whether the text colour was set on purpose (drawn instead of the skin's).
  bool hasTextColor() const noexcept { return hasTextColor_; }
  void SetHasTextColor(bool value) noexcept { hasTextColor_ = value; }

 private:
  std::string name_;
  int fontSize_ = 0;
  Vector2 contentOffset_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wordWrap_ = false;
  bool richText_ = false;
  float fixedWidth_ = 0.0f;
  float fixedHeight_ = 0.0f;
  bool stretchWidth_ = false;
  bool stretchHeight_ = false;
  RectOffset padding_;
  RectOffset margin_;
  RectOffset border_;
  GUIStyleState normal_;
  GUIStyleState hover_;
  GUIStyleState active_;
  GUIStyleState onNormal_;
  bool hasTextColor_ = false;
};

// The styles of the controls and extra styles by name. The default skin also holds the node
// styles "flow node 0".."flow node 6", "flow node 0 on"…, "flow node hex 0"… and their "on"
// variants. Main thread.
class GUISkin {
 public:
  GUISkin();

  // The skin GUI starts with (shared, made on first use).
  static GUISkin& Default();

  const std::string& name() const noexcept { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  GUIStyle& label() noexcept { return label_; }
  GUIStyle& button() noexcept { return button_; }
  GUIStyle& toggle() noexcept { return toggle_; }
  GUIStyle& textField() noexcept { return textField_; }
  GUIStyle& textArea() noexcept { return textArea_; }
  GUIStyle& box() noexcept { return box_; }
  GUIStyle& window() noexcept { return window_; }
  std::vector<GUIStyle>& customStyles() noexcept { return customStyles_; }

  // The style of that name (the controls' styles by their names, then the custom styles; letter
  // case ignored). A missing name logs a warning and gives GUIStyle::none().
  GUIStyle& GetStyle(std::string_view styleName);
  // The same without the warning: null when missing.
  GUIStyle* FindStyle(std::string_view styleName);

 private:
  std::string name_ = "GameSkin";
  GUIStyle label_{"label"};
  GUIStyle button_{"button"};
  GUIStyle toggle_{"toggle"};
  GUIStyle textField_{"textfield"};
  GUIStyle textArea_{"textarea"};
  GUIStyle box_{"box"};
  GUIStyle window_{"window"};
  std::vector<GUIStyle> customStyles_;
};

}  // namespace QuarnEngine
