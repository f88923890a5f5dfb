// Tests of the camera rig: the brain follows the live virtual camera with the highest priority,
// the follow offset is kept in the target's frame, damping closes the distance over time, a new
// or forced pose snaps, and the lens reaches the camera.
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine::Testing {
namespace {

// Each test gets a camera with a brain and a virtual camera that follows a target at the origin. A
// frame must be stepped before changes to the target or the virtual camera show on the real
// camera.
class CameraRigTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    camera = CreateWithComponent<Camera>("Camera");
    camera->gameObject()->AddComponent<CameraBrain>();
    target = CreateObject("Target")->transform();
    auto vgo = CreateObject("Virtual Camera");
    vgo->SetTag(VirtualCamera::kTag);
    vcam = vgo->AddComponent<VirtualCamera>();
    body = vgo->AddComponent<CameraTransposer>();
    vcam->Follow = target;
    // Two units above and six behind the target, measured along the target's own axes.
    body->m_FollowOffset = Vector3(0, 2, -6);
  }

  Ref<Camera> camera;
  Ref<Transform> target;
  Ref<VirtualCamera> vcam;
  Ref<CameraTransposer> body;
};

TEST_F(CameraRigTest, FirstFrameSnapsThenDampingFollows) {
  vcam->m_Lens.FieldOfView = 95.0f;
  StepFrame();
  // There is no earlier pose to damp from, so the first frame lands on the offset itself, and the
  // lens value is applied in the same frame.
  EXPECT_EQ(camera->transform()->position(), Vector3(0, 2, -6));
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 95.0f);
  EXPECT_TRUE(GameObject::FindWithTag(VirtualCamera::kTag));

  target->SetPosition(Vector3(10, 0, 0));
  StepFrame();
  const float x = camera->transform()->position().x;
  EXPECT_GT(x, 0.0f);
  EXPECT_LT(x, 5.0f) << "damped: one frame closes only part of the way";
  // 120 frames at the default step are 2 s, long enough for the damped distance to shrink below
  // 0.01.
  StepFrames(120);
  EXPECT_NEAR(camera->transform()->position().x, 10.0f, 0.01f);

  // Damping is set per axis; zero on all three closes the distance within one frame.
  body->m_XDamping = body->m_YDamping = body->m_ZDamping = 0.0f;
  target->SetPosition(Vector3(-3, 0, 0));
  StepFrame();
  EXPECT_NEAR(camera->transform()->position().x, -3.0f, 1e-4f) << "no damping: at once";
}

TEST_F(CameraRigTest, OffsetTurnsWithTheTargetAndForcedPositionsJump) {
  // The quarter turn carries the offset (0, 2, -6) to (-6, 2, 0), and the camera turns along with
  // the target to look towards +x.
  target->SetRotation(Quaternion::Euler(0, 90, 0));
  StepFrame();
  const Vector3 p = camera->transform()->position();
  EXPECT_NEAR(p.x, -6.0f, 1e-4f) << "behind the target's turned forward (+x)";
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  EXPECT_NEAR((camera->transform()->forward() - Vector3(1, 0, 0)).magnitude(), 0.0f, 1e-4f);

  vcam->ForceCameraPosition(Vector3(50, 0, 0), Quaternion::identity());
  // Marking the previous state invalid makes the next frame skip damping. The camera goes straight
  // to 20 - 6 = 14, and the forced x of 50 has no influence on the result.
  vcam->PreviousStateIsValid(false);
  target->SetPosition(Vector3(20, 0, 0));
  StepFrame();
  EXPECT_NEAR(camera->transform()->position().x, 14.0f, 1e-3f) << "snapped, not damped";
}

// The second virtual camera has neither a target nor a transposer, so its own transform gives the
// pose directly.
TEST_F(CameraRigTest, HighestPriorityLiveCameraWins) {
  auto other = CreateObject("Other")->AddComponent<VirtualCamera>();
  other->Priority = 20;
  other->transform()->SetPosition(Vector3(7, 7, 7));
  other->m_Lens.FieldOfView = 30.0f;
  StepFrame();
  EXPECT_EQ(camera->transform()->position(), Vector3(7, 7, 7));
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 30.0f);
  // A disabled virtual camera no longer competes, so the next frame returns to the remaining one
  // at its offset.
  other->SetEnabled(false);
  StepFrame();
  EXPECT_EQ(camera->transform()->position(), Vector3(0, 2, -6));
}

}  // namespace
}  // namespace QuarnEngine::Testing
