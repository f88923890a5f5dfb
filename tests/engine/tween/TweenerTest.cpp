// Value tweens: start values, delays, loops, relative ends, rotations, punches and shakes,
// generic getters/setters, update types, callbacks and safety against destroyed targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"
#include "engine/tween/Tweens.h"

namespace QuarnEngine {
namespace {

// Drives single tweens through the engine fixture's frames and compares what they write, on
// transforms or on captured variables, with values worked out from elapsed time. A test builds a
// tween, optionally keeps its handle, and steps frames; ordinary tweens advance only in those
// steps, while Kill, Pause, Play and Complete act on the call itself. The shared object and its
// transform are remade for each test. Quarter-second steps are exact in binary, so delays and loop
// ends fall exactly on frames.
constexpr float kStep = 0.25f;

// Holds the object and its transform separately, since some calls take the transform as target and
// others the object that owns it.
class TweenerTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go = CreateObject("Mover");
    tr = go->transform();
  }
  Ref<GameObject> go;
  Ref<Transform> tr;
};

// The delay fills the first 0.5 s and the move the next 1 s. Halfway through the move x is 4,
// between the late start 3 and the end 5; a start read at creation, when x was 1, would give 3.
TEST_F(TweenerTest, StartValueIsReadWhenTheDelayEnds) {
  tr->SetPosition(Vector3(1.0f, 0.0f, 0.0f));
  std::vector<std::string> calls;
  Tween t = Tweens::Move(tr, Vector3(5.0f, 0.0f, 0.0f), 1.0f)
                .SetEase(Ease::Linear)
                .SetDelay(0.5f)
                .OnStart([&] { calls.push_back("start"); })
                .OnComplete([&] { calls.push_back("complete"); })
                .OnKill([&] { calls.push_back("kill"); });
  StepFrame(kStep);
  tr->SetPosition(Vector3(3.0f, 0.0f, 0.0f));
  StepFrame(kStep);  // the delay ends exactly here: start is read (3), no time left
  EXPECT_EQ(calls, std::vector<std::string>{"start"});
  EXPECT_FLOAT_EQ(tr->position().x, 3.0f);
  StepFrames(2, kStep);
  EXPECT_FLOAT_EQ(tr->position().x, 4.0f);
  StepFrames(2, kStep);
  EXPECT_FLOAT_EQ(tr->position().x, 5.0f);
  // On finishing, completion is reported before the kill that removes the tween.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete", "kill"}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenerTest, LoopKindsTable) {
  struct Case {
    LoopType type;
    float afterThreeQuarterLoops[3];  // x after 0.75, 1.75, 2.75 loops (loop = 1 s, 0 -> 4)
  };
  // In its second loop Yoyo runs back from 4, so x is 4 - 3 = 1. Incremental starts each loop
  // where the last one ended, giving 4 + 3 = 7 and then 8 + 3 = 11.
  const Case cases[] = {
      {LoopType::Restart, {3.0f, 3.0f, 3.0f}},
      {LoopType::Yoyo, {3.0f, 1.0f, 3.0f}},
      {LoopType::Incremental, {3.0f, 7.0f, 11.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The previous case left x at its own end value, and a tween reads its start from the
    // transform, so the position is put back first.
    tr->SetLocalPosition(Vector3::zero());
    Tween t = Tweens::LocalMoveX(tr, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type);
    for (int loop = 0; loop < 3; ++loop) {
      // The first sample needs 3 frames to reach 0.75 s; each later one is a whole loop, 4 frames,
      // further on.
      StepFrames(loop == 0 ? 3 : 4, kStep);
      EXPECT_FLOAT_EQ(tr->localPosition().x, c.afterThreeQuarterLoops[loop]);
    }
    EXPECT_EQ(t.CompletedLoops(), 2);
    // This frame reaches 3 s, the end of the last loop, so the tween ends.
    StepFrame(kStep);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenerTest, EndlessLoopsNeverCompleteAndCountSteps) {
  int steps = 0;
  bool completed = false;
  Tween t = Tweens::LocalMoveY(tr, 1.0f, 0.5f)
                .SetLoops(-1, LoopType::Yoyo)
                .OnStepComplete([&] { ++steps; })
                .OnComplete([&] { completed = true; });
  StepFrames(40, kStep);
  // 40 frames of 0.25 s are 10 s, or 20 loops of 0.5 s.
  EXPECT_EQ(steps, 20);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(std::isinf(t.Duration()));
}

TEST_F(TweenerTest, RelativeEndIsAnOffset) {
  tr->SetLocalPosition(Vector3(0.0f, 2.0f, 0.0f));
  Tweens::LocalMoveY(tr, 0.5f, 0.5f).SetRelative();
  StepFrames(2, kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().y, 2.5f);
}

TEST_F(TweenerTest, RotationModes) {
  // Fast: 0 -> 270 about z takes the short way (-90).
  Tweens::LocalRotate(tr, Vector3(0.0f, 0.0f, 270.0f), 1.0f).SetEase(Ease::Linear);
  StepFrames(2, kStep);
  // Half of -90 degrees is -45, which reads back as 315. The long way round would show 135.
  EXPECT_NEAR(tr->localEulerAngles().z, 315.0f, 1e-3f);
  StepFrames(2, kStep);
  EXPECT_NEAR(tr->localEulerAngles().z, 270.0f, 1e-3f);

  // Beyond 360: -3690 degrees turns ten and a quarter times; a quarter in, -922.5 = 157.5.
  auto wheel = CreateObject("Wheel")->transform();
  Tweens::LocalRotate(wheel, Vector3(0.0f, 0.0f, -3690.0f), 1.0f, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear);
  StepFrame(kStep);
  EXPECT_NEAR(wheel->localEulerAngles().z, 157.5f, 1e-2f);
  StepFrames(3, kStep);
  // -3690 plus 11 full turns of 360 is 270.
  EXPECT_NEAR(wheel->localEulerAngles().z, 270.0f, 1e-2f);

  // A quaternion end turns the shortest way too.
  auto q = CreateObject("Q")->transform();
  Tweens::Rotate(q, Quaternion::Euler(0.0f, 90.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  StepFrames(2, kStep);
  EXPECT_NEAR(q->eulerAngles().y, 45.0f, 1e-3f);
}

// Both tweens last 1 s at 60 frames a second. The loop stops at frame 59, just before the end, and
// two more frames step past it even if the added frame times round to slightly under 1 s.
TEST_F(TweenerTest, PunchAndShakeReturnToTheStart) {
  tr->SetLocalScale(Vector3::one());
  tr->SetLocalPosition(Vector3(1.0f, 1.0f, 0.0f));
  Tween punch =
      Tweens::PunchScale(tr, Vector3(1.0f, 1.0f, 1.0f), 1.0f, 10, 1.0f).SetEase(Ease::Linear);
  Tween shake =
      Tweens::ShakePosition(tr, 1.0f, Vector3(10.0f, 10.0f, 0.0f), 10, 180.0f, false, true);
  // Without this flag, a shake that never moved the object would also pass the range and return
  // checks.
  bool moved = false;
  for (int i = 0; i < 59; ++i) {
    StepFrame(1.0f / 60.0f);
    const Vector3 p = tr->localPosition();
    // The strength is 10 on x and y, with a little room for rounding. It is 0 on z, so z must not
    // change.
    EXPECT_LE(std::fabs(p.x - 1.0f), 10.0001f);
    EXPECT_LE(std::fabs(p.y - 1.0f), 10.0001f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    if (std::fabs(p.x - 1.0f) > 0.5f) moved = true;
  }
  EXPECT_TRUE(moved);
  StepFrames(2, 1.0f / 60.0f);
  EXPECT_FALSE(punch.IsActive());
  EXPECT_FALSE(shake.IsActive());
  EXPECT_NEAR(tr->localScale().x, 1.0f, 1e-5f);
  EXPECT_NEAR(tr->localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(tr->localPosition().y, 1.0f, 1e-5f);
}

TEST_F(TweenerTest, GenericGetterSetterTweensOfSeveralTypes) {
  int counter = 0;
  Color color = Color::white();
  Vector2 offset(0.0f, 0.0f);
  // Starts outside the 0 to 100 range of the virtual tween, so an untouched variable cannot pass
  // for a tweened one.
  float last = -1.0f;
  Tweens::To([&] { return counter; }, [&](int v) { counter = v; }, 10, 1.0f).SetEase(Ease::Linear);
  // The getter supplies the whole colour and the tween changes its alpha alone, so red is still 1
  // at the halfway check.
  Tweens::ToAlpha([&] { return color; }, [&](const Color& c) { color = c; }, 0.0f, 1.0f)
      .SetEase(Ease::Linear);
  Tweens::To([&] { return offset; }, [&](const Vector2& v) { offset = v; }, Vector2(2.0f, -2.0f),
             1.0f)
      .SetEase(Ease::Linear);
  // Has no getter: both ends are given, and the setter receives the values between them.
  Tweens::Virtual(0.0f, 100.0f, 1.0f, [&](float v) { last = v; }).SetEase(Ease::Linear);
  StepFrame(kStep);
  EXPECT_EQ(counter, 2);  // 2.5 rounds half to even
  StepFrame(kStep);
  EXPECT_EQ(counter, 5);
  EXPECT_FLOAT_EQ(color.a, 0.5f);
  EXPECT_FLOAT_EQ(color.r, 1.0f);
  EXPECT_FLOAT_EQ(offset.y, -1.0f);
  EXPECT_FLOAT_EQ(last, 50.0f);
}

TEST_F(TweenerTest, FixedUpdateTweensAdvanceInPhysicsSteps) {
  Time::SetFixedDeltaTime(0.25f);
  Tween fixed =
      Tweens::LocalMoveX(tr, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
  auto other = CreateObject("Manual")->transform();
  Tween manual =
      Tweens::LocalMoveX(other, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Manual);
  // Two frames of 0.125 s add up to one fixed step of 0.25 s, so the fixed tween moves a quarter
  // of the way. The manual one ignores frames and waits for ManualUpdate.
  StepFrames(2, 0.125f);  // one physics step in two frames
  EXPECT_FLOAT_EQ(tr->localPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(other->localPosition().x, 0.0f);
  Tweens::ManualUpdate(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(other->localPosition().x, 0.5f);
}

TEST_F(TweenerTest, DestroyedTargetKillsItsTweenWithoutCompleting) {
  bool completed = false;
  bool killed = false;
  Tween t = Tweens::LocalMoveX(tr, 1.0f, 1.0f).OnComplete([&] { completed = true; }).OnKill([&] {
    killed = true;
  });
  StepFrame(kStep);
  Object::Destroy(go);
  // Eight frames are 2 s, twice the tween's length, so a tween that was still running would have
  // completed by now.
  StepFrames(8, kStep);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_TRUE(killed);
}

TEST_F(TweenerTest, KillByGameObjectStopsTweensOfItsTransform) {
  Tweens::LocalMoveX(tr, 1.0f, 1.0f);
  Tweens::ScaleX(tr, 2.0f, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(tr));
  // Both tweens target the transform, yet killing by its GameObject finds them and returns how
  // many it stopped.
  EXPECT_EQ(Tweens::Kill(go), 2);
  EXPECT_FALSE(Tweens::IsTweening(tr));
}

TEST_F(TweenerTest, PauseAndPlay) {
  Tween t = Tweens::LocalMoveX(tr, 1.0f, 1.0f).SetEase(Ease::Linear);
  StepFrame(kStep);
  t.Pause();
  StepFrames(2, kStep);
  // x keeps the 0.25 of the first frame through two paused frames. After Play the next frame adds
  // 0.25, with no jump for the paused time.
  EXPECT_FLOAT_EQ(tr->localPosition().x, 0.25f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 0.5f);
  EXPECT_EQ(Tweens::Pause(tr), 1);
  EXPECT_EQ(Tweens::Play(tr), 1);
}

// The first tween throws at the end of frame 1, while the second needs until frame 2. Reaching 1
// shows that the exception was caught and logged and did not end the updates.
TEST_F(TweenerTest, CallbackFailuresAreLoggedAndOtherTweensGoOn) {
  Tweens::LocalMoveX(tr, 1.0f, 0.25f).OnComplete([] {
    throw std::runtime_error("boom in complete");
  });
  auto other = CreateObject("Other")->transform();
  Tween ok = Tweens::LocalMoveX(other, 1.0f, 0.5f).SetEase(Ease::Linear);
  StepFrames(2, kStep);
  EXPECT_TRUE(HasLog(LogType::Exception, "boom in complete"));
  EXPECT_FLOAT_EQ(other->localPosition().x, 1.0f);
}

TEST_F(TweenerTest, TweensMadeInACallbackStartNextFrame) {
  Tween inner;
  Tweens::LocalMoveX(tr, 1.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    inner = Tweens::LocalMoveY(tr, 1.0f, 0.5f).SetEase(Ease::Linear);
  });
  StepFrame(kStep);
  ASSERT_TRUE(inner);
  // The inner tween was made during frame 1 and gets no time from it. In frame 2 it covers 0.25 of
  // its 0.5 s, half the way.
  EXPECT_FLOAT_EQ(tr->localPosition().y, 0.0f);
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().y, 0.5f);
}

TEST_F(TweenerTest, CompleteJumpsToTheEndAndEngineResetDropsEverything) {
  Tween t = Tweens::LocalMoveX(tr, 3.0f, 1.0f);
  // Called before any frame: the end value is written and the tween is ended at once.
  t.Complete();
  EXPECT_FLOAT_EQ(tr->localPosition().x, 3.0f);
  EXPECT_FALSE(t.IsActive());
  // An endless tween cannot finish by itself, so the count can only drop to 0 through the reset.
  Tweens::LocalMoveX(tr, 5.0f, 1.0f).SetLoops(-1);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
  Engine::Reset();
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenerTest, NullTransformGivesAnEmptyHandle) {
  Tween t = Tweens::Move(Ref<Transform>(), Vector3::one(), 1.0f);
  EXPECT_FALSE(t);
  // Calls on an empty handle can still be chained, and the result is simply not active.
  EXPECT_FALSE(t.OnComplete([] {}).IsActive());
  EXPECT_TRUE(HasLog(LogType::Warning, "no tween was made"));
}

}  // namespace
}  // namespace QuarnEngine
