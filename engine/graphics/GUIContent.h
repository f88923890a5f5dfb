// GUIContent: what a label or immediate-mode control shows (text, image, tooltip).
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/graphics/Texture.h"

namespace QuarnEngine {

// Bundles text, image and tooltip, with implicit constructors so that a plain string or texture
// can be passed where content is expected.
struct GUIContent {
  std::string text;
  Ref<Texture> image;
  std::string tooltip;

  GUIContent() = default;
  GUIContent(std::string t) : text(std::move(t)) {}
  // A null pointer becomes empty text, since std::string must not be built from null.
  GUIContent(const char* t) : text(t ? t : "") {}
  GUIContent(Ref<Texture> i) : image(std::move(i)) {}
  GUIContent(std::string t, Ref<Texture> i, std::string tip = {})
      : text(std::move(t)), image(std::move(i)), tooltip(std::move(tip)) {}
  static const GUIContent& none() {
    static const GUIContent* empty = new GUIContent();
    return *empty;
  }
};

}  // namespace QuarnEngine
