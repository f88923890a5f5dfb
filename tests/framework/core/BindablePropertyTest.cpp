// Tests of the bindable values: notify only on change (the equality table), registration with
// the initial value, shared tokens, nested writes, the untyped write and the struct comparer.
#include "framework/core/BindableProperty.h"
#include "framework/core/BindablePropertyStruct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace TansyFrameWork;

namespace {

// Gives handlers made of an object and a member function. Such a pair can be built again and
// compare equal, which UnRegister needs; a lambda offers no such comparison. The property refers
// to the Watch by address, so it must outlive the notifications.
template <typename T>
struct Watch {
  std::vector<T> seen;
  void On(T v) { seen.push_back(v); }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Has no equality operator, so shared pointers to it can be compared only by address.
struct Thing {
  int n = 0;
};

}  // namespace

// Each row: initial value, value written, whether a handler is told.
TEST(BindableProperty, FloatEqualityTable) {
  // The rows rule out both simple comparisons. With == NaN would differ from itself and notify on
  // every write; a bitwise comparison would report 0 and -0 as different.
  struct Row {
    float initial, written;
    bool notified;
  } rows[] = {
      {1.f, 1.f, false},  {1.f, 2.f, true},  {kNaN, kNaN, false}, {0.f, -0.f, false},
      {-0.f, 0.f, false}, {1.f, kNaN, true}, {kNaN, 1.f, true},
  };
  for (const Row& row : rows) {
    BindableProperty<float> p(row.initial);
    Watch<float> w;
    p.Register({&w, &Watch<float>::On});
    p.SetValue(row.written);
    EXPECT_EQ(w.seen.size(), row.notified ? 1u : 0u) << row.initial << " -> " << row.written;
  }
}

TEST(BindableProperty, EqualWriteChangesNothingAndADifferentOneNotifiesAgain) {
  BindableProperty<int> p(5);
  Watch<int> w;
  p.Register({&w, &Watch<int>::On});
  // From 5 the writes are 5 (equal), 6 (told), 6 (equal) and 5 (told). The comparison is with the
  // value held now, not with the initial one.
  p.SetValue(5);
  p.SetValue(6);
  p.SetValue(6);
  p.SetValue(5);
  EXPECT_EQ(w.seen, (std::vector<int>{6, 5}));
  EXPECT_EQ(p.Value(), 5);
  int asInt = p;
  EXPECT_EQ(asInt, 5);
}

TEST(BindableProperty, TextComparesByContent) {
  BindableProperty<std::string> p(std::string("abc"));
  Watch<std::string> w;
  p.Register({&w, &Watch<std::string>::On});
  // Built at run time so that the equal text sits in a different string object.
  std::string other = std::string("ab") + "c";
  p.SetValue(other);
  EXPECT_TRUE(w.seen.empty());
  p.SetValue("abd");
  EXPECT_EQ(w.seen, (std::vector<std::string>{"abd"}));
}

TEST(BindableProperty, ReferenceValuesNullIsStoredSilentlyAndSameObjectIsNoChange) {
  auto a = std::make_shared<Thing>();
  BindableProperty<std::shared_ptr<Thing>> p(a);
  Watch<std::shared_ptr<Thing>> w;
  p.Register({&w, &Watch<std::shared_ptr<Thing>>::On});
  a->n = 42;  // changed in place, then written back
  p.SetValue(a);
  EXPECT_TRUE(w.seen.empty());
  // Null is stored but nobody is told, so a handler cannot rely on being called when a reference
  // is cleared.
  p.SetValue(nullptr);
  EXPECT_EQ(p.Value(), nullptr);
  EXPECT_TRUE(w.seen.empty());
  p.SetValue(nullptr);  // null over null: equal
  // The null before this was really stored, so writing the first object back counts as a change
  // and gives the one call.
  p.SetValue(a);
  ASSERT_EQ(w.seen.size(), 1u);
  EXPECT_EQ(w.seen[0], a);

  // Optional text as nullable text.
  BindableProperty<std::optional<std::string>> t(std::optional<std::string>("x"));
  int calls = 0;
  t.Register([&](std::optional<std::string>) { ++calls; });
  t.SetValue(std::nullopt);
  EXPECT_FALSE(t.Value().has_value());
  // Had the empty value not been stored, this would be "x" over "x" and the count would stay 0.
  t.SetValue(std::optional<std::string>("x"));
  EXPECT_EQ(calls, 1);
}

TEST(BindableProperty, RegisterWithInitValueCallsOnceWithTheStoredValueFirst) {
  BindableProperty<int> fresh;
  Watch<int> w;
  fresh.RegisterWithInitValue({&w, &Watch<int>::On});
  // Without an argument the property holds the type's zero value, and the initial call passes it
  // on.
  EXPECT_EQ(w.seen, (std::vector<int>{0}));
  fresh.SetValue(3);
  EXPECT_EQ(w.seen, (std::vector<int>{0, 3}));

  BindableProperty<std::shared_ptr<Thing>> refs;
  std::vector<std::shared_ptr<Thing>> got;
  refs.RegisterWithInitValue([&](std::shared_ptr<Thing> v) { got.push_back(v); });
  // The initial call passes a null on, whereas writing a null through SetValue is silent.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], nullptr);
}

TEST(BindableProperty, RegisterWithInitValueFailuresRegisterNothing) {
  BindableProperty<int> p(1);
  EXPECT_THROW(p.RegisterWithInitValue(nullptr), System::NullReferenceException);
  int calls = 0;
  // The handler is called before it is added, so an exception from the initial call leaves it
  // unregistered. The later write of 2 then keeps the count at 1.
  EXPECT_THROW(p.RegisterWithInitValue([&](int) {
    ++calls;
    throw std::runtime_error("first call fails");
  }),
               std::runtime_error);
  p.SetValue(2);
  EXPECT_EQ(calls, 1);
  // A null handler through Register is ignored and still gives the token.
  EXPECT_NE(p.Register(nullptr), nullptr);
}

TEST(BindableProperty, TokensAreTheOneChangeEventSoReleasingAnyClearsAll) {
  BindableProperty<int> p;
  Watch<int> first, second;
  auto t1 = p.Register({&first, &Watch<int>::On});
  auto t2 = p.RegisterWithInitValue({&second, &Watch<int>::On});
  // Both calls return the same object, the change event itself, not a handle to one registration.
  // Code that wants to drop only its own handler has to use UnRegister.
  EXPECT_EQ(t1, t2);
  t1->UnRegisterAllEvent();
  p.SetValue(9);
  EXPECT_TRUE(first.seen.empty());
  EXPECT_EQ(second.seen, (std::vector<int>{0}));
}

TEST(BindableProperty, UnRegisterRemovesOnlyAnEqualHandler) {
  BindableProperty<int> p;
  Watch<int> first, second;
  p.Register({&first, &Watch<int>::On});
  p.Register({&second, &Watch<int>::On});
  // A new handler is built here; it matches the registered one because object and member function
  // are the same.
  p.UnRegister({&first, &Watch<int>::On});
  p.SetValue(1);
  EXPECT_TRUE(first.seen.empty());
  EXPECT_EQ(second.seen, (std::vector<int>{1}));
  p.UnRegisterAllEvent();
  p.SetValue(2);
  EXPECT_EQ(second.seen, (std::vector<int>{1}));
}

TEST(BindableProperty, ThrowingHandlerStopsThePassAfterTheValueIsStored) {
  BindableProperty<int> p;
  int later = 0;
  p.Register([](int) { throw std::runtime_error("x"); });
  p.Register([&](int) { ++later; });
  EXPECT_THROW(p.SetValue(4), std::runtime_error);
  // The value is stored before the handlers run and is not rolled back when one throws. Handlers
  // registered after the throwing one miss the change.
  EXPECT_EQ(p.Value(), 4);
  EXPECT_EQ(later, 0);
}

TEST(BindableProperty, NestedWriteRunsAtOnceAndTheOuterPassGoesOnWithTheOuterValue) {
  BindableProperty<int> p;
  std::vector<std::string> log;
  p.Register([&](int v) {
    log.push_back("first " + std::to_string(v));
    // The condition ends the nesting after one level, as the nested pass arrives with 2.
    if (v == 1) p.SetValue(2);
  });
  p.Register([&](int v) {
    log.push_back("second " + std::to_string(v) + " holds " + std::to_string(p.Value()));
  });
  p.SetValue(1);
  // The nested write finishes its whole pass before the outer one goes on. The second handler thus
  // gets 2 first and 1 last, while the property holds 2: the last argument a handler sees need not
  // be the current value.
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "second 2 holds 2",
                                           "second 1 holds 2"}));
}

TEST(BindableProperty, UntypedSetValue) {
  BindableProperty<int> p(7);
  Watch<int> w;
  p.Register({&w, &Watch<int>::On});
  p.SetValue(std::vector<std::any>{std::any(7)});  // the stored value: nobody is told
  EXPECT_TRUE(w.seen.empty());
  // Only the first element is used; further ones are ignored whatever their type.
  p.SetValue(std::vector<std::any>{std::any(8), std::any(std::string("ignored"))});
  EXPECT_EQ(w.seen, (std::vector<int>{8}));
  EXPECT_THROW(p.SetValue(std::vector<std::any>{}), System::IndexOutOfRangeException);
  // The type inside must match exactly: a float of 8 is not converted to int. An empty entry fails
  // too, since int has no null, and the 8 stored before survives all three failures.
  EXPECT_THROW(p.SetValue(std::vector<std::any>{std::any(8.0f)}), System::InvalidCastException);
  EXPECT_THROW(p.SetValue(std::vector<std::any>{std::any()}), System::NullReferenceException);
  EXPECT_EQ(p.Value(), 8);

  auto a = std::make_shared<Thing>();
  BindableProperty<std::shared_ptr<Thing>> refs(a);
  // For a reference type the empty entry stands for null and is accepted.
  refs.SetValue(std::vector<std::any>{std::any()});
  EXPECT_EQ(refs.Value(), nullptr);
}

TEST(BindableProperty, ToStringTable) {
  EXPECT_EQ(BindableProperty<bool>(true).ToString(), "True");
  EXPECT_EQ(BindableProperty<bool>(false).ToString(), "False");
  EXPECT_EQ(BindableProperty<int>(-12).ToString(), "-12");
  EXPECT_EQ(BindableProperty<float>(1.5f).ToString(), "1.5");
  EXPECT_EQ(BindableProperty<std::string>("hi").ToString(), "hi");
  // A null reference prints as empty text instead of failing.
  EXPECT_EQ(BindableProperty<std::shared_ptr<Thing>>().ToString(), "");
}

TEST(BindablePropertyStruct, ComparerDecidesWhatIsAChange) {
  // The comparer answers whether two values are equal, so one that always says false turns every
  // write into a change, even 1 over 1.
  BindablePropertyStruct<float> always(1.f, [](float, float) { return false; });
  int calls = 0;
  always.Register([&](float) { ++calls; });
  always.SetValue(1.f);
  always.SetValue(1.f);
  EXPECT_EQ(calls, 2);

  // Stored value first, new value second.
  std::vector<std::pair<float, float>> compared;
  BindablePropertyStruct<float> spy(3.f, [&](float a, float b) {
    compared.emplace_back(a, b);
    return a == b;
  });
  spy.SetValue(4.f);
  // One write asks the comparer exactly once, and construction does not ask it at all.
  ASSERT_EQ(compared.size(), 1u);
  EXPECT_EQ(compared[0], std::make_pair(3.f, 4.f));
}

TEST(BindablePropertyStruct, DefaultComparerIsTheTypesEqualityAndShared) {
  BindablePropertyStruct<float> p;
  int calls = 0;
  p.Register([&](float) { ++calls; });
  // Writing -0 over 0 is equal, NaN over -0 is a change, and NaN over NaN is equal again, which
  // makes one call.
  p.SetValue(-0.f);
  p.SetValue(kNaN);
  p.SetValue(kNaN);
  EXPECT_EQ(calls, 1);
  // Equal addresses show that the default is one object per value type, not a new one for each
  // call.
  EXPECT_EQ(&BindablePropertyStruct<float>::DefaultComparerFunction(),
            &BindablePropertyStruct<float>::DefaultComparerFunction());
}

TEST(BindablePropertyStruct, AbsentComparerFailsOnTheFirstWriteAndStoresNothing) {
  // The typed empty arguments select the function and the object constructor in turn. Both accept
  // the absent comparer, and the failure comes only when a write needs it.
  BindablePropertyStruct<int> noFunction(1, BindablePropertyStruct<int>::ComparerFunction());
  EXPECT_THROW(noFunction.SetValue(2), System::NullReferenceException);
  EXPECT_EQ(noFunction.Value(), 1);
  BindablePropertyStruct<int> noObject(1, std::shared_ptr<IBindablePropertyStructComparer<int>>());
  EXPECT_THROW(noObject.SetValue(2), System::NullReferenceException);
  EXPECT_EQ(noObject.Value(), 1);
}
