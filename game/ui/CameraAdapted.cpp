/*
 * Widens a perspective camera's vertical field of view on views narrower than the design shape,
 * and writes it only when it changes.
 */
#include "game/ui/CameraAdapted.h"

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"

namespace Game {

float CameraAdapted::FieldOfViewFor(float aspect) const {
  const float design = heightScale > 0 ? widthScale / heightScale : 0;
  // The negated test also catches NaN.
  if (!(aspect > 0) || aspect >= design) return fieldOfView;
  // With the defaults and aspect 0.45, tan(30°) * 0.5625 / 0.45 is about 0.722, which gives about
  // 71.6 degrees.
  const float halfHeight =
      std::tan(fieldOfView * QuarnEngine::Mathf::Deg2Rad * 0.5f) * design / aspect;
  return 2.0f * std::atan(halfHeight) * QuarnEngine::Mathf::Rad2Deg;
}

void CameraAdapted::Adapted() {
  auto camera = GetComponent<QuarnEngine::Camera>();
  if (!camera || camera->orthographic()) return;
  const float fov = FieldOfViewFor(camera->aspect());
  if (camera->fieldOfView() != fov) camera->SetFieldOfView(fov);
}

}  // namespace Game
