// Tests of the per-object trigger: when queued nodes join, the order of init/execute/finish, the
// visiting order of the running set, cancelled nodes, failures in a pass, token release at
// disabling and destruction, and the destruction sequence.
#include "framework/core/OnGameObjectTrigger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/testing/EngineFixture.h"
#include "tests/framework/core/ActionExecutorTestSupport.h"

using namespace TansyFrameWork;
using QuarnEngine::Ref;
using TansyFrameWork::Testing::ProbeNode;

namespace {

// A token that logs its release.
class LoggingToken final : public IUnRegister {
 public:
  // The log is borrowed, not owned, so it must outlive each token that may still be released.
  LoggingToken(std::string name, std::vector<std::string>* log)
      : name_(std::move(name)), log_(log) {}
  void UnRegisterAllEvent() override { log_->push_back(name_ + ".release"); }
  EventRegisterType RegisterType() const override { return EventRegisterType::Type; }
  // The setter does nothing, so the token reports the same type whatever the trigger writes to it.
  void SetRegisterType(EventRegisterType) override {}

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// Each test gets a new object with its own trigger. Nodes, tokens and event handlers all write to
// one log, so comparing that log checks the order across the different kinds.
class TriggerTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go = CreateObject("Owner");
    trigger = OnGameObjectTrigger::GetOrAdd(go);
  }

  void Add(const std::shared_ptr<ProbeNode>& node) {
    // The controller gets a plain pointer to the trigger, so it does not own it.
    trigger->AddAction(node, ActionController(node, trigger.Get()));
  }

  Ref<QuarnEngine::GameObject> go;
  Ref<OnGameObjectTrigger> trigger;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(TriggerTest, GetOrAddKeepsOneTriggerPerObject) {
  EXPECT_EQ(OnGameObjectTrigger::GetOrAdd(go), trigger);
  EXPECT_EQ(go->GetComponents<OnGameObjectTrigger>().size(), 1u);
  // An empty object reference gives an empty trigger instead of an exception.
  EXPECT_FALSE(OnGameObjectTrigger::GetOrAdd(Ref<QuarnEngine::GameObject>()));
}

TEST_F(TriggerTest, NodeQueuedBetweenFramesRunsInTheNextFrameWithInitExecuteFinishInOrder) {
  // The last argument is the number of passes after which the probe is done: 1 ends it after its
  // first execution, and 0 keeps it running.
  auto node = ProbeNode::Make("a", &log, 1);
  Add(node);
  EXPECT_TRUE(log.empty());
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"a.init", "a.exec", "a.finish"}));
  EXPECT_FLOAT_EQ(node->lastDelta, kFrame);
  // Finishing also takes the node out of the running set within the same frame.
  EXPECT_EQ(trigger->executeNodeDict().Count(), 0);
}

TEST_F(TriggerTest, NodeAddedDuringAPassJoinsNextFrame) {
  auto late = ProbeNode::Make("late", &log, 1);
  auto first = ProbeNode::Make("first", &log, 1);
  // The add happens while the running set is being visited. The queue was already taken in for
  // this frame, so the late node waits there and the set does not change under the loop.
  first->onExecute = [&] { Add(late); };
  Add(first);
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"first.init", "first.exec", "first.finish"}));
  log.clear();
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"late.init", "late.exec", "late.finish"}));
}

// The node a is done before b and c have run, yet its finish comes after c.exec. Only b, which has
// no end, is left out of the finish calls.
TEST_F(TriggerTest, NodesDoneInOnePassAreFinishedAfterThePassInVisitingOrder) {
  auto a = ProbeNode::Make("a", &log, 1);
  auto b = ProbeNode::Make("b", &log, 0);
  auto c = ProbeNode::Make("c", &log, 1);
  Add(a);
  Add(b);
  Add(c);
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"a.init", "a.exec", "b.init", "b.exec", "c.init",
                                           "c.exec", "a.finish", "c.finish"}));
}

// Both entries are in the queue when the frame starts, but the running set holds a node once, so
// it is neither executed nor finished a second time.
TEST_F(TriggerTest, QueuedTwiceRunsOnce) {
  auto a = ProbeNode::Make("a", &log, 1);
  Add(a);
  Add(a);
  StepFrame();
  EXPECT_EQ(a->executed, 1);
  EXPECT_EQ(a->finished, 1);
}

// The first frame puts a, b, c and d in slots 0 to 3, and visiting goes by slot, not by age. So f
// in slot 0 runs before e in slot 2 although it was added later, and b and d show no init because
// they had theirs in the first frame.
TEST_F(TriggerTest, RunningSetReusesTheMostRecentlyFreedPlaceFirst) {
  auto a = ProbeNode::Make("a", &log, 1);
  auto b = ProbeNode::Make("b", &log, 0);
  auto c = ProbeNode::Make("c", &log, 1);
  auto d = ProbeNode::Make("d", &log, 0);
  Add(a);
  Add(b);
  Add(c);
  Add(d);
  StepFrame();  // a and c done: slots 0 and 2 freed, 2 last
  auto e = ProbeNode::Make("e", &log, 0);
  auto f = ProbeNode::Make("f", &log, 0);
  Add(e);  // takes slot 2
  Add(f);  // takes slot 0
  log.clear();
  StepFrame();
  EXPECT_EQ(log,
            (std::vector<std::string>{"f.init", "f.exec", "b.exec", "e.init", "e.exec", "d.exec"}));
}

// The cancel is seen before the node would execute, so the next pass only finishes it and the log
// gets no further exec entry.
TEST_F(TriggerTest, CancelledRunningNodeIsFinishedWithoutExecutingAgain) {
  auto a = ProbeNode::Make("a", &log, 0);
  Add(a);
  StepFrame();
  a->Cancel();
  log.clear();
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"a.finish"}));
}

// A node cancelled while queued still gets its finish call although it was never initialised, so a
// node's OnFinish must not rely on OnInit having run.
TEST_F(TriggerTest, NodeCancelledBeforeItsFirstPassIsFinishedWithoutRunning) {
  auto a = ProbeNode::Make("a", &log, 1);
  Add(a);
  a->Cancel();
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"a.finish"}));
}

TEST_F(TriggerTest, ExceptionEndsThePassAndNothingIsFinishedInThatStep) {
  auto a = ProbeNode::Make("a", &log, 1);
  auto b = ProbeNode::Make("b", &log, 0);
  bool fail = true;
  // The probe logs its exec entry before it calls this hook, so b.exec appears even in the pass
  // that throws.
  b->onExecute = [&] {
    if (fail) throw std::runtime_error("boom");
  };
  auto c = ProbeNode::Make("c", &log, 1);
  Add(a);
  Add(b);
  Add(c);
  StepFrame();
  // The throw stops the pass at b: c is not reached, and the finish of a, which would follow the
  // pass, is held back too.
  EXPECT_EQ(log, (std::vector<std::string>{"a.init", "a.exec", "b.init", "b.exec"}));
  ExpectLog("boom");
  fail = false;
  log.clear();
  StepFrame();
  // a was found done before the failure: not executed again, finished after this pass.
  EXPECT_EQ(log, (std::vector<std::string>{"b.exec", "c.init", "c.exec", "a.finish", "c.finish"}));
}

TEST_F(TriggerTest, PerFrameEventIsSentBeforeTheNodes) {
  auto a = ProbeNode::Make("a", &log, 1);
  trigger->OnUpdate().RegisterEvent(System::Action<>([&] { log.push_back("OnUpdate"); }));
  trigger->OnLateUpdate().RegisterEvent(System::Action<>([&] { log.push_back("OnLateUpdate"); }));
  Add(a);
  StepFrame();
  // The whole pass, including the finish calls, lies between the two events, so a late-update
  // handler already sees nodes finished in this frame.
  EXPECT_EQ(log,
            (std::vector<std::string>{"OnUpdate", "a.init", "a.exec", "a.finish", "OnLateUpdate"}));
}

TEST_F(TriggerTest, DisablingReleasesDisableBoundTokensOnceNewestFirst) {
  trigger->AddUnRegisterByDisable(std::make_shared<LoggingToken>("t1", &log));
  trigger->AddUnRegisterByDisable(std::make_shared<LoggingToken>("t2", &log));
  go->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"t2.release", "t1.release"}));
  go->SetActive(true);
  go->SetActive(false);
  // Releasing empties the list, so the second disable finds nothing and the log stays at 2
  // entries. A token is bound to the next disable only, not to later ones.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(trigger->DisableUnRegisterCount(), 0);
}

// Disabling does not finish the node. It misses the three inactive frames and goes on afterwards
// from the same state, so its count is 1 + 0 + 1 = 2.
TEST_F(TriggerTest, NodesStandStillWhileTheObjectIsInactive) {
  auto a = ProbeNode::Make("a", &log, 0);
  Add(a);
  StepFrame();
  go->SetActive(false);
  StepFrames(3);
  EXPECT_EQ(a->executed, 1);
  go->SetActive(true);
  StepFrame();
  EXPECT_EQ(a->executed, 2);
}

TEST_F(TriggerTest,
       DestructionFinishesRunningDropsQueuedReleasesTokensNewestFirstThenFinishActionsInOrder) {
  auto r1 = ProbeNode::Make("r1", &log, 0);
  auto r2 = ProbeNode::Make("r2", &log, 0);
  Add(r1);
  Add(r2);
  StepFrame();
  // This node is added after the last frame and is still queued at the destruction, where it is
  // dropped without init, execution or finish.
  auto queued = ProbeNode::Make("queued", &log, 1);
  Add(queued);
  trigger->AddUnRegister(std::make_shared<LoggingToken>("d1", &log));
  trigger->AddUnRegister(std::make_shared<LoggingToken>("d2", &log));
  trigger->PushFinishEvent(System::Action<>([&] { log.push_back("finish1"); }));
  trigger->PushFinishEvent(nullptr);
  trigger->PushFinishEvent(System::Action<>([&] { log.push_back("finish2"); }));
  log.clear();
  QuarnEngine::Object::DestroyImmediate(go);
  // Tokens go last in, first out, while finish actions run in the order they were pushed. The
  // empty action between them leaves no trace.
  EXPECT_EQ(log, (std::vector<std::string>{"r1.finish", "r2.finish", "d2.release", "d1.release",
                                           "finish1", "finish2"}));
  EXPECT_EQ(queued->executed + queued->finished, 0);
}

TEST_F(TriggerTest, ActionDisposeDropsQueuedAndFinishesRunningNodes) {
  auto running = ProbeNode::Make("running", &log, 0);
  Add(running);
  StepFrame();
  auto queued = ProbeNode::Make("queued", &log, 1);
  Add(queued);
  log.clear();
  // The finish call happens inside ActionDispose, not in a later frame. The trigger itself stays
  // alive, and the frame after it shows that the queued node is really gone.
  trigger->ActionDispose();
  EXPECT_EQ(log, (std::vector<std::string>{"running.finish"}));
  StepFrame();
  EXPECT_EQ(queued->executed, 0);
  EXPECT_EQ(trigger->executeNodeDict().Count(), 0);
}

// At the dispose call the three nodes are in different states: a is done and waits for its finish,
// b is executing, and c has not been reached. Each must be finished once, by the dispose or by the
// end of the pass but not by both, and c must not execute afterwards.
TEST_F(TriggerTest, DisposeFromInsideAPassFinishesEachNodeOnce) {
  auto a = ProbeNode::Make("a", &log, 1);
  auto b = ProbeNode::Make("b", &log, 0);
  b->onExecute = [&] { trigger->ActionDispose(); };
  auto c = ProbeNode::Make("c", &log, 0);
  Add(a);
  Add(b);
  Add(c);
  StepFrame();
  EXPECT_EQ(a->finished, 1);
  EXPECT_EQ(b->finished, 1);
  EXPECT_EQ(c->finished, 1);
  EXPECT_EQ(c->executed, 0);
}

TEST_F(TriggerTest, PopRegisterAndRemoveFinishEvent) {
  auto t1 = std::make_shared<LoggingToken>("t1", &log);
  auto t2 = std::make_shared<LoggingToken>("t2", &log);
  trigger->AddUnRegister(t1);
  trigger->AddUnRegister(t2);
  // Popping hands the newest token back without releasing it. The caller now holds the duty to
  // release it, so t2 is absent from the log after the destruction.
  EXPECT_EQ(trigger->PopRegister(), t2);
  System::Action<> finish([&] { log.push_back("finish"); });
  trigger->PushFinishEvent(finish);
  // Removal is given the same action value that was pushed, so it can be matched, and the
  // destruction then logs only t1.
  trigger->RemoveFinishEvent(finish);
  QuarnEngine::Object::DestroyImmediate(go);
  EXPECT_EQ(log, (std::vector<std::string>{"t1.release"}));
}
