// Mask and RectMask2D: clip the graphics below them to a rectangle, for drawing and for pointer
// hits (a point outside the mask hits nothing below it).
#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/raycast/ICanvasRaycastFilter.h"

namespace QuarnEngine::UI {

class Graphic;

// Clips to the shape of the graphic on its object (the render module uses the graphic as a
// stencil); hit tests use the graphic's rectangle.
class Mask : public EventSystems::UIBehaviour, public ICanvasRaycastFilter {
 public:
  Mask() = default;
  Mask(const Mask& other) = default;

  // Whether the mask's own graphic is drawn. Default true.
  bool showMaskGraphic() const noexcept { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool value);
  Graphic* graphicPtr() const;
  // Enabled, active and with a graphic.
  bool MaskEnabled() const;

  bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void MarkChildrenDirty() const;

  bool showMaskGraphic_ = true;
};

// Clips to its own rectangle (shrunk by padding: left, bottom, right, top), without a graphic.
class RectMask2D : public EventSystems::UIBehaviour, public ICanvasRaycastFilter {
 public:
  RectMask2D() = default;
  RectMask2D(const RectMask2D& other) = default;

  const Vector4& padding() const noexcept { return padding_; }
  void SetPadding(const Vector4& value);
  // The clip rectangle in the mask's local space.
  Rect clipRect() const;

  bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector4 padding_;
};

}  // namespace QuarnEngine::UI
