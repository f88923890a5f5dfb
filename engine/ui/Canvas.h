// Canvas: the root of a user-interface tree (render mode, camera, sorting, scale factor); a root
// canvas in a screen-space mode sizes and places its rectangle to cover the screen.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

namespace QuarnEngine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// Placement of a root canvas (done when it is enabled and at every canvas update, and when its
// scale factor or mode changes):
//  - ScreenSpaceOverlay (or ScreenSpaceCamera without a camera): its rectangle is the screen
//    divided by the scale factor, its world space is screen pixels (z 0), its scale the factor.
//  - ScreenSpaceCamera: it faces the camera `planeDistance` in front of it and fills the view.
//  - WorldSpace: placed by its own RectTransform like any object.
// Nested canvases (a canvas below another) are laid out by their parent and draw in its order
// unless they override sorting. Main thread.
class Canvas : public Behaviour {
 public:
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  RenderMode renderMode() const noexcept { return renderMode_; }
  void SetRenderMode(RenderMode value);
  // The camera of a ScreenSpaceCamera canvas (null: drawn like an overlay); the camera that
  // world-space canvases are seen through for events.
  const Ref<Camera>& worldCamera() const noexcept { return worldCamera_; }
  void SetWorldCamera(Ref<Camera> camera);
  float planeDistance() const noexcept { return planeDistance_; }
  void SetPlaneDistance(float value);

  // UI units to screen pixels for a root canvas (a canvas scaler sets it). Nested canvases
  // answer their root's. Values at or below 0 are ignored.
  float scaleFactor() const;
  void SetScaleFactor(float value);
  float referencePixelsPerUnit() const;
  void SetReferencePixelsPerUnit(float value);
  bool pixelPerfect() const noexcept { return pixelPerfect_; }
  void SetPixelPerfect(bool value) noexcept { pixelPerfect_ = value; }

  // ---- Sorting ----
  // A nested canvas with overrideSorting sorts by its own order; otherwise it takes its parent's.
  bool overrideSorting() const noexcept { return overrideSorting_; }
  void SetOverrideSorting(bool value) noexcept { overrideSorting_ = value; }
  int sortingOrder() const;
  void SetSortingOrder(int value) noexcept { sortingOrder_ = value; }
  const std::string& sortingLayerName() const noexcept { return sortingLayerName_; }
  void SetSortingLayerName(std::string value) { sortingLayerName_ = std::move(value); }
  int targetDisplay() const noexcept { return targetDisplay_; }
  void SetTargetDisplay(int value) noexcept { targetDisplay_ = value; }

  // ---- Hierarchy ----
  // No enabled canvas above this one.
  bool isRootCanvas() const;
  // The top-most enabled canvas of this hierarchy (this one when it is a root).
  Canvas* rootCanvasPtr() const;
  Ref<Canvas> rootCanvas() const;
  RectTransform* rectTransformPtr() const;
  // The camera events on this canvas are seen through: null for overlay canvases (and
  // ScreenSpaceCamera without a camera), else the world camera (Camera::main() for a world
  // canvas without one).
  Camera* eventCameraPtr() const;
  // The screen area the canvas covers (pixels) for screen-space canvases; the screen for others.
  Rect pixelRect() const;

  // Runs the canvas update now: scalers, root placement, pending layout rebuilds, colour fades.
  // The engine runs it every frame after LateUpdate (the Render phase), so layout changes made
  // during a frame are settled when the next frame starts.
  static void ForceUpdateCanvases();

  // Places a root canvas over the screen now (see above); nothing for nested or world canvases.
  void UpdateRootPlacement();

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;
  // A copied canvas draws through the copy of its camera when the camera was copied with it.
  void RemapReferences(const CloneMap& map) override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100.0f;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  bool pixelPerfect_ = false;
  bool overrideSorting_ = false;
  int sortingOrder_ = 0;
  std::string sortingLayerName_ = "Default";
  int targetDisplay_ = 0;
  bool registered_ = false;
};

}  // namespace QuarnEngine
