// UIColor: the colour-name table and the graphic look-up.
#include "framework/utilities/UIColor.h"

#include <string>

#include "engine/system/Exceptions.h"

namespace TansyFrameWork {

namespace {

struct NamedColor {
  std::string_view name;
  QuarnEngine::Color color;
};

// Byte channels scaled to the 0 to 1 floats that Color takes: 235 becomes about 0.922 and 4 about
// 0.016, so "yellow" is a little warmer than pure (1, 1, 0).
constexpr float kYellowGreen = 235.0f / 255.0f;
constexpr float kYellowBlue = 4.0f / 255.0f;

const NamedColor kColors[] = {
    {"red", QuarnEngine::Color(1, 0, 0, 1)},
    {"green", QuarnEngine::Color(0, 1, 0, 1)},
    {"blue", QuarnEngine::Color(0, 0, 1, 1)},
    {"white", QuarnEngine::Color(1, 1, 1, 1)},
    {"black", QuarnEngine::Color(0, 0, 0, 1)},
    {"cyan", QuarnEngine::Color(0, 1, 1, 1)},
    {"yellow", QuarnEngine::Color(1, kYellowGreen, kYellowBlue, 1)},
    {"grey", QuarnEngine::Color(0.5f, 0.5f, 0.5f, 1)},
    {"gray", QuarnEngine::Color(0.5f, 0.5f, 0.5f, 1)},
};

}  // namespace

QuarnEngine::Ref<QuarnEngine::UI::Graphic> UIColor::graphic() {
  if (_graphic) return _graphic;
  _graphic = GetComponent<QuarnEngine::UI::Graphic>();
  return _graphic;
}

// The graphic is resolved before the name is looked up, so a missing graphic throws even for a
// name the table lacks. The scan compares exact text: "Red" matches no entry and leaves the
// graphic as it was.
void UIColor::SetGraphicColor(std::string_view color) {
  auto target = graphic();
  if (!target) throw System::InvalidOperationException(NoGraphicMessage);
  for (const auto& named : kColors) {
    if (named.name == color) {
      target->SetColor(named.color);
      return;
    }
  }
}

// Skips the table, so it takes colours and alpha values that have no name.
void UIColor::Set(const QuarnEngine::Color& color) {
  auto target = graphic();
  if (!target)
    throw System::NullReferenceException("Object reference not set to an instance of an object.");
  target->SetColor(color);
}

}  // namespace TansyFrameWork
