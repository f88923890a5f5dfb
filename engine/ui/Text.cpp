// Text and TextWidget: the defaults of the two text kinds.
#include "engine/ui/Text.h"

#include "engine/ui/TextWidget.h"

namespace QuarnEngine::UI {

Text::Text() {
  SetDefaults(14.0f, false, TextAnchor::UpperLeft);
  SetColor(Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f));
}

void Text::SetVerticalOverflow(VerticalWrapMode value) {
  if (verticalOverflow_ == value) return;
  verticalOverflow_ = value;
  SetVerticesDirty();
}

TextWidget::TextWidget() {
  SetDefaults(36.0f, true, TextAnchor::UpperLeft);
  SetAutoSizeMin(18.0f);
  SetAutoSizeMax(72.0f);
}

}  // namespace QuarnEngine::UI
