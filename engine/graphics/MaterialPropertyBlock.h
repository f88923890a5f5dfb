// MaterialPropertyBlock: shader values a renderer draws with on top of its materials (per
// renderer, or per material slot), without copying the materials.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace QuarnEngine {

// A plain value: renderers keep a copy of the block given to them (SetPropertyBlock), so change
// a block and set it again to show the change. Reading a missing value gives its default (0,
// clear, zero vector, null texture). Main thread.
class MaterialPropertyBlock {
 public:
  bool isEmpty() const noexcept {
    return floats_.empty() && colors_.empty() && vectors_.empty() && textures_.empty();
  }
  void Clear();

  void SetFloat(std::string_view name, float value);
  void SetColor(std::string_view name, const Color& value);
  void SetVector(std::string_view name, const Vector4& value);
  void SetTexture(std::string_view name, Ref<Texture> value);
  float GetFloat(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  Ref<Texture> GetTexture(std::string_view name) const;
  bool HasFloat(std::string_view name) const { return floats_.count(name) != 0; }
  bool HasColor(std::string_view name) const { return colors_.count(name) != 0; }
  bool HasVector(std::string_view name) const { return vectors_.count(name) != 0; }
  bool HasTexture(std::string_view name) const { return textures_.count(name) != 0; }

  // Every value, for the renderer (name order).
  const std::map<std::string, float, std::less<>>& floats() const noexcept { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const noexcept { return colors_; }
  const std::map<std::string, Vector4, std::less<>>& vectors() const noexcept { return vectors_; }
  const std::map<std::string, Ref<Texture>, std::less<>>& textures() const noexcept {
    return textures_;
  }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Ref<Texture>, std::less<>> textures_;
};

}  // namespace QuarnEngine
