// GameObjectExtension, transform setters: the anchored-position setters (read twice, write whole).
#include "framework/utilities/TransformSetters.h"

namespace TansyFrameWork::GameObjectExtension {

// Writes a layout transform's anchored position, whole or one axis at a time. The one-axis forms
// read the components they keep and pass a full vector to SetAnchoredPosition or
// SetAnchoredPosition3D, which call the engine and return the receiver for chaining.
Ref<RectTransform> SetAnchoredPosition(const Ref<RectTransform>& core,
                                       const Vector2& anchoredPosition) {
  core->SetAnchoredPosition(anchoredPosition);
  return core;
}
// From (3, 4), x = 7 writes (7, 4).
Ref<RectTransform> SetAnchoredPositionX(const Ref<RectTransform>& core, float x) {
  return SetAnchoredPosition(core, Vector2(x, core->anchoredPosition().y));
}
Ref<RectTransform> SetAnchoredPositionY(const Ref<RectTransform>& core, float y) {
  return SetAnchoredPosition(core, Vector2(core->anchoredPosition().x, y));
}
Ref<RectTransform> SetAnchoredPosition3D(const Ref<RectTransform>& core,
                                         const Vector3& anchoredPosition) {
  core->SetAnchoredPosition3D(anchoredPosition);
  return core;
}
// From (1, 2, 3), x = 9 writes (9, 2, 3). The kept components are read at call time, so a chained
// SetAnchoredPosition3DY starts from the x just written.
Ref<RectTransform> SetAnchoredPosition3DX(const Ref<RectTransform>& core, float x) {
  const float y = core->anchoredPosition3D().y;
  const float z = core->anchoredPosition3D().z;
  return SetAnchoredPosition3D(core, Vector3(x, y, z));
}
Ref<RectTransform> SetAnchoredPosition3DY(const Ref<RectTransform>& core, float y) {
  const float x = core->anchoredPosition3D().x;
  const float z = core->anchoredPosition3D().z;
  return SetAnchoredPosition3D(core, Vector3(x, y, z));
}
Ref<RectTransform> SetAnchoredPosition3DZ(const Ref<RectTransform>& core, float z) {
  const float x = core->anchoredPosition3D().x;
  const float y = core->anchoredPosition3D().y;
  return SetAnchoredPosition3D(core, Vector3(x, y, z));
}

}  // namespace TansyFrameWork::GameObjectExtension
