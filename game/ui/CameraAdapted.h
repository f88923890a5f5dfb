// CameraAdapted: keeps a portrait layout's whole design rectangle in a perspective camera's view
// in a window of any shape, as the canvas scaler's expanding match does for the interface.
#pragma once

#include "engine/core/Component.h"

namespace Game {

// On the camera's object. Where the camera's view is at least as wide as widthScale:heightScale,
// its vertical field of view is `fieldOfView`; on a narrower view it widens so that the design
// width stays in sight. A screen-space canvas drawn by this camera with a scaler that expands to
// the same design size then keeps its design units over the same places of the world.
class CameraAdapted : public QuarnEngine::MonoBehaviour {
 public:
  float fieldOfView = 60;
  float widthScale = 9;
  float heightScale = 16;

  // The vertical field of view that keeps the design rectangle seen at `fieldOfView` in a view of
  // width / height `aspect`.
  float FieldOfViewFor(float aspect) const;
  // Applies it to the camera on this object (every frame too, so a resized window follows).
  void Adapted();

  void OnEnable() override { Adapted(); }
  void LateUpdate() override { Adapted(); }
};

}  // namespace Game
