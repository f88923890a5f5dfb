// Screen, world and local points: root canvas placement in each render mode, canvas scaling
// and RectTransformUtility round trips.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestSupport.h"
#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;

// Compares each axis on its own with non-fatal checks, so a failure reports all the axes that
// differ.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class ConversionTest : public UITest {
 protected:
  // Creates a camera at the given world position without turning it, so it looks along +z. Passing
  // false for the second argument gives a perspective camera.
  Ref<Camera> MakeCamera(const Vector3& position, bool orthographic) {
    auto go = CreateObject("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    auto cam = go->AddComponent<Camera>();
    cam->SetOrthographic(orthographic);
    return cam;
  }
};

TEST_F(ConversionTest, OverlayCanvasCoversTheScreenInPixels) {
  auto canvas = MakeCanvas();
  auto rt = canvas->rectTransformPtr();
  EXPECT_EQ(rt->rect().size(), Vector2(1080.0f, 1920.0f));
  // The overlay canvas has its lower-left corner at the world origin and one unit per pixel, so
  // its centre lies at half of 1080 x 1920.
  ExpectNear(rt->position(), Vector3(540.0f, 960.0f, 0.0f));
  // A child anchored to the top-right corner sits there on the screen.
  auto child = MakeRect("Corner", canvas->gameObject(), Vector2(100.0f, 100.0f));
  child->SetAnchorMin(Vector2(1.0f, 1.0f));
  child->SetAnchorMax(Vector2(1.0f, 1.0f));
  // The anchor is the corner (1080, 1920), and 50 back on both axes gives (1030, 1870). Half of
  // the child's size is also 50, so its outer edges touch the screen's edges.
  child->SetAnchoredPosition(Vector2(-50.0f, -50.0f));
  ExpectNear(child->position(), Vector3(1030.0f, 1870.0f, 0.0f));
  // The screen changes size: the canvas follows at the next canvas update.
  Screen::SetResolution(720, 1280, true);
  StepFrame();
  EXPECT_EQ(rt->rect().size(), Vector2(720.0f, 1280.0f));
  // The anchored offset stays the same while the corner moves to (720, 1280), which gives 720 - 50
  // = 670 and 1280 - 50 = 1230.
  ExpectNear(child->position(), Vector3(670.0f, 1230.0f, 0.0f));
}

TEST_F(ConversionTest, ScreenLocalScreenRoundTripsForOverlayAndCameraCanvases) {
  auto cam = MakeCamera(Vector3(0.0f, 0.0f, -10.0f), false);
  auto overlay = MakeCanvas("Overlay");
  auto camCanvas = MakeCanvas("CameraCanvas");
  camCanvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  camCanvas->SetWorldCamera(cam);
  // The camera stands at z = -10, so a distance of 5 puts the canvas plane at z = -5.
  camCanvas->SetPlaneDistance(5.0f);
  for (const Ref<Canvas>& canvas : {overlay, camCanvas}) {
    auto panel =
        MakeRect("Panel", canvas->gameObject(), Vector2(400.0f, 300.0f), Vector2(-100.0f, 250.0f));
    // Both directions of the conversion have to use the camera that belongs to the canvas,
    // otherwise the round trip would not return to its start.
    Camera* eventCam = canvas->eventCameraPtr();
    for (const Vector2& sp :
         {Vector2(540.0f, 960.0f), Vector2(100.0f, 1700.0f), Vector2(1000.0f, 30.0f)}) {
      Vector2 local;
      // Fatal on failure, because the lines below compute with the local point.
      ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel.Get(), sp,
                                                                           eventCam, local));
      // The local point lies in the panel's own plane, so its z is 0 before it goes to world
      // space.
      const Vector3 world = panel->TransformPoint(Vector3(local.x, local.y, 0.0f));
      const Vector2 back = RectTransformUtility::WorldToScreenPoint(eventCam, world);
      EXPECT_NEAR(back.x, sp.x, 0.01f);
      EXPECT_NEAR(back.y, sp.y, 0.01f);
    }
    // The panel's centre shows 100 left and 250 up of the screen centre (canvas units are pixels).
    Vector2 local;
    // 540 - 100 = 440 and 960 + 250 = 1210. The panel's pivot is its centre, so that point must
    // come out as local (0, 0).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        panel.Get(), Vector2(440.0f, 1210.0f), eventCam, local));
    EXPECT_NEAR(local.x, 0.0f, 0.01f);
    EXPECT_NEAR(local.y, 0.0f, 0.01f);
    // The panel is 400 wide, so its right edge is 200 from the centre: 199 is still inside and 201
    // is not.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
        panel.Get(), Vector2(440.0f + 199.0f, 1210.0f), eventCam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(
        panel.Get(), Vector2(440.0f + 201.0f, 1210.0f), eventCam));
  }
  // The camera canvas lies on the plane 5 units in front of the camera.
  EXPECT_NEAR(camCanvas->transform()->position().z, -5.0f, 1e-4f);
}

TEST_F(ConversionTest, RectangleBehindTheCameraDoesNotConvert) {
  auto cam = MakeCamera(Vector3(0.0f, 0.0f, -10.0f), false);
  auto canvas = MakeCanvas();
  // In world space the canvas is no longer fitted to the screen, so the position set below holds.
  canvas->SetRenderMode(RenderMode::WorldSpace);
  auto rt = canvas->rectTransformPtr();
  // The camera at z = -10 looks along +z, which leaves a plane at z = -20 behind it.
  rt->SetPosition(Vector3(0.0f, 0.0f, -20.0f));
  // Starts at a value other than zero, so the check below can tell a result reset to zero from one
  // left untouched.
  Vector2 local(7.0f, 7.0f);
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, Vector2(540.0f, 960.0f),
                                                                        cam.Get(), local));
  EXPECT_EQ(local, Vector2::zero());
}

TEST_F(ConversionTest, CanvasScalerMatchesWidthOrHeight) {
  auto canvas = MakeCanvas();
  auto scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // Against the 1080 x 1920 screen the width ratio is 1080 / 540 = 2 and the height ratio 1920 /
  // 1280 = 1.5. The expected factors below all come from these two numbers.
  scaler->SetReferenceResolution(Vector2(540.0f, 1280.0f));
  scaler->SetMatchWidthOrHeight(0.0f);
  // Matching the width takes the factor 2, and the canvas is then 1080 / 2 = 540 units wide. The
  // new factor is visible without a frame step.
  EXPECT_NEAR(canvas->scaleFactor(), 2.0f, 1e-5f);
  EXPECT_NEAR(canvas->rectTransformPtr()->rect().width(), 540.0f, 1e-3f);
  scaler->SetMatchWidthOrHeight(1.0f);
  EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5f);
  // Halfway blends logarithmically: sqrt(2 * 1.5).
  scaler->SetMatchWidthOrHeight(0.5f);
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(3.0f), 1e-4f);
  // Expand takes the smaller ratio, so the whole reference area fits on the screen; Shrink takes
  // the larger one.
  scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
  EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5f);
  scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Shrink);
  EXPECT_NEAR(canvas->scaleFactor(), 2.0f, 1e-5f);
  // The root canvas's rectangle is the screen in UI units; its world scale the factor.
  EXPECT_NEAR(canvas->rectTransformPtr()->localScale().x, 2.0f, 1e-5f);
  // Switching the scaler off must return the canvas to one unit per pixel rather than leave the
  // last factor in place.
  scaler->SetEnabled(false);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

}  // namespace
}  // namespace QuarnEngine::Testing

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;
using CameraInsideCanvasTest = ConversionTest;

// The canvas places itself in front of its camera, but here the camera is a child of that canvas.
// Moving the canvas would drag the camera along, and the next update would start from the wrong
// place, so the camera's world position has to be kept.
TEST_F(CameraInsideCanvasTest, ACameraInsideItsCanvasKeepsItsPlace) {
  auto canvas = MakeCanvas("Root");
  auto cam = MakeCamera(Vector3(0.0f, 0.0f, -10.0f), false);
  // The second argument keeps the camera's world position, so it still stands at z = -10 under its
  // new parent.
  cam->transform()->SetParent(canvas->transform(), true);
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(cam);
  canvas->SetPlaneDistance(5.0f);
  // Several frames, because a drift that adds up with each canvas update might not show after one.
  StepFrames(5);
  EXPECT_NEAR(cam->transform()->position().z, -10.0f, 1e-3f) << "not carried away by the canvas";
  EXPECT_NEAR(canvas->transform()->position().z, -5.0f, 1e-3f);
}

}  // namespace
}  // namespace QuarnEngine::Testing
