// SpriteRenderer: draws a sprite in the scene (2D games, world-space effects) with a colour,
// flips and a draw mode.
#pragma once

#include "engine/graphics/Renderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer& other) = default;

  const Ref<Sprite>& sprite() const noexcept { return sprite_; }
  // Also sets size() to the sprite's size in world units.
  void SetSprite(Ref<Sprite> value);
  const Color& color() const noexcept { return color_; }
  void SetColor(const Color& value) noexcept { color_ = value; }
  bool flipX() const noexcept { return flipX_; }
  void SetFlipX(bool value) noexcept { flipX_ = value; }
  bool flipY() const noexcept { return flipY_; }
  void SetFlipY(bool value) noexcept { flipY_ = value; }
  SpriteDrawMode drawMode() const noexcept { return drawMode_; }
  void SetDrawMode(SpriteDrawMode value) noexcept { drawMode_ = value; }
  // Size in world units used by the sliced and tiled modes.
  const Vector2& size() const noexcept { return size_; }
  void SetSize(const Vector2& value) noexcept { size_ = value; }

  // The sprite's bounds (or the size for sliced and tiled modes) placed by the transform.
  Bounds bounds() const override;

 private:
  Ref<Sprite> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipY_ = false;
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  Vector2 size_;
};

}  // namespace QuarnEngine
