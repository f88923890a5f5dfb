// Delegate identity table, calls through every kind of binding, null behaviour and hashing.
#include "engine/system/Delegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>

using System::Action;
using System::Func;

namespace {

// Add and Sub share a signature, so delegates bound to them differ only in the member.
struct Counter {
  int total = 0;
  void Add(int v) { total += v; }
  void Sub(int v) { total -= v; }
  int Peek(int v) const { return total + v; }
};

// Being polymorphic and holding data, this first base normally pushes Counter away from the start
// of Derived. Converting a Derived pointer to Counter then changes the address, which the receiver
// tests rely on.
struct OtherBase {
  virtual ~OtherBase() = default;
  int pad = 7;
};
struct Derived : OtherBase, Counter {
  // The factors 100 here and 1000 in the override show in total which body ran.
  virtual void Virt(int v) { total += 100 * v; }
};
struct MoreDerived : Derived {
  void Virt(int v) override { total += 1000 * v; }
};

// Shared by the tests in this program, so a test that checks its value resets it first.
int freeTotal = 0;
void FreeAdd(int v) {
  freeTotal += v;
}
void FreeOther(int v) {
  freeTotal -= v;
}
int Twice(int v) {
  return 2 * v;
}

}  // namespace

TEST(Delegate, EqualityTable) {
  Counter a, b;
  auto lambda = [](int) {};
  Action<int> lam1(lambda);
  Action<int> lam1Copy = lam1;
  Action<int> lam2(lambda);  // same closure type and state, still a different delegate

  struct Row {
    const char* what;
    Action<int> x, y;
    bool equal;
  } rows[] = {
      {"same receiver and member", Action<int>(&a, &Counter::Add), Action<int>(&a, &Counter::Add),
       true},
      {"different receiver", Action<int>(&a, &Counter::Add), Action<int>(&b, &Counter::Add), false},
      {"different member", Action<int>(&a, &Counter::Add), Action<int>(&a, &Counter::Sub), false},
      {"same free function", Action<int>(&FreeAdd), Action<int>(FreeAdd), true},
      {"different free function", Action<int>(&FreeAdd), Action<int>(&FreeOther), false},
      {"lambda and its copy", lam1, lam1Copy, true},
      {"two lambdas alike", lam1, lam2, false},
      {"null and null", Action<int>(), Action<int>(nullptr), true},
      {"null and member", Action<int>(), Action<int>(&a, &Counter::Add), false},
      {"free and member", Action<int>(&FreeAdd), Action<int>(&a, &Counter::Add), false},
      {"null function pointer is null", Action<int>(static_cast<void (*)(int)>(nullptr)),
       Action<int>(), true},
  };
  // Equality is checked in both orders. Hashes are compared only for equal pairs, since unequal
  // delegates are allowed to collide.
  for (const Row& r : rows) {
    EXPECT_EQ(r.x == r.y, r.equal) << r.what;
    EXPECT_EQ(r.y == r.x, r.equal) << r.what;
    if (r.equal) {
      EXPECT_EQ(std::hash<Action<int>>{}(r.x), std::hash<Action<int>>{}(r.y)) << r.what;
    }
  }
}

TEST(Delegate, ReceiverFormsAndClassConversions) {
  auto shared = std::make_shared<Counter>();
  Action<int> fromShared(shared, &Counter::Add);
  Action<int> fromRaw(shared.get(), &Counter::Add);
  // Identity depends on the object's address and the member, not on whether the receiver came as a
  // shared or a raw pointer.
  EXPECT_EQ(fromShared, fromRaw);
  EXPECT_EQ(fromShared.Target(), shared.get());
  fromShared(5);
  EXPECT_EQ(shared->total, 5);

  // A derived receiver with a base-class member under multiple inheritance is the same pair
  // as the base pointer of the same object.
  Derived d;
  // The implicit conversion adjusts the address to the Counter part. Both bindings must store that
  // same adjusted address to compare equal.
  Counter* asBase = &d;
  Action<int> viaDerived(&d, &Counter::Add);
  Action<int> viaBase(asBase, &Counter::Add);
  EXPECT_EQ(viaDerived, viaBase);
  viaDerived(3);
  EXPECT_EQ(d.total, 3);

  // Virtual members dispatch on the object.
  MoreDerived md;
  // Bound through the base type, the call still reaches MoreDerived, giving 1000 instead of 100.
  Action<int> virt(static_cast<Derived*>(&md), &Derived::Virt);
  virt(1);
  EXPECT_EQ(md.total, 1000);
  EXPECT_EQ(virt, Action<int>(&md, &Derived::Virt));
}

TEST(Delegate, ConstMembersReturnValuesAndFreeFunctions) {
  const Counter c{10};
  Func<int, int> peek(&c, &Counter::Peek);
  EXPECT_EQ(peek(5), 15);
  // The extra parentheses stop the macro from splitting its argument at the comma inside Func<int,
  // int>.
  EXPECT_TRUE((peek == Func<int, int>(&c, &Counter::Peek)));

  Func<int, int> twice(&Twice);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(twice.Target(), nullptr);

  freeTotal = 0;
  Action<int> add(&FreeAdd);
  add(4);
  EXPECT_EQ(freeTotal, 4);
}

TEST(Delegate, LambdaCopiesShareClosureState) {
  int calls = 0;
  // The count lives inside the closure. Two calls reach 2 only if both delegates share one
  // closure; separate copies would each stop at 1.
  Action<> count([n = 0, &calls]() mutable { calls = ++n; });
  Action<> copy = count;
  count();
  copy();
  EXPECT_EQ(calls, 2);

  Func<std::string, const std::string&> greet([](const std::string& s) { return "hi " + s; });
  EXPECT_EQ(greet("ball"), "hi ball");
}

TEST(Delegate, NullBehaviour) {
  Action<int> none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.IsNull());
  EXPECT_TRUE(none == nullptr);
  EXPECT_THROW(none(1), System::NullReferenceException);

  Counter* missing = nullptr;
  // A null receiver is refused when the delegate is built, not later when it is called.
  EXPECT_THROW(Action<int>(missing, &Counter::Add), System::ArgumentException);

  // An empty std::function becomes a null delegate, not a bound one that fails in its own way.
  Action<int> emptyFunction{std::function<void(int)>()};
  EXPECT_TRUE(emptyFunction.IsNull());

  Action<int> moved([](int) {});
  Action<int> target = std::move(moved);
  // Being null after a move is a promise of Delegate itself, so reading the moved-from object here
  // is intended.
  EXPECT_TRUE(moved.IsNull());
  EXPECT_FALSE(target.IsNull());
  target = nullptr;
  EXPECT_TRUE(target.IsNull());
}

// Needs hash and equality to agree: separately built delegates for the same target collapse, so
// four inserts leave two entries.
TEST(Delegate, UsableAsHashSetKey) {
  Counter a;
  std::unordered_set<Action<int>> set;
  set.insert(Action<int>(&a, &Counter::Add));
  set.insert(Action<int>(&a, &Counter::Add));
  set.insert(Action<int>(&FreeAdd));
  set.insert(Action<int>(&FreeAdd));
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.count(Action<int>(&a, &Counter::Sub)), 0u);
}

// Counts global allocations so the delegate's cost contract can be checked.
namespace {
// Initialised at compile time, so it is ready for allocations made before main.
std::atomic<long> allocations{0};
}
// The replacements pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would look like a failure, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// Compilers may call this form when the size is known; it must release memory the same way as the
// unsized one.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

TEST(Delegate, MemberAndFreeBindingsNeverAllocateAndCallsNeverAllocate) {
  Counter c;
  auto lambda = [&c](int v) { c.total += v; };
  long before = allocations.load();
  Action<int> member(&c, &Counter::Add);
  Action<int> free(&FreeAdd);
  Action<int> copy = member;
  member(1);
  free(1);
  copy(1);
  // The result is stored so that the comparison falls within the measured stretch, ahead of the
  // count check and its own assertion.
  bool same = member == copy;
  EXPECT_EQ(allocations.load(), before);
  EXPECT_TRUE(same);

  Action<int> closure(lambda);  // one allocation at construction...
  EXPECT_EQ(allocations.load(), before + 1);
  Action<int> closureCopy = closure;
  closure(1);
  closureCopy(1);
  EXPECT_EQ(allocations.load(), before + 1);  // ...none for copies and calls
}
