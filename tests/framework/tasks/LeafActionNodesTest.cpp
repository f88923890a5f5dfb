// Tests of the leaf node kinds, passed by hand between frames: strict time tests, pause
// bookkeeping, frame counts, predicates, progress reports, interpolation values, re-initialising
// and resetting on finish.
#include "framework/tasks/LeafActionNodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/EngineFixture.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/CompositeActionNodes.h"

using namespace TansyFrameWork;

namespace {

class LeafNodesTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // One pass of a node as an executor makes it.
  static bool Pass(IActionNode& node) {
    if (!node.IsInit()) node.OnInit();
    return node.OnExecute(0.25f);
  }
};

}  // namespace

TEST_F(LeafNodesTest, ScaledDelayOfZeroIsDoneAtItsSecondPass) {
  int calls = 0;
  auto delay = ActionKit::Delay(0, System::Action<>([&] { ++calls; }));
  EXPECT_FALSE(Pass(*delay));  // the clock does not move within a frame; the test is strict
  StepFrame(0.25f);
  EXPECT_TRUE(Pass(*delay));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Pass(*delay));  // stop: it completes once per start
  delay->OnInit();
  StepFrame(0.25f);
  EXPECT_TRUE(Pass(*delay));
}

TEST_F(LeafNodesTest, PausingADelayMovesItsEndByThePausedSpan) {
  auto delay = ActionKit::Delay(1.0f);
  Pass(*delay);
  delay->SetIsPaused(true);
  for (int i = 0; i < 8; ++i) {  // two seconds with passes
    StepFrame(0.25f);
    EXPECT_FALSE(Pass(*delay));
  }
  delay->SetIsPaused(false);
  StepFrames(4, 0.25f);  // one unpaused second: elapsed equals maxTime, not more
  EXPECT_FALSE(Pass(*delay));
  StepFrame(0.25f);
  EXPECT_TRUE(Pass(*delay));
}

TEST_F(LeafNodesTest, PauseAndResumeWithoutAPassAddsTheLastMeasuredSpanAgain) {
  auto delay = ActionKit::Delay(1.0f);
  Pass(*delay);
  delay->SetIsPaused(true);
  StepFrames(2, 0.25f);
  Pass(*delay);  // measures 0.5 s
  delay->SetIsPaused(false);
  delay->SetIsPaused(true);
  delay->SetIsPaused(false);  // no pass in between: the 0.5 s count once more
  StepFrames(6, 0.25f);       // 2 s since the start, 1 s of it counted as paused
  EXPECT_FALSE(Pass(*delay));
  StepFrame(0.25f);
  EXPECT_TRUE(Pass(*delay));
}

TEST_F(LeafNodesTest, FrameDelaysCallBackAtTheCountPlusOnethUnpausedPass) {
  struct Case {
    int count;
    int passes;  // pass at which the callback runs; 0: never
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{-1, 0}}) {
    int calls = 0;
    auto node = ActionKit::DelayFrame(c.count, System::Action<>([&] { ++calls; }));
    int doneAt = 0;
    for (int pass = 1; pass <= 10 && doneAt == 0; ++pass) {
      if (Pass(*node)) doneAt = pass;
    }
    EXPECT_EQ(doneAt, c.passes) << c.count;
    EXPECT_EQ(calls, c.passes > 0 ? 1 : 0) << c.count;
  }
  auto paused = ActionKit::NextFrame();
  paused->SetIsPaused(true);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Pass(*paused));
  EXPECT_EQ(paused->frameCount(), 1);
}

TEST_F(LeafNodesTest, PredicatesOfExecuteFrameAndCondition) {
  auto noPredicate = ActionKit::ExecuteFrame(nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Pass(*noPredicate));
  EXPECT_TRUE(Pass(*Condition::Get(nullptr)));
  bool flag = false;
  int calls = 0;
  auto until = ActionKit::ExecuteFrame(System::Func<bool>([&] { return flag; }),
                                       System::Action<>([&] { ++calls; }));
  EXPECT_FALSE(Pass(*until));
  flag = true;
  EXPECT_TRUE(Pass(*until));
  EXPECT_EQ(calls, 1);
  auto condition = Condition::Get(System::Func<bool>([&] { return flag; }));
  condition->SetIsPaused(true);
  EXPECT_FALSE(Pass(*condition));
}

TEST_F(LeafNodesTest, CallBackRunsEvenWhilePaused) {
  int calls = 0;
  auto node = CallBack::Get(System::Action<>([&] { ++calls; }));
  node->SetIsPaused(true);
  EXPECT_TRUE(Pass(*node));
  EXPECT_EQ(calls, 1);
}

TEST_F(LeafNodesTest, TimerReportsProgressAboveOneInItsCompletingPass) {
  std::vector<float> progress;
  bool finished = false;
  auto timer =
      ActionKit::StartTimer(1.0f, System::Action<float>([&](float p) { progress.push_back(p); }),
                            System::Action<>([&] { finished = true; }), true);
  Pass(*timer);
  for (int i = 0; i < 5 && !finished; ++i) {
    StepFrame(0.25f);
    Pass(*timer);
  }
  ASSERT_TRUE(finished);
  ASSERT_EQ(progress.size(), 6u);
  EXPECT_FLOAT_EQ(progress.front(), 0.0f);
  EXPECT_FLOAT_EQ(progress[4], 1.0f);
  EXPECT_GT(progress.back(), 1.0f);
}

TEST_F(LeafNodesTest, LerpCallsItsHandlerWithTheStartAtInitAndEndsWithTheEndValue) {
  std::vector<float> values;
  int finish = 0;
  auto lerp = ActionKit::Lerp(2.0f, 4.0f, 1.0f,
                              System::Action<float>([&](float v) { values.push_back(v); }),
                              System::Action<>([&] { ++finish; }));
  StepFrame(0.25f);
  Pass(*lerp);  // onLerp(2) from OnInit, then the first step
  EXPECT_EQ(values, (std::vector<float>{2.0f, 2.5f}));
  for (int i = 0; i < 3; ++i) {
    StepFrame(0.25f);
    Pass(*lerp);
  }
  EXPECT_FLOAT_EQ(values.back(), 4.0f);
  EXPECT_EQ(finish, 1);

  std::vector<float> instant;
  auto zero = ActionKit::Lerp(0.0f, 1.0f, 0.0f,
                              System::Action<float>([&](float v) { instant.push_back(v); }));
  EXPECT_TRUE(Pass(*zero));
  EXPECT_EQ(instant, (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(LeafNodesTest, FinishResetsTheNodeAndReturnsItToItsPool) {
  auto& pool = Timer::simpleObjectPools();
  auto timer =
      ActionKit::StartTimer(3.0f, System::Action<float>([](float) {}), nullptr, true, true);
  const int before = pool.Count();
  timer->OnInit();
  timer->OnFinish();
  EXPECT_EQ(pool.Count(), before + 1);
  EXPECT_TRUE(timer->IsCompleted());
  EXPECT_FALSE(timer->IsInit());
  EXPECT_FALSE(timer->IsConstranit());
  EXPECT_FALSE(timer->IsRealTime());
  EXPECT_FLOAT_EQ(timer->MaxTime(), 3.0f);  // stays until the next set-up
  EXPECT_TRUE(timer->actions().empty());
}

TEST_F(LeafNodesTest, BuilderWrapperCallsItsBuilderAtEveryInit) {
  int builds = 0;
  auto wrapper =
      CallBackOf<Sequence>::Get(Sequence::Get(), SequenceBuilder([&](std::shared_ptr<Sequence> s) {
                                  ++builds;
                                  s->DelayFrame(0);
                                }));
  wrapper->OnInit();
  wrapper->OnInit();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(wrapper->inner()->sequenes().size(), 2u);  // the children were added anew
}
