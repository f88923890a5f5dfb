// Sequences: joins, callbacks and yoyo loops frame by frame; kill, time scale 0 and unscaled
// update; timeline building rules.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"
#include "engine/tween/Tweens.h"

namespace QuarnEngine {
namespace {

// Quarter-second frames are exact in binary, so the expected values are exact too.
constexpr float kStep = 0.25f;

// Gives each test its own box and its own counters. MakeYoyo hands callbacks that capture the
// fixture, so a test reads the counters directly after stepping frames instead of passing its own
// variables in.
class SequenceTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    box = CreateObject("Box");
    tr = box->transform();
  }

  // Move x 0 -> 10 joined with scale x 1 -> 2, both 1 s linear; callbacks at 0.5 s and at the
  // end; two loops, yoyo.
  Sequence MakeYoyo() {
    // The callback at 0.5 s is inserted and does not lengthen the timeline. The appended one sits
    // at 1 s, where the move and the scale end, so one loop stays 1 s long.
    return Sequence::Create()
        .Append(Tweens::LocalMoveX(tr, 10.0f, 1.0f).SetEase(Ease::Linear))
        .Join(Tweens::ScaleX(tr, 2.0f, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [this] { ++middleCalls; })
        .AppendCallback([this] { ++endCalls; })
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([this] { ++completed; });
  }

  Ref<GameObject> box;
  Ref<Transform> tr;
  int middleCalls = 0;
  int endCalls = 0;
  int completed = 0;
};

TEST_F(SequenceTest, JoinCallbackAndYoyoReachTheExpectedValuesAtEachFrame) {
  Sequence seq = MakeYoyo();
  // The length includes the loops: 2 loops of 1 s.
  EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);

  struct Expect {
    int frame;
    float x;
    float scale;
    int middle;
    int end;
  };
  // Frame 5 is 1.25 s, a quarter into the backward loop, so x is 10 - 2.5 = 7.5. The middle
  // callback runs again at frame 6, when the way back crosses 0.5 s. The end callback sits on the
  // turning point and runs once for both loops.
  const Expect table[] = {
      {1, 2.5f, 1.25f, 0, 0}, {2, 5.0f, 1.5f, 1, 0}, {3, 7.5f, 1.75f, 1, 0}, {4, 10.0f, 2.0f, 1, 1},
      {5, 7.5f, 1.75f, 1, 1}, {6, 5.0f, 1.5f, 2, 1}, {7, 2.5f, 1.25f, 2, 1}, {8, 0.0f, 1.0f, 2, 1},
  };
  int frame = 0;
  for (const auto& e : table) {
    while (frame < e.frame) {
      StepFrame(kStep);
      ++frame;
    }
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    EXPECT_FLOAT_EQ(tr->localPosition().x, e.x);
    EXPECT_FLOAT_EQ(tr->localScale().x, e.scale);
    EXPECT_EQ(middleCalls, e.middle);
    EXPECT_EQ(endCalls, e.end);
  }
  EXPECT_EQ(completed, 1);
  // The handle still reports completion after the sequence has been killed.
  EXPECT_TRUE(seq.IsComplete());
  EXPECT_FALSE(seq.IsActive());  // auto-killed after completing
  // Further frames must neither move the box nor complete the sequence a second time.
  StepFrames(3, kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 0.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, KillStopsItWhereItIsWithoutCompleting) {
  int killed = 0;
  Sequence seq = MakeYoyo().OnKill([&] { ++killed; });
  StepFrames(2, kStep);
  seq.Kill();
  EXPECT_FALSE(seq.IsActive());
  // OnKill runs inside Kill, before another frame is stepped.
  EXPECT_EQ(killed, 1);
  StepFrames(4, kStep);
  // Two frames make 0.5 s, so x stays at 5 from there on.
  EXPECT_FLOAT_EQ(tr->localPosition().x, 5.0f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(endCalls, 0);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(SequenceTest, KillWithCompleteJumpsToTheEnd) {
  Sequence seq = MakeYoyo();
  StepFrame(kStep);
  // Completing plays the rest of the timeline, callbacks included: from 0.25 s the middle is still
  // crossed once forward and once back, and the end is reached once.
  seq.Kill(true);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 0.0f);  // two yoyo loops end at the start
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(middleCalls, 2);
  EXPECT_EQ(endCalls, 1);
}

TEST_F(SequenceTest, TimeScaleZeroHoldsItAndUnscaledModeDoesNot) {
  Sequence scaled = MakeYoyo();
  auto other = CreateObject("Other")->transform();
  Tween unscaled = Tweens::LocalMoveX(other, 10.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  StepFrame(kStep);
  Time::SetTimeScale(0.0f);
  StepFrames(2, kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 2.5f);
  // The unscaled tween has run three frames, 0.75 s, while the sequence stands at the 0.25 s it
  // had before the scale became 0.
  EXPECT_FLOAT_EQ(other->localPosition().x, 7.5f);
  Time::SetTimeScale(1.0f);
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(other->localPosition().x, 10.0f);
  EXPECT_TRUE(scaled.IsActive());
  EXPECT_FALSE(unscaled.IsActive());
}

// The first move fills 0 to 0.5 s, the interval runs to 0.75 s and the second move to 1.25 s. At 1
// s the second move is halfway from 6 to 8, which is 7; a start of 4, where the first move ended,
// would give 6.
TEST_F(SequenceTest, AppendedTweensReadTheirStartWhenTheyAreReached) {
  Sequence seq = Sequence::Create()
                     .Append(Tweens::LocalMoveX(tr, 4.0f, 0.5f).SetEase(Ease::Linear))
                     .AppendInterval(0.25f)
                     .Append(Tweens::LocalMoveX(tr, 8.0f, 0.5f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
  StepFrames(2, kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 4.0f);
  tr->SetLocalPosition(Vector3(6.0f, 0.0f, 0.0f));  // moved during the interval
  StepFrames(2, kStep);                             // 0.25 s into the second move
  EXPECT_FLOAT_EQ(tr->localPosition().x, 7.0f);
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 8.0f);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStartAndRunCallbacksEachLoop) {
  int calls = 0;
  Sequence::Create()
      .AppendCallback([&] { ++calls; })
      .Append(Tweens::LocalMoveY(tr, 2.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(3, LoopType::Restart);
  // A callback at time 0 runs on the first frame, along with the first quarter second of the move.
  StepFrame(kStep);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(tr->localPosition().y, 1.0f);
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().y, 0.0f);  // loop 2 begins at the start value
  EXPECT_EQ(calls, 2);
  // Six frames make 1.5 s, the end of loop 3. No loop follows, so y keeps the end value 2 instead
  // of going back to 0 as it did at 0.5 s.
  StepFrames(4, kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().y, 2.0f);
  EXPECT_EQ(calls, 3);
}

TEST_F(SequenceTest, SequenceEaseShapesTheWholeTimeline) {
  Sequence::Create()
      .Append(Tweens::LocalMoveX(tr, 1.0f, 1.0f).SetEase(Ease::Linear))
      .SetEase(Ease::InQuad);
  StepFrames(2, kStep);
  // Halfway through, InQuad places the timeline at 0.5 * 0.5 = 0.25, and the linear move inside
  // follows that eased time.
  EXPECT_FLOAT_EQ(tr->localPosition().x, 0.25f);
}

TEST_F(SequenceTest, BuildingRulesRefuseLateOrSharedTweens) {
  Tween move = Tweens::LocalMoveX(tr, 1.0f, 1.0f);
  Sequence first = Sequence::Create().Append(move);
  // Copies of a Tween handle refer to the same tween, so the second Append is refused and this
  // sequence stays empty with length 0.
  Sequence second = Sequence::Create().Append(move);  // already nested
  EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
  StepFrame(kStep);
  first.AppendInterval(1.0f);  // too late: it started
  EXPECT_FLOAT_EQ(first.Duration(), 1.0f);
  EXPECT_TRUE(HasLog(LogType::Warning, "already belongs to a sequence"));
  EXPECT_TRUE(HasLog(LogType::Warning, "has already started"));
  first.Append(first);
  EXPECT_TRUE(HasLog(LogType::Warning, "already started"));
}

TEST_F(SequenceTest, KillingATargetStopsItsNestedTweenButNotTheSequence) {
  auto other = CreateObject("Other")->transform();
  Sequence seq = Sequence::Create()
                     .Append(Tweens::LocalMoveX(tr, 4.0f, 1.0f).SetEase(Ease::Linear))
                     .Join(Tweens::LocalMoveX(other, 4.0f, 1.0f).SetEase(Ease::Linear));
  StepFrame(kStep);
  // The count covers the nested tween aimed at this transform. Its x stays at the 1 reached after
  // 0.25 s, while the joined move goes on to 2.
  EXPECT_EQ(Tweens::Kill(tr), 1);
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(other->localPosition().x, 2.0f);
  EXPECT_TRUE(seq.IsActive());
}

TEST_F(SequenceTest, NestedLoopedTweenCountsAllItsLoops) {
  Sequence seq =
      Sequence::Create()
          .Append(
              Tweens::LocalMoveX(tr, 1.0f, 0.25f).SetEase(Ease::Linear).SetLoops(4, LoopType::Yoyo))
          .Join(Tweens::ScaleY(tr, 3.0f, 1.0f).SetEase(Ease::Linear));
  // Four loops of 0.25 s fill the same 1 s as the joined scale. The move therefore ends on 1, 0, 1
  // and 0 in the four frames.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 1.0f);
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 0.0f);
  StepFrames(2, kStep);
  EXPECT_FLOAT_EQ(tr->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(tr->localScale().y, 3.0f);
}

}  // namespace
}  // namespace QuarnEngine
