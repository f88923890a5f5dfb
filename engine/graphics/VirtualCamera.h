// The camera rig: VirtualCamera (a camera pose that follows a target, with its lens),
// CameraTransposer (its follow offset and damping) and CameraBrain (drives a Camera from the
// most important live virtual camera).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

class Camera;

struct LensSettings {
  float FieldOfView = 60.0f;
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000.0f;
};

// How the follow offset is read: in the target's frame (turning with it) or in world axes.
enum class TransposerBindingMode { LockToTarget = 0, WorldSpace = 1 };

// A virtual camera moves its own transform: to the follow target's position plus the follow
// offset of the CameraTransposer on the same object (damped), turned like the target (or
// towards the look-at target when set). A CameraBrain copies the pose and lens of the live
// virtual camera with the highest priority (ties: the most recently enabled) onto its Camera.
// The scene finds it by the tag "VirtualCamera". Main thread.
class VirtualCamera : public Behaviour {
 public:
  static constexpr const char* kTag = "VirtualCamera";

  VirtualCamera();
  VirtualCamera(const VirtualCamera& other) = default;
  ~VirtualCamera() override;

  Ref<Transform> Follow;
  Ref<Transform> LookAt;
  LensSettings m_Lens;
  int Priority = 10;

  // Jumps to `position` / `rotation` now; the next update starts from there without damping
  // back.
  void ForceCameraPosition(const Vector3& position, const Quaternion& rotation);
  // Places the camera at its goal at once (no damping) at the next update.
  void PreviousStateIsValid(bool value) { snapNext_ = !value; }

  // Moves the transform one step of `deltaTime` seconds towards the goal pose.
  void UpdateCameraState(float deltaTime);

  // The live virtual camera with the highest priority, or null.
  static VirtualCamera* Active();

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  bool snapNext_ = true;
  uint64_t enableOrder_ = 0;
  bool registered_ = false;
};

// The body of a virtual camera: where it sits relative to the follow target. Damping is the
// time in seconds to close most (99%) of the distance along each axis of the binding frame;
// 0 follows at once.
class CameraTransposer : public Component {
 public:
  CameraTransposer() = default;
  CameraTransposer(const CameraTransposer& other) = default;

  Vector3 m_FollowOffset{0.0f, 0.0f, -10.0f};
  float m_XDamping = 1.0f;
  float m_YDamping = 1.0f;
  float m_ZDamping = 1.0f;
  TransposerBindingMode m_BindingMode = TransposerBindingMode::LockToTarget;
};

// On a Camera's object: every LateUpdate it steps the active virtual camera and gives the camera
// that pose and the lens (field of view, clip planes).
class CameraBrain : public MonoBehaviour {
 public:
  CameraBrain() = default;
  CameraBrain(const CameraBrain& other) = default;

  void LateUpdate() override;
  // Applies the active virtual camera now (with `deltaTime` for its damping).
  void ManualUpdate(float deltaTime);
};

}  // namespace QuarnEngine
