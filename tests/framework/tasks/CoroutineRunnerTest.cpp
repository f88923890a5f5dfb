// Tests of the nested-routine runner: the last value as the result, the parent advanced as soon
// as a nested routine ends, exceptions at any depth and the owner trace.
#include "framework/tasks/CoroutineRunner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"
#include "framework/tasks/CoroutineTool.h"
#include "framework/tasks/YieldTaskExtension.h"

using namespace TansyFrameWork;

namespace {

class CoroutineRunnerTest : public QuarnEngine::Testing::EngineTest {};

struct OwnerA {
  SYSTEM_TYPE(OwnerA, "Tests.OwnerA")
};
struct OwnerB {
  SYSTEM_TYPE(OwnerB, "Tests.OwnerB")
};

// A hand-written routine that belongs to an owner and yields `inner` once (or throws).
class OwnedRoutine final : public QuarnEngine::IEnumerator, public IRoutineOwner {
 public:
  OwnedRoutine(const System::Type* owner, QuarnEngine::Routine inner, bool throws)
      : owner_(owner), inner_(std::move(inner)), throws_(throws) {}
  bool MoveNext() override {
    if (step_++ == 0) {
      if (throws_) throw std::runtime_error("inner failure");
      current_ = QuarnEngine::YieldInstruction(inner_);
      return !inner_.IsEmpty();
    }
    return false;
  }
  const QuarnEngine::YieldInstruction& Current() const override { return current_; }
  const System::Type* OwnerType() const override { return owner_; }

 private:
  const System::Type* owner_;
  QuarnEngine::Routine inner_;
  bool throws_;
  int step_ = 0;
  QuarnEngine::YieldInstruction current_;
};

QuarnEngine::Routine Owned(const System::Type* owner, QuarnEngine::Routine inner,
                           bool throws = false) {
  return QuarnEngine::Routine(std::make_shared<OwnedRoutine>(owner, std::move(inner), throws));
}

QuarnEngine::Routine OneThenTwo() {
  co_yield QuarnEngine::YieldInstruction::FromValue(1);
  co_yield QuarnEngine::YieldInstruction::FromValue(2);
}

QuarnEngine::Routine Throws() {
  throw std::runtime_error("plain failure");
  co_return;
}

QuarnEngine::Routine NestedThenValue(int* parentSteps) {
  // Named first: GCC 12 destroys a temporary lambda inside a co_yield expression twice.
  auto oneFrame = []() -> QuarnEngine::Routine { co_yield nullptr; };
  co_yield oneFrame();
  ++*parentSteps;
  co_yield QuarnEngine::YieldInstruction::FromValue(5);
}

}  // namespace

TEST_F(CoroutineRunnerTest, CompletesWithTheLastValue) {
  auto task = YieldTaskExtension::GetAwaiter<int>(OneThenTwo());
  StepFrames(3);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 2);
}

QuarnEngine::Routine WaitsThenGivesTheFrame(QuarnEngine::Routine wait) {
  co_yield wait;
  co_yield QuarnEngine::YieldInstruction::FromValue(QuarnEngine::Time::frameCount());
}

// Inside an awaited routine the waits take as many frames as when a hub routine yields them.
TEST_F(CoroutineRunnerTest, NestedWaitsTakeTheirFrames) {
  struct Case {
    const char* name;
    QuarnEngine::Routine (*make)();
    float dt;
    int frames;
  } cases[] = {
      {"WaitForFrame", [] { return CoroutineTool::WaitForFrame(); }, kFrame, 1},
      {"WaitForFrames(3)", [] { return CoroutineTool::WaitForFrames(3); }, kFrame, 3},
      {"WaitForSeconds(0.5) at 0.25", [] { return CoroutineTool::WaitForSeconds(0.5f); }, 0.25f, 2},
      {"WaitForFrames(0)", [] { return CoroutineTool::WaitForFrames(0); }, kFrame, 1},
  };
  for (const Case& c : cases) {
    StepFrame(c.dt);
    const int start = QuarnEngine::Time::frameCount();
    auto task = YieldTaskExtension::GetAwaiter<int>(WaitsThenGivesTheFrame(c.make()));
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) StepFrame(c.dt);
    ASSERT_TRUE(task.IsCompleted()) << c.name;
    EXPECT_EQ(task.GetResult() - start, c.frames) << c.name;
  }
}

TEST_F(CoroutineRunnerTest, ParentIsAdvancedAsSoonAsTheNestedRoutineEnds) {
  int parentSteps = 0;
  auto task = YieldTaskExtension::GetAwaiter<int>(NestedThenValue(&parentSteps));
  EXPECT_EQ(parentSteps, 0);
  StepFrame();  // the nested routine ends; the parent goes on in the same step
  EXPECT_EQ(parentSteps, 1);
  StepFrame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 5);
}

TEST_F(CoroutineRunnerTest, ExceptionWithoutOwnersIsPassedOnUnchanged) {
  auto task = YieldTaskExtension::GetAwaiter<int>(Throws());
  StepFrame();
  ASSERT_TRUE(task.IsCompleted());
  try {
    task.GetResult();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "plain failure");
  }
  ExpectNoErrors();  // it reached the task, not the scheduler's log
}

TEST_F(CoroutineRunnerTest, ExceptionNamesTheOwnerChainOutermostFirst) {
  const auto* a = &System::TypeOf<OwnerA>();
  const auto* b = &System::TypeOf<OwnerB>();
  // A -> A -> B (throws): the repeated owner appears once.
  auto routine = Owned(a, Owned(a, Owned(b, QuarnEngine::Routine(), true)));
  auto task = YieldTaskExtension::GetAwaiter<int>(routine);
  StepFrame();
  ASSERT_TRUE(task.IsCompleted());
  try {
    task.GetResult();
    FAIL();
  } catch (const CoroutineTraceException& e) {
    EXPECT_EQ(e.Message(), "Quarn Coroutine Object Trace: Tests.OwnerA -> Tests.OwnerB\n");
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), std::runtime_error);
  }
}

TEST_F(CoroutineRunnerTest, FinalValueOfAnotherTypeLeavesTheTaskPending) {
  auto task = YieldTaskExtension::GetAwaiter<std::string>(OneThenTwo());
  StepFrames(3);
  EXPECT_FALSE(task.IsCompleted());
}
