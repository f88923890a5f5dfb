// ColorUtility: HTML-style colour text ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", named colours)
// to Color and back (upper-case hex without '#').
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace QuarnEngine {

struct ColorUtility {
  // Parses htmlString into color and returns true. Hex forms need the leading '#'; short forms
  // double each digit ("#F80" is "#FF8800"); a missing alpha is opaque. Named colours (red,
  // cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver, grey, black,
  // orange, brown, maroon, green, olive, navy, teal, aqua, magenta) ignore letter case.
  // On failure returns false and sets color to clear (0, 0, 0, 0).
  static bool TryParseHtmlString(std::string_view htmlString, Color& color);
  // "RRGGBB" from the colour's bytes (components clamped to [0, 1]).
  static std::string ToHtmlStringRGB(const Color& color);
  // "RRGGBBAA".
  static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace QuarnEngine
