// Tests of update-phase actions started through the kit (phases, Where conditions, cancel), the
// routine bridge, and awaiting nodes through their frame-stepped forms.
#include "framework/tasks/ActionExtension.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/ActionUpdateCondition.h"
#include "framework/tasks/BindGameObjectExtension.h"

using namespace TansyFrameWork;

namespace {

class ActionExtensionTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner = CreateObject("Owner");
  }
  QuarnEngine::Ref<QuarnEngine::GameObject> owner;
};

// Ends without yielding, so any delay measured in the test comes from the bridge and not from the
// routine. The counter behind the pointer has to outlive the coroutine.
QuarnEngine::Routine EndsAtOnce(int* runs) {
  ++*runs;
  co_return;
}

}  // namespace

TEST_F(ActionExtensionTest, TwoConditionsFirstFalseSecondTrueRunTheHandler) {
  int calls = 0;
  auto node = ActionKit::OnUpdate();
  // A false condition does not veto a later true one, so the handler runs in all three frames,
  // including the first after the start.
  BindMonoUpdateExecuteExtension::Where(node, System::Func<bool>([] { return false; }))
      ->Where(System::Func<bool>([] { return true; }))
      ->Register(System::Action<float>([&](float) { ++calls; }));
  BindGameObjectExtension::Start(node, owner->transform());
  StepFrames(3);
  EXPECT_EQ(calls, 3);
}

TEST_F(ActionExtensionTest, CancelledUpdateNodeRunsOnceMoreThenIsFinished) {
  int calls = 0;
  auto node = ActionKit::OnLateUpdate();
  node->Register(System::Action<float>([&](float) { ++calls; }));
  auto controller = BindGameObjectExtension::Start(node, owner->transform());
  StepFrames(2);
  controller.Cancel();
  // Two calls came before the cancel. Of these three frames only the first adds one, giving 3, and
  // the controller is no longer current afterwards.
  StepFrames(3);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(controller.IsCurrent());
}

TEST_F(ActionExtensionTest, PhysicsStepNodeRunsWithTheFixedStepOnlyAfterItJoined) {
  std::vector<float> deltas;
  auto node = ActionKit::OnFixedUpdate();
  node->Register(System::Action<float>([&](float d) { deltas.push_back(d); }));
  BindGameObjectExtension::Start(node, owner->transform());
  StepFrame(0.05f);
  EXPECT_TRUE(deltas.empty());  // the frame's physics steps ran before Update took it in
  // The handler receives the fixed step and not the frame's 0.04 s, and this frame holds two
  // physics steps.
  StepFrame(0.04f);
  ASSERT_EQ(deltas.size(), 2u);
  EXPECT_FLOAT_EQ(deltas[0], QuarnEngine::Time::fixedDeltaTime());
}

TEST_F(ActionExtensionTest, RoutineBridgeCallsBackFromTheSecondPassAndIsDoneOnePassLater) {
  int runs = 0;
  int frame = 0;
  int callbackAt = 0;
  // The callback captures frame by reference and so records the pass in which it is called. Every
  // variable it uses must be declared before the node is built.
  auto node =
      ActionKit::Coroutine(EndsAtOnce(&runs), System::Action<>([&] { callbackAt = frame; }));
  auto controller = BindGameObjectExtension::Start(node, owner->transform());
  int doneAt = 0;
  for (frame = 1; frame <= 10 && doneAt == 0; ++frame) {
    StepFrame();
    if (controller.IsCompleted()) doneAt = frame;
  }
  EXPECT_EQ(runs, 1);
  EXPECT_GE(callbackAt, 2);
  EXPECT_EQ(doneAt, callbackAt + 1);
}

TEST_F(ActionExtensionTest, AwaitingACountedRepeatOfAnInterpolation) {
  // Steps once so that the frame time is already 0.1 s when the awaited action starts.
  StepFrame(0.1f);
  int ends = 0;
  float last = -1;
  auto repeat = ActionKit::Repeat(4)->Lerp01(
      0.8f, System::Action<float>([&](float v) { last = v; }), System::Action<>([&] { ++ends; }));
  auto task = ActionExtension::GetAwaiter(repeat);
  int frames = 0;
  // Four runs of 0.8 s take 3.2 s, about 32 frames. The limit of 100 only stops a node that never
  // ends, and the tolerance below allows for about two frames.
  while (!task.IsCompleted() && frames < 100) {
    StepFrame(0.1f);
    ++frames;
  }
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(ends, 4);
  EXPECT_FLOAT_EQ(last, 1.0f);
  EXPECT_NEAR(frames * 0.1f, 3.2f, 0.25f);
}

TEST_F(ActionExtensionTest, AwaitingAnUpdateNodeNeverCompletes) {
  // An update node has no end of its own, so its task stays open however many frames pass.
  auto task = ActionExtension::GetAwaiter(ActionKit::OnUpdate());
  StepFrames(20);
  EXPECT_FALSE(task.IsCompleted());
}

TEST_F(ActionExtensionTest, AwaitingADelayRunsItsFrameSteppedForm) {
  StepFrame(0.25f);
  int calls = 0;
  auto delay = ActionKit::Delay(1.0f, System::Action<>([&] { ++calls; }));
  auto task = ActionExtension::GetAwaiter(delay);
  // 1 s needs about four frames of 0.25 s. Six leave room for the node to join and for the task to
  // complete, and the count shows that the callback is not repeated.
  StepFrames(6, 0.25f);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(calls, 1);
}
