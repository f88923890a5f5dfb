// Tests of the singleton kit: plain singletons through the non-public constructor, the factory
// cache and its lock, component singletons (find, create, duplicates, Show/Hide, release rules),
// data-asset singletons and the type-picking accessor.
#include "framework/core/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/ScriptableObjectSingleton.h"
#include "framework/core/SingletonFectory.h"
#include "framework/core/SingletonMono.h"
#include "framework/core/SingletonProperty.h"

using namespace TansyFrameWork;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;

namespace SingletonTestTypes {

// The constructor is private and is registered through NonPublicConstructor, which is what the
// factory needs to create it. The static inits count outlives each test, so a test that reads it
// resets it first.
class Counter : public Singleton<Counter> {
  SYSTEM_TYPE(Counter, "Tests.Singletons.Counter", .NonPublicConstructor())
  Counter() = default;

 public:
  void OnInit() override { ++inits; }
  static inline int inits = 0;
};

// Deliberately registered without NonPublicConstructor and given a public constructor, so that
// Instance has nothing it is allowed to use.
class PublicOnly : public Singleton<PublicOnly> {
  SYSTEM_TYPE(PublicOnly, "Tests.Singletons.PublicOnly")

 public:
  PublicOnly() = default;
};

// Two types made from many threads at once (the factory's shared cache is locked).
class RaceA : public Singleton<RaceA> {
  SYSTEM_TYPE(RaceA, "Tests.Singletons.RaceA", .NonPublicConstructor())
  RaceA() = default;

 public:
  void OnInit() override { ++inits; }
  // Atomic because OnInit runs on whichever thread gets to create the instance.
  static inline std::atomic<int> inits{0};
};
// A second type is needed because one type alone would not put two different creations into the
// shared cache at the same time.
class RaceB : public Singleton<RaceB> {
  SYSTEM_TYPE(RaceB, "Tests.Singletons.RaceB", .NonPublicConstructor())
  RaceB() = default;

 public:
  void OnInit() override { ++inits; }
  static inline std::atomic<int> inits{0};
};

// A component singleton that keeps the base's default lifetime, which the tests below show to be
// survival across scene loads.
class Hud : public SingletonMono<Hud> {
  SYSTEM_TYPE(Hud, "Tests.Singletons.Hud")

 public:
  void OnInit() override { ++inits; }
  static inline int inits = 0;
};

class Panel : public SingletonMono<Panel> {
  SYSTEM_TYPE(Panel, "Tests.Singletons.Panel")
};

// Clears the keep-alive flag in the constructor, so the flag is set before the instance can be
// placed. The object then stays in its scene and is released when destroyed.
class Scoped : public SingletonMono<Scoped> {
  SYSTEM_TYPE(Scoped, "Tests.Singletons.Scoped")

 public:
  Scoped() { IsDonDestroyLoad = false; }
};

// A data asset rather than a component: it has no game object, and destroying the asset itself
// ends its life.
class Settings : public ScriptableObjectSingleton<Settings> {
  SYSTEM_TYPE(Settings, "Tests.Singletons.Settings")

 public:
  void OnInit() override { ++inits; }
  static inline int inits = 0;
};

// Implements the interface directly and so has no Instance of its own. It is reached through the
// factory or SingletonProperty, and it counts OnDestroy as well as OnInit.
class PlainService : public ISingletonKit {
  SYSTEM_TYPE(PlainService, "Tests.Singletons.PlainService", .NonPublicConstructor())
  PlainService() = default;

 public:
  void OnInit() override { ++inits; }
  void OnDestroy() override { ++destroys; }
  static inline int inits = 0;
  static inline int destroys = 0;
};

}  // namespace SingletonTestTypes

using namespace SingletonTestTypes;

class SingletonTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(SingletonTest, PlainSingletonIsMadeOnceAndAnewAfterDispose) {
  Counter::inits = 0;
  auto first = Counter::Instance();
  EXPECT_EQ(Counter::I(), first);
  EXPECT_EQ(Counter::inits, 1);
  // The cache hands out the interface pointer. The cast converts to the same base before the
  // addresses are compared, as the two can differ within one object.
  EXPECT_EQ(SingletonFectory::Cached(System::TypeOf<Counter>()).get(),
            static_cast<ISingletonKit*>(first.get()));
  // Dispose takes the instance out of the cache, while first keeps the old object alive. The new
  // instance therefore cannot reuse its address, which makes the inequality below reliable.
  first->Dispose();
  EXPECT_EQ(SingletonFectory::Cached(System::TypeOf<Counter>()), nullptr);
  auto second = Counter::Instance();
  EXPECT_NE(second, first);
  EXPECT_EQ(Counter::inits, 2);
  second->Dispose();
}

TEST_F(SingletonTest, PublicConstructorCannotBeUsed) {
  try {
    PublicOnly::Instance();
    FAIL() << "expected the missing non-public constructor error";
  } catch (const System::NullReferenceException& e) {
    // The message ends with the name given to SYSTEM_TYPE, not the C++ class name, so renaming the
    // registration changes it.
    EXPECT_EQ(e.Message(),
              "当前类没有对应的私有构造函数，无法创建对应实例！Not Public "
              "Constructor：Tests.Singletons.PublicOnly");
  }
  // The lock was released and nothing was kept: the next access fails the same way.
  EXPECT_THROW(PublicOnly::Instance(), System::NullReferenceException);
}

// Eight threads ask for both types at once. Whatever the timing, each type must be initialised
// once and all threads must get the same object.
TEST_F(SingletonTest, DifferentTypesCreatedFromManyThreadsAreEachMadeOnce) {
  RaceA::inits = 0;
  RaceB::inits = 0;
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, so the vectors need no lock.
  std::vector<std::shared_ptr<RaceA>> as(8);
  std::vector<std::shared_ptr<RaceB>> bs(8);
  // The threads spin on this flag until all have been started; otherwise the first could finish
  // before the last begins and nothing would overlap.
  std::atomic<bool> go{false};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      // Even threads ask for RaceA first and odd ones for RaceB, so both creations compete for the
      // cache and a deadlock that depends on order would show.
      if (i % 2 == 0) {
        as[i] = RaceA::Instance();
        bs[i] = RaceB::Instance();
      } else {
        bs[i] = RaceB::Instance();
        as[i] = RaceA::Instance();
      }
    });
  }
  go = true;
  // The joins must come before the slots are read; they make the threads' writes visible here.
  for (auto& t : threads) t.join();
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(as[i], as[0]);
    EXPECT_EQ(bs[i], bs[0]);
  }
  EXPECT_EQ(RaceA::inits.load(), 1);
  EXPECT_EQ(RaceB::inits.load(), 1);
  EXPECT_EQ(SingletonFectory::Cached(System::TypeOf<RaceA>()).get(),
            static_cast<ISingletonKit*>(as[0].get()));
  as[0]->Dispose();
  // Both instances are disposed so that they do not stay in the static cache for later tests.
  bs[0]->Dispose();
}

TEST_F(SingletonTest, ClearCacheCallsOnDestroyOnEveryCachedInstance) {
  PlainService::inits = 0;
  PlainService::destroys = 0;
  auto made = SingletonFectory::CreateSingleton<PlainService>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(SingletonFectory::CreateSingleton<PlainService>(), made);
  // Clearing calls OnDestroy on the cached service and then leaves the cache empty. The local made
  // still holds the old object, so the comparison below cannot be fooled by a reused address.
  SingletonFectory::ClearCache();
  EXPECT_EQ(PlainService::destroys, 1);
  EXPECT_EQ(SingletonFectory::CachedCount(), 0u);
  EXPECT_NE(SingletonFectory::CreateSingleton<PlainService>(), made);
  SingletonFectory::ReleaseInstance<PlainService>();
}

// On first access the singleton creates a game object named after the class, "Hud", not after the
// registered "Tests.Singletons.Hud", and moves it to the scene that survives loads.
TEST_F(SingletonTest, ComponentSingletonCreatesItsNamedObjectKeptAcrossLoads) {
  Hud::inits = 0;
  Ref<Hud> hud = Hud::Instance();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->gameObject()->name(), "Hud");
  EXPECT_EQ(hud->gameObject()->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(Hud::inits, 1);
  EXPECT_EQ(Hud::Instance(), hud);
  EXPECT_EQ(Hud::inits, 1);
}

// The search must include inactive objects. If it skipped them, a panel placed in the scene but
// switched off would get a rival.
TEST_F(SingletonTest, ComponentSingletonFindsAnExistingInactiveComponent) {
  auto holder = CreateObject("Holder");
  holder->SetActive(false);
  auto placed = holder->AddComponent<Panel>();
  EXPECT_EQ(Panel::Instance(), placed);
  EXPECT_EQ(GameObject::Find("Panel"), nullptr);  // no second object was made
}

// The first component wins, and the later one takes its whole game object with it, so a singleton
// component should not share an object with unrelated parts.
TEST_F(SingletonTest, SecondComponentDestroysItsOwnObject) {
  auto first = CreateObject("First")->AddComponent<Panel>();
  EXPECT_EQ(Panel::Instance(), first);
  auto second = CreateObject("Second");
  second->AddComponent<Panel>();
  // The destruction takes effect by the end of a frame, so the test steps one before looking.
  StepFrame();
  // A Ref tests false once its object is destroyed, even though the variable was never reset.
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_EQ(Panel::Instance(), first);
}

// Show stores its callback on a stack, and Hide(true) takes the newest one off and runs it, as a
// back button would. Without an instance, Show neither creates one nor keeps the callback, which
// is why "none" never appears.
TEST_F(SingletonTest, ShowAndHideUseTheBackStackAndNeverCreate) {
  std::vector<std::string> calls;
  Panel::Show(System::Action<>([&] { calls.push_back("none"); }));
  EXPECT_EQ(GameObject::Find("Panel"), nullptr);

  auto panel = Panel::Instance();
  panel->gameObject()->SetActive(false);
  Panel::Show(System::Action<>([&] { calls.push_back("a"); }));
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  Panel::Show(System::Action<>([&] { calls.push_back("b"); }));
  // "b" was pushed last and runs first; "a" stays on the stack for the next Hide, although the
  // panel is already hidden.
  Panel::Hide(true);
  EXPECT_EQ(calls, std::vector<std::string>{"b"});
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  Panel::Hide(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
  Panel::Hide(true);  // empty stack: only hides
  EXPECT_EQ(calls.size(), 2u);
}

// The two lifetimes differ after destruction: the kept singleton stays in the cache as a dead
// reference, while the scoped one is removed and can be made anew.
TEST_F(SingletonTest, DestroyedKeptSingletonStaysCachedWhileAScopedOneIsReleased) {
  auto hud = Hud::Instance();
  QuarnEngine::Object::DestroyImmediate(hud->gameObject());
  EXPECT_NE(SingletonFectory::Cached(System::TypeOf<Hud>()), nullptr);
  // Equality and validity are separate questions: the returned Ref equals the old one yet tests
  // false. Code using a kept singleton must check it before use.
  EXPECT_EQ(Hud::Instance(), hud);  // the factory keeps returning the destroyed instance
  EXPECT_FALSE(Hud::Instance());

  auto scoped = Scoped::Instance();
  EXPECT_NE(scoped->gameObject()->scene().name(), "DontDestroyOnLoad");
  QuarnEngine::Object::DestroyImmediate(scoped->gameObject());
  EXPECT_EQ(SingletonFectory::Cached(System::TypeOf<Scoped>()), nullptr);
  auto again = Scoped::Instance();
  EXPECT_TRUE(again);
  EXPECT_NE(again, scoped);
}

TEST_F(SingletonTest, DataAssetSingletonIsMadeInMemoryAndReleasedWithTheAsset) {
  Settings::inits = 0;
  auto settings = Settings::Instance();
  ASSERT_TRUE(settings);
  EXPECT_EQ(Settings::Instance(), settings);
  EXPECT_EQ(Settings::inits, 1);
  // Destroying the asset also clears its cache entry, so the next access creates a new one and
  // OnInit runs a second time.
  QuarnEngine::Object::DestroyImmediate(settings);
  EXPECT_EQ(SingletonFectory::Cached(System::TypeOf<Settings>()), nullptr);
  auto fresh = Settings::Instance();
  EXPECT_NE(fresh, settings);
  EXPECT_EQ(Settings::inits, 2);
}

// One accessor serves both kinds: PlainService goes through the plain factory form, while Panel
// goes through the component form, which also makes a game object.
TEST_F(SingletonTest, PropertyPicksTheFactoryFormByType) {
  PlainService::inits = 0;
  auto plain = SingletonProperty<PlainService>::Instance();
  EXPECT_EQ(SingletonProperty<PlainService>::GetInstance(), plain);
  EXPECT_EQ(PlainService::inits, 1);
  // Release empties the cache entry, so the static cache does not carry this service into another
  // test.
  SingletonProperty<PlainService>::Release();
  EXPECT_EQ(SingletonFectory::Cached(System::TypeOf<PlainService>()), nullptr);

  Ref<Panel> panel = SingletonProperty<Panel>::Instance();
  EXPECT_TRUE(panel);
  EXPECT_EQ(panel->gameObject()->name(), "Panel");
  SingletonProperty<Panel>::Release();
}
