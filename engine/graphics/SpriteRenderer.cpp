// SpriteRenderer: sprite size and world bounds.
#include "engine/graphics/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace QuarnEngine {

// Tracks the sprite's world-unit size and computes the world box around it after the transform is
// applied. Assigning a sprite overwrites any size set earlier, so a custom size must be set
// afterwards; assigning null keeps the old size.
void SpriteRenderer::SetSprite(Ref<Sprite> value) {
  sprite_ = std::move(value);
  if (sprite_) {
    const Vector3 s = sprite_->bounds().size();
    size_ = Vector2(s.x, s.y);
  }
}

Bounds SpriteRenderer::bounds() const {
  const Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
  if (!sprite_ || !t) return Renderer::bounds();
  Bounds local = sprite_->bounds();
  // Sliced and tiled boxes are centred on the transform and ignore the sprite's pivot.
  if (drawMode_ != SpriteDrawMode::Simple)
    local = Bounds(Vector3::zero(), Vector3(size_.x, size_.y, 0.0f));
  // World bounds of the local box's corners.
  const Vector3 c = local.center();
  const Vector3 e = local.extents();
  Vector3 lo(INFINITY, INFINITY, INFINITY);
  Vector3 hi(-INFINITY, -INFINITY, -INFINITY);
  // The box is flat, so four corners suffice: bit 0 of i picks the x side and bit 1 the y side.
  for (int i = 0; i < 4; ++i) {
    const Vector3 corner(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z);
    const Vector3 w = t->TransformPoint(corner);
    lo = Vector3::Min(lo, w);
    hi = Vector3::Max(hi, w);
  }
  Bounds b;
  b.SetMinMax(lo, hi);
  return b;
}

}  // namespace QuarnEngine
