// Camera: projection, viewport and point conversions; the overlay stack; the camera list.
#include "engine/graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

// ---- CameraStack ----

const Ref<Camera>& CameraStack::operator[](int index) const {
  if (index < 0 || index >= Count()) {
    throw System::ArgumentOutOfRangeException(
        "index",
        "Index was out of range. Must be non-negative and less than the size of the collection.");
  }
  return cameras_[static_cast<size_t>(index)];
}

void CameraStack::Add(Ref<Camera> camera) {
  cameras_.push_back(std::move(camera));
}

void CameraStack::Insert(int index, Ref<Camera> camera) {
  // Unlike element access, an index equal to Count() is valid here and appends at the end.
  if (index < 0 || index > Count()) {
    throw System::ArgumentOutOfRangeException("index",
                                              "Index must be within the bounds of the List.");
  }
  cameras_.insert(cameras_.begin() + index, std::move(camera));
}

bool CameraStack::Remove(const Ref<Camera>& camera) {
  const int i = IndexOf(camera);
  if (i < 0) return false;
  cameras_.erase(cameras_.begin() + i);
  return true;
}

void CameraStack::RemoveAt(int index) {
  if (index < 0 || index >= Count()) {
    throw System::ArgumentOutOfRangeException(
        "index",
        "Index was out of range. Must be non-negative and less than the size of the collection.");
  }
  cameras_.erase(cameras_.begin() + index);
}

int CameraStack::IndexOf(const Ref<Camera>& camera) const {
  for (size_t i = 0; i < cameras_.size(); ++i) {
    // Entries are compared by the pointer Get() returns and the first match wins, so for a camera
    // listed twice Remove() erases only the earlier entry.
    if (cameras_[i].Get() == camera.Get()) return static_cast<int>(i);
  }
  return -1;
}

// ---- Camera ----

Camera::Camera() = default;
// registered_ is deliberately absent from the copied fields: the copy starts with false and enters
// the camera list only when its own OnComponentEnable runs. A new setting must be added here by
// hand or copies fall back to its default.
Camera::Camera(const Camera& other) : Behaviour(other) {
  orthographic_ = other.orthographic_;
  orthographicSize_ = other.orthographicSize_;
  fieldOfView_ = other.fieldOfView_;
  near_ = other.near_;
  far_ = other.far_;
  aspect_ = other.aspect_;
  aspectSet_ = other.aspectSet_;
  viewport_ = other.viewport_;
  targetTexture_ = other.targetTexture_;
  depth_ = other.depth_;
  cullingMask_ = other.cullingMask_;
  eventMask_ = other.eventMask_;
  clearFlags_ = other.clearFlags_;
  backgroundColor_ = other.backgroundColor_;
  renderType_ = other.renderType_;
  stack_ = other.stack_;
}

Camera::~Camera() {
  // The camera list holds raw pointers, so a camera that is still registered must leave it before
  // its memory goes away.
  if (registered_) GraphicsInternal::Cameras().Remove(this);
}

void Camera::OnComponentEnable() {
  GraphicsInternal::NotifyCameraEnabled();
  GraphicsInternal::Cameras().Add(this);
  registered_ = true;
}

void Camera::OnComponentDisable() {
  GraphicsInternal::Cameras().Remove(this);
  registered_ = false;
}

void Camera::OnComponentDestroy() {
  // This can follow an earlier disable, so the list may be asked to remove a camera it no longer
  // holds.
  OnComponentDisable();
}

Ref<Camera> Camera::main() {
  for (Camera* c : GraphicsInternal::Cameras().items()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return RefOf(c);
  }
  return Ref<Camera>();
}

std::vector<Ref<Camera>> Camera::allCameras() {
  std::vector<Ref<Camera>> out;
  for (Camera* c : GraphicsInternal::Cameras().items()) {
    if (!c->IsDestroyed() && c->isActiveAndEnabled()) out.push_back(RefOf(c));
  }
  return out;
}

int Camera::allCamerasCount() {
  // Counts by building the filtered list, so the result agrees with allCameras() at the cost of a
  // temporary vector per call.
  return static_cast<int>(allCameras().size());
}

void Camera::SetFieldOfView(float value) {
  // The projection uses the tangent of half this angle: 179 gives 89.5 degrees, short of the pole
  // at 90, and the tiny lower bound keeps the tangent above zero, which LocalToViewport divides
  // by.
  fieldOfView_ = Mathf::Clamp(value, 0.00001f, 179.0f);
}

float Camera::aspect() const {
  if (aspectSet_) return aspect_;
  const Rect r = pixelRect();
  // A viewport of zero height yields 1 instead of dividing by zero. Half the width of a 1920x1080
  // screen gives 960 / 1080, about 0.89.
  return r.height() > 0.0f ? r.width() / r.height() : 1.0f;
}

void Camera::SetAspect(float value) {
  aspect_ = value;
  aspectSet_ = true;
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(targetTexture_ ? targetTexture_->width() : Screen::width());
  const float h = static_cast<float>(targetTexture_ ? targetTexture_->height() : Screen::height());
  // The edges are clamped, not the size, so a viewport reaching off the target is cropped: x from
  // -0.25 to 0.75 on a target 800 wide becomes pixels 0 to 600.
  const float x0 = Mathf::Clamp01(viewport_.xMin()) * w;
  const float y0 = Mathf::Clamp01(viewport_.yMin()) * h;
  const float x1 = Mathf::Clamp01(viewport_.xMax()) * w;
  const float y1 = Mathf::Clamp01(viewport_.yMax()) * h;
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

int Camera::pixelWidth() const {
  // Rounds to nearest rather than truncating: half of a 1365 pixel width is 682.5 and reports 683.
  return static_cast<int>(std::lround(pixelRect().width()));
}
int Camera::pixelHeight() const {
  return static_cast<int>(std::lround(pixelRect().height()));
}

namespace {
struct Pose {
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
};
// Without a game object or transform the pose keeps its default values. Scale is never read, which
// is why it cannot affect the view.
Pose PoseOf(const Component& c) {
  Pose pose;
  if (Transform* t = c.gameObjectPtr() ? c.gameObjectPtr()->transformPtr() : nullptr) {
    pose.position = t->position();
    pose.rotation = t->rotation();
  }
  return pose;
}
}  // namespace

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic_) {
    const float h = orthographicSize_;
    // Both are half extents: size 5 at aspect 2 spans -10 to 10 across and -5 to 5 up.
    const float w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Pose pose = PoseOf(*this);
  // Applied right to left: the inverse pose brings the point into local space with z forward, then
  // the flip makes z negative in front, so a point 10 units ahead ends at z = -10.
  return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) *
         Matrix4x4::TRS(pose.position, pose.rotation, Vector3::one()).inverse();
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Pose pose = PoseOf(*this);
  // The exact reverse of worldToCameraMatrix: the z flip is its own inverse and now has to come
  // first.
  return Matrix4x4::TRS(pose.position, pose.rotation, Vector3::one()) *
         Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f));
}

Vector3 Camera::ViewportToLocal(const Vector3& viewport) const {
  const float nx = viewport.x * 2.0f - 1.0f;
  const float ny = viewport.y * 2.0f - 1.0f;
  const float z = viewport.z;
  if (orthographic_) {
    const float h = orthographicSize_;
    return Vector3(nx * h * aspect(), ny * h, z);
  }
  // z * t is half the view height at depth z. With a 90 degree field of view t is 1, so viewport
  // (0.75, 0.5, 10) at aspect 2 gives nx = 0.5 and the local point (10, 0, 10).
  const float t = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
  return Vector3(nx * z * t * aspect(), ny * z * t, z);
}

Vector3 Camera::LocalToViewport(const Vector3& local) const {
  float nx;
  float ny;
  if (orthographic_) {
    const float h = orthographicSize_;
    nx = local.x / (h * aspect());
    ny = local.y / h;
  } else {
    const float t = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    float z = local.z;
    // Keeps the divisions below finite for points in the camera's own plane, preserving the sign.
    // Points behind the camera are not rejected: their negative z mirrors x and y, and callers can
    // detect them by the returned z.
    if (std::fabs(z) < 1e-7f) z = z < 0.0f ? -1e-7f : 1e-7f;
    nx = local.x / (z * t * aspect());
    ny = local.y / (z * t);
  }
  return Vector3((nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, local.z);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
  const Pose pose = PoseOf(*this);
  // Undoing the rotation makes z the depth along the camera's forward axis, not the straight-line
  // distance to the point.
  const Vector3 local = Quaternion::Inverse(pose.rotation) * (position - pose.position);
  return LocalToViewport(local);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
  const Pose pose = PoseOf(*this);
  return pose.position + pose.rotation * ViewportToLocal(position);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
  const Rect r = pixelRect();
  // An empty viewport divides by 1 so the result stays finite.
  const float w = r.width() > 0.0f ? r.width() : 1.0f;
  const float h = r.height() > 0.0f ? r.height() : 1.0f;
  return Vector3((position.x - r.x()) / w, (position.y - r.y()) / h, position.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
  const Rect r = pixelRect();
  return Vector3(r.x() + position.x * r.width(), r.y() + position.y * r.height(), position.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
  return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
  const Pose pose = PoseOf(*this);
  // The incoming z is replaced by the near plane distance, so the ray starts on that plane and not
  // at the camera.
  const Vector3 nearPoint = ViewportToWorldPoint(Vector3(position.x, position.y, near_));
  if (orthographic_) return Ray(nearPoint, pose.rotation * Vector3::forward());
  // In perspective, rays fan out from the camera position through the near point; the orthographic
  // case above uses one shared forward direction.
  Vector3 direction = nearPoint - pose.position;
  // With a near distance of about zero both points coincide and leave no usable direction, so the
  // camera's forward is used.
  if (direction.sqrMagnitude() < 1e-12f) direction = pose.rotation * Vector3::forward();
  return Ray(nearPoint, direction);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
  return ViewportPointToRay(ScreenToViewportPoint(Vector3(position.x, position.y, 0.0f)));
}

}  // namespace QuarnEngine
