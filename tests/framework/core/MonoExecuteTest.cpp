// Tests of the update-phase executor and the update-phase node: phases and their deltas, the
// extra pass of a cancelled node, conditions, pooling, the finish stack and notifications.
#include "framework/core/MonoExecute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/ActionUpdateNode.h"
#include "tests/framework/core/ActionExecutorTestSupport.h"

using namespace TansyFrameWork;
using QuarnEngine::Ref;
using TansyFrameWork::Testing::ProbeNode;

namespace {

// A condition child whose answer the test sets.
class FlagCondition final : public ActionNode {
 public:
  // The flag is kept by pointer and read again at each call, so a test changes the answer between
  // frames by writing its own local bool. That bool has to outlive the node.
  explicit FlagCondition(bool* flag) : flag_(flag) {}
  bool OnExecute(float) override { return *flag_; }
  void OnInit() override { SetIsInit(true); }
  void OnFinish() override { SetIsCompleted(true); }
  QuarnEngine::Routine ToCoroutine() override { return {}; }

 private:
  bool* flag_;
};

// Each test gets a fresh owner object with its executor. A node passed to Add only waits in a
// queue; the next Update pass takes it in, which is why the tests step a frame before they expect
// a call.
class MonoExecuteTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go = CreateObject("Owner");
    executor = MonoExecute::GetOrAdd(go);
  }
  void Add(const ActionUpdateNodePtr& node) {
    // The controller is tied to the use the node is in at this moment, so a node has to be added
    // before it is finished and handed out again.
    executor->AddUpdate(node, ActionUpdateNodeController(node));
  }

  Ref<QuarnEngine::GameObject> go;
  Ref<MonoExecute> executor;
  // Probe nodes and finish actions write into this one list, so its order shows how their calls
  // interleave.
  std::vector<std::string> log;
};

}  // namespace

TEST_F(MonoExecuteTest, EachPhaseRunsOnlyItsNodesWithItsDelta) {
  auto update = ProbeNode::Make("u", &log, 0, UpdateStatus::OnUpdate);
  auto fixed = ProbeNode::Make("f", &log, 0, UpdateStatus::OnFixedUpdate);
  // The late node needs no second frame: Update takes it in, and the late phase of that same frame
  // already runs it.
  auto late = ProbeNode::Make("l", &log, 0, UpdateStatus::OnLateUpdate);
  Add(update);
  Add(fixed);
  Add(late);
  StepFrame(0.05f);  // 0.05 s with the fixed step 0.02: two physics steps
  EXPECT_FLOAT_EQ(update->lastDelta, 0.05f);
  EXPECT_FLOAT_EQ(late->lastDelta, 0.05f);
  EXPECT_EQ(update->executed, 1);
  EXPECT_EQ(late->executed, 1);
  // The physics steps of this frame ran before Update took the node in.
  EXPECT_EQ(fixed->executed, 0);
  // 0.04 s holds two more steps of 0.02, with or without the 0.01 s left over from the first
  // frame, so the count goes from 0 to 2.
  StepFrame(0.04f);
  EXPECT_EQ(fixed->executed, 2);
  EXPECT_FLOAT_EQ(fixed->lastDelta, QuarnEngine::Time::fixedDeltaTime());
}

// The handler runs in frames 1 and 2. The cancelled node still gets the pass of frame 3, which
// brings the count to 3, and frame 4 adds nothing because the node has left the running set.
TEST_F(MonoExecuteTest, CancelledNodeRunsOnceMoreThenIsFinished) {
  auto node = ActionUpdateNode::Get(UpdateStatus::OnUpdate);
  int calls = 0;
  node->Register(System::Action<float>([&](float) { ++calls; }));
  Add(node);
  StepFrames(2);
  EXPECT_EQ(calls, 2);
  // The local pointer keeps the object reachable after it goes back to the pool, so the pointer
  // cannot show the end of a use. The generation can, and it has to be read before the cancel.
  const auto generation = node->Generation();
  node->Cancel();
  StepFrame();
  EXPECT_EQ(calls, 3);
  EXPECT_NE(node->Generation(), generation);  // finished and back in its pool
  StepFrame();
  EXPECT_EQ(calls, 3);
}

// The extra pass is granted only to a node that is already running. Here the cancel falls between
// Add and the first frame, so the handler is not called at all, yet the node is still finished and
// its controller goes out of date.
TEST_F(MonoExecuteTest, NodeCancelledBeforeItsFirstPassNeverRuns) {
  auto node = ActionUpdateNode::Get(UpdateStatus::OnUpdate);
  int calls = 0;
  node->Register(System::Action<float>([&](float) { ++calls; }));
  ActionUpdateNodeController controller(node);
  Add(node);
  controller.Cancel();
  StepFrames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(controller.IsCurrent());
}

TEST_F(MonoExecuteTest, StaleControllerCannotCancelTheNodesNextUse) {
  auto node = ActionUpdateNode::Get(UpdateStatus::OnUpdate);
  ActionUpdateNodeController stale(node);
  Add(node);
  StepFrame();
  stale.Cancel();
  StepFrame();  // finished: back in the pool
  // Take nodes until the same object serves a new caller.
  std::shared_ptr<ActionUpdateNode> again;
  // The pool may hand out other nodes first, so the loop keeps asking until the address matches.
  // The limit of 300 stops it if the node never returns, and the assertion below then ends the
  // test.
  for (int i = 0; i < 300 && again != node; ++i)
    again = ActionUpdateNode::Get(UpdateStatus::OnUpdate);
  ASSERT_EQ(again, node);
  // This second cancel aims at a use that is over. It must leave the new use running, while the
  // old controller goes on reporting its own use as completed.
  stale.Cancel();
  EXPECT_FALSE(again->IsCompleted());
  EXPECT_TRUE(stale.IsCompleted());
}

// With false then true the node runs, so the results are not joined with "and": the later answer
// replaces the earlier one. With false then false it pauses, and turning the second flag back on
// is enough to resume it.
TEST_F(MonoExecuteTest, TheLastConditionDecidesThePause) {
  auto node = ActionUpdateNode::Get(UpdateStatus::OnUpdate);
  bool first = false;
  bool second = true;
  node->AddNode(std::make_shared<FlagCondition>(&first));
  node->AddNode(std::make_shared<FlagCondition>(&second));
  int calls = 0;
  node->Register(System::Action<float>([&](float) { ++calls; }));
  Add(node);
  StepFrame();
  EXPECT_EQ(calls, 1);
  second = false;
  StepFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(node->IsPaused());
  second = true;
  StepFrame();
  EXPECT_EQ(calls, 2);
}

TEST_F(MonoExecuteTest, WithoutConditionsWritingIsPausedPausesTheNode) {
  auto node = ActionUpdateNode::Get(UpdateStatus::OnUpdate);
  int calls = 0;
  node->Register(System::Action<float>([&](float) { ++calls; }));
  Add(node);
  StepFrame();
  // No condition recomputes the pause flag here, so the written value holds over both frames and
  // the count stays at 1 until it is cleared.
  node->SetIsPaused(true);
  StepFrames(2);
  EXPECT_EQ(calls, 1);
  node->SetIsPaused(false);
  StepFrame();
  EXPECT_EQ(calls, 2);
}

TEST_F(MonoExecuteTest, NodeFromThePoolAfterAnEarlierUseHasNoConditionsAndNoHandler) {
  auto node = ActionUpdateNode::Get(UpdateStatus::OnUpdate);
  // The flag is false so that a condition left over from this use would pause the node for its
  // next caller.
  bool flag = false;
  node->AddNode(std::make_shared<FlagCondition>(&flag));
  node->Register(System::Action<float>([](float) {}));
  node->OnInit();
  // Calling OnInit and OnFinish directly ends the use without an executor or a frame; OnFinish is
  // what puts the node back.
  node->OnFinish();
  std::shared_ptr<ActionUpdateNode> again;
  for (int i = 0; i < 300 && again != node; ++i)
    again = ActionUpdateNode::Get(UpdateStatus::OnLateUpdate);
  ASSERT_EQ(again, node);
  EXPECT_TRUE(again->actions().empty());
  EXPECT_FALSE(again->onEvent());
  EXPECT_EQ(again->UpdateStatus(), UpdateStatus::OnLateUpdate);
  EXPECT_FALSE(again->IsCompleted());
}

TEST_F(MonoExecuteTest, UpdateNodeNeverFinishesByItself) {
  auto node = ActionUpdateNode::Get(UpdateStatus::OnUpdate);
  Add(node);
  StepFrames(5);
  EXPECT_EQ(executor->updateExecuteDict().Count(), 1);
}

TEST_F(MonoExecuteTest, DestructionFinishesRunningNodesThenPopsFinishActionsLastFirst) {
  auto a = ProbeNode::Make("a", &log, 0);
  Add(a);
  StepFrame();
  // No frame follows this Add, so the node is still waiting when the owner is destroyed. It was
  // never initialised and gets no finish call either.
  auto queued = ProbeNode::Make("queued", &log, 0);
  Add(queued);
  executor->PushFinishEvent(System::Action<>([&] { log.push_back("f1"); }));
  // The empty action must neither show up in the order nor stop the actions pushed around it from
  // running.
  executor->PushFinishEvent(nullptr);
  executor->PushFinishEvent(System::Action<>([&] { log.push_back("f2"); }));
  log.clear();
  QuarnEngine::Object::DestroyImmediate(go);
  EXPECT_EQ(log, (std::vector<std::string>{"a.finish", "f2", "f1"}));
}

// Named actions are used because the popped value is compared with the pushed one. The three pops
// give f2, then f1, then an empty action, so popping an empty stack is allowed.
TEST_F(MonoExecuteTest, PopFinishEventTakesTheLastPushed) {
  System::Action<> f1([] {});
  System::Action<> f2([] {});
  executor->PushFinishEvent(f1);
  executor->PushFinishEvent(f2);
  EXPECT_EQ(executor->PopFinishEvent(), f2);
  EXPECT_EQ(executor->FinishEventCount(), 1);
  executor->PopFinishEvent();
  EXPECT_FALSE(executor->PopFinishEvent());
}

TEST_F(MonoExecuteTest, NotificationsAreForwardedAsEvents) {
  std::vector<std::string> seen;
  executor->applicationFocus().RegisterEvent(
      System::Action<bool>([&](bool b) { seen.push_back(b ? "focus" : "blur"); }));
  executor->applicationPause().RegisterEvent(
      System::Action<bool>([&](bool b) { seen.push_back(b ? "pause" : "resume"); }));
  QuarnEngine::Engine::SetFocus(false);
  QuarnEngine::Engine::SetPause(true);
  QuarnEngine::Engine::SetPause(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume"}));
}
