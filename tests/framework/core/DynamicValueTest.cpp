// Tests of the component base's auto-wiring: marker precedence, own-object versus child and
// scene look-ups, the stop at a missing named child (no onAwake), warnings, builders, the rule
// cache and field order (own before base).
#include "framework/core/DynamicValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/YMonoBehaviour.h"

using namespace TansyFrameWork;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;

namespace WiringTestTypes {

// This component carries a label so that a test can tell which object a wired reference came from.
class Marker : public QuarnEngine::MonoBehaviour {
 public:
  std::string label;
};
// A second component type without data. A field or parameter of this type cannot be satisfied by a
// Marker, so the two kinds of request stay apart.
class OtherMarker : public QuarnEngine::MonoBehaviour {};

// Answers with the Marker of the object "RuleObj", and logs which field kinds it was asked for.
class PickRule : public IDynamicRegulation {
  SYSTEM_TYPE(PickRule, "Tests.Wiring.PickRule")

 public:
  // Counts constructions, which lets a test put an upper bound on how many rule instances the
  // wiring makes.
  PickRule() { ++made; }
  // The request is logged before the type is checked, so a request that gets an empty answer still
  // shows up in asked. An empty std::any is returned for OtherMarker and also when "RuleObj" does
  // not exist.
  std::any Build(const System::Type& parameterType, IDynamicMonoBehaviour&) override {
    asked.push_back(parameterType.Name());
    if (parameterType == System::TypeOf<OtherMarker>()) return {};
    auto go = GameObject::Find("RuleObj");
    return go ? std::any(go->GetComponent<Marker>()) : std::any();
  }
  // Static and not reset by the tests, so a test has to compare it with a count taken beforehand.
  static inline int made = 0;
  // Shared by all tests that use this rule. A test that checks the exact content must clear it
  // first.
  static inline std::vector<std::string> asked;
};

// A type with type information that does not implement IDynamicRegulation. Rules uses it to reach
// the warning about an unsuitable rule type.
class NotARule {
  SYSTEM_TYPE(NotARule, "Tests.Wiring.NotARule")
};

// Precedence: rule > value > from-scene. Each field's expected source is in its name.
class Precedence : public YMonoBehaviour {
  // Two fields carry the rule marker together with a weaker one, but in opposite positions:
  // ruleOverValue lists the rule first and ruleOverScene lists it last. Both are expected to take
  // the rule's answer, so the kind of marker decides and not the order in which markers are
  // listed.
  SYSTEM_TYPE(Precedence, "Tests.Wiring.Precedence",
              .Field("ruleOverValue", &Precedence::ruleOverValue,
                     DynamicValue::Wired(&Precedence::ruleOverValue,
                                         DynamicRegulationAttribute::Of<PickRule>()),
                     DynamicValueAttribute("ValueChild"))
                  .Field("valueOverScene", &Precedence::valueOverScene,
                         DynamicValue::Wired(&Precedence::valueOverScene,
                                             DynamicValueFromSceneAttribute("SceneRoot")),
                         DynamicValueAttribute("ValueChild"))
                  .Field("sceneOnly", &Precedence::sceneOnly,
                         DynamicValue::Wired(&Precedence::sceneOnly,
                                             DynamicValueFromSceneAttribute("SceneRoot")))
                  .Field("ruleOverScene", &Precedence::ruleOverScene,
                         DynamicValue::Wired(&Precedence::ruleOverScene,
                                             DynamicValueFromSceneAttribute("SceneRoot")),
                         DynamicRegulationAttribute::Of<PickRule>())
                  .Field("unmarked", &Precedence::unmarked))

 public:
  Ref<Marker> ruleOverValue, valueOverScene, sceneOnly, ruleOverScene, unmarked;
};

// The three references differ in their marker arguments. Without arguments the look-up stays on
// the object itself, (true, false) includes inactive children, and (true, true) takes active
// children alone.
class ChildLookups : public YMonoBehaviour {
  SYSTEM_TYPE(
      ChildLookups, "Tests.Wiring.ChildLookups",
      .Field("ownOnly", &ChildLookups::ownOnly,
             DynamicValue::Wired(&ChildLookups::ownOnly, DynamicValueAttribute()))
          .Field("anyChild", &ChildLookups::anyChild,
                 DynamicValue::Wired(&ChildLookups::anyChild, DynamicValueAttribute(true, false)))
          .Field("activeChild", &ChildLookups::activeChild,
                 DynamicValue::Wired(&ChildLookups::activeChild, DynamicValueAttribute(true, true)))
          .Field("count", &ChildLookups::count, DynamicValueAttribute("Deep")))

 public:
  Ref<Marker> ownOnly, anyChild, activeChild;
  // Starts at 7 instead of 0, so that overwriting it with a default value would be noticed.
  int count = 7;
};

// The field that cannot be resolved sits between two that can. Because after has the same marker
// arguments as before, an empty after can be put down to the stop and not to a failed look-up.
class MissingChild : public YMonoBehaviour {
  SYSTEM_TYPE(MissingChild, "Tests.Wiring.MissingChild",
              .Field("before", &MissingChild::before,
                     DynamicValue::Wired(&MissingChild::before, DynamicValueAttribute(true)))
                  .Field("missing", &MissingChild::missing, DynamicValueAttribute("NoSuchChild"))
                  .Field("after", &MissingChild::after, DynamicValueAttribute(true)))

 public:
  Ref<Marker> before, missing, after;
};

// The name and path fields both aim at an object called "Target", so one scene layout can satisfy
// the path and still leave the name look-up empty.
class SceneByName : public YMonoBehaviour {
  SYSTEM_TYPE(
      SceneByName, "Tests.Wiring.SceneByName",
      .Field("byName", &SceneByName::byName,
             DynamicValue::Wired(&SceneByName::byName, DynamicValueFromSceneAttribute("Target")))
          .Field("byTag", &SceneByName::byTag,
                 DynamicValueFromSceneAttribute("Player", DynamicValueFromSceneMode::Tag))
          .Field("byPath", &SceneByName::byPath,
                 DynamicValueFromSceneAttribute("Holder/Target", DynamicValueFromSceneMode::Path))
          .Field("unknownLabel", &SceneByName::unknownLabel,
                 DynamicValueFromSceneAttribute("Nowhere")))

 public:
  Ref<Marker> byName, byTag, byPath, unknownLabel;
};

// Two fields share one rule type, which makes the rule cache observable. The third names a type
// that is not a rule.
class Rules : public YMonoBehaviour {
  SYSTEM_TYPE(Rules, "Tests.Wiring.Rules",
              .Field("first", &Rules::first,
                     DynamicValue::Wired(&Rules::first, DynamicRegulationAttribute::Of<PickRule>()))
                  .Field("second", &Rules::second, DynamicRegulationAttribute::Of<PickRule>())
                  .Field("notRule", &Rules::notRule,
                         DynamicRegulationAttribute(&System::TypeOf<NotARule>())))

 public:
  Ref<Marker> first, second, notRule;
};

// The marker without a rule type is registered first, ahead of a field whose own marker needs no
// rule.
class NullRule : public YMonoBehaviour {
  SYSTEM_TYPE(NullRule, "Tests.Wiring.NullRule",
              .Field("a", &NullRule::a, DynamicRegulationAttribute(nullptr))
                  .Field("b", &NullRule::b,
                         DynamicValue::Wired(&NullRule::b, DynamicValueAttribute())))

 public:
  Ref<Marker> a, b;
};

// PickRule answers requests for OtherMarker with nothing, so baseField stays empty. The rule's log
// is what shows that the base field was visited.
class WiredBase : public YMonoBehaviour {
  SYSTEM_TYPE(WiredBase, "Tests.Wiring.WiredBase",
              .Field("baseField", &WiredBase::baseField,
                     DynamicValue::Wired(&WiredBase::baseField,
                                         DynamicRegulationAttribute::Of<PickRule>())))

 public:
  Ref<OtherMarker> baseField;
};
// The base is declared ahead of ownField in the registration, yet the tests expect ownField to be
// wired first. Declaration order in this chain does not decide that.
class WiredDerived : public WiredBase {
  SYSTEM_TYPE(
      WiredDerived, "Tests.Wiring.WiredDerived",
      .Base<WiredBase>().Field("ownField", &WiredDerived::ownField,
                               DynamicValue::Wired(&WiredDerived::ownField,
                                                   DynamicRegulationAttribute::Of<PickRule>())))

 public:
  Ref<Marker> ownField;
};

// The builder's first parameter has no marker and is filled from a component on the same object.
// The second is marked with a child name and is filled from that child.
class WithBuilder : public YMonoBehaviour, public IDynamicBuilderOf<Ref<Marker>, Ref<OtherMarker>> {
  SYSTEM_TYPE(WithBuilder, "Tests.Wiring.WithBuilder",
              .Method("Builder", &WithBuilder::Builder)
                  .Param("authoring1")
                  .Param("authoring2", DynamicValueAttribute("Kid"))
                  .Field("afterBuilder", &WithBuilder::afterBuilder,
                         DynamicValue::Wired(&WithBuilder::afterBuilder, DynamicValueAttribute())))

 public:
  void Builder(Ref<Marker> authoring1, Ref<OtherMarker> authoring2) override {
    sibling = authoring1;
    child = authoring2;
    // Records whether the marked field already had a value at the moment of the call, which is how
    // the test sees the order of builder and fields.
    fieldsFilledBeforeBuilder = static_cast<bool>(afterBuilder);
  }
  Ref<Marker> sibling, afterBuilder;
  Ref<OtherMarker> child;
  // Starts as true so that the test's EXPECT_FALSE also fails if the builder is not called.
  bool fieldsFilledBeforeBuilder = true;
};

// A builder with plain value parameters: they get their type's zero or empty value.
class WithPlainBuilder : public YMonoBehaviour,
                         public IDynamicBuilderOf<Ref<Marker>, int, std::string> {
  SYSTEM_TYPE(WithPlainBuilder, "Tests.Wiring.WithPlainBuilder",
              .Method("Builder", &WithPlainBuilder::Builder)
                  .Param("authoring1")
                  .Param("authoring2")
                  .Param("authoring3")
                  .Field("afterBuilder", &WithPlainBuilder::afterBuilder,
                         DynamicValue::Wired(&WithPlainBuilder::afterBuilder,
                                             DynamicValueAttribute())))

 public:
  // Copies each argument into a field for the test to inspect, and counts the calls so that a
  // repeated call would show.
  void Builder(Ref<Marker> authoring1, int authoring2, std::string authoring3) override {
    ++built;
    sibling = authoring1;
    count = authoring2;
    name = authoring3;
  }
  Ref<Marker> sibling, afterBuilder;
  // Both count and name start with values other than the expected results, 0 and the empty string.
  // A builder that did not run therefore cannot pass for one that received defaults.
  int built = 0, count = -1;
  std::string name = "unset";
};

}  // namespace WiringTestTypes

using namespace WiringTestTypes;

class DynamicValueTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // Creates an object, optionally below a parent, and gives it a Marker labelled with the object's
  // name. Two objects of the same name therefore get equal labels and must be told apart by
  // reference.
  Ref<Marker> MarkedObject(const std::string& name, const Ref<GameObject>& parent = nullptr) {
    auto marker = CreateObject(name, parent)->AddComponent<Marker>();
    marker->label = name;
    return marker;
  }
  // Maps an empty reference to a fixed text, so a failed look-up gives a readable mismatch instead
  // of a null access.
  static std::string LabelOf(const Ref<Marker>& m) { return m ? m->label : "(unset)"; }
};

TEST_F(DynamicValueTest, MarkerPrecedenceIsRuleThenValueThenScene) {
  // The candidate objects are all created before the component is added, because the host is
  // active and its fields are read directly after AddComponent.
  MarkedObject("RuleObj");
  MarkedObject("SceneRoot");
  auto host = CreateObject("Host");
  MarkedObject("ValueChild", host);
  auto wired = host->AddComponent<Precedence>();

  // Each row pairs a member pointer with the label it should hold, so one loop can check every
  // field and name the failing one.
  struct Case {
    const char* field;
    Ref<Marker> Precedence::*member;
    const char* expected;
  };
  const Case cases[] = {
      {"rule over value", &Precedence::ruleOverValue, "RuleObj"},
      {"value over scene", &Precedence::valueOverScene, "ValueChild"},
      {"scene only", &Precedence::sceneOnly, "SceneRoot"},
      {"rule over scene", &Precedence::ruleOverScene, "RuleObj"},
      {"unmarked", &Precedence::unmarked, "(unset)"},
  };
  for (const auto& c : cases) EXPECT_EQ(LabelOf((*wired).*(c.member)), c.expected) << c.field;
}

TEST_F(DynamicValueTest, OwnObjectChildAndActiveChildLookups) {
  auto host = CreateObject("Host");
  auto branch = CreateObject("Branch", host);
  // Switching off the branch makes "Hidden" inactive in the hierarchy although its own active flag
  // is not touched.
  branch->SetActive(false);
  MarkedObject("Hidden", branch);
  auto wired = host->AddComponent<ChildLookups>();

  EXPECT_FALSE(wired->ownOnly);                   // only the object's own components count
  EXPECT_EQ(LabelOf(wired->anyChild), "Hidden");  // inactive included without OnlyMonoEnable
  EXPECT_FALSE(wired->activeChild);               // OnlyMonoEnable leaves the inactive branch out
  EXPECT_EQ(wired->count, 7);                     // plain field: warned and unchanged
  // The field's marker names a child "Deep" that this test does not create. The message is about
  // the field's type, not about a missing child.
  ExpectLog("标记的对象不是组件，无法进行赋值，已跳过 FieldType:System.Int32");
}

TEST_F(DynamicValueTest, MissingNamedChildStopsTheWiringAndOnAwakeIsNotRaised) {
  auto host = CreateObject("Host");
  MarkedObject("Kid", host);
  // The host is inactive while the component is added, which puts off its awakening until the
  // listener below is attached. SetActive(true) then starts the wiring.
  host->SetActive(false);
  auto wired = host->AddComponent<MissingChild>();
  int awakes = 0;
  wired->onAwake.AddListener([&](Ref<QuarnEngine::Transform>) { ++awakes; });
  host->SetActive(true);

  // What was wired before the stop is kept; nothing is rolled back.
  EXPECT_EQ(LabelOf(wired->before), "Kid");
  // "Kid" would have matched this field too, so an empty value shows that the wiring ended at the
  // missing child.
  EXPECT_FALSE(wired->after);
  EXPECT_EQ(awakes, 0);
  ExpectLog("特性标记的对象为空，无法查找组件! objName:NoSuchChild");
}

TEST_F(DynamicValueTest, OnAwakeIsRaisedWithTheTransformAfterWiring) {
  auto host = CreateObject("Host");
  host->SetActive(false);
  // This host has no children and no Marker, so all three references stay empty and count is
  // skipped. onAwake is still raised: a look-up that finds nothing does not stop the wiring,
  // unlike a missing named child.
  auto wired = host->AddComponent<ChildLookups>();
  Ref<QuarnEngine::Transform> got;
  wired->onAwake.AddListener([&](Ref<QuarnEngine::Transform> t) { got = t; });
  host->SetActive(true);
  EXPECT_EQ(got, host->transform());
}

TEST_F(DynamicValueTest, SceneLookupsByRootNameTagAndPath) {
  // Name mode: only root objects of the active scene count, not deeper ones or other scenes.
  auto holder = CreateObject("Holder");
  // This "Target" is below "Holder". The path look-up can reach it, while the name look-up must
  // pass over it.
  MarkedObject("Target", holder);
  auto other = QuarnEngine::SceneManager::CreateScene("Other");
  auto elsewhere = MarkedObject("Target");
  // This "Target" is a root object, but of another scene, so it must not satisfy the name look-up
  // either.
  QuarnEngine::SceneManager::MoveGameObjectToScene(elsewhere->gameObject(), other);
  auto tagged = MarkedObject("Tagged");
  tagged->gameObject()->SetTag("Player");

  auto wired = CreateObject("Host")->AddComponent<SceneByName>();
  EXPECT_FALSE(wired->byName);
  EXPECT_EQ(LabelOf(wired->byTag), "Tagged");
  EXPECT_EQ(LabelOf(wired->byPath), "Target");
  EXPECT_FALSE(wired->unknownLabel);
  ExpectLog("SceneObjLabel:Nowhere");

  // Now a root object of the active scene has the name, and a second host is needed because the
  // first has already been wired.
  auto root = MarkedObject("Target");
  auto again = CreateObject("Host2")->AddComponent<SceneByName>();
  // Compared by reference, since three objects carry the label "Target" by now and the label could
  // not tell them apart.
  EXPECT_EQ(again->byName, root);
}

TEST_F(DynamicValueTest, OneRuleInstancePerTypeAndRuleWarnings) {
  MarkedObject("RuleObj");
  // Other tests may already have caused the rule to be made, so the count is compared with this
  // starting value.
  const int madeBefore = PickRule::made;
  auto wired = CreateObject("Host")->AddComponent<Rules>();
  auto more = CreateObject("Host2")->AddComponent<Rules>();
  EXPECT_EQ(LabelOf(wired->first), "RuleObj");
  EXPECT_EQ(LabelOf(more->second), "RuleObj");
  // Two hosts with two PickRule fields each make four requests. The difference is 1 if this test
  // is the first to need the rule and 0 if the cache already holds it, hence "at most one".
  EXPECT_LE(PickRule::made - madeBefore, 1);
  EXPECT_EQ(DynamicValue::GetDynamicRegulation(&System::TypeOf<PickRule>()),
            DynamicValue::GetDynamicRegulation(&System::TypeOf<PickRule>()));
  EXPECT_FALSE(wired->notRule);
  ExpectLog("类型不继承规则接口IDynamicRegulation Type:Tests.Wiring.NotARule");
}

TEST_F(DynamicValueTest, RuleMarkerWithoutTypeStopsTheWiring) {
  auto wired = CreateObject("Host")->AddComponent<NullRule>();
  wired->gameObject()->AddComponent<Marker>();
  EXPECT_FALSE(wired->b);
  ExpectLog(
      "检测到自定义参数注入的规则器类型为空,无法进行赋值,请尝试重新编译 "
      "parameterRegulationType:Null");
}

TEST_F(DynamicValueTest, OwnFieldsAreWiredBeforeBaseFields) {
  MarkedObject("RuleObj");
  // Drops the requests logged by other tests, since the whole list is compared below.
  PickRule::asked.clear();
  auto wired = CreateObject("Host")->AddComponent<WiredDerived>();
  // "Marker" comes from ownField of the derived class and "OtherMarker" from baseField. The rule
  // is given the component type, not the reference type around it.
  EXPECT_EQ(PickRule::asked, (std::vector<std::string>{"Marker", "OtherMarker"}));
  EXPECT_EQ(LabelOf(wired->ownField), "RuleObj");
}

TEST_F(DynamicValueTest, BuilderRunsBeforeFieldsWithSiblingAndMarkedArguments) {
  auto host = CreateObject("Host");
  // The sibling Marker and the child "Kid" must exist before WithBuilder is added, because the
  // host is active and is wired at that point.
  auto own = host->AddComponent<Marker>();
  own->label = "own";
  CreateObject("Kid", host)->AddComponent<OtherMarker>();
  auto wired = host->AddComponent<WithBuilder>();
  EXPECT_EQ(wired->sibling, own);
  EXPECT_TRUE(wired->child);
  // Together with the next line this fixes the order: the field was empty during the builder call
  // and filled afterwards.
  EXPECT_FALSE(wired->fieldsFilledBeforeBuilder);
  EXPECT_EQ(wired->afterBuilder, own);
}

TEST_F(DynamicValueTest, PlainValueBuilderParametersGetTheirDefaultAndWiringGoesOn) {
  auto host = CreateObject("Host");
  auto own = host->AddComponent<Marker>();
  // Keeps the new component asleep until the onAwake listener is attached.
  host->SetActive(false);
  auto wired = host->AddComponent<WithPlainBuilder>();
  int awakes = 0;
  wired->onAwake.AddListener([&](Ref<QuarnEngine::Transform>) { ++awakes; });
  host->SetActive(true);

  EXPECT_EQ(wired->built, 1);
  EXPECT_EQ(wired->sibling, own);
  EXPECT_EQ(wired->count, 0);
  EXPECT_EQ(wired->name, "");
  // The field after the builder is filled and onAwake is raised once, so a plain parameter costs a
  // warning but does not stop the wiring.
  EXPECT_EQ(wired->afterBuilder, own);
  EXPECT_EQ(awakes, 1);
  // One warning is expected for each plain parameter, ending in the name of its type.
  ExpectLog(std::string(DynamicValue::NotEngineObjectWarning) + "System.Int32");
  ExpectLog(std::string(DynamicValue::NotEngineObjectWarning) + "System.String");
}
