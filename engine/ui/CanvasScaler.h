// CanvasScaler: sets the scale factor of the root canvas on its object from the screen size (a
// reference resolution matched by width, height or a blend), a constant factor, or the dpi.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace QuarnEngine {
class Canvas;
}

namespace QuarnEngine::UI {

// Applied when enabled, when a setting changes and at every canvas update (so a screen resize is
// followed within the frame). Only a root canvas is scaled; a world-space canvas gets
// dynamicPixelsPerUnit as its factor.
class CanvasScaler : public EventSystems::UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler& other);
  ~CanvasScaler() override;

  ScaleMode uiScaleMode() const noexcept { return scaleMode_; }
  void SetUiScaleMode(ScaleMode value);
  // ConstantPixelSize: the factor itself. Default 1.
  float scaleFactor() const noexcept { return scaleFactor_; }
  void SetScaleFactor(float value);
  float referencePixelsPerUnit() const noexcept { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float value);
  // ScaleWithScreenSize. Default 800 x 600.
  const Vector2& referenceResolution() const noexcept { return referenceResolution_; }
  void SetReferenceResolution(const Vector2& value);
  ScreenMatchMode screenMatchMode() const noexcept { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode value);
  // 0 matches the width, 1 the height, values between blend logarithmically. Clamped to 0..1.
  float matchWidthOrHeight() const noexcept { return match_; }
  void SetMatchWidthOrHeight(float value);
  // ConstantPhysicalSize.
  Unit physicalUnit() const noexcept { return physicalUnit_; }
  void SetPhysicalUnit(Unit value);
  float fallbackScreenDPI() const noexcept { return fallbackScreenDPI_; }
  void SetFallbackScreenDPI(float value);
  float defaultSpriteDPI() const noexcept { return defaultSpriteDPI_; }
  void SetDefaultSpriteDPI(float value);
  // World-space canvases.
  float dynamicPixelsPerUnit() const noexcept { return dynamicPixelsPerUnit_; }
  void SetDynamicPixelsPerUnit(float value);

  // Computes and applies the factor now.
  void Handle();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Canvas* canvasPtr() const;

  ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  Vector2 referenceResolution_{800.0f, 600.0f};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  Unit physicalUnit_ = Unit::Points;
  float fallbackScreenDPI_ = 96.0f;
  float defaultSpriteDPI_ = 96.0f;
  float dynamicPixelsPerUnit_ = 1.0f;
  bool registered_ = false;
};

}  // namespace QuarnEngine::UI
