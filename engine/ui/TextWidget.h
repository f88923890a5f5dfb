// TextWidget: the screens' styled text widget (rich text on by default, larger default size,
// auto-sizing between a minimum and a maximum size).
#pragma once

#include "engine/ui/TextGraphic.h"

namespace QuarnEngine::UI {

// Defaults: font size 36, upper-left alignment, white, rich text on, word wrapping on.
class TextWidget : public TextGraphic {
 public:
  TextWidget();
  TextWidget(const TextWidget& other) = default;

  bool richText() const noexcept { return richTextEnabled(); }
  void SetRichText(bool value) { SetRichTextEnabled(value); }
  bool enableWordWrapping() const noexcept { return wordWrap(); }
  void SetEnableWordWrapping(bool value) { SetWordWrap(value); }
  bool enableAutoSizing() const noexcept { return autoSize(); }
  void SetEnableAutoSizing(bool value) { SetAutoSize(value); }
  float fontSizeMin() const noexcept { return autoSizeMin(); }
  void SetFontSizeMin(float value) { SetAutoSizeMin(value); }
  float fontSizeMax() const noexcept { return autoSizeMax(); }
  void SetFontSizeMax(float value) { SetAutoSizeMax(value); }
};

}  // namespace QuarnEngine::UI
