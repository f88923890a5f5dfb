// Tests of the component queries (tuples in depth-first order, objects lacking a type dropped),
// list filters and the delegate adapters.
#include "framework/utilities/ComponentQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
namespace Ext = TansyFrameWork::GameObjectExtension;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;

namespace {

// Three empty behaviours of distinct types; the queries only need something to tell objects apart
// by.
class Link : public QuarnEngine::MonoBehaviour {};
class Speed : public QuarnEngine::MonoBehaviour {};
class Mark : public QuarnEngine::MonoBehaviour {};

class ComponentQueriesTest : public QuarnEngine::Testing::EngineTest {};

// Reads the object names through element 0 of each tuple and keeps the list order, so the
// comparisons check the order as well as the members. Element 0 comes before the queried
// components: in a <Link, Speed> tuple, Speed is at index 2.
template <class List>
std::vector<std::string> Names(const List& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.Count(); ++i)
    names.push_back(std::get<0>(list[i])->gameObject()->name());
  return names;
}

}  // namespace

TEST_F(ComponentQueriesTest, WiderQueriesKeepObjectsThatHaveEveryType) {
  // root(Link, Speed) ─ a(Link) ─ a1(Link, Speed, Mark)
  //                   └ b(Speed)
  //                   └ c(Link, Speed) [inactive]
  auto root = CreateObject("root");
  root->AddComponent<Link>();
  root->AddComponent<Speed>();
  auto a = CreateObject("a", root);
  a->AddComponent<Link>();
  auto a1 = CreateObject("a1", a);
  a1->AddComponent<Link>();
  a1->AddComponent<Speed>();
  a1->AddComponent<Mark>();
  CreateObject("b", root)->AddComponent<Speed>();
  auto c = CreateObject("c", root);
  c->AddComponent<Link>();
  c->AddComponent<Speed>();
  c->SetActive(false);

  // Inactive objects are left out unless the second argument is true, which is why c appears only
  // in the next query.
  EXPECT_EQ(Names(Ext::QueryComponentsInChildren<Link>(root)),
            (std::vector<std::string>{"root", "a", "a1"}));
  EXPECT_EQ(Names(Ext::QueryComponentsInChildren<Link>(root, true)),
            (std::vector<std::string>{"root", "a", "a1", "c"}));
  // a lacks Speed, b lacks Link and c is inactive, so root and a1 remain.
  auto pairs = Ext::QueryComponentsInChildren<Link, Speed>(root);
  EXPECT_EQ(Names(pairs), (std::vector<std::string>{"root", "a1"}));
  EXPECT_EQ(std::get<2>(pairs[1]), a1->GetComponent<Speed>());
  EXPECT_EQ(Names(Ext::QueryComponentsInChildren<Link, Speed, Mark>(root)),
            std::vector<std::string>{"a1"});
  // A type may be asked for twice. The search starts at the transform of a, so root is out of
  // reach, and a itself drops out for want of Speed and Mark.
  EXPECT_EQ(Names(Ext::QueryComponentsInChildren<Link, Speed, Mark, Link>(a->transform())),
            std::vector<std::string>{"a1"});
  // No match gives an empty list that can still be counted.
  EXPECT_EQ(Ext::QueryComponentsInChildren<Mark>(CreateObject("empty")).Count(), 0);
}

TEST(ComponentQueriesListTest, ConditionAndToFastList) {
  std::vector<int> values{1, 2, 3, 4};
  auto even =
      Ext::Condition<int>(values, System::Func<bool, int>([](int v) { return v % 2 == 0; }));
  ASSERT_EQ(even.Count(), 2);
  EXPECT_EQ(even[0], 2);
  EXPECT_EQ(even[1], 4);
  auto copy = Ext::ToFastList<int>(values);
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy[3], 4);
}

TEST(ComponentQueriesListTest, DelegateAdapters) {
  // The cast gives the null pointer a type from which the event's argument can be deduced. The
  // adapter still returns something callable.
  EXPECT_NO_THROW(Ext::ToSystemAction(static_cast<const QuarnEngine::QuarnEvent<int>*>(nullptr))(
      3));  // not set: nothing

  QuarnEngine::QuarnEvent<int, std::string> event;
  std::vector<std::string> got;
  event.AddListener(System::Action<int, std::string>(
      [&](int n, std::string s) { got.push_back(s + std::to_string(n)); }));
  // The call is forwarded to the event's listener with both arguments in order; it puts the number
  // after the text, so (1, "a") arrives as "a1".
  Ext::ToSystemAction (&event)(1, "a");
  EXPECT_EQ(got, std::vector<std::string>{"a1"});

  // Adapting an empty action also gives something that can be called without throwing.
  EXPECT_NO_THROW(Ext::ToQuarnAction(System::Action<int>())(1));
  auto made =
      Ext::ToQuarnEvent(System::Action<int>([&](int n) { got.push_back(std::to_string(n)); }));
  // The new event starts with exactly one run-time listener, the wrapped action.
  EXPECT_EQ(made.GetRuntimeListenerCount(), 1u);
  made.Invoke(7);
  EXPECT_EQ(got.back(), "7");
}
