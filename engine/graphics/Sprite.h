// Sprite: a rectangle of a texture with a pivot, a pixels-per-unit scale and a nine-slice border;
// what images and sprite renderers show.
#pragma once

#include <array>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace QuarnEngine {

enum class SpriteMeshType { FullRect = 0, Tight = 1 };

// A data asset; main thread. Pixel values (rect, pivot, border) are in texture pixels.
class Sprite : public Object {
 public:
  // Use Create(); public for make_shared.
  Sprite() = default;
  Sprite(const Sprite& other) = default;

  // A sprite over `rect` of `texture` (pixels) with `pivot` as a fraction of the rect (0.5, 0.5:
  // the centre) and `border` (left, bottom, right, top, pixels). A null texture or a rect outside
  // the texture logs an error and gives null. The sprite takes the texture's name.
  static Ref<Sprite> Create(const Ref<Texture2D>& texture, const Rect& rect, const Vector2& pivot,
                            float pixelsPerUnit = 100.0f, uint32_t extrude = 0,
                            SpriteMeshType meshType = SpriteMeshType::Tight,
                            const Vector4& border = Vector4::zero());
  // A sprite over the whole texture, pivot at the centre (null texture: null).
  static Ref<Sprite> FromTexture(const Ref<Texture2D>& texture, float pixelsPerUnit = 100.0f);

  const Ref<Texture2D>& texture() const noexcept { return texture_; }
  // The sprite's rectangle in the texture (pixels).
  const Rect& rect() const noexcept { return rect_; }
  const Rect& textureRect() const noexcept { return rect_; }
  // Pivot in pixels from the rect's lower-left corner.
  const Vector2& pivot() const noexcept { return pivot_; }
  float pixelsPerUnit() const noexcept { return pixelsPerUnit_; }
  // Nine-slice border: x left, y bottom, z right, w top (pixels).
  const Vector4& border() const noexcept { return border_; }
  SpriteMeshType meshType() const noexcept { return meshType_; }
  // Size in world units when drawn by a sprite renderer, centred on the pivot.
  Bounds bounds() const;
  // Texture coordinates of the rect: lower-left (x, y) and upper-right (z, w).
  Vector4 outerUV() const;
  // Texture coordinates of the inner (border-less) rect: same layout as outerUV.
  Vector4 innerUV() const;

 protected:
  Ref<Object> CloneObject() const override;

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_;
  SpriteMeshType meshType_ = SpriteMeshType::Tight;
};

}  // namespace QuarnEngine
