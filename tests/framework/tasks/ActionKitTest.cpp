// Tests of the timed-action kit's entry points and binding: starting bound and global actions,
// finish handlers at destruction, controllers and stale handles, disposal modes, pooling, hooks,
// and the boot's two-second progress interpolation.
#include "framework/tasks/ActionKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/MonoExecute.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "framework/tasks/BindGameObjectExtension.h"

using namespace TansyFrameWork;
using QuarnEngine::Ref;

namespace {

class ActionKitTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner = CreateObject("Owner");
  }
  // Actions are bound to a component, and the transform is the one that a plain object is sure to
  // have.
  Ref<QuarnEngine::Transform> component() { return owner->transform(); }

  Ref<QuarnEngine::GameObject> owner;
};

}  // namespace

TEST_F(ActionKitTest, BootProgressGoesFromZeroToOneInOneHundredTwentyFramesAtSixtyFps) {
  std::vector<float> values;
  bool finished = false;
  BindGameObjectExtension::Start(
      ActionKit::Lerp01(2.0f, System::Action<float>([&](float v) { values.push_back(v); }),
                        System::Action<>([&] { finished = true; })),
      component());
  // 2 s at 1/60 s per frame give the expected 120. The loop stops at 200, so an interpolation that
  // never finishes fails the check and does not hang.
  int frames = 0;
  while (!finished && frames < 200) {
    StepFrame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 120);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.front(), 0.0f);
  EXPECT_FLOAT_EQ(values.back(), 1.0f);
  // Equal neighbours are allowed: the value must never fall, but it need not rise in each frame.
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i - 1], values[i]);
}

TEST_F(ActionKitTest, StartedDelayRunsOnTheObjectsTriggerAndItsFinishHandlerWaitsForDestruction) {
  int done = 0;
  int finish = 0;
  auto controller =
      BindGameObjectExtension::Start(ActionKit::Delay(1.0f, System::Action<>([&] { ++done; })),
                                     component(), System::Action<>([&] { ++finish; }));
  // Starting on a component runs the action on the trigger of its object, which the test never
  // added itself.
  EXPECT_EQ(controller.objectTrigger(), owner->GetComponent<OnGameObjectTrigger>().Get());
  StepFrames(5, 0.25f);  // joins, then more than 1 s strictly: the fifth frame after joining
  EXPECT_EQ(done, 0);
  StepFrame(0.25f);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(controller.IsCompleted());
  // The finish handler belongs to the object and not to the action. Five seconds after the delay
  // has ended it still has not run, and it fires once the owner is destroyed.
  StepFrames(20, 0.25f);
  EXPECT_EQ(finish, 0);
  QuarnEngine::Object::DestroyImmediate(owner);
  EXPECT_EQ(finish, 1);
}

TEST_F(ActionKitTest, StartingOnAMissingOrDestroyedComponentStartsNothing) {
  int done = 0;
  int finish = 0;
  auto node = ActionKit::NextFrame(System::Action<>([&] { ++done; }));
  // The cast selects the overload for component pointers. A null component starts nothing, yet the
  // returned controller still gives access to the node.
  auto controller =
      BindGameObjectExtension::Start(node, static_cast<const QuarnEngine::Component*>(nullptr),
                                     System::Action<>([&] { ++finish; }));
  EXPECT_EQ(controller.objectTrigger(), nullptr);
  EXPECT_EQ(controller.Action(), node);
  auto gone = CreateObject("Gone");
  // Taken while the object is alive, so the call below receives a reference whose target has since
  // been destroyed. It is treated like null, and the finish handler is dropped too.
  auto transform = gone->transform();
  QuarnEngine::Object::DestroyImmediate(gone);
  BindGameObjectExtension::Start(ActionKit::NextFrame(), transform,
                                 System::Action<>([&] { ++finish; }));
  StepFrames(3);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(finish, 0);
}

TEST_F(ActionKitTest, StartingAConditionOrCallBackRunsNothingButRegistersTheFinishHandler) {
  int ran = 0;
  int finish = 0;
  BindGameObjectExtension::Start(CallBack::Get(System::Action<>([&] { ++ran; })), component(),
                                 System::Action<>([&] { ++finish; }));
  // Both nodes count in ran, so the single zero below covers the two of them.
  BindGameObjectExtension::Start(Condition::Get(System::Func<bool>([&] { return ++ran > 0; })),
                                 component());
  StepFrames(3);
  EXPECT_EQ(ran, 0);
  QuarnEngine::Object::DestroyImmediate(owner);
  EXPECT_EQ(finish, 1);
}

TEST_F(ActionKitTest, StartingAgainOnTheSameExecutorRunsOnce) {
  int done = 0;
  auto node = ActionKit::NextFrame(System::Action<>([&] { ++done; }));
  BindGameObjectExtension::Start(node, component());
  // The node is already queued on this executor, so the second start adds no second run.
  BindGameObjectExtension::Start(node, component());
  StepFrames(4);
  EXPECT_EQ(done, 1);
}

TEST_F(ActionKitTest, StaleControllerCannotCancelAnotherCallersAction) {
  // With zero frames to wait the node finishes in the first step, which returns it to the pool
  // while this controller still points at it.
  auto first = BindGameObjectExtension::Start(ActionKit::DelayFrame(0), component());
  StepFrame();  // done and back in its pool
  EXPECT_FALSE(first.IsCurrent());
  // Take NextFrame nodes until the same object serves a new caller.
  std::shared_ptr<NextFrame> again;
  // The pool holds at most 200 nodes, so 300 attempts are enough to get the same object back.
  // Without that reuse the test would prove nothing.
  for (int i = 0; i < 300 && again != first.Action(); ++i) again = ActionKit::DelayFrame(5);
  ASSERT_EQ(again, first.Action());
  int done = 0;
  auto second = BindGameObjectExtension::Start(
      ActionKit::DelayFrame(2, System::Action<>([&] { ++done; })), component());
  (void)second;
  // The same node now runs for a new caller, with first and mine pointing to one object but to
  // different runs.
  auto mine = BindGameObjectExtension::Start(again, component());
  // Has no effect, because the handle's run is over. The handle itself reports completed while the
  // node goes on, and only mine can stop it.
  first.Cancel();
  EXPECT_FALSE(again->IsCompleted());
  EXPECT_TRUE(first.IsCompleted());
  mine.Cancel();
  EXPECT_TRUE(again->IsCompleted());
}

TEST_F(ActionKitTest, CancelledInTheFrameItStartedItIsFinishedWithoutItsCallback) {
  int done = 0;
  auto controller = BindGameObjectExtension::Start(
      ActionKit::DelayFrame(0, System::Action<>([&] { ++done; })), component());
  // Cancelled before any frame has passed. The node is still taken through its end, so the handle
  // goes stale, but the callback is skipped.
  controller.Cancel();
  StepFrames(3);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(controller.IsCurrent());
}

TEST_F(ActionKitTest, GlobalActionOutlivesTheSceneThatStartedIt) {
  int done = 0;
  QuarnEngine::SceneManager::SetBuildScenes({"TestScene", "NextScene"});
  QuarnEngine::SceneManager::SetSceneBuilder(
      [](QuarnEngine::Scene&) { return true; });  // empty scenes
  int bound = 0;
  BindGameObjectExtension::Start(ActionKit::DelayFrame(3, System::Action<>([&] { ++bound; })),
                                 component());
  BindGameObjectExtension::StartGlobal(ActionKit::DelayFrame(3, System::Action<>([&] { ++done; })));
  // Loading in single mode destroys the old scene with the owner in it. Both actions wait three
  // frames, so neither is done by then and only their binding decides which survives.
  QuarnEngine::SceneManager::LoadScene("NextScene", QuarnEngine::LoadSceneMode::Single);
  StepFrames(6);
  ExpectNoErrors();
  EXPECT_EQ(QuarnEngine::SceneManager::GetActiveScene().name(), "NextScene");
  EXPECT_EQ(bound, 0);  // its object went with the old scene
  EXPECT_EQ(done, 1);
  // The builder is static and would otherwise stay in place for later tests.
  QuarnEngine::SceneManager::SetSceneBuilder(nullptr);
}

TEST_F(ActionKitTest, DisposeModesTable) {
  struct Case {
    int mode;
    bool actionStopped;
    bool updateStopped;
  };
  // Mode 0 stops the actions, 1 the update nodes and 2 both. The value 7 matches none of them and
  // must stop nothing.
  const std::vector<Case> table{
      {0, true, false}, {1, false, true}, {2, true, true}, {7, false, false}};
  for (const auto& c : table) {
    auto go = CreateObject("Disposed");
    int actionRuns = 0;
    int updateRuns = 0;
    int hookRuns = 0;
    // Repeats without end, so its counter keeps growing in each frame unless the disposal stops
    // it.
    BindGameObjectExtension::Start(
        ActionKit::Repeat(-1)->DelayFrame(0, System::Action<>([&] { ++actionRuns; })),
        go->transform());
    auto update = ActionKit::OnUpdate();
    update->Register(System::Action<float>([&](float) { ++updateRuns; }));
    BindGameObjectExtension::Start(update, go->transform());
    BindGameObjectExtension::Start(ActionKit::OnGUI(System::Action<>([&] { ++hookRuns; })),
                                   go->transform());
    StepFrames(2);
    ActionKit::Dispose(go, static_cast<ActionDisposeMode>(c.mode));
    // The counts are taken right after the disposal. A counter that is unchanged two frames later
    // means its node was stopped.
    const int a = actionRuns;
    const int u = updateRuns;
    const int h = hookRuns;
    StepFrames(2);
    EXPECT_EQ(actionRuns == a, c.actionStopped) << c.mode;
    EXPECT_EQ(updateRuns == u, c.updateStopped) << c.mode;
    // The event is raised by hand, so the hook has to respond whatever the mode was.
    go->GetComponent<MonoExecute>()->onGUI().SendEvent();
    EXPECT_GT(hookRuns, h) << c.mode;  // hooks are never disposed
    QuarnEngine::Object::DestroyImmediate(go);
  }
  auto bare = CreateObject("Bare");
  // Disposing an object that never ran an action must not add the helper components to it just to
  // clear them.
  ActionKit::Dispose(bare, ActionDisposeMode::All);
  EXPECT_FALSE(bare->GetComponent<OnGameObjectTrigger>());
  EXPECT_FALSE(bare->GetComponent<MonoExecute>());
}

TEST_F(ActionKitTest, PoolKeepsAtMostTwoHundredAndAnEmptyPoolMakesNewNodes) {
  auto& pool = Delay::simpleObjectPools();
  std::vector<std::shared_ptr<Delay>> taken;
  // Taking more than the pool can hold empties it whatever earlier tests left there. Keeping the
  // nodes in the list stops them from going back meanwhile.
  for (int i = 0; i < 250; ++i) taken.push_back(ActionKit::Delay(0));
  EXPECT_EQ(pool.Count(), 0);
  for (auto& node : taken) {
    // A node returns to its pool when it finishes, so each is taken through its start and end by
    // hand. Of the 250, the last 50 find the pool full.
    node->OnInit();
    node->OnFinish();
  }
  EXPECT_EQ(pool.Count(), 200);  // the rest were refused
  EXPECT_EQ(pool.Max(), 200);
}

TEST_F(ActionKitTest, HooksSubscribeToTheExecutorsEventsUntilItIsDestroyed) {
  std::vector<std::string> seen;
  int finish = 0;
  auto controller = BindGameObjectExtension::Start(
      ActionKit::OnApplicationPause(
          System::Action<bool>([&](bool p) { seen.push_back(p ? "pause" : "resume"); })),
      component(), System::Action<>([&] { ++finish; }));
  BindGameObjectExtension::Start(
      ActionKit::OnApplicationQuit(System::Action<>([&] { seen.push_back("quit"); })), component());
  QuarnEngine::Engine::SetPause(true);
  QuarnEngine::Engine::SetPause(false);
  // Quit is raised on the component directly, whereas the two pause changes go through the engine.
  owner->GetComponent<MonoExecute>()->applicationQuit().SendEvent();
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "quit"}));
  // A hook is a subscription with no action node behind it, so asking its controller for one is an
  // invalid cast.
  EXPECT_THROW(controller.Action(), System::InvalidCastException);
  QuarnEngine::Object::DestroyImmediate(owner);
  EXPECT_EQ(finish, 1);
}

TEST_F(ActionKitTest, HookOfABoolKindWithoutABoolHandlerIsAnInvalidCast) {
  // The focus event passes a bool, but this handler takes no argument. Building the record
  // succeeds, and the mismatch is found only when it is started.
  auto record = MonoAction<System::Action<>>::Get(System::Action<>([] {}),
                                                  IMonoActionNode::Mono::OnApplicationFocus);
  EXPECT_THROW(BindGameObjectExtension::Start(record, component()), System::InvalidCastException);
}
