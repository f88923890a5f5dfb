// Tests of the event manager and its registry: the three synchronous pools and the awaitable
// one, the missing-event texts, removal by handler equality and token release by identity.
#include "framework/core/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"

using namespace TansyFrameWork;
using namespace TansyFrameWork::Events;

namespace EventManagerTestTypes {

struct ScoreArg : IEventArgs {
  SYSTEM_TYPE(ScoreArg, "Tests.Events.ScoreArg")
  int value = 0;
};
// No test adds a listener for this type, so its event stays absent from the shared registry
// whatever the test order. The registered name appears in the error text.
struct NeverSentArg : IEventArgs {
  SYSTEM_TYPE(NeverSentArg, "Tests.Events.NeverSentArg")
};
// The registry outlives a single test and keeps events after their listeners are gone. Separate
// argument types keep one test's events out of another's.
struct RemovedArg : IEventArgs {
  int value = 0;
};
struct TwiceArg : IEventArgs {};
struct OwnerArg : IEventArgs {};
struct NamedArg : IEventArgs {
  int value = 0;
};
struct OtherNamedArg : IEventArgs {};
struct EnumArg : IEventArgs {
  int value = 0;
};
struct TaskArg : IEventArgs {
  int value = 0;
};
struct MissingTaskArg : IEventArgs {
  SYSTEM_TYPE(MissingTaskArg, "Tests.Events.MissingTaskArg")
};

// Color::Red and Shape::Circle share the number 1 on purpose, to show that the enumeration type is
// part of the key.
enum class Color { Red = 1, Green = 2 };
enum class Shape { Circle = 1 };
enum class Named { First = 7 };
// Gives the enumeration a printable name, so the missing-event text shows "First" and not 7. Color
// has no such function, and its text shows the number instead.
inline const char* EnumValueName(Named value) {
  return value == Named::First ? "First" : "";
}

// A listener that adds its method when enabled and removes an equal handler when disabled.
class Listener {
 public:
  // The handler is bound to this object by address, so the listener must be disabled before it
  // goes out of scope.
  void Enable() {
    EventManager::AddListener<OwnerArg>(System::Action<OwnerArg>(this, &Listener::OnArg));
  }
  // Builds a new handler from the same object and method. Removal works because the two compare
  // equal, without keeping the one that was added.
  void Disable() {
    EventManager::RemoveListener<OwnerArg>(System::Action<OwnerArg>(this, &Listener::OnArg));
  }
  void OnArg(OwnerArg) { ++calls; }
  int calls = 0;
};

}  // namespace EventManagerTestTypes

using namespace EventManagerTestTypes;

TEST(EventManagerTest, SendToAbsentEventIsSilentAndCreatesNothing) {
  // Counts are compared as a difference, because other tests leave their events in the registry.
  const size_t before = EventManager::Root().TypeEventCount();
  EventManager::SendEvent(NeverSentArg{}, false);
  EventManager::Send(NeverSentArg{});
  EXPECT_EQ(EventManager::Root().TypeEventCount(), before);
  // Get reports an absent event as null and does not create it.
  EXPECT_EQ(EventManager::Root().Get<EasyEvent<NeverSentArg>>(), nullptr);
  // Removing from an absent event creates nothing either.
  EventManager::RemoveAllListeners<NeverSentArg>();
  EventManager::RemoveListener<NeverSentArg>(System::Action<NeverSentArg>([](NeverSentArg) {}));
  EXPECT_EQ(EventManager::Root().TypeEventCount(), before);
}

TEST(EventManagerTest, MissingEventTextsNameTheKey) {
  try {
    EventManager::SendEvent(NeverSentArg{}, true);
    FAIL() << "expected an error";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "事件没有注册，请检查 Event Type:Tests.Events.NeverSentArg");
  }
  try {
    EventManager::SendEvent<NamedArg>("no-such-event", NamedArg{}, true);
    FAIL() << "expected an error";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "事件没有注册，请检查 Event Name:no-such-event");
  }
  try {
    // Named::First has the value 7, but the expected text carries its name.
    EventManager::SendEvent<EnumArg>(Named::First, EnumArg{}, true);
    FAIL() << "expected an error";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "事件没有注册，请检查 Event Enum:First");
  }
}

TEST(EventManagerTest, ListenerReceivesTypedSendsAndTokenIsTheEvent) {
  std::vector<int> got;
  auto token = EventManager::AddListener<ScoreArg>(
      System::Action<ScoreArg>([&](ScoreArg a) { got.push_back(a.value); }));
  ScoreArg arg;
  arg.value = 3;
  EventManager::SendEvent(arg, true);
  EXPECT_EQ(got, std::vector<int>{3});
  // The token is held through its base interface, so the event's pointer is converted to the same
  // type before the addresses are compared.
  EXPECT_EQ(token.get(),
            static_cast<IUnRegister*>(EventManager::Root().Get<EasyEvent<ScoreArg>>().get()));
  EXPECT_EQ(token->RegisterType(), EventRegisterType::Type);
  // The token is the whole event and not one registration, so this clears every listener of
  // ScoreArg. It is needed because the handler refers to the local got.
  token->UnRegisterAllEvent();
}

TEST(EventManagerTest, RemoveAllKeepsTheEventRegistered) {
  int calls = 0;
  EventManager::AddListener<RemovedArg>(System::Action<RemovedArg>([&](RemovedArg) { ++calls; }));
  EventManager::RemoveAllListeners<RemovedArg>();
  // With true as the second argument, an absent event would raise an error. Passing without one
  // shows that the event is still registered, just without listeners.
  EXPECT_NO_THROW(EventManager::SendEvent(RemovedArg{}, true));
  EXPECT_EQ(calls, 0);
}

TEST(EventManagerTest, DuplicateHandlersRunOncePerRegistrationAndRemoveTakesOne) {
  Listener listener;
  listener.Enable();
  listener.Enable();
  EventManager::Send(OwnerArg{});
  // Two equal registrations give two calls for one send. Removing one leaves a single call for the
  // next send, so the count goes from 2 to 3, and after the second removal it stays there.
  EXPECT_EQ(listener.calls, 2);
  listener.Disable();
  EventManager::Send(OwnerArg{});
  EXPECT_EQ(listener.calls, 3);
  listener.Disable();
  EventManager::Send(OwnerArg{});
  EXPECT_EQ(listener.calls, 3);
  listener.Enable();  // re-enabling adds it once again
  EventManager::Send(OwnerArg{});
  EXPECT_EQ(listener.calls, 4);
  // Takes out the last registration, since it points to the local listener.
  listener.Disable();
}

TEST(EventManagerTest, NamedPoolIsExactAndCaseSensitive) {
  std::vector<std::string> got;
  auto token = EventManager::AddListener<NamedArg>(
      "Score", System::Action<NamedArg>([&](NamedArg) { got.push_back("Score"); }));
  EXPECT_EQ(token->RegisterType(), EventRegisterType::String);
  // Differs from the registered name in case alone. No handler runs and, as this form of send does
  // not report absent events, no error follows.
  EventManager::Send(NamedArg{}, "score");
  EventManager::Send(NamedArg{}, "Score");
  EXPECT_EQ(got, std::vector<std::string>{"Score"});
  // One name used with a second argument type fails; the first type's event is unaffected.
  EXPECT_THROW(EventManager::AddListener<OtherNamedArg>(
                   "Score", System::Action<OtherNamedArg>([](OtherNamedArg) {})),
               System::InvalidCastException);
  // Sending with the wrong argument type fails as well, even though this form is silent about
  // absent events: the name exists, but its event has another type.
  EXPECT_THROW(EventManager::Send(OtherNamedArg{}, "Score"), System::InvalidCastException);
  EventManager::Send(NamedArg{}, "Score");
  EXPECT_EQ(got.size(), 2u);
  EventManager::RemoveAllListeners<NamedArg>("Score");
}

TEST(EventManagerTest, EqualNumbersOfDifferentEnumerationsAreSeparateEvents) {
  std::vector<std::string> got;
  auto red = EventManager::AddListener<EnumArg>(
      Color::Red, System::Action<EnumArg>([&](EnumArg) { got.push_back("red"); }));
  EventManager::AddListener<EnumArg>(
      Shape::Circle, System::Action<EnumArg>([&](EnumArg) { got.push_back("circle"); }));
  EXPECT_EQ(red->RegisterType(), EventRegisterType::Enum);
  EventManager::Send(EnumArg{}, Color::Red);
  EventManager::Send(EnumArg{}, Shape::Circle);
  // Nothing is registered for Green, so this adds no entry. The reporting form of the same send is
  // checked below.
  EventManager::Send(EnumArg{}, Color::Green);
  EXPECT_EQ(got, (std::vector<std::string>{"red", "circle"}));
  try {
    EventManager::SendEvent<EnumArg>(Color::Green, EnumArg{}, true);
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "事件没有注册，请检查 Event Enum:2");
  }
  // The handlers refer to the local got, so they must not stay in the registry after the test.
  EventManager::RemoveAllListeners<EnumArg>(Color::Red);
  EventManager::RemoveAllListeners<EnumArg>(Shape::Circle);
}

TEST(EventManagerTest, RemoveEventSilencesEveryOwnerAndKeepsThePoolEntry) {
  struct ReleasedArg : IEventArgs {};
  int first = 0;
  int second = 0;
  auto token = EventManager::AddListener<ReleasedArg>(
      System::Action<ReleasedArg>([&](ReleasedArg) { ++first; }));
  EventManager::AddListener<ReleasedArg>(
      System::Action<ReleasedArg>([&](ReleasedArg) { ++second; }));
  const size_t count = EventManager::Root().TypeEventCount();
  // The token came from the first registration, but it stands for the shared event, so the second
  // handler is silenced too.
  EventManager::RemoveEvent(token);
  EXPECT_EQ(EventManager::Root().TypeEventCount(), count);
  // The reporting form passes because the emptied event still has its entry in the pool.
  EXPECT_NO_THROW(EventManager::SendEvent(ReleasedArg{}, true));
  EXPECT_EQ(first + second, 0);

  // Named and enumeration tokens are found in their own pools.
  auto named = EventManager::AddListener<NamedArg>(
      "Released", System::Action<NamedArg>([&](NamedArg) { ++first; }));
  EventManager::Root().RemoveEvent(named);
  EventManager::SendEvent<NamedArg>("Released", NamedArg{}, true);
  EXPECT_EQ(first, 0);

  // A token that no pool holds is simply emptied.
  EasyEvent<int> loose;
  // This event was made locally and not through the manager, so no pool can find it by identity.
  loose.RegisterEvent(System::Action<int>([&](int) { ++second; }));
  EventManager::Root().RemoveEvent(&loose);
  loose.SendEvent(1);
  EXPECT_EQ(second, 0);
  // A null token is accepted without effect. The cast gives the null a pointer type, which selects
  // the matching overload.
  EventManager::Root().RemoveEvent(static_cast<IUnRegister*>(nullptr));
}

TEST(EventManagerTest, AwaitableListenersRunOneAfterTheOther) {
  std::vector<int> got;
  EventManager::AddListener_Task<TaskArg>(
      System::Func<QuarnEngine::QuarnTask<>, TaskArg>([&](TaskArg a) -> QuarnEngine::QuarnTask<> {
        got.push_back(a.value);
        co_return;
      }));
  EventManager::AddListener_Task<TaskArg>(
      System::Func<QuarnEngine::QuarnTask<>, TaskArg>([&](TaskArg a) -> QuarnEngine::QuarnTask<> {
        // Multiplying by ten tells the two handlers apart, so the expected {2, 20} also proves
        // that they run in the order of registration.
        got.push_back(a.value * 10);
        co_return;
      }));
  TaskArg arg;
  arg.value = 2;
  auto task = EventManager::SendEvent_Task(arg, false);
  // Neither handler suspends, so the task has already finished when the send returns and no frame
  // has to be run.
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(got, (std::vector<int>{2, 20}));
  EXPECT_EQ(EventManager::Root().Get_Async<AsyncEasyEvent<TaskArg>>()->RegisterType(),
            EventRegisterType::AsyncType);
  auto sent = EventManager::Send_Task(arg);
  EXPECT_TRUE(sent.IsCompletedSuccessfully());
  // The second send runs both handlers again, which takes the total from 2 to 4.
  EXPECT_EQ(got.size(), 4u);
  EventManager::RemoveAllListeners_Task<TaskArg>();
}

TEST(EventManagerTest, AwaitableSendToAbsentEventFailsOnlyTheTask) {
  QuarnEngine::QuarnTask<> failed;
  // The call itself must not throw. The error is stored in the returned task and comes out at
  // GetResult.
  ASSERT_NO_THROW(failed = EventManager::SendEvent_Task(MissingTaskArg{}, true));
  EXPECT_EQ(failed.Status(), QuarnEngine::QuarnTaskStatus::Faulted);
  try {
    failed.GetResult();
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "事件没有注册，请检查 Event Type:Tests.Events.MissingTaskArg");
  }
  // Without the request to report absent events, the task ends successfully although nothing
  // listens.
  EXPECT_TRUE(EventManager::SendEvent_Task(MissingTaskArg{}, false).IsCompletedSuccessfully());
}

namespace EventManagerTestTypes {
struct ResetArg : IEventArgs {};
}  // namespace EventManagerTestTypes

TEST(EventManagerResetTest, AFreshEngineStartsWithAFreshRegistry) {
  int calls = 0;
  auto token =
      EventManager::AddListener<ResetArg>(System::Action<ResetArg>([&](ResetArg) { ++calls; }));
  // Initialising the engine replaces the registry's content, so the event registered above can no
  // longer be found. The token still keeps that event object alive.
  QuarnEngine::Engine::Initialize();
  EXPECT_EQ(EventManager::Root().Get<EasyEvent<ResetArg>>(), nullptr);
  // The token gives access through the base interface alone. The cast recovers the concrete event
  // so that it can be sent directly, past the registry.
  auto oldEvent = std::dynamic_pointer_cast<EasyEvent<ResetArg>>(token);
  ASSERT_NE(oldEvent, nullptr);
  oldEvent->SendEvent(ResetArg{});
  EXPECT_EQ(calls, 0);  // the old event was emptied
  // Ends the engine that this test initialised itself, as it has no engine fixture to do so.
  QuarnEngine::Engine::Shutdown();
}
