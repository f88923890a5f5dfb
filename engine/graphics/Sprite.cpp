// Sprite: creation checks, bounds and texture coordinates.
#include "engine/graphics/Sprite.h"

#include <memory>

#include "engine/core/Debug.h"

namespace QuarnEngine {

// Checks a texture rectangle and turns it into a sprite, then derives world-unit bounds and
// texture coordinates from the stored pixel values. Create does the validation and conversion
// once; bounds, outerUV and innerUV compute their results on each call from the rect, pivot,
// border and scale.
Ref<Sprite> Sprite::Create(const Ref<Texture2D>& texture, const Rect& rect, const Vector2& pivot,
                           float pixelsPerUnit, uint32_t extrude, SpriteMeshType meshType,
                           const Vector4& border) {
  (void)extrude;
  if (!texture) {
    Debug::LogError("Sprite.Create: the texture is null; load or create the texture first.");
    return Ref<Sprite>();
  }
  const float tw = static_cast<float>(texture->width());
  const float th = static_cast<float>(texture->height());
  // A rect may touch the texture's edges but not cross them: in a 64 pixel wide texture, x from 32
  // to 64 passes and 33 to 65 fails.
  if (rect.width() <= 0.0f || rect.height() <= 0.0f || rect.xMin() < 0.0f || rect.yMin() < 0.0f ||
      rect.xMax() > tw || rect.yMax() > th) {
    Debug::LogError("Could not create sprite (" + Rect(rect).ToString() +
                    "): the rectangle lies outside the texture '" + texture->name() + "' (" +
                    std::to_string(texture->width()) + "x" + std::to_string(texture->height()) +
                    ").");
    return Ref<Sprite>();
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture_ = texture;
  sprite->rect_ = rect;
  // The pivot arrives as a fraction and is stored in pixels: (0.5, 0.5) on a 32 by 64 rect becomes
  // (16, 32).
  sprite->pivot_ = Vector2(pivot.x * rect.width(), pivot.y * rect.height());
  // bounds() divides by this value, so zero or negative input falls back to 100.
  sprite->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  sprite->border_ = border;
  sprite->meshType_ = meshType;
  sprite->SetName(texture->name());
  return Ref<Sprite>(sprite);
}

Ref<Sprite> Sprite::FromTexture(const Ref<Texture2D>& texture, float pixelsPerUnit) {
  if (!texture) return Ref<Sprite>();
  return Create(
      texture,
      Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
      Vector2(0.5f, 0.5f), pixelsPerUnit);
}

Bounds Sprite::bounds() const {
  const Vector2 size = rect_.size() / pixelsPerUnit_;
  // The offset from pivot to rect centre: a 64 by 64 rect at 100 pixels per unit with pivot (0, 0)
  // has its centre at (0.32, 0.32), while a central pivot gives (0, 0).
  const Vector2 centre = (rect_.size() * 0.5f - pivot_) / pixelsPerUnit_;
  return Bounds(Vector3(centre.x, centre.y, 0.0f), Vector3(size.x, size.y, 0.0f));
}

Vector4 Sprite::outerUV() const {
  // A default-constructed sprite has no texture; the full 0 to 1 range is returned rather than
  // dividing by a missing size.
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0)
    return Vector4(0.0f, 0.0f, 1.0f, 1.0f);
  const float tw = static_cast<float>(texture_->width());
  const float th = static_cast<float>(texture_->height());
  return Vector4(rect_.xMin() / tw, rect_.yMin() / th, rect_.xMax() / tw, rect_.yMax() / th);
}

Vector4 Sprite::innerUV() const {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0)
    return Vector4(0.0f, 0.0f, 1.0f, 1.0f);
  const float tw = static_cast<float>(texture_->width());
  const float th = static_cast<float>(texture_->height());
  // The border moves each edge inwards before scaling: with a 100 pixel wide texture, a rect from
  // 20 to 60, left border 5 and right border 10, u runs from 0.25 to 0.5.
  return Vector4((rect_.xMin() + border_.x) / tw, (rect_.yMin() + border_.y) / th,
                 (rect_.xMax() - border_.z) / tw, (rect_.yMax() - border_.w) / th);
}

Ref<Object> Sprite::CloneObject() const {
  return Ref<Object>(std::make_shared<Sprite>(*this));
}

}  // namespace QuarnEngine
