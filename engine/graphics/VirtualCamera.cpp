// The camera rig: the live virtual cameras, the follow step and the brain.
#include "engine/graphics/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsModule.h"

namespace QuarnEngine {
namespace {

// The list is made on first use and never deleted, so a camera destroyed during program exit can
// still reach it. The reset hook empties it but keeps the list object.
GraphicsInternal::PtrList<VirtualCamera>& Live() {
  static auto* list = [] {
    auto* l = new GraphicsInternal::PtrList<VirtualCamera>;
    Engine::AddResetHook([l] { l->Clear(); });
    return l;
  }();
  return *list;
}

// Counts enables across all virtual cameras. The first enable gets 1, and a larger number means a
// later enable, which settles priority ties.
uint64_t& EnableCounter() {
  static uint64_t counter = 0;
  return counter;
}

// The fraction of the remaining distance closed in `dt` seconds with damping time `damping`.
float Step(float damping, float dt) {
  // Zero or negative damping closes the whole distance and avoids the division by zero below.
  // Otherwise the remaining share decays exponentially: damping 1 and dt 0.1 close about 37%, dt 1
  // about 99%. Two half steps leave the same remainder as one full step, so a fixed goal is
  // approached alike at any frame rate.
  if (damping <= 0.0f) return 1.0f;
  return 1.0f - std::exp(-4.6f * dt / damping);
}

}  // namespace

VirtualCamera::VirtualCamera() = default;

// Takes the camera off the list if it is still registered, so that no dangling pointer stays
// there.
VirtualCamera::~VirtualCamera() {
  if (registered_) Live().Remove(this);
}

void VirtualCamera::ForceCameraPosition(const Vector3& position, const Quaternion& rotation) {
  Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
  if (!t) return;
  t->SetPositionAndRotation(position, rotation);
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
  GameObject* go = gameObjectPtr();
  if (!go) return;
  Transform* self = go->transformPtr();
  auto body = go->GetComponent<CameraTransposer>();
  if (Follow) {
    const Vector3 offset = body ? body->m_FollowOffset : Vector3::zero();
    const bool world = body && body->m_BindingMode == TransposerBindingMode::WorldSpace;
    // In the target's frame the offset turns with it: (0, 0, -10) becomes (0, 0, 10) once the
    // target has turned 180 degrees about y. The identity frame keeps the offset on the world
    // axes.
    const Quaternion frame = world ? Quaternion::identity() : Follow->rotation();
    const Vector3 goal = Follow->position() + frame * offset;
    Vector3 next = goal;
    if (!snapNext_ && body) {
      // Damp per axis of the binding frame.
      const Quaternion inv = Quaternion::Inverse(frame);
      // The remaining distance is turned into the binding frame, so each damping value acts on its
      // own axis, then turned back below.
      const Vector3 delta = inv * (goal - self->position());
      const Vector3 moved(delta.x * Step(body->m_XDamping, deltaTime),
                          delta.y * Step(body->m_YDamping, deltaTime),
                          delta.z * Step(body->m_ZDamping, deltaTime));
      next = self->position() + frame * moved;
    }
    Quaternion rotation = world ? self->rotation() : frame;
    if (LookAt) {
      // Aims from the new position, not the old one. Nearly coincident points give no usable
      // direction, so the rotation chosen above stays.
      const Vector3 dir = LookAt->position() - next;
      if (dir.sqrMagnitude() > 1e-8f) rotation = Quaternion::LookRotation(dir, Vector3::up());
    }
    self->SetPositionAndRotation(next, rotation);
  } else if (LookAt) {
    const Vector3 dir = LookAt->position() - self->position();
    if (dir.sqrMagnitude() > 1e-8f) {
      self->SetRotation(Quaternion::LookRotation(dir, Vector3::up()));
    }
  }
  // A snap lasts for one update, even one without a follow target.
  snapNext_ = false;
}

VirtualCamera* VirtualCamera::Active() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : Live().items()) {
    if (!v->isActiveAndEnabled()) continue;
    // With priorities 10, 20 and 20, the one of the two 20s that was enabled last wins.
    if (!best || v->Priority > best->Priority ||
        (v->Priority == best->Priority && v->enableOrder_ > best->enableOrder_)) {
      best = v;
    }
  }
  return best;
}

void VirtualCamera::OnComponentEnable() {
  enableOrder_ = ++EnableCounter();
  snapNext_ = true;
  if (!registered_) Live().Add(this);
  registered_ = true;
}

void VirtualCamera::OnComponentDisable() {
  // The flag lets destruction call this again after a disable without a second removal.
  if (registered_) Live().Remove(this);
  registered_ = false;
}

void VirtualCamera::OnComponentDestroy() {
  OnComponentDisable();
}

void VirtualCamera::RemapReferences(const CloneMap& map) {
  map.Remap(Follow);
  map.Remap(LookAt);
}

void CameraBrain::LateUpdate() {
  ManualUpdate(Time::deltaTime());
}

void CameraBrain::ManualUpdate(float deltaTime) {
  VirtualCamera* active = VirtualCamera::Active();
  auto camera = GetComponent<Camera>();
  if (!active || !camera) return;
  // Steps the virtual camera before its pose is copied, so the real camera shows this frame's
  // result. Only the active one is stepped.
  active->UpdateCameraState(deltaTime);
  const Transform* source = active->gameObjectPtr()->transformPtr();
  transform()->SetPositionAndRotation(source->position(), source->rotation());
  camera->SetFieldOfView(active->m_Lens.FieldOfView);
  camera->SetNearClipPlane(active->m_Lens.NearClipPlane);
  camera->SetFarClipPlane(active->m_Lens.FarClipPlane);
}

}  // namespace QuarnEngine
