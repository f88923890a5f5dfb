// Canvas: hierarchy queries, inherited values and the screen placement of root canvases.
#include "engine/ui/Canvas.h"
#include "engine/ui/detail/FastCast.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UIModule.h"

namespace QuarnEngine {

Canvas::Canvas() = default;

// registered_ is not copied: the copy enters the canvas registry only through its own
// OnComponentEnable.
Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      renderMode_(other.renderMode_),
      worldCamera_(other.worldCamera_),
      planeDistance_(other.planeDistance_),
      scaleFactor_(other.scaleFactor_),
      referencePixelsPerUnit_(other.referencePixelsPerUnit_),
      pixelPerfect_(other.pixelPerfect_),
      overrideSorting_(other.overrideSorting_),
      sortingOrder_(other.sortingOrder_),
      sortingLayerName_(other.sortingLayerName_),
      targetDisplay_(other.targetDisplay_) {}

Canvas::~Canvas() {
  // The registry is given a raw pointer, so a canvas destroyed while still registered must take
  // itself out here.
  if (registered_) UIInternal::Canvases().Remove(this);
}

void Canvas::OnComponentEnable() {
  UIInternal::EnsureInstalled();
  // The RectTransform has to exist before the placement below, which returns without doing
  // anything when there is none.
  if (GameObject* go = gameObjectPtr();
      go && !UIDetail::FastCast<RectTransform>(go->transformPtr())) {
    go->AddComponent<RectTransform>();
  }
  UIInternal::Canvases().Add(this);
  registered_ = true;
  UpdateRootPlacement();
}

void Canvas::OnComponentDisable() {
  UIInternal::Canvases().Remove(this);
  registered_ = false;
}

void Canvas::RemapReferences(const CloneMap& map) {
  // The copy constructor takes over the source's camera reference; the clone map gets to replace
  // it here.
  map.Remap(worldCamera_);
}

void Canvas::OnComponentDestroy() {
  OnComponentDisable();
}

void Canvas::SetRenderMode(RenderMode value) {
  renderMode_ = value;
  UpdateRootPlacement();
}

void Canvas::SetWorldCamera(Ref<Camera> camera) {
  worldCamera_ = std::move(camera);
  UpdateRootPlacement();
}

void Canvas::SetPlaneDistance(float value) {
  planeDistance_ = value;
  UpdateRootPlacement();
}

namespace {
// Finds the nearest enabled, live canvas above this one. The walk starts at the parent, so a
// canvas never finds itself, and disabled canvases are passed over.
Canvas* ParentCanvas(const Canvas& canvas) {
  GameObject* go = canvas.gameObjectPtr();
  Transform* t = go ? go->transformPtr() : nullptr;
  for (t = t ? t->parentPtr() : nullptr; t; t = t->parentPtr()) {
    GameObject* p = t->gameObjectPtr();
    if (!p) break;
    for (const auto& c : p->components()) {
      if (auto* pc = UIDetail::FastCast<Canvas>(c.get()); pc && !pc->IsDestroyed() && pc->enabled())
        return pc;
    }
  }
  return nullptr;
}
}  // namespace

// Being root depends on the current state of the ancestors: disabling the only canvas above a
// nested one makes the nested one a root.
bool Canvas::isRootCanvas() const {
  return ParentCanvas(*this) == nullptr;
}

Canvas* Canvas::rootCanvasPtr() const {
  // Climbs from canvas to canvas until none is above; a canvas with no parent canvas returns
  // itself, so the result is never null.
  const Canvas* c = this;
  while (Canvas* p = ParentCanvas(*c)) c = p;
  return const_cast<Canvas*>(c);
}

Ref<Canvas> Canvas::rootCanvas() const {
  return RefOf(rootCanvasPtr());
}

RectTransform* Canvas::rectTransformPtr() const {
  GameObject* go = gameObjectPtr();
  return go ? UIDetail::FastCast<RectTransform>(go->transformPtr()) : nullptr;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvasPtr();
  // The root is its own root, so the recursion goes one level deep. With 2 on the root and 3 on a
  // nested canvas, both report 2.
  return root == this ? scaleFactor_ : root->scaleFactor();
}

void Canvas::SetScaleFactor(float value) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!(value > 0.0f) || value == scaleFactor_) return;
  scaleFactor_ = value;
  UpdateRootPlacement();
}

float Canvas::referencePixelsPerUnit() const {
  const Canvas* root = rootCanvasPtr();
  return root == this ? referencePixelsPerUnit_ : root->referencePixelsPerUnit();
}

void Canvas::SetReferencePixelsPerUnit(float value) {
  if (value > 0.0f) referencePixelsPerUnit_ = value;
}

int Canvas::sortingOrder() const {
  if (overrideSorting_) return sortingOrder_;
  // Without an override the order comes from the nearest parent canvas, which applies the same
  // rule in turn. A nested canvas storing 9 under a root with 5 reports 5.
  if (Canvas* p = ParentCanvas(*this)) return p->sortingOrder();
  return sortingOrder_;
}

Camera* Canvas::eventCameraPtr() const {
  const Canvas* root = rootCanvasPtr();
  switch (root->renderMode_) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      // Without a camera this mode returns null, just like an overlay, whereas world space falls
      // back to the main camera.
      return root->worldCamera_ ? root->worldCamera_.Get() : nullptr;
    case RenderMode::WorldSpace:
    default:
      if (root->worldCamera_) return root->worldCamera_.Get();
      return Camera::main().Get();
  }
}

Rect Canvas::pixelRect() const {
  const Canvas* root = rootCanvasPtr();
  if (root->renderMode_ == RenderMode::ScreenSpaceCamera && root->worldCamera_)
    return root->worldCamera_->pixelRect();
  return Rect(0.0f, 0.0f, static_cast<float>(Screen::width()),
              static_cast<float>(Screen::height()));
}

void Canvas::UpdateRootPlacement() {
  if (IsDestroyed() || !enabled()) return;
  RectTransform* rt = rectTransformPtr();
  // Only root canvases in screen space are placed here; world-space and nested ones keep the
  // transform they were given.
  if (!rt || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  const float sf = scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
  Camera* cam =
      renderMode_ == RenderMode::ScreenSpaceCamera && worldCamera_ ? worldCamera_.Get() : nullptr;

  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  Vector2 size;
  float worldScale;
  if (!cam) {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Without a camera one world unit is one pixel. At 1920 x 1080 and scale factor 2 the rect is
    // 960 x 540, centred at (960, 540) and scaled by 2, so it covers the whole screen.
    size = Vector2(w / sf, h / sf);
    position = Vector3(w * 0.5f, h * 0.5f, 0.0f);
    worldScale = sf;
  } else {
    const Rect pixels = cam->pixelRect();
    Transform* ct = cam->gameObjectPtr() ? cam->gameObjectPtr()->transformPtr() : nullptr;
    const Vector3 camPos = ct ? ct->position() : Vector3::zero();
    rotation = ct ? ct->rotation() : Quaternion::identity();
    const float d = planeDistance_;
    // This is the height the camera sees at the plane distance. A 60 degree field of view at
    // distance 100 gives 2 * 100 * tan(30), about 115.5 units; an orthographic view has the same
    // height at any distance.
    const float worldHeight = cam->orthographic()
                                  ? 2.0f * cam->orthographicSize()
                                  : 2.0f * d * std::tan(cam->fieldOfView() * Mathf::Deg2Rad * 0.5f);
    size = Vector2(pixels.width() / sf, pixels.height() / sf);
    // Chosen so that the rect's height times this scale equals worldHeight; the scale factor
    // cancels out. A viewport of zero height would divide by zero, so it gets 1.
    worldScale = pixels.height() > 0.0f ? worldHeight * sf / pixels.height() : 1.0f;
    position = camPos + rotation * Vector3::forward() * d;
  }

  // Each property is written only when it differs, so a repeated update with nothing changed sets
  // nothing. With both anchors at the same point, sizeDelta is the rect's full size.
  if (!(rt->anchorMin() == Vector2::zero())) rt->SetAnchorMin(Vector2::zero());
  if (!(rt->anchorMax() == Vector2::zero())) rt->SetAnchorMax(Vector2::zero());
  if (!(rt->pivot() == Vector2(0.5f, 0.5f))) rt->SetPivot(Vector2(0.5f, 0.5f));
  if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);
  Vector3 localScale(worldScale, worldScale, worldScale);
  if (Transform* parent = rt->parentPtr()) {
    const Vector3 ps = parent->lossyScale();
    // Dividing by the parent's scale keeps the intended world scale: under a parent scaled by 2, a
    // world scale of 1 needs a local 0.5. An axis where the parent's scale is zero skips the
    // division.
    localScale = Vector3(ps.x != 0.0f ? worldScale / ps.x : worldScale,
                         ps.y != 0.0f ? worldScale / ps.y : worldScale,
                         ps.z != 0.0f ? worldScale / ps.z : worldScale);
  }
  if (!(rt->localScale() == localScale)) rt->SetLocalScale(localScale);
  if (!(rt->rotation() == rotation)) rt->SetRotation(rotation);
  if (!(rt->position() == position)) rt->SetPosition(position);
  // A camera placed inside the canvas it draws keeps its world place: the canvas moves around
  // it, instead of carrying it away by the plane distance every update.
  if (cam) {
    Transform* ct = cam->gameObjectPtr() ? cam->gameObjectPtr()->transformPtr() : nullptr;
    if (ct && ct->IsChildOf(rt) &&
        !(ct->position() == position - rotation * Vector3::forward() * planeDistance_)) {
      // Undoes the offset added to camPos above, which gives back the camera position read before
      // the canvas moved.
      ct->SetPosition(position - rotation * Vector3::forward() * planeDistance_);
      ct->SetRotation(rotation);
    }
  }
}

void Canvas::ForceUpdateCanvases() {
  UIInternal::UpdateCanvases();
}

}  // namespace QuarnEngine
