// Tests of the event bus: order and re-subscription, values, repeated registrations, changes
// during an emission, throwing handlers, Clear, and that nested types with one short name are
// different events.
#include "kits/event/EventKit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/system/TypeBuilder.h"

using Brace::Event::EventHandler;
using Brace::Event::EventImpl;
using Brace::Event::EventKit;

namespace KitsTest {

struct Won {
  // Every emission without a payload differs from one carrying the default level 0, which is why
  // handlers receive an optional.
  int level = 0;
};
struct Lost {};

// OuterA::Tick and OuterB::Tick share their short name, so a table keyed by the unqualified name
// would mix up their handlers.
struct OuterA {
  struct Tick {};
};
struct OuterB {
  struct Tick {};
};

}  // namespace KitsTest

namespace {

using KitsTest::Won;

// Several recorders point at one log, so the log shows the order between objects and not just
// within one. The log must outlive them.
struct Recorder {
  std::vector<std::string>* log;
  std::string name;
  // An emission without a value arrives as an empty optional and is logged as "A:none"; Won{3}
  // gives "A:3".
  void OnEvent_Won(std::optional<Won> e) {
    log->push_back(name + (e ? ":" + std::to_string(e->level) : ":none"));
  }
};

TEST(EventKitTest, HandlersRunInSubscriptionOrderAndReSubscribingMovesToTheEnd) {
  EventImpl bus;
  std::vector<std::string> log;
  Recorder a{&log, "A"}, b{&log, "B"}, c{&log, "C"};
  for (auto* r : {&a, &b, &c}) bus.On<Won>(EventHandler<Won>(r, &Recorder::OnEvent_Won));
  bus.Emit<Won>(Won{3});
  // This handler is a new object built from the same target and method as the registered one. Off
  // finds it because handlers compare by that pair, not by identity.
  bus.Off<Won>(EventHandler<Won>(&b, &Recorder::OnEvent_Won));
  bus.On<Won>(EventHandler<Won>(&b, &Recorder::OnEvent_Won));
  bus.Emit<Won>();
  // The first emission follows A, B, C. Off and On then move B behind C, and the second emission,
  // sent without a value, gives A, C, B.
  EXPECT_EQ(log, (std::vector<std::string>{"A:3", "B:3", "C:3", "A:none", "C:none", "B:none"}));
}

TEST(EventKitTest, RepeatedRegistrationsCountAndLeaveOneAtATime) {
  EventImpl bus;
  std::vector<std::string> log;
  Recorder a{&log, "A"};
  const EventHandler<Won> handler(&a, &Recorder::OnEvent_Won);
  bus.On<Won>(handler);
  bus.On<Won>(handler);
  // The count is of registrations, not of distinct handlers, so one handler added twice counts 2
  // and runs twice per emission.
  EXPECT_EQ(bus.ListenerCount<Won>(), 2);
  bus.Emit<Won>(Won{1});
  EXPECT_EQ(log.size(), 2u);
  bus.Off<Won>(handler);
  EXPECT_EQ(bus.ListenerCount<Won>(), 1);
  EXPECT_TRUE(bus.HasListeners<Won>());
  bus.Off<Won>(handler);
  EXPECT_FALSE(bus.HasListeners<Won>());
  EXPECT_EQ(bus.ListenerCount<Won>(), 0);
  bus.Off<Won>(handler);  // nothing left: no effect
  bus.Emit<Won>(Won{2});
  EXPECT_EQ(log.size(), 2u);
}

TEST(EventKitTest, OffOfAnUnknownHandlerKeepsTheOthersAndTheirOrder) {
  EventImpl bus;
  std::vector<std::string> log;
  Recorder a{&log, "A"}, b{&log, "B"}, stranger{&log, "X"};
  bus.On<Won>(EventHandler<Won>(&a, &Recorder::OnEvent_Won));
  bus.On<Won>(EventHandler<Won>(&b, &Recorder::OnEvent_Won));
  // The stranger uses the same method as A and B but another object, so matching on the method
  // alone would wrongly remove one of them.
  bus.Off<Won>(EventHandler<Won>(&stranger, &Recorder::OnEvent_Won));
  // A lambda that looks like a registered one is a different handler.
  bus.Off<Won>(EventHandler<Won>([](std::optional<Won>) {}));
  bus.Emit<Won>(Won{5});
  EXPECT_EQ(log, (std::vector<std::string>{"A:5", "B:5"}));
}

TEST(EventKitTest, ChangesDuringAnEmissionApplyFromTheNextOne) {
  EventImpl bus;
  std::vector<std::string> log;
  // Declared before its lambda because the lambda captures it by reference and passes it to Off.
  // It must be assigned before On, so that the handler registered and the one removed are equal.
  EventHandler<Won> self;
  EventHandler<Won> late([&](std::optional<Won>) { log.push_back("late"); });
  bool subscribedLate = false;
  self = EventHandler<Won>([&](std::optional<Won>) {
    log.push_back("self");
    bus.Off<Won>(self);  // removes itself: still ran this time
    if (!subscribedLate) {
      subscribedLate = true;
      bus.On<Won>(late);  // added during the emission: not called by it
    }
  });
  EventHandler<Won> after([&](std::optional<Won>) {
    log.push_back("after");
    bus.OffAll<Won>();  // does not stop the running emission
  });
  EventHandler<Won> last([&](std::optional<Won>) { log.push_back("last"); });
  bus.On<Won>(self);
  bus.On<Won>(after);
  bus.On<Won>(last);
  bus.Emit<Won>();
  // The emission works on the handlers present when it began: "last" runs although OffAll emptied
  // the table before its turn, and "late" does not run.
  EXPECT_EQ(log, (std::vector<std::string>{"self", "after", "last"}));
  // OffAll also dropped "late", which had been added just before it. Only this new registration
  // remains, so the log grows from 3 entries to 4.
  bus.On<Won>(last);
  bus.Emit<Won>();
  EXPECT_EQ(log.back(), "last");
  EXPECT_EQ(log.size(), 4u);
}

TEST(EventKitTest, NestedEmissionOfTheSameTypeRunsDepthFirst) {
  EventImpl bus;
  std::vector<int> seen;
  // Reads e without checking it, so emissions in this test must carry a value. The test for level
  // 1 ends the recursion after one nested call.
  EventHandler<Won> first([&](std::optional<Won> e) {
    seen.push_back(e->level);
    if (e->level == 1) bus.Emit<Won>(Won{2});
  });
  EventHandler<Won> second([&](std::optional<Won> e) { seen.push_back(10 * e->level); });
  bus.On<Won>(first);
  bus.On<Won>(second);
  bus.Emit<Won>(Won{1});
  // The first handler logs 1 and emits 2; that inner emission runs both handlers (2, 20) before
  // the outer one reaches the second handler with level 1 (10).
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 20, 10}));
}

TEST(EventKitTest, AThrowingHandlerEndsThatEmissionOnly) {
  EventImpl bus;
  std::vector<std::string> log;
  bus.On<Won>(EventHandler<Won>([&](std::optional<Won>) { log.push_back("1"); }));
  bus.On<Won>(EventHandler<Won>([&](std::optional<Won>) {
    log.push_back("2");
    throw std::runtime_error("boom");
  }));
  bus.On<Won>(EventHandler<Won>([&](std::optional<Won>) { log.push_back("3"); }));
  // The exception reaches the caller of Emit, and the third handler is skipped.
  EXPECT_THROW(bus.Emit<Won>(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
  log.clear();
  // A second emission with the same result shows that the throw neither removed a handler nor left
  // the bus stuck in the middle of an emission.
  EXPECT_THROW(bus.Emit<Won>(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(bus.ListenerCount<Won>(), 3);
}

TEST(EventKitTest, ClearEmptiesEveryTypeAndNestedTypesAreDistinctEvents) {
  EventImpl bus;
  int a = 0, b = 0, lost = 0;
  bus.On<KitsTest::OuterA::Tick>(
      EventHandler<KitsTest::OuterA::Tick>([&](std::optional<KitsTest::OuterA::Tick>) { ++a; }));
  bus.On<KitsTest::OuterB::Tick>(
      EventHandler<KitsTest::OuterB::Tick>([&](std::optional<KitsTest::OuterB::Tick>) { ++b; }));
  bus.On<KitsTest::Lost>(
      EventHandler<KitsTest::Lost>([&](std::optional<KitsTest::Lost>) { ++lost; }));
  bus.Emit<KitsTest::OuterA::Tick>();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  bus.Clear();
  EXPECT_FALSE(bus.HasListeners<KitsTest::OuterA::Tick>());
  EXPECT_EQ(bus.ListenerCount<KitsTest::Lost>(), 0);
  bus.Emit<KitsTest::OuterA::Tick>();
  bus.Emit<KitsTest::OuterB::Tick>();
  bus.Emit<KitsTest::Lost>();
  // The one call to OuterA's handler came before Clear; the three emissions after it add nothing.
  EXPECT_EQ(a + b + lost, 1);
}

TEST(EventKitTest, TheFacadeSharesOneTableAndTakesMemberHandlers) {
  std::vector<std::string> log;
  Recorder r{&log, "R"};
  // Registers through the static facade, while the count below is read through Instance(), so both
  // must reach the same table. That table outlives the test and the handler points at a local
  // recorder, so Off has to run before the test ends.
  EventKit::On<Won>(&r, &Recorder::OnEvent_Won);
  EventKit::Emit<Won>(Won{7});
  EXPECT_EQ(EventKit::Instance().ListenerCount<Won>(), 1);
  EventKit::Off<Won>(&r, &Recorder::OnEvent_Won);
  EventKit::Emit<Won>(Won{8});
  EXPECT_EQ(log, (std::vector<std::string>{"R:7"}));
  EXPECT_FALSE(EventKit::HasListeners<Won>());
}

}  // namespace
