// Tests of cancellation tokens and their sources: state changes and the cancel walk, pooling,
// binding to an object's destruction, and the delayed cancel.
#include "framework/tasks/CoroutineToken.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/GlobalObjectPools.h"

using namespace TansyFrameWork;

namespace {

// Drives cancellation tokens and their sources through state changes, either directly or through a
// source, then checks the states told to stateChanged, the registered actions that ran and the
// state left behind. Sources made by the fixture are bound to the transform of one owner object,
// so destroying that object serves as a trigger. The object pools are static state shared between
// tests, so they are emptied around each one. Tests that must get one particular instance back
// also set the initial pool count to 0, and set it to 10 again afterwards.
class CoroutineTokenTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Pools::GlobalObjectPools::ClearAllPools();
    owner = CreateObject("Screen");
  }
  void TearDown() override {
    Pools::GlobalObjectPools::ClearAllPools();
    EngineTest::TearDown();
  }
  std::shared_ptr<CoroutineTokenSource> NewSource() {
    return CoroutineTokenSource::Create(*owner->transform());
  }

  QuarnEngine::Ref<QuarnEngine::GameObject> owner;
};

}  // namespace

TEST_F(CoroutineTokenTest, NewTokenIsCancelledAndASourceFromCreateIsRunning) {
  CoroutineToken token;
  EXPECT_EQ(token.States(), TokenStates::Cancel);
  EXPECT_FALSE(token.IsRunning());
  auto source = NewSource();
  EXPECT_EQ(source->Token()->States(), TokenStates::Running);
  EXPECT_FALSE(source->IsCanceled());
}

// Starting from Cancel, the calls change the state five times, and two of those changes enter
// Cancel. The action therefore runs twice, although it was registered twice and SetStates was
// called with Cancel three times.
TEST_F(CoroutineTokenTest, TransitionsTellTheNewStateAndRunActionsOnlyOnEnteringCancel) {
  auto token = std::make_shared<CoroutineToken>();
  std::vector<TokenStates> told;
  token->stateChanged().RegisterEvent(
      System::Action<TokenStates>([&](TokenStates s) { told.push_back(s); }));
  int runs = 0;
  // Kept in a variable because Register and Remove must receive the same action for the set to
  // recognise it.
  System::Action<> action([&] { ++runs; });
  token->Register(action);
  token->Register(action);                // a set: once
  token->SetStates(TokenStates::Cancel);  // already Cancel: nothing
  token->SetStates(TokenStates::Running);
  token->SetStates(TokenStates::Running);
  token->SetStates(TokenStates::Paused);
  token->SetStates(TokenStates::Cancel);
  token->SetStates(TokenStates::Running);
  token->SetStates(TokenStates::Cancel);
  EXPECT_EQ(runs, 2);  // the set is not emptied by cancelling
  EXPECT_EQ(told, (std::vector<TokenStates>{TokenStates::Running, TokenStates::Paused,
                                            TokenStates::Cancel, TokenStates::Running,
                                            TokenStates::Cancel}));
  token->Remove(action);
  token->SetStates(TokenStates::Running);
  token->SetStates(TokenStates::Cancel);
  EXPECT_EQ(runs, 2);
}

TEST_F(CoroutineTokenTest, ActionChangingTheStateIsToldAfterTheWalk) {
  auto token = std::make_shared<CoroutineToken>();
  token->SetStates(TokenStates::Running);
  std::vector<TokenStates> told;
  token->stateChanged().RegisterEvent(
      System::Action<TokenStates>([&](TokenStates s) { told.push_back(s); }));
  // This is a nested SetStates inside the cancel walk. It counts as a change only because the
  // state is already Cancel when the actions run; if it were still Running, nothing would be told
  // here. The capture is by reference, so the token does not own itself through its action.
  token->Register(System::Action<>([&] { token->SetStates(TokenStates::Running); }));
  token->SetStates(TokenStates::Cancel);
  // The action's own change is told first; the cancel pass tells the state read after it.
  EXPECT_EQ(told, (std::vector<TokenStates>{TokenStates::Running, TokenStates::Running}));
  EXPECT_EQ(token->States(), TokenStates::Running);
}

TEST_F(CoroutineTokenTest, ThrowingActionEndsTheWalkAndStaysCancelled) {
  auto token = std::make_shared<CoroutineToken>();
  token->SetStates(TokenStates::Running);
  bool told = false;
  bool second = false;
  token->stateChanged().RegisterEvent(
      System::Action<TokenStates>([&](TokenStates) { told = true; }));
  token->Register(System::Action<>([] { throw std::runtime_error("stop"); }));
  token->Register(System::Action<>([&] { second = true; }));
  // The exception leaves through SetStates. The state is stored before the walk and the event is
  // told after it, so the token ends in Cancel while the handler and the second action are not
  // reached.
  EXPECT_THROW(token->SetStates(TokenStates::Cancel), std::runtime_error);
  EXPECT_FALSE(told);
  EXPECT_FALSE(second);
  EXPECT_EQ(token->States(), TokenStates::Cancel);
}

TEST_F(CoroutineTokenTest, SourcePauseRunningAndCancelTable) {
  auto source = NewSource();
  source->Cancel();
  EXPECT_TRUE(source->IsCanceled());
  source->Pause();  // a cancelled token cannot be paused
  EXPECT_EQ(source->Token()->States(), TokenStates::Cancel);
  EXPECT_TRUE(source->IsCoroutineCompleted());
  // Running brings a cancelled source back and also clears IsCanceled, which Pause cannot do.
  source->Running();
  EXPECT_EQ(source->Token()->States(), TokenStates::Running);
  EXPECT_FALSE(source->IsCanceled());
  source->Pause();
  EXPECT_EQ(source->Token()->States(), TokenStates::Paused);
  int runs = 0;
  source->Token()->Register(System::Action<>([&] { ++runs; }));
  source->Cancel();
  source->Cancel();  // runs nothing again but sets IsCanceled
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(source->IsCanceled());
}

TEST_F(CoroutineTokenTest, DestroyingTheBoundObjectCancelsTheSource) {
  auto source = NewSource();
  std::vector<TokenStates> told;
  source->Token()->stateChanged().RegisterEvent(
      System::Action<TokenStates>([&](TokenStates s) { told.push_back(s); }));
  bool ran = false;
  source->Token()->Register(System::Action<>([&] { ran = true; }));
  // Destruction is immediate, so the cancel must have happened by the time this call returns; no
  // frame is stepped before the checks.
  QuarnEngine::Object::DestroyImmediate(owner);
  EXPECT_TRUE(ran);
  EXPECT_EQ(told, std::vector<TokenStates>{TokenStates::Cancel});
}

TEST_F(CoroutineTokenTest, TokenBackFromItsPoolIsDisposedWithTheSameEvent) {
  auto token = Pools::GlobalObjectPools::GlobalAllocation<CoroutineToken>();
  token->SetStates(TokenStates::Running);
  int told = 0;
  token->stateChanged().RegisterEvent(System::Action<TokenStates>([&](TokenStates) { ++told; }));
  token->Register(System::Action<>([] {}));
  auto* event = &token->stateChanged();
  Pools::GlobalObjectPools::ClearAllPools();
  // With the pools emptied and no instances made in advance, the released token is the only one
  // the next allocation can take, which the identity check below relies on.
  Pools::GlobalObjectPools::SetInitializePoolCount(0);
  ASSERT_TRUE(Pools::GlobalObjectPools::GlobalRelease(token));
  auto again = Pools::GlobalObjectPools::GlobalAllocation<CoroutineToken>();
  // Set before the assertion on identity, since a failing ASSERT leaves the test and would skip
  // it.
  Pools::GlobalObjectPools::SetInitializePoolCount(10);
  ASSERT_EQ(again, token);
  EXPECT_EQ(again->States(), TokenStates::Cancel);
  EXPECT_EQ(again->ActionCount(), 0);
  // Disposal drops the actions but keeps the event together with its handler, so whoever gets the
  // token next still notifies handlers registered earlier.
  EXPECT_EQ(&again->stateChanged(), event);
  EXPECT_EQ(again->stateChanged().HandlerCount(), 1);
}

TEST_F(CoroutineTokenTest, SourcesComeFromTheirOwnPool) {
  auto source = NewSource();
  const auto info = Pools::GlobalObjectPools::GetPoolInfo<CoroutineTokenSource>();
  EXPECT_EQ(info.maxCount, 1000);
  // Ten instances made in advance less the one taken by NewSource leave 9, so this depends on the
  // initial pool count being 10.
  EXPECT_EQ(info.recycleCount, 9);
  EXPECT_NE(info.generatorType, nullptr);
}

TEST_F(CoroutineTokenTest, ReturnedSourceIsNotCancelledByTheObjectItWasBoundToBefore) {
  auto source = NewSource();
  Pools::GlobalObjectPools::ClearAllPools();
  Pools::GlobalObjectPools::SetInitializePoolCount(0);
  Pools::GlobalObjectPools::SetGlobalPoolsBySize<CoroutineTokenSource>(1000, false);
  ASSERT_TRUE(Pools::GlobalObjectPools::GlobalRelease(source));
  auto other = CreateObject("Other");
  auto reused = CoroutineTokenSource::Create(*other->transform());
  Pools::GlobalObjectPools::SetInitializePoolCount(10);
  ASSERT_EQ(reused, source);
  // The reused source was bound to this object before its release and is now bound to the other
  // one, so the old binding must have no effect.
  QuarnEngine::Object::DestroyImmediate(owner);
  EXPECT_EQ(reused->Token()->States(), TokenStates::Running);
}

TEST_F(CoroutineTokenTest, CancelAfterOnceAndOnTheFirstFrameTheDelayHasPassed) {
  StepFrame(0.25f);
  auto source = NewSource();
  source->CancelAfter(2);
  source->CancelAfter(5);  // ignored
  // IsCanceled turns true at the request, while the token itself changes only when the delay has
  // passed.
  EXPECT_TRUE(source->IsCanceled());
  EXPECT_EQ(source->Token()->States(), TokenStates::Running);
  source->Pause();
  StepFrames(6, 0.25f);
  EXPECT_EQ(source->Token()->States(), TokenStates::Paused);
  // Six frames gave 1.5 s, short of the 2 s delay; four more give 2.5 s. That is past 2 s but well
  // before 5 s, so it also proves that the second request was ignored.
  StepFrames(4, 0.25f);
  EXPECT_EQ(source->Token()->States(), TokenStates::Cancel);  // the pause does not hold it
}

TEST_F(CoroutineTokenTest, PendingCancelAfterCannotCancelARestartedToken) {
  StepFrame(0.25f);
  auto source = NewSource();
  source->CancelAfter(1);
  source->Cancel();
  source->Running();
  EXPECT_FALSE(source->IsCanceled());
  // Twelve frames are 3 s, far beyond the 1 s delay that was requested before the restart.
  StepFrames(12, 0.25f);
  EXPECT_EQ(source->Token()->States(), TokenStates::Running);
  source->CancelAfter(1);  // a new request after Running works
  StepFrames(6, 0.25f);
  EXPECT_EQ(source->Token()->States(), TokenStates::Cancel);
}

TEST_F(CoroutineTokenTest, StaticPerFrameActionsRunEveryFrameOnTheHub) {
  int runs = 0;
  System::Action<> action([&] { ++runs; });
  CoroutineTokenSource::Register(action);
  StepFrames(3);
  EXPECT_EQ(runs, 3);
  // The registration is static and not tied to a source, so it has to be withdrawn before the
  // captured counter goes out of scope.
  CoroutineTokenSource::Remove(action);
  StepFrames(2);
  EXPECT_EQ(runs, 3);
}
