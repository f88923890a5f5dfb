// Tests of named references: group look-up by exact name and type, clean-up of destroyed
// entries, record equality and the loose value comparisons.
#include "kits/reference/Bindable.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"

using Brace::Reference::Bindable;
using Brace::Reference::BindInfo;
using QuarnEngine::Ref;

namespace {

class BindableTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(BindableTest, GroupsMatchExactlyAndByType) {
  auto bindable = CreateWithComponent<Bindable>("Refs");
  auto a = CreateObject("A");
  auto image = CreateObject("B")->AddComponent<QuarnEngine::UI::Image>();
  BindInfo first("a", a);
  first.group = "Buttons";
  BindInfo second("img", image);
  second.group = "Buttons";
  BindInfo other("x", a);
  // Differs from "Buttons" only in the case of its first letter, to show that group names are
  // case-sensitive.
  other.group = "buttons";
  bindable->BindInfos() = {first, second, other};
  // "Buttons" holds a GameObject and an Image, and the requested type picks one of them.
  EXPECT_EQ(bindable->GetGroup<QuarnEngine::GameObject>("Buttons").size(), 1u);
  ASSERT_EQ(bindable->GetGroup<QuarnEngine::UI::Image>("Buttons").size(), 1u);
  EXPECT_EQ(bindable->GetGroup<QuarnEngine::UI::Image>("Buttons")[0], image);
  // Object is a base of GameObject, so asking for it matches too. The result is 1 because only one
  // entry is in the lower-case group.
  EXPECT_EQ(bindable->GetGroup<QuarnEngine::Object>("buttons").size(), 1u);

  // Two records, "a" and "x", refer to this object. Once the frame has ended both count as null,
  // and the clean-up leaves only "img" of the three.
  QuarnEngine::Object::Destroy(a);
  StepFrame();
  bindable->RemoveNullReferences();
  ASSERT_EQ(bindable->BindInfos().size(), 1u);
  EXPECT_EQ(bindable->BindInfos()[0].ToString(), "img");
}

TEST_F(BindableTest, RecordsCompareByTheirObjectsAndDestroyedCountsAsAbsent) {
  auto a = CreateObject("A");
  auto b = CreateObject("B");
  // The name takes no part in equality; only the referenced object does.
  EXPECT_TRUE(BindInfo("one", a) == BindInfo("two", a));
  EXPECT_FALSE(BindInfo("one", a) == BindInfo("one", b));
  EXPECT_TRUE(BindInfo("none", nullptr) == BindInfo("none2", nullptr));
  // Hashes follow the same rule as equality: absent objects share 0, and a live one gives its
  // instance id, so equal records here hash alike.
  EXPECT_EQ(BindInfo("none", nullptr).GetHashCode(), 0);
  EXPECT_EQ(BindInfo("a", a).GetHashCode(), a->GetInstanceID());
  QuarnEngine::Object::Destroy(b);
  // The object has to be really gone before the comparison, since Destroy alone only schedules it.
  StepFrame();
  EXPECT_TRUE(BindInfo("dead", b) == BindInfo("none", nullptr));
}

// Compares plain values without engine objects, so it needs no fixture.
TEST(BindInfoLooseTest, EqualsTable) {
  struct Case {
    std::any x, y;
    bool equal;
  };
  // An empty value equals only another empty one. Integers compare by value and strings without
  // regard to case, while a string never equals a number, even "1" and 1. The two floats of 1.5
  // are expected to be unequal, so equal content is not enough for every type.
  const Case cases[] = {
      {{}, {}, true},
      {{}, std::any(1), false},
      {std::any(3), std::any(3), true},
      {std::any(3), std::any(4), false},
      {std::any(std::string("Key")), std::any(std::string("kEY")), true},
      {std::any(std::string("Key")), std::any(std::string("Keys")), false},
      // Every letter's case, not only ASCII's.
      {std::any(std::string("ÉCOLE")), std::any(std::string("école")), true},
      {std::any(std::string("ΣΟΦΊΑ")), std::any(std::string("σοφία")), true},
      {std::any(std::string("ΟΔΟΣ")), std::any(std::string("οδος")), true},  // final sigma
      {std::any(std::string("ПРИВЕТ Ёж")), std::any(std::string("привет ёж")), true},
      {std::any(std::string("ŁÓDŹ ŸÆ")), std::any(std::string("łódź ÿæ")), true},
      {std::any(std::string("école")), std::any(std::string("ecole")), false},
      // Ordinal: one letter for one letter, no expansions.
      {std::any(std::string("STRASSE")), std::any(std::string("straße")), false},
      {std::any(std::string("1")), std::any(1), false},
      {std::any(1.5f), std::any(1.5f), false},
  };
  for (const auto& c : cases) EXPECT_EQ(BindInfo::Equals(c.x, c.y), c.equal);
  // An empty value hashes to 0 and an int to itself.
  EXPECT_EQ(BindInfo::GetHashCode(std::any()), 0);
  EXPECT_EQ(BindInfo::GetHashCode(std::any(7)), 7);
}

}  // namespace
