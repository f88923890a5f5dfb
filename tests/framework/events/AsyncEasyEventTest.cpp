// Tests of the awaitable easy event: handlers one after the other, null handlers and results,
// failures, and changes of the list during a send.
#include "framework/events/AsyncEasyEvent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
using QuarnEngine::QuarnTask;

namespace {

using Event = AsyncEasyEvent<int>;

// Each test gets its own event and log, so no handler carries over from one test to another.
class AsyncEasyEventTest : public QuarnEngine::Testing::EngineTest {
 protected:
  std::shared_ptr<Event> e = std::make_shared<Event>();
  std::vector<std::string> log;
};

// Finishes one frame after it is called. The name is taken by value so that the coroutine owns it
// across the wait; the log is a pointer and must outlive the task.
QuarnTask<> OneFrameLater(std::vector<std::string>* log, std::string name) {
  co_await QuarnEngine::Async::NextFrame();
  log->push_back(name + ".done");
}

}  // namespace

TEST_F(AsyncEasyEventTest, SendWithoutHandlersCompletesAtOnce) {
  EXPECT_TRUE(e->SendEvent(1).IsCompletedSuccessfully());
}

// Handlers run in sequence: the second is not even called until the task returned by the first has
// completed.
TEST_F(AsyncEasyEventTest, SecondHandlerWaitsForTheFirstHandlersTask) {
  e->RegisterEvent(Event::Handler([&](int v) {
    log.push_back("first" + std::to_string(v));
    return OneFrameLater(&log, "first");
  }));
  e->RegisterEvent(Event::Handler([&](int v) {
    log.push_back("second" + std::to_string(v));
    return OneFrameLater(&log, "second");
  }));
  auto send = e->SendEvent(7);
  // SendEvent runs up to the first unfinished task before it returns, so "first7" is logged
  // without a frame passing.
  EXPECT_EQ(log, (std::vector<std::string>{"first7"}));
  // One frame finishes the first task and starts the second handler within that same frame. Its
  // own task needs another frame, so the send is still open.
  StepFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first7", "first.done", "second7"}));
  EXPECT_FALSE(send.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(send.IsCompletedSuccessfully());
}

TEST_F(AsyncEasyEventTest, NullHandlerAndDefaultResultCountAsDone) {
  // A null handler is stored and counted but skipped when sending. A default-constructed task
  // likewise counts as finished, so the send completes without a frame.
  e->RegisterEvent(nullptr);
  e->RegisterEvent(Event::Handler([&](int) {
    log.push_back("ran");
    return QuarnTask<>();
  }));
  EXPECT_EQ(e->HandlerCount(), 2);
  EXPECT_TRUE(e->SendEvent(0).IsCompletedSuccessfully());
  EXPECT_EQ(log, (std::vector<std::string>{"ran"}));
}

// Registering the same handler twice adds two entries, and UnRegister removes one of them. The
// first send makes two calls and the second one more, three in all.
TEST_F(AsyncEasyEventTest, DuplicateRunsTwiceAndUnRegisterRemovesTheOlder) {
  int calls = 0;
  Event::Handler h([&](int) {
    ++calls;
    return QuarnTask<>();
  });
  e->RegisterEvent(h);
  e->RegisterEvent(h);
  e->SendEvent(0);
  EXPECT_EQ(calls, 2);
  e->UnRegister(h);
  e->SendEvent(0);
  EXPECT_EQ(calls, 3);
}

TEST_F(AsyncEasyEventTest, ThrowingHandlerFailsTheSendAndStopsTheWalk) {
  // The return type is written out because a body that only throws would be deduced as void.
  e->RegisterEvent(Event::Handler([](int) -> QuarnTask<> { throw std::runtime_error("bad"); }));
  bool later = false;
  e->RegisterEvent(Event::Handler([&](int) {
    later = true;
    return QuarnTask<>();
  }));
  QuarnTask<> send;
  // The handler's exception is stored in the returned task, not thrown from SendEvent, so a caller
  // that ignores the task does not see the failure here.
  EXPECT_NO_THROW(send = e->SendEvent(0));
  EXPECT_TRUE(send.IsFaulted());
  EXPECT_FALSE(later);
  send.Forget();
}

TEST_F(AsyncEasyEventTest, HandlerThatUnregistersItselfFailsTheSendAlsoAsTheLast) {
  // Declared before it is assigned so that the lambda can capture the variable by reference and
  // unregister the very handler it belongs to.
  Event::Handler self;
  self = Event::Handler([&](int) {
    e->UnRegister(self);
    return QuarnTask<>();
  });
  e->RegisterEvent(self);
  auto send = e->SendEvent(0);
  // Changing the list during a send counts as an error even when no handler is left to run. A
  // handler that wants to run once must therefore not remove itself from inside the call.
  EXPECT_TRUE(send.IsFaulted());
  try {
    // GetResult rethrows the stored exception, which lets the test check its type.
    send.GetResult();
    FAIL();
  } catch (const System::InvalidOperationException&) {
  }
}

// Once the token is used the list is empty, and a send then completes at once, as with an event
// that never had a handler.
TEST_F(AsyncEasyEventTest, TokenEmptiesTheList) {
  auto token = e->RegisterEvent(Event::Handler([](int) { return QuarnTask<>(); }));
  token->UnRegisterAllEvent();
  EXPECT_EQ(e->HandlerCount(), 0);
  EXPECT_TRUE(e->SendEvent(0).IsCompletedSuccessfully());
}
