// GUILayoutOption: the size hints of automatic immediate-mode layout.
#pragma once

#include <vector>

namespace QuarnEngine {

// Built by GUILayout::Width(…) and friends; passed through to the control.
struct GUILayoutOption {
  enum class Type {
    FixedWidth,
    FixedHeight,
    MinWidth,
    MaxWidth,
    MinHeight,
    MaxHeight,
    StretchWidth,
    StretchHeight
  };
  Type type = Type::FixedWidth;
  float value = 0.0f;
};

using GUILayoutOptions = std::vector<GUILayoutOption>;

}  // namespace QuarnEngine
