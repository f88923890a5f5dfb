// Camera: a view into the scene (perspective or orthographic) with its viewport on the screen,
// the conversions between world, viewport and screen points, and the overlay-camera stack that
// the render module draws on top of a base camera.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include "engine/graphics/RenderTexture.h"

namespace QuarnEngine {

class Camera;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// A base camera draws the scene; overlay cameras draw only as part of a base camera's stack.
enum class CameraRenderType { Base = 0, Overlay = 1 };

// The overlay cameras a base camera draws after itself, first to last (index 0 draws first,
// directly over the base image). A plain ordered list: the render module skips entries that are
// destroyed, disabled or not overlays when it draws.
class CameraStack {
 public:
  int Count() const noexcept { return static_cast<int>(cameras_.size()); }
  // Throws System::ArgumentOutOfRangeException outside 0..Count-1.
  const Ref<Camera>& operator[](int index) const;
  void Add(Ref<Camera> camera);
  // Index 0..Count; another index throws System::ArgumentOutOfRangeException.
  void Insert(int index, Ref<Camera> camera);
  // Removes the first entry of `camera`; false when absent.
  bool Remove(const Ref<Camera>& camera);
  void RemoveAt(int index);
  bool Contains(const Ref<Camera>& camera) const { return IndexOf(camera) >= 0; }
  int IndexOf(const Ref<Camera>& camera) const;
  void Clear() { cameras_.clear(); }
  auto begin() const { return cameras_.begin(); }
  auto end() const { return cameras_.end(); }

 private:
  std::vector<Ref<Camera>> cameras_;
};

// Screen points are pixels, origin at the bottom left of the screen (Screen::width/height); a
// screen point's z is the distance in world units in front of the camera. Viewport points are
// fractions of the camera's viewport rect. The view follows the transform's position and
// rotation (its scale is ignored); the camera looks along its transform's forward.
class Camera : public Behaviour {
 public:
  Camera();
  Camera(const Camera& other);
  ~Camera() override;

  // The first enabled camera (in enabling order) whose object is active and tagged "MainCamera".
  static Ref<Camera> main();
  // Every enabled camera on an active object, in enabling order.
  static std::vector<Ref<Camera>> allCameras();
  static int allCamerasCount();

  // ---- Projection ----
  bool orthographic() const noexcept { return orthographic_; }
  void SetOrthographic(bool value) noexcept { orthographic_ = value; }
  // Half the vertical view size in world units (orthographic). Default 5.
  float orthographicSize() const noexcept { return orthographicSize_; }
  void SetOrthographicSize(float value) noexcept { orthographicSize_ = value; }
  // Vertical field of view in degrees (perspective), clamped to 0.00001..179. Default 60.
  float fieldOfView() const noexcept { return fieldOfView_; }
  void SetFieldOfView(float value);
  float nearClipPlane() const noexcept { return near_; }
  void SetNearClipPlane(float value) noexcept { near_ = value; }
  float farClipPlane() const noexcept { return far_; }
  void SetFarClipPlane(float value) noexcept { far_ = value; }
  // Width / height of the viewport unless set explicitly (ResetAspect goes back to that).
  float aspect() const;
  void SetAspect(float value);
  void ResetAspect() noexcept { aspectSet_ = false; }

  // ---- Viewport ----
  // Normalised viewport rect on the screen. Default (0, 0, 1, 1).
  const Rect& rect() const noexcept { return viewport_; }
  void SetRect(const Rect& value) noexcept { viewport_ = value; }
  // The viewport in screen pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // ---- Drawing settings (data for the render module) ----
  float depth() const noexcept { return depth_; }
  void SetDepth(float value) noexcept { depth_ = value; }
  int32_t cullingMask() const noexcept { return cullingMask_; }
  void SetCullingMask(int32_t value) noexcept { cullingMask_ = value; }
  // Layers the engine's pointer queries through this camera consider (mouse messages, physics
  // ray casters). Default all.
  int32_t eventMask() const noexcept { return eventMask_; }
  void SetEventMask(int32_t value) noexcept { eventMask_ = value; }
  CameraClearFlags clearFlags() const noexcept { return clearFlags_; }
  void SetClearFlags(CameraClearFlags value) noexcept { clearFlags_ = value; }
  const Color& backgroundColor() const noexcept { return backgroundColor_; }
  void SetBackgroundColor(const Color& value) noexcept { backgroundColor_ = value; }
  CameraRenderType renderType() const noexcept { return renderType_; }
  void SetRenderType(CameraRenderType value) noexcept { renderType_ = value; }
  // Draws into this texture instead of the screen (null: the screen). The viewport rect then
  // applies to the texture.
  const Ref<RenderTexture>& targetTexture() const noexcept { return targetTexture_; }
  void SetTargetTexture(Ref<RenderTexture> value) { targetTexture_ = std::move(value); }
  // Overlay cameras drawn on top of this (base) camera.
  CameraStack& cameraStack() noexcept { return stack_; }
  const CameraStack& cameraStack() const noexcept { return stack_; }

  // ---- Matrices ----
  // Clip-space projection (OpenGL convention, z in -1..1).
  Matrix4x4 projectionMatrix() const;
  // World to camera space; camera space looks down -z (OpenGL convention).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;

  // ---- Conversions ----
  Vector3 WorldToScreenPoint(const Vector3& position) const;
  Vector3 WorldToViewportPoint(const Vector3& position) const;
  Vector3 ScreenToWorldPoint(const Vector3& position) const;
  Vector3 ViewportToWorldPoint(const Vector3& position) const;
  Vector3 ScreenToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToScreenPoint(const Vector3& position) const;
  // A ray from the near plane through the screen point (z ignored).
  Ray ScreenPointToRay(const Vector3& position) const;
  Ray ScreenPointToRay(const Vector2& position) const {
    return ScreenPointToRay(Vector3(position.x, position.y, 0.0f));
  }
  Ray ViewportPointToRay(const Vector3& position) const;

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  // Camera-space point (x right, y up, z forward) of a viewport point at depth z.
  Vector3 ViewportToLocal(const Vector3& viewport) const;
  Vector3 LocalToViewport(const Vector3& local) const;

  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float aspect_ = 1.0f;
  bool aspectSet_ = false;
  Rect viewport_{0.0f, 0.0f, 1.0f, 1.0f};
  float depth_ = 0.0f;
  int32_t cullingMask_ = -1;
  int32_t eventMask_ = -1;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
  CameraRenderType renderType_ = CameraRenderType::Base;
  CameraStack stack_;
  Ref<RenderTexture> targetTexture_;
  bool registered_ = false;
};

}  // namespace QuarnEngine
