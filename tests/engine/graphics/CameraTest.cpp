// Cameras without the UI: screen, viewport and world points, the main camera and the camera
// list across disabling and the engine reset.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine::Testing {
namespace {

// The tolerance leaves room for rounding on the way through the projection and back.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public EngineTest {
 protected:
  // The tag is what makes a camera eligible for Camera::main(), so cameras made here qualify and
  // others do not.
  Ref<Camera> MakeCamera(const Vector3& position, bool orthographic) {
    auto go = CreateObject("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    auto cam = go->AddComponent<Camera>();
    cam->SetOrthographic(orthographic);
    return cam;
  }
};

TEST_F(CameraTest, CameraScreenAndWorldPointsRoundTrip) {
  // Runs the same checks with a perspective and an orthographic camera, since the two project
  // depth differently.
  for (bool ortho : {false, true}) {
    auto cam = MakeCamera(Vector3(1.0f, 2.0f, -10.0f), ortho);
    cam->transform()->SetRotation(Quaternion::Euler(10.0f, 20.0f, 0.0f));
    for (const Vector3& world :
         {Vector3(0.0f, 0.0f, 0.0f), Vector3(3.0f, -1.0f, 5.0f), Vector3(-2.0f, 4.0f, 1.0f)}) {
      const Vector3 screen = cam->WorldToScreenPoint(world);
      // The z of a screen point holds the distance from the camera along its view. Without it the
      // way back to a single world point would be undefined.
      ExpectNear(cam->ScreenToWorldPoint(screen), world);
      // The ray through the screen point passes the world point.
      const Ray ray = cam->ScreenPointToRay(screen);
      const Vector3 toPoint = world - ray.origin();
      // The cross product of the ray's direction and the vector to the point vanishes exactly when
      // both lie on one line.
      EXPECT_NEAR(Vector3::Cross(ray.direction(), toPoint).magnitude(), 0.0f, 1e-3f);
    }
    EXPECT_EQ(Camera::main(), cam);
    // Destroyed at once rather than at the end of a frame, so the next pass does not find two
    // cameras tagged as main.
    Object::DestroyImmediate(cam->gameObject());
  }
  EXPECT_FALSE(Camera::main());
}

TEST_F(CameraTest, CameraCentreAndViewportFollowTheScreen) {
  auto cam = MakeCamera(Vector3(0.0f, 0.0f, -10.0f), false);
  const Vector3 centre = cam->WorldToScreenPoint(Vector3(0.0f, 0.0f, 0.0f));
  // The test screen is 1080 by 1920, so its centre is (540, 960); the point lies 10 units ahead of
  // the camera.
  ExpectNear(centre, Vector3(540.0f, 960.0f, 10.0f));
  EXPECT_NEAR(cam->aspect(), 1080.0f / 1920.0f, 1e-5f);
  // A point on the top edge of the view at distance 10 (60 degree vertical field of view).
  const float top = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
  // Half of 60 degrees at distance 10 gives 10 * tan(30°), about 5.77, which is viewport y = 1.
  ExpectNear(cam->WorldToViewportPoint(Vector3(0.0f, top, 0.0f)), Vector3(0.5f, 1.0f, 10.0f));
  cam->SetRect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
  // The viewport is given in fractions of the screen: 0.5 * 1080 = 540 for both the left edge and
  // the width.
  EXPECT_EQ(cam->pixelRect(), Rect(540.0f, 0.0f, 540.0f, 1920.0f));
}

TEST_F(CameraTest, OnlyEnabledCamerasAreListedAndTheResetEmptiesTheList) {
  auto main = MakeCamera(Vector3::zero(), false);
  auto other = CreateObject("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  EXPECT_EQ(Camera::main(), main) << "only the tagged camera is the main one";
  // Object and tag still exist, but a disabled camera leaves the list and can no longer be the
  // main one. Enabling it restores both.
  main->SetEnabled(false);
  EXPECT_FALSE(Camera::main());
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  main->SetEnabled(true);
  EXPECT_EQ(Camera::main(), main);
  // The test lets go of its own references before the reset removes the objects behind them.
  main = nullptr;
  other = nullptr;
  Engine::Reset();
  EXPECT_EQ(Camera::allCamerasCount(), 0);
}

}  // namespace
}  // namespace QuarnEngine::Testing
