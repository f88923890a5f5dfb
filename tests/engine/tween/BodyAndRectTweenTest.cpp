// Tweens of kinematic rigid bodies (moved through the physics step) and of anchored positions.
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/EngineFixture.h"
#include "engine/tween/Tweens.h"

namespace QuarnEngine {
namespace {

// Each test starts a tween, advances the engine with StepFrames and compares the position reached
// with the one expected. Body tweens use the fixed update, so they move with the physics step,
// while rect tweens follow the frame time.
class BodyAndRectTweenTest : public Testing::EngineTest {};

TEST_F(BodyAndRectTweenTest, KinematicBodyTravelsToTheEndThroughThePhysicsStep) {
  auto body = CreateWithComponent<Rigidbody>("Container");
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  // Matches the frame time used below, so 0.2 s of tween takes about ten steps.
  Time::SetFixedDeltaTime(0.02f);
  Tween t = Tweens::RigidbodyMove(body, Vector3(0.0f, 0.0f, 2.0f), 0.2f)
                .SetEase(Ease::Linear)
                .SetUpdate(UpdateType::Fixed);
  StepFrames(5, 0.02f);
  const float halfway = body->transform()->position().z;
  // Five frames are 0.1 s, half of the way to 2. The wide band around 1 leaves room for a few
  // steps of 0.2 either way.
  EXPECT_GT(halfway, 0.4f);
  EXPECT_LT(halfway, 1.4f);
  StepFrames(8, 0.02f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_NEAR(body->position().z, 2.0f, 1e-4f);
  EXPECT_NEAR(body->transform()->position().z, 2.0f, 1e-4f);

  Tweens::RigidbodyRotate(body, Vector3(0.0f, 90.0f, 0.0f), 0.1f).SetUpdate(UpdateType::Fixed);
  StepFrames(8, 0.02f);
  EXPECT_NEAR(body->transform()->eulerAngles().y, 90.0f, 1e-2f);
  // Finished tweens are no longer there to be killed.
  EXPECT_EQ(Tweens::Kill(body), 0);
}

TEST_F(BodyAndRectTweenTest, AnchoredPositionTweens) {
  auto go = CreateObject("Retry");
  auto rect = go->AddComponent<RectTransform>();
  ASSERT_TRUE(rect);
  rect->SetAnchoredPosition(Vector2(-300.0f, 40.0f));
  Tweens::AnchorPosX(rect, 100.0f, 1.0f).SetEase(Ease::Linear);
  StepFrames(2, 0.25f);
  // Half of the second has passed: -300 + 400 * 0.5 = -100.
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, -100.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 40.0f);
  // The X tween is only half done and would otherwise compete with the next one for x.
  Tweens::Kill(rect);
  Tweens::AnchorPos(rect, Vector2(0.0f, 0.0f), 0.5f).SetEase(Ease::Linear);
  StepFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0.0f);
  // A null target yields an empty tween that tests false.
  EXPECT_FALSE(Tweens::AnchorPosY(Ref<RectTransform>(), 1.0f, 1.0f));
}

}  // namespace
}  // namespace QuarnEngine
