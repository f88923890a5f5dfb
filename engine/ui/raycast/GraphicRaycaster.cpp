// GraphicRaycaster: rectangle hits of a canvas's graphics, filters, order and blocking.
#include "engine/ui/raycast/GraphicRaycaster.h"
#include "engine/ui/detail/FastCast.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/raycast/Physics2DQuery.h"

namespace QuarnEngine::UI {
namespace {

// Whether the ray meets the rectangle of `rt` (edges included), using the cached world matrix.
bool RayHitsRect(const RectTransform& rt, const Ray& ray) {
  const Rect r = rt.rect();
  const Matrix4x4& m = rt.localToWorldMatrix();
  // Three corners are enough: the matrix maps the rectangle to a parallelogram, which one corner
  // and its two edge vectors describe fully.
  const Vector3 p0 = m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0.0f));
  const Vector3 p1 = m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0.0f));
  const Vector3 p3 = m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0.0f));
  const Vector3 u = p3 - p0;
  const Vector3 v = p1 - p0;
  const Vector3 n = Vector3::Cross(u, v);
  const float denom = Vector3::Dot(n, ray.direction());
  // The denominator is near zero when the ray runs along the plane, or when a zero size or scale
  // leaves the rectangle without area and so without a normal. Both count as a miss.
  if (std::fabs(denom) < 1e-12f) return false;
  const float t = Vector3::Dot(n, p0 - ray.origin()) / denom;
  // A negative t puts the plane behind the ray's origin.
  if (t < 0.0f) return false;
  const Vector3 w = ray.GetPoint(t) - p0;
  const float uu = Vector3::Dot(u, u);
  const float uv = Vector3::Dot(u, v);
  const float vv = Vector3::Dot(v, v);
  // Solves w = a*u + b*v through dot products, which also works when rotation and uneven scale in
  // the parents leave u and v not perpendicular. With u = (4,0,0), v = (0,2,0) and w = (1,1,0),
  // det is 64, a is 4*4/64 = 0.25 and b is 2*16/64 = 0.5, so the point is inside.
  const float det = uu * vv - uv * uv;
  if (std::fabs(det) < 1e-20f) return false;
  const float wu = Vector3::Dot(w, u);
  const float wv = Vector3::Dot(w, v);
  const float a = (wu * vv - wv * uv) / det;
  const float b = (wv * uu - wu * uv) / det;
  constexpr float kEps = 1e-5f;
  return a >= -kEps && a <= 1.0f + kEps && b >= -kEps && b <= 1.0f + kEps;
}

// A ray prepared for quick box tests: per axis the origin and the inverse direction (or the
// direction's absence).
struct BoxRay {
  float origin[3];
  float inverse[3];
  bool parallel[3];
  explicit BoxRay(const Ray& ray) {
    const Vector3 o = ray.origin(), d = ray.direction();
    const float od[3][2] = {{o.x, d.x}, {o.y, d.y}, {o.z, d.z}};
    for (int a = 0; a < 3; ++a) {
      origin[a] = od[a][0];
      parallel[a] = std::fabs(od[a][1]) < 1e-12f;
      // The zero is only a placeholder that avoids a division by zero; MayHit checks the parallel
      // flag before it would use the inverse.
      inverse[a] = parallel[a] ? 0.0f : 1.0f / od[a][1];
    }
  }
  // False when the ray surely misses the box (slab test, the box padded slightly so that the
  // exact test's edge tolerance is inside it).
  bool MayHit(const Vector3& min, const Vector3& max) const {
    const Vector3 size = max - min;
    // The padding grows with the box, and the constant keeps even an empty box from having zero
    // thickness. A flat 100 by 50 box gets about 0.015, well above the exact test's tolerance of
    // 0.001 on its longer side.
    const float pad = (size.x + size.y + size.z) * 1e-4f + 1e-6f;
    const float lo[3] = {min.x - pad, min.y - pad, min.z - pad};
    const float hi[3] = {max.x + pad, max.y + pad, max.z + pad};
    // t0 and t1 bound the stretch of the ray that lies inside all slabs so far. Starting at 0
    // rejects boxes wholly behind the origin.
    float t0 = 0.0f, t1 = FLT_MAX;
    for (int a = 0; a < 3; ++a) {
      if (parallel[a]) {
        // A parallel ray never enters or leaves this slab, so it must already start between its
        // two faces.
        if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
        continue;
      }
      float ta = (lo[a] - origin[a]) * inverse[a];
      float tb = (hi[a] - origin[a]) * inverse[a];
      // With a negative direction the ray meets the high face first, so the two distances trade
      // places.
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      // The slabs no longer overlap: a ray inside x for 2 to 5 and inside y for 6 to 9 is never
      // inside both at once.
      if (t0 > t1) return false;
    }
    return true;
  }
};

}  // namespace

// Returns the first live canvas on this object itself, without searching the parents. The lookup
// runs on each call, so nothing cached goes stale when components change.
Canvas* GraphicRaycaster::canvasPtr() const {
  GameObject* go = gameObjectPtr();
  if (!go) return nullptr;
  for (const auto& c : go->components()) {
    if (auto* canvas = UIDetail::FastCast<Canvas>(c.get()); canvas && !canvas->IsDestroyed())
      return canvas;
  }
  return nullptr;
}

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* canvas = canvasPtr();
  return canvas ? canvas->eventCameraPtr() : nullptr;
}

// Uses this canvas's own order, while renderOrderPriority uses the root's. Canvases that are not
// overlays fall back to INT_MIN and so rank behind overlay ones.
int GraphicRaycaster::sortOrderPriority() const {
  Canvas* canvas = canvasPtr();
  if (canvas && canvas->rootCanvasPtr()->renderMode() == RenderMode::ScreenSpaceOverlay)
    return canvas->sortingOrder();
  return BaseRaycaster::sortOrderPriority();
}

int GraphicRaycaster::renderOrderPriority() const {
  Canvas* canvas = canvasPtr();
  if (canvas && canvas->rootCanvasPtr()->renderMode() == RenderMode::ScreenSpaceOverlay) {
    return canvas->rootCanvasPtr()->sortingOrder();
  }
  return BaseRaycaster::renderOrderPriority();
}

void GraphicRaycaster::Raycast(EventSystems::PointerEventData& eventData,
                               std::vector<EventSystems::RaycastResult>& resultAppendList) {
  Canvas* canvas = canvasPtr();
  if (!canvas || !canvas->isActiveAndEnabled()) return;
  Camera* cam = eventCamera();
  const Vector2 pos = eventData.position();
  // Without a camera there is no viewport to test, so every position goes on to the graphics.
  if (cam) {
    const Rect pixels = cam->pixelRect();
    if (pos.x < pixels.xMin() || pos.x > pixels.xMax() || pos.y < pixels.yMin() ||
        pos.y > pixels.yMax())
      return;
  }
  const Ray ray = RectTransformUtility::ScreenPointToRay(cam, pos);

  // FLT_MAX stands for no blocker, so the distance test further down then drops no graphic at an
  // ordinary distance.
  float hitDistance = FLT_MAX;
  if (cam && blockingObjects_ != BlockingObjects::None) {
    const float distance = cam->farClipPlane() - cam->nearClipPlane();
    if (blockingObjects_ == BlockingObjects::ThreeD || blockingObjects_ == BlockingObjects::All) {
      RaycastHit hit;
      if (Physics::Raycast(ray, hit, distance, blockingMask_)) hitDistance = hit.distance();
    }
    if (blockingObjects_ == BlockingObjects::TwoD || blockingObjects_ == BlockingObjects::All) {
      const auto hits =
          UIInternal::Physics2DQuery::RayIntersectionAll(ray, distance, blockingMask_);
      // The 2D hits all lie where the ray crosses one plane and share one distance, so the first
      // stands for all. The minimum keeps a nearer 3D hit when both kinds block.
      if (!hits.empty()) hitDistance = std::min(hitDistance, hits.front().distance);
    }
  }

  std::vector<Graphic*> hits;
  const BoxRay boxRay(ray);
  for (Graphic* g : UIInternal::Graphics().items()) {
    // Cheap fields first, then the cached box (rejects nearly every graphic), then the rest.
    if (g->cachedCanvas() != canvas || g->depth() < 0 || !g->raycastTarget()) continue;
    RectTransform* rt = g->rectTransformPtr();
    if (!rt) continue;
    Vector3 min, max;
    rt->GetWorldBounds(min, max);
    if (!boxRay.MayHit(min, max) || g->IsDestroyed() || !g->isActiveAndEnabled() ||
        !RayHitsRect(*rt, ray)) {
      continue;
    }
    // Judges the far clip by the depth of the transform's position, not of the point hit, so a
    // large tilted graphic is kept or dropped as a whole.
    if (cam && cam->WorldToScreenPoint(rt->position()).z > cam->farClipPlane()) continue;
    if (!g->Raycast(pos, cam)) continue;
    hits.push_back(g);
  }
  // Greater depth comes first. Graphics of equal depth have no guaranteed order, as std::sort is
  // not stable.
  std::sort(hits.begin(), hits.end(),
            [](const Graphic* a, const Graphic* b) { return a->depth() > b->depth(); });

  const bool overlay = canvas->rootCanvasPtr()->renderMode() == RenderMode::ScreenSpaceOverlay;
  for (Graphic* g : hits) {
    RectTransform* rt = g->rectTransformPtr();
    const Vector3 forward = rt->forward();
    bool append = true;
    if (ignoreReversedGraphics_) {
      if (!cam) {
        // Without a camera the view runs along world +z. A graphic turned 180 degrees about y has
        // forward (0,0,-1), gives -1 and is dropped.
        append = Vector3::Dot(Vector3::forward(), forward) > 0.0f;
      } else {
        Transform* ct = cam->gameObjectPtr()->transformPtr();
        const Vector3 cameraForward = ct->rotation() * Vector3::forward() * cam->nearClipPlane();
        // Compares the graphic's forward with the direction from the near plane's centre to the
        // graphic, not with the camera's own forward, so a graphic off to the side is judged from
        // where it is seen. Edge-on counts as facing here.
        append = Vector3::Dot(rt->position() - ct->position() - cameraForward, forward) >= 0.0f;
      }
    }
    if (!append) continue;
    float distance = 0.0f;
    if (cam && !overlay) {
      // Distance along the ray to the graphic's plane: from the origin straight along +z to a
      // graphic at z = 5 it is 5, so a blocker at 3 hides the graphic and one at 8 does not.
      // Overlay graphics keep 0 and lie in front of any blocker at a positive distance.
      distance = Vector3::Dot(forward, rt->position() - ray.origin()) /
                 Vector3::Dot(forward, ray.direction());
      if (distance < 0.0f) continue;
    }
    if (distance >= hitDistance) continue;
    EventSystems::RaycastResult result;
    result.gameObject = g->gameObject();
    result.module = RefOf<EventSystems::BaseRaycaster>(this);
    result.distance = distance;
    result.screenPosition = pos;
    // The index counts on from results that earlier casters left in the shared list, so it is
    // unique across casters.
    result.index = static_cast<float>(resultAppendList.size());
    result.depth = g->depth();
    result.sortingLayer = 0;
    result.sortingOrder = canvas->sortingOrder();
    result.worldPosition = ray.origin() + ray.direction() * distance;
    // The graphic's forward points away from its viewer, so the normal is turned back toward the
    // viewer.
    result.worldNormal = -forward;
    resultAppendList.push_back(std::move(result));
  }
}

}  // namespace QuarnEngine::UI
