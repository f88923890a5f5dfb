// Image: a UI graphic showing a sprite, simple, nine-sliced, tiled or filled (horizontal,
// vertical, radial) by a fill amount, with aspect keeping (fit inside or cover) and native size.
#pragma once

#include "engine/graphics/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace QuarnEngine::UI {

// Without a sprite the image is a plain rectangle in its colour. The drawn sprite is
// overrideSprite() when set (buttons' sprite swaps use it), else sprite().
// Layout: preferred size = the sprite's size in UI units (its pixel size divided by
// pixelsPerUnit(); for sliced and tiled images the border's size); no flexible size.
class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
  };
  // Fill origins per method (fillOrigin holds the number).
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  Image() = default;
  Image(const Image& other) = default;

  const Ref<Sprite>& sprite() const noexcept { return sprite_; }
  void SetSprite(Ref<Sprite> value);
  const Ref<Sprite>& overrideSprite() const noexcept {
    return overrideSprite_ ? overrideSprite_ : sprite_;
  }
  void SetOverrideSprite(Ref<Sprite> value);

  Type type() const noexcept { return type_; }
  void SetType(Type value);
  bool preserveAspect() const noexcept { return preserveAspect_; }
  void SetPreserveAspect(bool value);
  // Simple images: the sprite fills the whole rectangle at its own aspect, the part that falls
  // outside cut off evenly about the pivot (a full-screen picture in a window of another shape).
  // Wins over preserveAspect.
  bool coverRect() const noexcept { return coverRect_; }
  void SetCoverRect(bool value);
  bool fillCenter() const noexcept { return fillCenter_; }
  void SetFillCenter(bool value);
  FillMethod fillMethod() const noexcept { return fillMethod_; }
  // Changing the method resets fillOrigin to 0.
  void SetFillMethod(FillMethod value);
  // Clamped to 0..1. Default 1.
  float fillAmount() const noexcept { return fillAmount_; }
  void SetFillAmount(float value);
  bool fillClockwise() const noexcept { return fillClockwise_; }
  void SetFillClockwise(bool value);
  int fillOrigin() const noexcept { return fillOrigin_; }
  void SetFillOrigin(int value);
  float pixelsPerUnitMultiplier() const noexcept { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float value);
  // The sprite's pixels per unit over the canvas's reference pixels per unit, times the
  // multiplier.
  float pixelsPerUnit() const;

  bool hasBorder() const;
  // Sizes the rectangle to the sprite's size (anchors collapse to anchorMin). Without a sprite
  // nothing happens.
  void SetNativeSize();

  Ref<Texture> mainTexture() const override;

  // ---- ILayoutElement ----
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }
  int layoutPriority() const override { return 0; }

 protected:
  void PopulateMesh(VertexHelper& vh) override;

 private:
  Rect GetDrawingRect(bool shouldPreserveAspect) const;
  // The part of the sprite's texture rectangle `uv` shown when it covers the rectangle.
  Vector4 CoverUV(Vector4 uv) const;
  void GenerateSimple(VertexHelper& vh, bool preserveAspect) const;
  void GenerateSliced(VertexHelper& vh) const;
  void GenerateTiled(VertexHelper& vh) const;
  void GenerateFilled(VertexHelper& vh) const;

  Ref<Sprite> sprite_;
  Ref<Sprite> overrideSprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool coverRect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  int fillOrigin_ = 0;
  float pixelsPerUnitMultiplier_ = 1.0f;
};

}  // namespace QuarnEngine::UI
