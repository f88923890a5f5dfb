// RawImage: a UI graphic showing a whole texture through a uv rectangle (scrolling skies, photos).
#pragma once

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace QuarnEngine::UI {

class RawImage : public Graphic {
 public:
  RawImage() = default;
  RawImage(const RawImage& other) = default;

  const Ref<Texture>& texture() const noexcept { return texture_; }
  void SetTexture(Ref<Texture> value);
  // Texture coordinates shown (may run outside 0..1: the texture's wrap mode applies).
  // Default (0, 0, 1, 1).
  const Rect& uvRect() const noexcept { return uvRect_; }
  void SetUvRect(const Rect& value);
  // Sizes the rectangle to the texture's pixel size times the uv rect's size.
  void SetNativeSize();

  Ref<Texture> mainTexture() const override;

 protected:
  void PopulateMesh(VertexHelper& vh) override;

 private:
  Ref<Texture> texture_;
  Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace QuarnEngine::UI
