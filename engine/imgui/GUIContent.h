// GUIContent and GUILayoutOption: what an immediate-mode control shows (text, image, tooltip)
// and the size hints of automatic layout.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Texture.h"

namespace QuarnEngine {

struct GUIContent {
  std::string text;
  Ref<Texture> image;
  std::string tooltip;

  GUIContent() = default;
  GUIContent(std::string t) : text(std::move(t)) {}
  GUIContent(const char* t) : text(t ? t : "") {}
  GUIContent(Ref<Texture> i) : image(std::move(i)) {}
  GUIContent(std::string t, Ref<Texture> i, std::string tip = {})
      : text(std::move(t)), image(std::move(i)), tooltip(std::move(tip)) {}
  static const GUIContent& none() {
    static const GUIContent* empty = new GUIContent();
    return *empty;
  }
};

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
