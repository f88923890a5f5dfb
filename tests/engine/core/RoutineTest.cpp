// Routine stepped by hand: MoveNext/Current, yielded kinds, ends, failures, hand-written
// enumerators and frame lifetime.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {
namespace {

// The tests call MoveNext themselves and read Current after each step, with no scheduler to
// interpret waits or advance nested routines. Child and Mixed supply known sequences of yielded
// values, while small lambdas and Countdown cover failures, lifetime and hand-written enumerators.
// Routine copies refer to one enumerator, so a step through one copy is seen by the others. A body
// starts at the first MoveNext, not when its function is called.
Routine Child() {
  co_yield std::string("child");
}

// Tests count on this order: six yields, then a seventh MoveNext that answers false. Inserting a
// yield shifts the checks that follow it.
Routine Mixed() {
  co_yield 1;
  co_yield WaitForSeconds(2.5f);
  co_yield Child();
  co_yield nullptr;
  co_yield WaitForEndOfFrame();
  co_yield 42;
}

TEST(RoutineTest, MoveNextAndCurrentByHand) {
  Routine r = Mixed();
  EXPECT_FALSE(r.IsDone());
  EXPECT_TRUE(r.Current().IsNull());  // nothing yielded yet: the body has not started

  ASSERT_TRUE(r.MoveNext());
  ASSERT_NE(r.Current().Get<int>(), nullptr);
  EXPECT_EQ(*r.Current().Get<int>(), 1);
  EXPECT_EQ(r.Current().kind(), YieldInstruction::Kind::Value);

  ASSERT_TRUE(r.MoveNext());
  ASSERT_EQ(r.Current().kind(), YieldInstruction::Kind::WaitForSeconds);
  EXPECT_FLOAT_EQ(r.Current().Get<WaitForSeconds>()->seconds(), 2.5f);
  // Asking for the wrong type gives null instead of throwing, so Get doubles as a type test.
  EXPECT_EQ(r.Current().Get<int>(), nullptr);

  // A nested routine is handed out as an enumerator: the caller steps it itself.
  ASSERT_TRUE(r.MoveNext());
  ASSERT_EQ(r.Current().kind(), YieldInstruction::Kind::Enumerator);
  // Stepping `nested` leaves `r` where it is; `r` goes to its fourth yield at its next MoveNext
  // whether or not the child has finished.
  Routine nested(r.Current().Enumerator());
  ASSERT_TRUE(nested.MoveNext());
  EXPECT_EQ(*nested.Current().Get<std::string>(), "child");
  EXPECT_FALSE(nested.MoveNext());
  EXPECT_TRUE(nested.IsDone());

  ASSERT_TRUE(r.MoveNext());
  EXPECT_TRUE(r.Current().IsNull());
  ASSERT_TRUE(r.MoveNext());
  EXPECT_EQ(r.Current().kind(), YieldInstruction::Kind::WaitForEndOfFrame);
  ASSERT_TRUE(r.MoveNext());
  EXPECT_FALSE(r.MoveNext());
  EXPECT_TRUE(r.IsDone());
  // The last value stays readable after the end; advancing again keeps answering false.
  EXPECT_EQ(*r.Current().Get<int>(), 42);
  EXPECT_FALSE(r.MoveNext());
}

TEST(RoutineTest, CopiesShareOneEnumerator) {
  Routine a = Mixed();
  Routine b = a;
  EXPECT_EQ(a, b);
  ASSERT_TRUE(a.MoveNext());
  // The step through `a` reached the value 1, so this one moves the shared enumerator to the
  // seconds wait, which `a` then reports.
  ASSERT_TRUE(b.MoveNext());
  EXPECT_EQ(a.Current().kind(), YieldInstruction::Kind::WaitForSeconds);
  // Equality means the same enumerator: a new routine from the same function is different.
  EXPECT_NE(a, Mixed());
}

TEST(RoutineTest, ExceptionEndsTheRoutineAndIsRethrownOnce) {
  auto body = []() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("broken step");
  };
  Routine r = body();
  EXPECT_TRUE(r.MoveNext());
  EXPECT_THROW(r.MoveNext(), std::runtime_error);
  EXPECT_TRUE(r.IsDone());
  EXPECT_FALSE(r.MoveNext());
}

TEST(RoutineTest, ResetAndSelfAdvanceAreRefused) {
  Routine r = Mixed();
  EXPECT_THROW(r.Reset(), System::NotSupportedException);

  Routine self;
  auto body = [&]() -> Routine {
    // `self` is already assigned when the body first runs, so this re-enters a routine in
    // mid-step. With no handler in the body, the exception leaves through the outer MoveNext.
    self.MoveNext();
    co_return;
  };
  self = body();
  EXPECT_THROW(self.MoveNext(), System::InvalidOperationException);
}

TEST(RoutineTest, EmptyRoutineEndsAtOnce) {
  Routine r;
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_TRUE(r.IsDone());
  EXPECT_FALSE(r.MoveNext());
  EXPECT_TRUE(r.Current().IsNull());
}

// A hand-written enumerator: counts down and yields the numbers.
class Countdown final : public IEnumerator {
 public:
  explicit Countdown(int from) : left_(from) {}
  bool MoveNext() override {
    if (left_ <= 0) return false;
    // Yields the number before decrementing: from 2 it gives 2, then 1, then ends. The end leaves
    // `current_` alone, so 1 stays readable, and a start of 0 or less yields nothing.
    current_ = YieldInstruction::From(left_--);
    return true;
  }
  const YieldInstruction& Current() const override { return current_; }

 private:
  int left_;
  YieldInstruction current_;
};

TEST(RoutineTest, WrapsAHandWrittenEnumerator) {
  auto countdown = std::make_shared<Countdown>(2);
  Routine r(countdown);
  Routine copy = r;
  EXPECT_EQ(r.Enumerator(), countdown);
  ASSERT_TRUE(r.MoveNext());
  EXPECT_EQ(*r.Current().Get<int>(), 2);
  ASSERT_TRUE(r.MoveNext());
  EXPECT_FALSE(r.MoveNext());
  // `copy` was never stepped itself; it is done because the end is shared too.
  EXPECT_TRUE(copy.IsDone());
  EXPECT_EQ(*r.Current().Get<int>(), 1);

  // Yielding the enumerator (or a Routine wrapping it) nests it.
  auto outer = [&]() -> Routine { co_yield countdown; };
  Routine o = outer();
  ASSERT_TRUE(o.MoveNext());
  EXPECT_EQ(o.Current().Enumerator(), countdown);
}

TEST(RoutineTest, DroppingAnUnfinishedRoutineRunsItsLocalsDestructors) {
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  auto body = [](std::shared_ptr<int> keep) -> Routine {
    auto local = keep;
    // A second owner next to the parameter, so `watch` expires only if both the frame's locals and
    // its parameters are destroyed.
    co_yield nullptr;
    co_yield nullptr;
  };
  {
    Routine r = body(std::move(alive));
    ASSERT_TRUE(r.MoveNext());
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

TEST(RoutineTest, YieldedPointerKindsAndNulls) {
  // Typed null pointers and an empty Routine count as a null yield, not as a wait for something
  // that cannot finish.
  EXPECT_TRUE(YieldInstruction(std::shared_ptr<AsyncOperation>()).IsNull());
  EXPECT_TRUE(YieldInstruction(std::shared_ptr<Coroutine>()).IsNull());
  EXPECT_TRUE(YieldInstruction(Routine()).IsNull());
  EXPECT_TRUE(YieldInstruction::From(nullptr).IsNull());
  // From recognises the wait types and keeps their kind; other values, such as the string below,
  // become Kind::Value.
  EXPECT_EQ(YieldInstruction::From(WaitUntil([] { return true; })).kind(),
            YieldInstruction::Kind::WaitUntil);
  EXPECT_EQ(YieldInstruction::From(WaitForFixedUpdate()).kind(),
            YieldInstruction::Kind::WaitForFixedUpdate);
  EXPECT_EQ(YieldInstruction::From(std::string("text")).kind(), YieldInstruction::Kind::Value);
}

}  // namespace
}  // namespace QuarnEngine
