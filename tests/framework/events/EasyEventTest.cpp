// Tests of the easy events: order, duplicates, removal of the most recent equal handler,
// snapshot sends, throwing handlers and tokens.
#include "framework/events/EasyEvent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace TansyFrameWork;

namespace {

// Each method appends its letter and its argument, so A(1) leaves "A1", and the one list shows
// both which handlers ran and in what order. Tests declare it before the event, so it outlives the
// delegates that point at it.
struct Recorder {
  std::vector<std::string> calls;
  void A(int v) { calls.push_back("A" + std::to_string(v)); }
  void B(int v) { calls.push_back("B" + std::to_string(v)); }
  void C(int v) { calls.push_back("C" + std::to_string(v)); }
};

// A plain function cannot capture a local counter, so the count lives here and keeps its value
// between tests; a test that reads it has to set it to 0 first.
int freeCalls = 0;
void FreeHandler() {
  ++freeCalls;
}

}  // namespace

TEST(EasyEvent, SendWithoutHandlersDoesNothing) {
  EasyEvent<> e;
  e.SendEvent();
  EasyEvent<int, float, std::string, double> e4;
  e4.SendEvent(1, 2.f, "x", 3.0);
  EXPECT_EQ(e.HandlerCount(), 0);
}

TEST(EasyEvent, HandlersRunInRegistrationOrderAndRemovalKeepsTheRest) {
  Recorder r;
  EasyEvent<int> e;
  e.RegisterEvent({&r, &Recorder::A});
  e.RegisterEvent({&r, &Recorder::B});
  e.RegisterEvent({&r, &Recorder::C});
  e.SendEvent(1);
  // This delegate is a new temporary, so the removal works only because delegates compare by
  // receiver and method, not by identity.
  e.UnRegister({&r, &Recorder::B});
  e.SendEvent(2);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"A1", "B1", "C1", "A2", "C2"}));
}

TEST(EasyEvent, DuplicateRunsTwiceAndOneUnRegisterRemovesTheLaterOne) {
  Recorder r;
  EasyEvent<int> e;
  e.RegisterEvent({&r, &Recorder::A});
  e.RegisterEvent({&r, &Recorder::B});
  e.RegisterEvent({&r, &Recorder::A});
  e.SendEvent(1);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"A1", "B1", "A1"}));
  r.calls.clear();
  // Only the order tells which A went: dropping the first one would leave B, A and record "B2"
  // before "A2".
  e.UnRegister({&r, &Recorder::A});
  e.SendEvent(2);
  // The most recent A went: the earlier one still runs, before B.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"A2", "B2"}));
}

TEST(EasyEvent, HandlerEqualityFollowsTheDelegates) {
  Recorder r1, r2;
  EasyEvent<int> e;
  int lambdaCalls = 0;
  // Kept in a variable because the test later needs a copy of this very delegate to remove it.
  System::Action<int> lambda([&](int) { ++lambdaCalls; });
  e.RegisterEvent({&r1, &Recorder::A});
  e.RegisterEvent(lambda);
  // Another receiver, another method, an equal-looking lambda and null remove nothing.
  e.UnRegister({&r2, &Recorder::A});
  e.UnRegister({&r1, &Recorder::B});
  // Every lambda expression has a closure type of its own, so the same text written twice still
  // gives two different handlers.
  e.UnRegister([&](int) { ++lambdaCalls; });
  e.UnRegister(nullptr);
  EXPECT_EQ(e.HandlerCount(), 2);
  // A copy of the lambda delegate is equal to it.
  System::Action<int> copy = lambda;
  e.UnRegister(copy);
  EXPECT_EQ(e.HandlerCount(), 1);

  EasyEvent<> e0;
  // The counter is shared by the whole program, so it is cleared before it is measured.
  freeCalls = 0;
  e0.RegisterEvent(&FreeHandler);
  e0.SendEvent();
  e0.UnRegister(&FreeHandler);
  e0.SendEvent();
  // The first send counts 1 and the second finds no handler. Both calls wrap the function pointer
  // anew, so the match rests on the function's address.
  EXPECT_EQ(freeCalls, 1);
}

TEST(EasyEvent, NullHandlerIsIgnoredAndStillReturnsTheToken) {
  auto e = std::make_shared<EasyEvent<int>>();
  // Null is not stored, yet the caller still gets a usable token and needs no special case for it.
  auto token = e->RegisterEvent(nullptr);
  EXPECT_EQ(token.get(), static_cast<IUnRegister*>(e.get()));
  EXPECT_EQ(e->HandlerCount(), 0);
  e->SendEvent(3);
}

TEST(EasyEvent, RemovalDuringSendTakesEffectFromTheNextSend) {
  EasyEvent<> e;
  std::vector<std::string> calls;
  System::Action<> c([&] { calls.push_back("C"); });
  // Declared empty and assigned afterwards, because the lambda captures b by reference to
  // unregister itself; by the time it runs, b equals the registered copy.
  System::Action<> b;
  b = System::Action<>([&] {
    calls.push_back("B");
    e.UnRegister(b);  // itself
    e.UnRegister(c);  // a later handler
  });
  e.RegisterEvent([&] { calls.push_back("A"); });
  e.RegisterEvent(b);
  e.RegisterEvent(c);
  e.SendEvent();
  // C still runs although B removed it before its turn: a send works through the handlers that
  // were registered when it began.
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
  calls.clear();
  e.SendEvent();
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST(EasyEvent, RegistrationDuringSendRunsFromTheNextSend) {
  EasyEvent<int> e;
  std::vector<int> seen;
  bool added = false;
  e.RegisterEvent([&](int v) {
    seen.push_back(v);
    // Without this flag each send would register one more handler, and the second send could not
    // show a single added call.
    if (!added) {
      added = true;
      e.RegisterEvent([&](int w) { seen.push_back(100 + w); });
    }
  });
  e.SendEvent(1);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  e.SendEvent(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 102}));
}

TEST(EasyEvent, UnRegisterAllDuringSendFinishesTheSendInProgress) {
  EasyEvent<> e;
  int calls = 0;
  e.RegisterEvent([&] {
    ++calls;
    e.UnRegisterAllEvent();
  });
  e.RegisterEvent([&] { ++calls; });
  e.SendEvent();
  EXPECT_EQ(calls, 2);
  e.SendEvent();
  EXPECT_EQ(calls, 2);
}

TEST(EasyEvent, ThrowingHandlerEndsTheSendAndTheNextSendCallsAllAgain) {
  EasyEvent<int> e;
  std::vector<std::string> calls;
  e.RegisterEvent([&](int) { calls.push_back("A"); });
  e.RegisterEvent([&](int v) {
    calls.push_back("B");
    // Throws for 1 only, so the same three handlers serve both the failing and the complete send.
    if (v == 1) throw std::runtime_error("boom");
  });
  e.RegisterEvent([&](int) { calls.push_back("C"); });
  EXPECT_THROW(e.SendEvent(1), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  calls.clear();
  e.SendEvent(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
}

TEST(EasyEvent, TokenIsTheEventAndReleasesEveryOwnersHandlers) {
  auto e = std::make_shared<EasyEvent<int>>();
  int first = 0, second = 0;
  auto t1 = e->RegisterEvent([&](int) { ++first; });
  auto t2 = e->RegisterEvent([&](int) { ++second; });
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(t1.get(), static_cast<IUnRegister*>(e.get()));
  // t1 came from the first registration, but the token stands for the whole event, so the second
  // handler goes as well.
  t1->UnRegisterAllEvent();
  e->SendEvent(1);
  EXPECT_EQ(first + second, 0);
  // The token of a shared-owned event shares its ownership.
  std::weak_ptr<EasyEvent<int>> weak = e;
  // From here on only t1 and t2 keep the event alive, so it ends when the second of them is reset.
  e.reset();
  EXPECT_FALSE(weak.expired());
  t1.reset();
  t2.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(EasyEvent, MemberEventHandsOutANonOwningTokenWithTheSameIdentity) {
  EasyEvent<> e;
  int calls = 0;
  auto token = e.RegisterEvent([&] { ++calls; });
  EXPECT_EQ(token.get(), static_cast<IUnRegister*>(&e));
  // No shared_ptr owns this local event, so the token carries its address without any ownership.
  // Such a token must not be used once the event is gone.
  EXPECT_EQ(token.use_count(), 0);
  token->UnRegisterAllEvent();
  e.SendEvent();
  EXPECT_EQ(calls, 0);
}

TEST(EasyEvent, RegisterTypeDefaultsToTypeAndCanBeSet) {
  EasyEvent<int, int> e;
  EXPECT_EQ(e.RegisterType(), EventRegisterType::Type);
  e.SetRegisterType(EventRegisterType::Enum);
  EXPECT_EQ(e.RegisterType(), EventRegisterType::Enum);
  // Pins the number itself: inserting or reordering enumerators before AsyncType fails here.
  EXPECT_EQ(static_cast<int>(EventRegisterType::AsyncType), 3);
}

TEST(EasyEvent, FourArgumentsArePassedInOrder) {
  EasyEvent<int, std::string, float, char> e;
  std::string seen;
  e.RegisterEvent([&](int a, std::string b, float c, char d) {
    // The float goes through int to print as "3" rather than "3.000000", and the char is appended
    // as a character.
    seen = std::to_string(a) + b + std::to_string(int(c)) + d;
  });
  e.SendEvent(1, "b", 3.f, 'd');
  EXPECT_EQ(seen, "1b3d");
}
