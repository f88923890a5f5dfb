// Tests of the composite node kinds run by the trigger: pass rules of sequences, parallels and
// repeats (as tables of the pass in which each child's callback runs and the composite is done),
// builders, and the error of a repeat without child.
#include "framework/tasks/CompositeActionNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/testing/EngineFixture.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"

using namespace TansyFrameWork;

namespace {

class CompositeNodesTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner = CreateObject("Owner");
  }
  // Starts the node and steps frames until its controller reports it done; the frame count.
  int RunToEnd(const ActionNodePtr& node, float dt = 0.25f, int limit = 100) {
    auto controller = BindGameObjectExtension::Start(node, owner->transform());
    for (int frame = 1; frame <= limit; ++frame) {
      frameNow = frame;
      StepFrame(dt);
      if (controller.IsCompleted()) return frame;
    }
    return -1;
  }
  System::Action<> Mark(const std::string& name) {
    return System::Action<>([this, name] { log.push_back(name + "@" + std::to_string(frameNow)); });
  }

  QuarnEngine::Ref<QuarnEngine::GameObject> owner;
  std::vector<std::string> log;
  int frameNow = 0;
};

}  // namespace

TEST_F(CompositeNodesTest, EmptySequenceAndParallelAreDoneAtTheirFirstPass) {
  EXPECT_EQ(RunToEnd(ActionKit::Sequence()), 1);
  EXPECT_EQ(RunToEnd(ActionKit::Parallel()), 1);
  auto paused = ActionKit::Parallel();
  paused->SetIsPaused(true);
  EXPECT_EQ(RunToEnd(paused), 1);  // the empty test comes before the pause test
}

TEST_F(CompositeNodesTest, PassRulesTable) {
  struct Case {
    std::string name;
    std::function<ActionNodePtr()> make;
    std::vector<std::string> marks;
    int doneAt;
  };
  // Frames of 0.25 s; the node joins in frame 1. A Delay(t) child completes at the first pass
  // more than t seconds after the pass that initialised it (frame 1 + 5 for 1 s).
  const std::vector<Case> table{
      {"sequence of two frame delays",
       [&] { return ActionKit::Sequence()->DelayFrame(1, Mark("a"))->DelayFrame(1, Mark("b")); },
       {"a@2", "b@4"},
       5},
      {"sequence of two delays of 1 s",
       [&] { return ActionKit::Sequence()->Delay(1, Mark("a"))->Delay(1, Mark("b")); },
       {"a@6", "b@12"},
       13},
      {"parallel of 1 s and 2 s",
       [&] { return ActionKit::Parallel()->Delay(1, Mark("a"))->Delay(2, Mark("b")); },
       {"a@6", "b@10"},
       11},
      {"repeat 3 of a 1 s delay",
       [&] { return ActionKit::Repeat(3)->Delay(1, Mark("d")); },
       {"d@6", "d@11", "d@16"},
       17},
      {"repeat 0 with a builder",
       [&] {
         return ActionKit::Repeat(0)->Sequence(SequenceBuilder([&](std::shared_ptr<Sequence> s) {
           log.push_back("built");
           s->CallBack(Mark("child"));
         }));
       },
       {"built"},
       1},
  };
  for (const auto& c : table) {
    log.clear();
    const int done = RunToEnd(c.make());
    EXPECT_EQ(log, c.marks) << c.name;
    EXPECT_EQ(done, c.doneAt) << c.name;
  }
}

TEST_F(CompositeNodesTest, EndlessRepeatOfABuiltSequenceRebuildsItWithoutGrowing) {
  int builds = 0;
  std::shared_ptr<Sequence> inner;
  auto repeat = ActionKit::Repeat()->Sequence(SequenceBuilder([&](std::shared_ptr<Sequence> s) {
    ++builds;
    inner = s;
    s->DelayFrame(0)->DelayFrame(0);
  }));
  EXPECT_EQ(repeat->CurrentCount(), -1);
  auto controller = BindGameObjectExtension::Start(repeat, owner->transform());
  StepFrames(30);
  EXPECT_GE(builds, 5);
  EXPECT_LE(inner->sequenes().size(), 2u);
  EXPECT_FALSE(controller.IsCompleted());
}

TEST_F(CompositeNodesTest, RepeatBelowMinusOneNeverEnds) {
  int calls = 0;
  auto controller = BindGameObjectExtension::Start(
      ActionKit::Repeat(-3)->Delay(0, System::Action<>([&] { ++calls; })), owner->transform());
  StepFrames(20);
  EXPECT_FALSE(controller.IsCompleted());
  EXPECT_EQ(calls, 1);  // the child is not initialised again, and a delay completes once per start
}

TEST_F(CompositeNodesTest, RepeatWithoutChildThrowsAtEveryPass) {
  BindGameObjectExtension::Start(ActionKit::Repeat(), owner->transform());
  StepFrames(2);
  const auto logs = CapturedLogs();
  int count = 0;
  for (const auto& entry : logs) {
    if (entry.condition.find("ActionNode丢失，请检查调用ActionKit.Repeat是否有继续链式调用Action "
                             "API！例如ActionKit.Repeat().Delay() //ToDo") != std::string::npos)
      ++count;
  }
  EXPECT_EQ(count, 2);
}

TEST_F(CompositeNodesTest, CancellingACompositeDropsItsChildrenUnfinished) {
  auto controller = BindGameObjectExtension::Start(
      ActionKit::Sequence()->DelayFrame(5, Mark("child")), owner->transform());
  StepFrames(2);
  controller.Cancel();
  StepFrames(10);
  EXPECT_TRUE(log.empty());
}

TEST_F(CompositeNodesTest, ExtensionFunctionsOnTheInterfaces) {
  std::shared_ptr<ISequence> sequence = ActionKit::Sequence();
  ActionSequenceExtension::NextFrame(sequence, Mark("next"));
  ActionSequenceExtension::Condition(sequence, System::Func<bool>([] { return true; }));
  LerpExtension::Lerp01(sequence, 0.5f);
  std::shared_ptr<IRepeat> repeat = ActionKit::Repeat(2);
  RepeatExtension::NextFrame(repeat, Mark("again"));
  std::shared_ptr<IParallel> parallel = ActionKit::Parallel();
  ParallelExtension::NextFrame(parallel);
  ParallelExtension::CallBack(parallel, Mark("cb"));
  EXPECT_GT(RunToEnd(sequence), 0);
  EXPECT_GT(RunToEnd(repeat), 0);
  EXPECT_GT(RunToEnd(parallel), 0);
  // A re-initialised frame delay keeps its spent count: the second repetition is one pass.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& m) { return m.rfind("again@", 0) == 0; }),
            2);
}
