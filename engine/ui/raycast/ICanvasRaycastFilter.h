// ICanvasRaycastFilter: a component that decides whether a screen point may hit the UI graphics
// below it (canvas groups, masks).
#pragma once

#include "engine/math/Vector2.h"

namespace QuarnEngine {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  // True when a pointer at `screenPoint` (pixels) may hit graphics on or below this object.
  // `eventCamera` is null for overlay canvases.
  virtual bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const = 0;
};

}  // namespace QuarnEngine
