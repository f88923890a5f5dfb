// Text: the plain UI text widget (font size, alignment, colour; rich text off by default).
#pragma once

#include "engine/ui/TextGraphic.h"

namespace QuarnEngine::UI {

// Defaults: font size 14, upper-left alignment, dark grey (0.196) colour, rich text off,
// wrapping on, no best fit.
class Text : public TextGraphic {
 public:
  enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
  enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

  Text();
  Text(const Text& other) = default;

  bool supportRichText() const noexcept { return richTextEnabled(); }
  void SetSupportRichText(bool value) { SetRichTextEnabled(value); }
  HorizontalWrapMode horizontalOverflow() const noexcept {
    return wordWrap() ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  }
  void SetHorizontalOverflow(HorizontalWrapMode value) {
    SetWordWrap(value == HorizontalWrapMode::Wrap);
  }
  // Lines beyond the rectangle are cut by the render module when Truncate.
  VerticalWrapMode verticalOverflow() const noexcept { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode value);
  bool resizeTextForBestFit() const noexcept { return autoSize(); }
  void SetResizeTextForBestFit(bool value) { SetAutoSize(value); }
  int resizeTextMinSize() const noexcept { return static_cast<int>(autoSizeMin()); }
  void SetResizeTextMinSize(int value) { SetAutoSizeMin(static_cast<float>(value)); }
  int resizeTextMaxSize() const noexcept { return static_cast<int>(autoSizeMax()); }
  void SetResizeTextMaxSize(int value) { SetAutoSizeMax(static_cast<float>(value)); }

 private:
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
};

}  // namespace QuarnEngine::UI
