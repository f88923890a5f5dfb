// Tests of the array and type helpers: growth leaving the source intact, loops with an
// exclusive end, bulk switches by element kind, member access by name limited to registered
// members, and the interface look-ups.
#include "framework/utilities/ArrayExtend.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/system/Type.h"
#include "framework/collections/FastList.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;

namespace ArrayTest {
// Registers one field and two methods and leaves out hidden and Wipe, so the tests can check both
// sides: names that can be reached and names that exist in C++ but must be refused.
class Counter {
  SYSTEM_TYPE(Counter, "ArrayTest.Counter",
              .Field("value", &Counter::value)
                  .Method("Add", &Counter::Add)
                  .Method("SetValue", &Counter::SetValue))
 public:
  int32_t value = 0;
  int32_t hidden = 0;
  void Add(int32_t n) { value += n; }
  void SetValue(int32_t v) { value = v; }
  void Wipe() { value = -1; }  // not registered: never reachable by name
};

template <typename T>
class IHolder {
 public:
  virtual ~IHolder() = default;
};
// A template is registered from outside its body, whereas the plain classes here put their
// registration inside the class.
SYSTEM_GENERIC_TYPE(IHolder, "ArrayTest.IHolder`1")
class NumberHolder : public IHolder<int32_t> {
  // The interface is named in the registration as well as in the base list; the type look-ups
  // below expect its argument, int32_t.
  SYSTEM_TYPE(NumberHolder, "ArrayTest.NumberHolder", .Interface<IHolder<int32_t>>())
};
// A generic class that is no collection and implements no generic interface.
template <typename T>
struct Box {
  T value{};
};
SYSTEM_GENERIC_TYPE(Box, "ArrayTest.Box`1")
}  // namespace ArrayTest

namespace {

TEST(ArrayExtendTest, GrowthAndRemovalLeaveTheSourceIntact) {
  const std::vector<std::string> abc{"a", "b", "c"};
  EXPECT_EQ(ArrayExtend::Add(std::vector<std::string>{}, std::string("x")),
            (std::vector<std::string>{"x"}));
  EXPECT_EQ(ArrayExtend::RemoveAt(abc, 0), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(ArrayExtend::RemoveAt(abc, 2), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(abc, (std::vector<std::string>{"a", "b", "c"}));
  // The index equals the size, the first one out of range. Indexes 0 and 2 above cover both ends
  // of the valid range.
  EXPECT_THROW(ArrayExtend::RemoveAt(abc, 3), System::IndexOutOfRangeException);
  std::vector<std::string> aba{"a", "b", "a"};
  // Unlike Add and RemoveAt, Remove takes a pointer and edits the list in place. It takes out the
  // first match only, so {a, b, a} becomes {b, a}, and a value that is not found changes nothing.
  ArrayExtend::Remove(&aba, std::string("a"));
  EXPECT_EQ(aba, (std::vector<std::string>{"b", "a"}));
  ArrayExtend::Remove(&aba, std::string("x"));
  EXPECT_EQ(aba, (std::vector<std::string>{"b", "a"}));

  std::vector<int32_t> seen;
  // Visits indexes 1 and 2 and stops before 3, which gives 11 and 12.
  ArrayExtend::For(std::vector<int32_t>{10, 11, 12, 13, 14}, 1, 3,
                   [&](int32_t v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<int32_t>{11, 12}));
  // Starts at -1 so that the 0 checked afterwards proves a failed search writes the default value
  // to the output.
  int32_t found = -1;
  EXPECT_FALSE(ArrayExtend::Find(
      std::vector<int32_t>{1, 2}, [](int32_t v) { return v > 5; }, found));
  EXPECT_EQ(found, 0);
}

TEST(ArrayExtendTest, MembersByNameReachOnlyRegisteredOnes) {
  std::vector<std::shared_ptr<ArrayTest::Counter>> list{std::make_shared<ArrayTest::Counter>(),
                                                        std::make_shared<ArrayTest::Counter>()};
  // std::any keeps the exact type it was given, so the argument is spelled int32_t to match the
  // parameter of Add.
  ArrayExtend::InvokeMethod(list, "Add", {std::any(int32_t{3})});
  // "Value" itself is not registered; the names are "value" and "SetValue". A property is
  // therefore addressed by a name that differs from the field's in its first letter.
  ArrayExtend::SetProperty(list, "Value", std::any(int32_t{7}));
  EXPECT_EQ(list[1]->value, 7);
  ArrayExtend::SetField(list, "value", std::any(int32_t{9}));
  EXPECT_EQ(list[0]->value, 9);
  EXPECT_THROW(ArrayExtend::InvokeMethod(list, "Wipe", {}), System::NullReferenceException);
  EXPECT_THROW(ArrayExtend::SetField(list, "hidden", std::any(int32_t{1})),
               System::NullReferenceException);
  // Still 9, so the refused calls had no effect; had Wipe run, this would be -1.
  EXPECT_EQ(list[0]->value, 9);
  // With no elements there is nothing to call, so even an unknown name does not throw.
  ArrayExtend::InvokeMethod(std::vector<std::shared_ptr<ArrayTest::Counter>>{}, "Nothing", {});

}

// The first generic interface's arguments; arrays and generic collections stand in with their
// element type and their own arguments, other generic classes have none.
TEST(ArrayExtendTest, TypeArgumentsComeFromTheFirstGenericInterface) {
  using System::TypeOf;
  using Types = std::vector<const System::Type*>;
  // An empty argument list marks a type for which both look-ups must come up with nothing. Types
  // are compared by address.
  const struct {
    const System::Type& type;
    Types arguments;  // empty: none
  } cases[] = {
      {TypeOf<ArrayTest::NumberHolder>(), {&TypeOf<int32_t>()}},
      {TypeOf<std::vector<std::string>>(), {&TypeOf<std::string>()}},
      {TypeOf<std::map<std::string, int32_t>>(), {&TypeOf<std::string>(), &TypeOf<int32_t>()}},
      {TypeOf<FastList<std::string>>(), {&TypeOf<std::string>()}},
      {TypeOf<ArrayTest::Counter>(), {}},
      {TypeOf<ArrayTest::Box<int32_t>>(), {}},
      {TypeOf<std::optional<int32_t>>(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.FullName());
    // The two look-ups report a missing interface differently: this one returns null, the other
    // throws. For the map, which has two arguments, the item type is the first one, the key.
    EXPECT_EQ(TypeExtend::GetArrayItemType(c.type),
              c.arguments.empty() ? nullptr : c.arguments.front());
    if (!c.arguments.empty()) {
      EXPECT_EQ(TypeExtend::GetInterfaceGenericTypeArguments(c.type), c.arguments);
      continue;
    }
    // Written out instead of EXPECT_THROW so that the message can be checked too. ADD_FAILURE does
    // not leave the test, so the remaining cases still run.
    try {
      TypeExtend::GetInterfaceGenericTypeArguments(c.type);
      ADD_FAILURE() << "no error";
    } catch (const System::Exception& e) {
      EXPECT_EQ(e.Message(), "获取接口失败!");
    }
  }
}

class ArrayExtendEngineTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(ArrayExtendEngineTest, BulkSwitchesByElementKind) {
  std::vector<QuarnEngine::Ref<QuarnEngine::GameObject>> objects{
      CreateObject("a"), CreateObject("b"), CreateObject("c")};
  // The object at index 1 gets the given state and the others get its opposite.
  ArrayExtend::SetActiveAll(objects, true, 1);
  EXPECT_FALSE(objects[0]->activeSelf());
  EXPECT_TRUE(objects[1]->activeSelf());
  // Index 7 matches no object, so even the one that was active now gets the opposite of true.
  ArrayExtend::SetActiveAll(objects, true, 7);
  EXPECT_FALSE(objects[1]->activeSelf());
  objects.push_back(CreateObject("d"));
  // Here the numbers are a range with an exclusive end: indexes 1 and 2 get false, while 0 and 3,
  // outside it, get the opposite and become active.
  ArrayExtend::SetActiveAll(objects, false, 1, 3);
  EXPECT_TRUE(objects[0]->activeSelf());
  EXPECT_FALSE(objects[2]->activeSelf());
  EXPECT_TRUE(objects[3]->activeSelf());

  auto holder = CreateObject("holder");
  std::vector<QuarnEngine::Ref<QuarnEngine::Component>> mixed{
      holder->transform(), holder->AddComponent<NewBehaviourScript>()};
  // The transform is passed alone first; in the mixed list a switched-off object could not show
  // that the transform was skipped.
  ArrayExtend::SetActives(std::vector<QuarnEngine::Ref<QuarnEngine::Component>>{mixed[0]}, false);
  EXPECT_TRUE(holder->activeSelf());  // a transform is skipped
  ArrayExtend::SetActives(mixed, false);
  EXPECT_FALSE(holder->activeSelf());  // the script switches its object

  auto parent = CreateObject("parent");
  auto child = CreateObject("child", parent);
  auto grandchild = CreateObject("grandchild", child);
  // The layer goes to the direct children only: the parent itself and the grandchild keep 0.
  ArrayExtend::SetLayer(parent, 9);
  EXPECT_EQ(child->layer(), 9);
  EXPECT_EQ(grandchild->layer(), 0);
  EXPECT_EQ(parent->layer(), 0);
}

}  // namespace
