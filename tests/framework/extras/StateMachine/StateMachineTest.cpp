// Tests of the state machine kit: the asset's lookups, building and running cores (deferred
// values, the trigger queue, the loop guard, cancelling nested machines) and OR-of-AND
// transitions with any-state and automatic switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "framework/extras/StateMachine/Runtime/StateMachine.h"
#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateManager.h"

namespace MachineTests {

using namespace TansyFrameWork::Machine;

// One list per process, returned by reference so hooks can append to it and tests can clear it. It
// outlives each test, so the fixture empties it before a test builds any core.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Records its hooks as "<hook>:<state>"; on exit also the value of the trigger "go".
class Recorder : public StateBehaviour {
  // The quoted name is the key by which assets ask for this behaviour; Node() writes the same
  // string into behaviourInfos, so the two must stay equal.
  SYSTEM_TYPE(Recorder, "MachineTests.Recorder", .Base<StateBehaviour>())

 public:
  void OnInit() override { Journal().push_back("init:" + CurrentStateInfo->Name()); }
  void OnEnter() override { Journal().push_back("enter:" + CurrentStateInfo->Name()); }
  // The trigger is read at the moment the hook runs, so the entry shows whether a switch had
  // already consumed "go" before the source state was left.
  void OnExit() override {
    Journal().push_back("exit:" + CurrentStateInfo->Name() + " go=" + std::to_string(GetInt("go")));
  }
  void OnUpdate() override { Journal().push_back("update:" + CurrentStateInfo->Name()); }
};

// Inherits all hooks unchanged; it exists to tell a lookup by exact type from a lookup by base
// type.
class SubRecorder : public Recorder {
  SYSTEM_TYPE(SubRecorder, "MachineTests.SubRecorder", .Base<Recorder>())
};

// Not a behaviour: must never be created from an asset.
class NotABehaviour {
  // The type is known by name but has no StateBehaviour base, so it tests a failed conversion
  // rather than an unknown name.
  SYSTEM_TYPE(NotABehaviour, "MachineTests.NotABehaviour")
};

// Every node gets one Recorder, so each state built from it writes to the journal. Tests that need
// another behaviour overwrite behaviourInfos afterwards.
StateNodeData Node(const std::string& machine, const std::string& name, bool isDefault = false,
                   bool sub = false) {
  StateNodeData node;
  node.parentStateMachineName = machine;
  node.name = name;
  node.IsDefaultState = isDefault;
  node.IsSubStateMachine = sub;
  node.behaviourInfos.push_back({"MachineTests.Recorder", ""});
  return node;
}

// The aggregate starts with the target value, so the argument order here differs from the field
// order.
StateConditionData Cond(const std::string& parameter, CompareType type, float target) {
  return StateConditionData{target, parameter, type};
}

// The outer list is an OR of groups, each inner list an AND. The first group goes to conditions
// and the rest to conditionGroups: {{x}, {y, z}} gives conditions {x} and one extra group {y, z}.
StateTransitionData Edge(const std::string& from, const std::string& to,
                         std::vector<std::vector<StateConditionData>> groups,
                         bool autoSwitch = false) {
  StateTransitionData data;
  data.fromStateName = from;
  data.toStateName = to;
  data.autoSwitch = autoSwitch;
  // With no groups at all, reading groups[0] would be undefined, so conditions keeps its default
  // and the loop below, starting at 1, does nothing.
  if (!groups.empty()) data.conditions = StateConditionGroup(groups[0]);
  for (size_t i = 1; i < groups.size(); ++i) data.conditionGroups.emplace_back(groups[i]);
  return data;
}

// Base Layer: Idle (default), Run; parameters speed (Float), go (Trigger), n (Int), on (Bool).
RuntimeStateMachineCore Asset(std::vector<StateTransitionData> transitions) {
  RuntimeStateMachineCore asset;
  asset.name = "Hero";
  // Init may run once per asset; a second call throws, so tests that take an asset from here must
  // not call it again.
  asset.Init();
  // Tests change a layer by calling Set again with the same key, which replaces this node list.
  asset.all_runtime_States.Set("Base Layer",
                               {Node("Base Layer", "Idle", true), Node("Base Layer", "Run")});
  asset.all_runtime_Transitions.Set("Base Layer", std::move(transitions));
  // Parameters are held by shared pointer, so a plain copy of the asset shares its values with the
  // original. "speed" must stay first, because the clone test reads it by index 0.
  asset.all_runtime_parameters = {
      std::make_shared<StateParameterData>("speed", ParameterType::Float, 0.0f),
      std::make_shared<StateParameterData>("go", ParameterType::Trigger, 0.0f),
      std::make_shared<StateParameterData>("n", ParameterType::Int, 0.0f),
      std::make_shared<StateParameterData>("on", ParameterType::Bool, 0.0f)};
  return asset;
}

// Tests create their cores as locals owned by this manager and call Start and Update on them
// directly, without waiting for frames. The object's name "Player" is part of the message expected
// from the loop guard.
class StateMachineTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
    manager = CreateWithComponent<StateManager>("Player").Get();
  }
  // Gives the innermost state, so inside a nested machine it names the child's state. Having no
  // current state, as after Cancel, yields an empty string instead of a null access.
  std::string Current(StateMachineCore& core) {
    StateBase* state = core.GetCurrentStateInfo();
    return state ? state->Name() : "";
  }
  StateManager* manager = nullptr;
};

// Uses TEST without the fixture, since it works on plain data and needs no scene or manager.
TEST(StateMachineData, NodeKindsLookupsAndEmptyTransitions) {
  StateNodeData node;
  node.name = "Any State";
  EXPECT_TRUE(node.IsAnyState());
  node.name = "up";
  // The name "up" is not enough. The node counts as an up state once the build fields below are
  // filled in, and its display name then takes the machine name from upMachineName.
  EXPECT_FALSE(node.IsUpState());
  node.isBuildInitState = true;
  node.buildStateName = "up";
  node.upMachineName = "Jump";
  EXPECT_TRUE(node.IsUpState());
  EXPECT_EQ(node.DisPlayName(), "(up) Jump");

  RuntimeStateMachineCore asset;
  asset.Init();
  EXPECT_THROW(asset.Init(), System::ArgumentException);
  asset.all_runtime_parameters = {
      std::make_shared<StateParameterData>("a", ParameterType::Float, 1.0f)};
  // A null name is answered with null, not with an exception.
  EXPECT_EQ(asset.GetParameterData(nullptr), nullptr);
  ASSERT_NE(asset.GetParameterData("a"), nullptr);
  // The lookup of "a" has already built the index, so this late addition stays invisible. A
  // parameter list must be complete before its first lookup.
  asset.all_runtime_parameters.push_back(
      std::make_shared<StateParameterData>("b", ParameterType::Float, 1.0f));
  EXPECT_EQ(asset.GetParameterData("b"), nullptr);  // the index is filled only once

  // Duplicate names are accepted when the list is assigned and refused at the first lookup, even
  // though the two parameters differ in type.
  RuntimeStateMachineCore twice;
  twice.all_runtime_parameters = {
      std::make_shared<StateParameterData>("x", ParameterType::Float, 0.0f),
      std::make_shared<StateParameterData>("x", ParameterType::Int, 0.0f)};
  try {
    twice.GetParameterData("x");
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_STREQ(e.what(), "参数名称重复:x");
  }

  // Emptiness depends on conditions, not on the number of groups: two groups without conditions
  // still count as empty.
  StateTransitionData empty = Edge("A", "B", {{}, {}});
  EXPECT_TRUE(empty.Empty());
  // The first group is empty and the condition sits in the second, so Empty() has to look at the
  // later groups too.
  StateTransitionData late = Edge("A", "B", {{}, {Cond("a", CompareType::Equal, 1)}});
  EXPECT_FALSE(late.Empty());
  // Joined with a colon, both pairs read "a:b:c". Asking for "a" to "b:c" yields the first edge,
  // whose target is "c", so state names containing a colon can be confused with each other.
  asset.all_runtime_Transitions.Set("Base Layer", {Edge("a:b", "c", {}), Edge("a", "b:c", {})});
  EXPECT_EQ(asset.GetCurrentTransitionData("Base Layer", "a", "b:c")->toStateName, "c");
  EXPECT_EQ(asset.GetCurrentTransitionData("Nope", "a", "b"), nullptr);
}

TEST_F(StateMachineTest, BuildingRunsInitHooksAndStartEntersTheDefaultState) {
  // Construction creates the states and runs their OnInit in node order, but enters none of them;
  // that waits for Start.
  StateMachineCore core(manager, Asset({}));
  EXPECT_FALSE(core.IsActive());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"init:Idle", "init:Run"}));
  // The core works on its own copy of the asset, recognisable by the suffix on the name.
  EXPECT_EQ(core.GetRuntimeStateMachineCore().name, "Hero(Clone)");
  core.Update();  // inactive: nothing
  core.Start();
  EXPECT_EQ(Current(core), "Idle");
  core.Update();
  EXPECT_EQ(Journal().back(), "update:Idle");
}

TEST_F(StateMachineTest, ClonesKeepParameterValuesApart) {
  RuntimeStateMachineCore asset = Asset({});
  // Both cores come from one asset whose parameters are shared pointers, so each core needs its
  // own parameter objects. Otherwise the write to first would show up in second and in the asset.
  StateMachineCore first(manager, asset), second(manager, asset);
  first.Start();
  second.Start();
  first.SetFloat("speed", 3);
  EXPECT_EQ(first.GetFloat("speed"), 3);
  EXPECT_EQ(second.GetFloat("speed"), 0);
  EXPECT_EQ(asset.all_runtime_parameters[0]->Parameter.Value(), 0);
}

TEST_F(StateMachineTest, ValuesSetBeforeStartApplyAfterEntryAndCanSwitch) {
  StateMachineCore core(manager,
                        Asset({Edge("Idle", "Run", {{Cond("speed", CompareType::Greater, 1)}})}));
  // The core is not started yet, so the write is held back and the getter still returns the
  // default.
  core.SetFloat("speed", 2);
  EXPECT_EQ(core.GetFloat("speed"), 0);  // waits for the start
  core.Start();
  EXPECT_EQ(core.GetFloat("speed"), 2);
  EXPECT_EQ(Current(core), "Run");
  // "enter:Idle" comes before the switch: Start enters the default state first, then applies speed
  // = 2, which satisfies speed > 1. Applying the value before entry would break this order.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"init:Idle", "init:Run", "enter:Idle",
                                                 "exit:Idle go=0", "enter:Run"}));
}

TEST_F(StateMachineTest, GettersTruncateAndWrongTypesOnlyWarn) {
  StateMachineCore core(manager, Asset({}));
  core.Start();
  core.SetFloat("speed", 2.7f);
  EXPECT_EQ(core.GetInt("speed"), 2);
  // Truncation goes toward zero: -2.7 reads as -2, where rounding down would give -3.
  core.SetFloat("speed", -2.7f);
  EXPECT_EQ(core.GetInt("speed"), -2);
  core.SetFloat("speed", 0.5f);
  // 0.5 is not zero and still reads as false, so the bool getter is not a plain test for non-zero.
  EXPECT_FALSE(core.GetBool("speed"));
  // Writing an Int to a Float parameter is refused with a log entry, and the old value 0.5 stays.
  core.SetInt("speed", 4);
  EXPECT_FLOAT_EQ(core.GetFloat("speed"), 0.5f);
  ExpectLog("参数查询失败或者参数类型不正确! 参数名称:speed --- 参数类型:Int ");
  // An unknown name reads as 0 instead of throwing.
  EXPECT_EQ(core.GetFloat("missing"), 0);
}

TEST_F(StateMachineTest, SecondTriggerQueuesAndFiresAfterTheFirstWasConsumed) {
  // Idle -> Run on go, Run -> Idle on speed < 0 (no trigger condition).
  StateMachineCore core(manager,
                        Asset({Edge("Run", "Idle", {{Cond("speed", CompareType::Less, 0)}})}));
  core.Start();
  // The one transition leaves Run, so nothing consumes "go" while the core is in Idle. The first
  // call sets the value to 1; the second finds it set and is queued, which makes the count 1, not
  // 2.
  core.SetTrigger("go");
  core.SetTrigger("go");
  EXPECT_EQ(core.GetTriggerCount("go"), 1);
  EXPECT_TRUE(core.GetTrigger("go"));
  core.Update();  // value is still 1: the queued firing waits
  EXPECT_EQ(core.GetTriggerCount("go"), 1);
  // Reset clears both the value and the queue; if the queue survived, a later Update could fire
  // the trigger again.
  core.ResetTrigger("go");
  EXPECT_EQ(core.GetTriggerCount("go"), 0);
  EXPECT_FALSE(core.GetTrigger("go"));
}

TEST_F(StateMachineTest, QueuedTriggerRefiresAtTheNextUpdateAfterConsumption) {
  // Idle -> Run on go; Run -> Idle on on == 1.
  StateMachineCore core(manager,
                        Asset({Edge("Idle", "Run", {{Cond("go", CompareType::Equal, 1)}}),
                               Edge("Run", "Idle", {{Cond("on", CompareType::Equal, 1)}})}));
  core.Start();
  // Idle's only exit needs "go", so this write switches nothing. It is set back to false so that
  // Run is not left as soon as it is entered.
  core.SetBool("on", true);  // nothing to leave from Idle
  core.SetBool("on", false);
  core.SetTrigger("go");  // consumed at once: Idle -> Run, go back to 0
  EXPECT_EQ(Current(core), "Run");
  EXPECT_EQ(core.GetTriggerCount("go"), 0);
  core.SetTrigger("go");  // not consumed in Run: value 1
  core.SetTrigger("go");  // queued
  EXPECT_EQ(core.GetTriggerCount("go"), 1);
  // Run -> Idle; go is still 1, so Idle -> Run at once (consuming it), and Run -> Idle again.
  core.SetBool("on", true);
  EXPECT_EQ(Current(core), "Idle");
  EXPECT_EQ(core.GetInt("go"), 0);
  // The chain of switches consumed the value but not the queue, which waits for an Update.
  EXPECT_EQ(core.GetTriggerCount("go"), 1);
  // With "on" still true, the refired trigger would reach Run and fall straight back to Idle,
  // hiding the effect being checked.
  core.SetBool("on", false);
  core.Update();  // the queued firing sets go again, which takes Idle -> Run
  EXPECT_EQ(Current(core), "Run");
  EXPECT_EQ(core.GetInt("go"), 0);
  EXPECT_EQ(core.GetTriggerCount("go"), 0);
}

TEST_F(StateMachineTest, TriggerReadsZeroBeforeTheSourceExitHooks) {
  StateMachineCore core(manager,
                        Asset({Edge("Idle", "Run", {{Cond("go", CompareType::Equal, 1)}})}));
  core.Start();
  core.SetTrigger("go");
  EXPECT_EQ(Current(core), "Run");
  // The last entry is "enter:Run", so the exit hook's entry is second from the end. It shows that
  // a hook on the source state can no longer read the trigger that caused the switch.
  EXPECT_EQ(Journal()[Journal().size() - 2], "exit:Idle go=0");
}

TEST_F(StateMachineTest, LoopGuardAllowsThirtyOneEntriesPerSecondAndFailsTheThirtySecond) {
  StateMachineCore core(manager,
                        Asset({Edge("Idle", "Run", {{Cond("n", CompareType::Equal, 1)}}),
                               Edge("Run", "Idle", {{Cond("n", CompareType::Equal, 0)}})}));
  core.Start();  // Idle entered once
  // Each pair of writes enters Run then Idle once.
  for (int i = 0; i < 30; ++i) {
    // Setters try transitions at once, without an Update. No frame passes inside the loop, so all
    // entries fall into the same second of the guard.
    core.SetInt("n", 1);
    core.SetInt("n", 0);
  }
  EXPECT_EQ(Current(core), "Idle");  // Idle: 31 entries, Run: 30
  core.SetInt("n", 1);               // Run's 31st
  try {
    // The exception leaves through the setter, because the forbidden switch is attempted inside
    // it.
    core.SetInt("n", 0);  // Idle's 32nd
    FAIL() << "no loop guard";
  } catch (const System::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "游戏物体:Player状态机:Hero(Clone)层级:Base Layer检测到状态:Idle,Run之间频繁切换,"
                 "请检查状态之间的过渡是否同时满足?请设置合理的状态切换条件!");
  }
  EXPECT_EQ(Current(core), "Run");  // the machine stays where it was
}

TEST_F(StateMachineTest, LoopGuardCountsRestartEveryWholeSecond) {
  StateMachineCore core(manager,
                        Asset({Edge("Idle", "Run", {{Cond("n", CompareType::Equal, 1)}}),
                               Edge("Run", "Idle", {{Cond("n", CompareType::Equal, 0)}})}));
  core.Start();
  // After these 20 rounds Idle has 21 entries, counting the one from Start, and Run has 20, both
  // under the limit.
  for (int i = 0; i < 20; ++i) {
    core.SetInt("n", 1);
    core.SetInt("n", 0);
  }
  // Four steps of 0.25 make one full second, so a whole-second boundary is crossed wherever the
  // clock stood. Without a restart, the next 20 rounds would bring Idle to 41 entries and trip the
  // guard.
  StepFrames(4, 0.25f);  // into the next whole second
  for (int i = 0; i < 20; ++i) {
    core.SetInt("n", 1);
    core.SetInt("n", 0);
  }
  EXPECT_EQ(Current(core), "Idle");
}

TEST_F(StateMachineTest, OrOfAndGroups) {
  // A > 1, or (B = 1 and C < 0): speed, on, n stand for A, B, C.
  auto transition = Edge("Idle", "Run",
                         {{Cond("speed", CompareType::Greater, 1)},
                          {Cond("on", CompareType::Equal, 1), Cond("n", CompareType::Less, 0)}});
  // The last field is the expected outcome: whether the core ends up in Run.
  struct Case {
    float a;
    bool b;
    int c;
    bool run;
  };
  // In order: the first group alone suffices; the second fails because 0 < 0 is false; the second
  // holds with on = 1 and n = -1; the second fails because "on" is missing.
  for (const Case& c : {Case{2, false, 0, true}, Case{0, true, 0, false}, Case{0, true, -1, true},
                        Case{0, false, -1, false}}) {
    // A fresh core per case, because no transition leads back from Run and values would carry
    // over.
    StateMachineCore core(manager, Asset({transition}));
    core.SetFloat("speed", c.a);
    core.SetBool("on", c.b);
    core.SetInt("n", c.c);
    core.Start();
    EXPECT_EQ(Current(core) == "Run", c.run) << c.a << " " << c.b << " " << c.c;
  }
  // An empty first group must not count as fulfilled, or this core would be in Run right after
  // Start.
  StateMachineCore secondOnly(
      manager, Asset({Edge("Idle", "Run", {{}, {Cond("on", CompareType::Equal, 1)}})}));
  secondOnly.Start();
  EXPECT_EQ(Current(secondOnly), "Idle");
  secondOnly.SetBool("on", true);
  EXPECT_EQ(Current(secondOnly), "Run");
}

TEST_F(StateMachineTest, AutoSwitchAndAnyState) {
  // With autoSwitch and no conditions, the edge is taken during Start, directly after Idle is
  // entered. The same edge without the flag, tested next, is never taken.
  StateMachineCore automatic(manager, Asset({Edge("Idle", "Run", {}, true)}));
  automatic.Start();
  EXPECT_EQ(Current(automatic), "Run");
  StateMachineCore never(manager, Asset({Edge("Idle", "Run", {}, false)}));
  never.Start();
  EXPECT_EQ(Current(never), "Idle");

  RuntimeStateMachineCore asset =
      Asset({Edge("Any State", "Run", {{Cond("n", CompareType::Greater, 0)}})});
  // The node list is copied, extended and set again, so that the layer has an "Any State" node for
  // the edge to start from.
  std::vector<StateNodeData> nodes = asset.all_runtime_States["Base Layer"];
  nodes.push_back(Node("Base Layer", "Any State"));
  asset.all_runtime_States.Set("Base Layer", nodes);
  StateMachineCore any(manager, asset);
  any.Start();
  any.SetInt("n", 1);
  EXPECT_EQ(Current(any), "Run");
  Journal().clear();
  // The condition n > 0 still holds, but an any-state edge does not re-enter its own target, so
  // neither exit nor enter is recorded.
  any.SetInt("n", 2);  // the target is already current
  EXPECT_TRUE(Journal().empty());
}

TEST_F(StateMachineTest, SettingTheSameValueTriesNothingAndBadTargetsFailOnlyWhenMet) {
  // "Nowhere" is not a state of the asset. Building and starting accept that; the error appears
  // once the condition is met and the target is needed.
  StateMachineCore core(manager,
                        Asset({Edge("Idle", "Nowhere", {{Cond("n", CompareType::Equal, 1)}})}));
  core.Start();
  Journal().clear();
  core.SetInt("n", 0);  // no change: nothing is tried
  EXPECT_TRUE(Journal().empty());
  try {
    core.SetInt("n", 1);
    FAIL() << "a lost target went unnoticed";
  } catch (const System::Exception& e) {
    EXPECT_STREQ(e.what(), "目标状态丢失!");
  }
}

TEST_F(StateMachineTest, CancelExitsTheChildMachineFirstAndRestoresDefaults) {
  RuntimeStateMachineCore asset =
      Asset({Edge("Idle", "Air", {{Cond("on", CompareType::Equal, 1)}})});
  std::vector<StateNodeData> nodes = asset.all_runtime_States["Base Layer"];
  nodes.push_back(Node("Base Layer", "Air", false, true));
  asset.all_runtime_States.Set("Base Layer", nodes);
  // The child machine's states are stored under a layer key equal to the name of its node in the
  // parent layer.
  asset.all_runtime_States.Set("Air", {Node("Air", "Rise", true), Node("Air", "Fall")});
  std::vector<std::string> changes;
  manager->onChangeState.AddListener(System::Action<StateMachineCore&, StateMachine&>(
      [&](StateMachineCore&, StateMachine& machine) { changes.push_back(machine.Name()); }));
  StateMachineCore core(manager, asset);
  core.Start();
  core.SetBool("on", true);
  EXPECT_EQ(Current(core), "Rise");
  // Asked by layer, the core names the sub-machine node "Air", while the core-wide current state
  // is the child's "Rise".
  EXPECT_EQ(core.GetCurrentMachineStateInfo("Base Layer")->Name(), "Air");
  // The first entry is the start in Idle. On the switch, the child reports entering "Rise" before
  // the parent reports its move to "Air".
  EXPECT_EQ(changes, (std::vector<std::string>{"Base Layer", "Air", "Base Layer"}));
  Journal().clear();
  core.Cancel();
  EXPECT_FALSE(core.IsActive());
  // The inner state is left before the node that contains it, so a child's exit hook runs while
  // its parent state has not been exited.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"exit:Rise go=0", "exit:Air go=0"}));
  EXPECT_FALSE(core.GetBool("on"));
  EXPECT_EQ(Current(core), "");
}

TEST_F(StateMachineTest, BehavioursComeOnlyFromRegisteredBehaviourTypes) {
  // An unknown type and a known type with the wrong base fail in the same way, with the type name
  // at the end of the message.
  for (const std::string name : {"MachineTests.Missing", "MachineTests.NotABehaviour"}) {
    RuntimeStateMachineCore asset = Asset({});
    std::vector<StateNodeData> nodes = asset.all_runtime_States["Base Layer"];
    nodes[0].behaviourInfos = {{name, ""}};
    asset.all_runtime_States.Set("Base Layer", nodes);
    try {
      // The throw comes from the constructor, so a bad behaviour name is noticed when the core is
      // built, not when the state is entered.
      StateMachineCore core(manager, asset);
      FAIL() << name;
    } catch (const System::NullReferenceException& e) {
      EXPECT_EQ(std::string(e.what()), "状态类型错误，无法转换Type:" + name);
    }
  }
  RuntimeStateMachineCore asset = Asset({});
  std::vector<StateNodeData> nodes = asset.all_runtime_States["Base Layer"];
  nodes[0].behaviourInfos = {{"MachineTests.SubRecorder", ""}};
  asset.all_runtime_States.Set("Base Layer", nodes);
  StateMachineCore core(manager, asset);
  StateBase* idle = core.BaseMachine().GetState("Idle");
  // Lookup goes by exact type: the state holds a SubRecorder, and asking for its base Recorder
  // finds nothing.
  EXPECT_EQ(idle->GetBehaviour<Recorder>(), nullptr);
  EXPECT_NE(idle->GetBehaviour<SubRecorder>(), nullptr);
}

TEST_F(StateMachineTest, NoDefaultStateMeansActiveWithoutState) {
  RuntimeStateMachineCore asset = Asset({});
  // Replaces the layer with a single node that is not marked as default, so Start has nothing to
  // enter.
  asset.all_runtime_States.Set("Base Layer", {Node("Base Layer", "Idle")});
  StateMachineCore core(manager, asset);
  core.Start();
  // Being active does not guarantee a current state, so callers must check GetCurrentStateInfo for
  // null even after Start.
  EXPECT_TRUE(core.IsActive());
  Journal().clear();
  core.Update();
  EXPECT_TRUE(Journal().empty());
}

}  // namespace MachineTests
