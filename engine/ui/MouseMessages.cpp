// MouseMessages: pointer messages over 3D and 2D colliders.
#include "engine/ui/MouseMessages.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/raycast/Physics2DQuery.h"

namespace QuarnEngine::UIInternal {
namespace {

// Finds the object under the pointer and turns changes since the previous call into down, drag,
// up, enter, over and exit messages. ProcessMouseMessages asks FindHit for the current object,
// handles the button first and hover second, then stores the object for the next call. The two
// references here are the only memory between calls, so calling it once per frame gives one round
// of messages per frame.
struct State {
  Ref<GameObject> lastHit;
  // The object the button went down on, kept until release even if the pointer leaves it.
  Ref<GameObject> downHit;
};

State& S() {
  static auto* state = new State;
  return *state;
}

template <class F>
void Send(const Ref<GameObject>& target, F message) {
  if (target) target->ForEachMonoBehaviour([&](MonoBehaviour& b) { message(b); });
}

Ref<GameObject> FindHit(const Vector3& mouse) {
  std::vector<Camera*> cameras;
  for (Camera* c : Cameras().items()) {
    if (!c->IsDestroyed() && c->isActiveAndEnabled()) cameras.push_back(c);
  }
  // Higher depth is asked first, and the first camera with a hit ends the search. Equal depths
  // keep their list order.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](Camera* a, Camera* b) { return a->depth() > b->depth(); });
  for (Camera* cam : cameras) {
    const Rect pixels = cam->pixelRect();
    if (mouse.x < pixels.xMin() || mouse.x > pixels.xMax() || mouse.y < pixels.yMin() ||
        mouse.y > pixels.yMax()) {
      continue;
    }
    // A layer must be in all three masks: culling 0110 and event 0011 leave at most 0010.
    const int32_t mask = cam->cullingMask() & cam->eventMask() & Physics::DefaultRaycastLayers;
    if (mask == 0) continue;
    const Ray ray = cam->ScreenPointToRay(mouse);
    const float distance = cam->farClipPlane() - cam->nearClipPlane();
    RaycastHit hit;
    // Within one camera a 3D hit wins over 2D colliders regardless of distance, because the 2D
    // query runs only when this one finds nothing.
    if (Physics::Raycast(ray, hit, distance, mask, QueryTriggerInteraction::UseGlobal) &&
        hit.collider()) {
      return hit.collider()->gameObject();
    }
    if (Ref<GameObject> hit2D = Physics2DQuery::FirstRayIntersection(ray, distance, mask))
      return hit2D;
  }
  return Ref<GameObject>();
}

}  // namespace

void ProcessMouseMessages() {
  auto& s = S();
  // Leftover state keeps this running without cameras, so the last object still gets its exit and
  // up messages.
  if (Cameras().empty() && !s.lastHit && !s.downHit) return;
  const Ref<GameObject> hit =
      Input::mousePresent() ? FindHit(Input::mousePosition()) : Ref<GameObject>();

  if (Input::GetMouseButtonDown(0)) {
    if (hit) {
      s.downHit = hit;
      Send(hit, [](MonoBehaviour& b) { b.OnMouseDown(); });
    }
  } else if (!Input::GetMouseButton(0)) {
    if (s.downHit) {
      // The state is cleared before handlers run, and the local copy keeps the target for both
      // messages.
      const Ref<GameObject> down = s.downHit;
      s.downHit.Reset();
      // Sent only when released over the pressed object, and before OnMouseUp.
      if (hit == down) Send(down, [](MonoBehaviour& b) { b.OnMouseUpAsButton(); });
      Send(down, [](MonoBehaviour& b) { b.OnMouseUp(); });
    }
  } else if (s.downHit) {
    // Goes to the pressed object wherever the pointer is now, and not in the call that handled the
    // press.
    Send(s.downHit, [](MonoBehaviour& b) { b.OnMouseDrag(); });
  }

  if (hit == s.lastHit && hit) {
    Send(hit, [](MonoBehaviour& b) { b.OnMouseOver(); });
  } else if (!(hit == s.lastHit)) {
    // Moving from A to B sends exit to A, then enter and over to B, all in one call.
    if (s.lastHit) Send(s.lastHit, [](MonoBehaviour& b) { b.OnMouseExit(); });
    if (hit) {
      Send(hit, [](MonoBehaviour& b) { b.OnMouseEnter(); });
      Send(hit, [](MonoBehaviour& b) { b.OnMouseOver(); });
    }
  }
  s.lastHit = hit;
}

void ResetMouseMessages() {
  // Forgets both objects without sending exit or up messages.
  S().lastHit.Reset();
  S().downHit.Reset();
}

}  // namespace QuarnEngine::UIInternal
