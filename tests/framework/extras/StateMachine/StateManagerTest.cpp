// Tests of the state manager and the machine system: keyed cores built at creation or start,
// the default core, configuration errors, cores started and driven by the system's passes,
// reset on disable, global machines, the hash table and auto-wired behaviours.
#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/PrefabLoader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/DynamicValue.h"
#include "framework/extras/StateMachine/Runtime/Model/StateMachineFiles.h"
#include "framework/extras/StateMachine/Runtime/StateMachine.h"
#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateMachineSystem.h"

namespace ManagerTests {

using namespace TansyFrameWork;
using namespace TansyFrameWork::Machine;
using QuarnEngine::Ref;

// Separate from the list of the same name in the other test namespace, and likewise kept across
// tests until SetUp clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Records entries, updates and physics steps; its field "body" is wired to the child "Body".
class Logger : public StateBehaviour {
  // The attribute "Body" is the name of the child object whose Transform goes into the field, so
  // it has to match the child that Make() creates.
  SYSTEM_TYPE(Logger, "ManagerTests.Logger",
              .Base<StateBehaviour>().Field("body", &Logger::body,
                                            DynamicValue::Wired(&Logger::body,
                                                                DynamicValueAttribute("Body"))))

 public:
  // Records whether the field was already filled, which proves that wiring happens before OnInit.
  void OnInit() override {
    Journal().push_back("init:" + CurrentStateInfo->Name() + (body ? " body" : " none"));
  }
  void OnEnter() override { Journal().push_back("enter:" + CurrentStateInfo->Name()); }
  void OnExit() override { Journal().push_back("exit:" + CurrentStateInfo->Name()); }
  void OnUpdate() override { Journal().push_back("update:" + CurrentStateInfo->Name()); }
  void OnFixedUpdate() override { Journal().push_back("fixed:" + CurrentStateInfo->Name()); }

  // Empty until the wiring has run; OnInit tests it before use.
  Ref<QuarnEngine::Transform> body;
};

// No wired fields: runs on any object.
class Plain : public StateBehaviour {
  SYSTEM_TYPE(Plain, "ManagerTests.Plain", .Base<StateBehaviour>())
};

// Idle (default) -> Run while "speed" > 1.
std::shared_ptr<RuntimeStateMachineCore> Asset(
    const std::string& name, const std::string& behaviour = "ManagerTests.Logger") {
  // Held by shared pointer because managers keep the asset, and a test can later pass the same
  // object back to find the core built from it.
  auto asset = std::make_shared<RuntimeStateMachineCore>();
  asset->name = name;
  asset->Init();
  StateNodeData idle, run;
  idle.parentStateMachineName = run.parentStateMachineName = "Base Layer";
  idle.name = "Idle";
  idle.IsDefaultState = true;
  run.name = "Run";
  idle.behaviourInfos.push_back({behaviour, ""});
  run.behaviourInfos.push_back({behaviour, ""});
  asset->all_runtime_States.Set("Base Layer", {idle, run});
  StateTransitionData toRun;
  toRun.fromStateName = "Idle";
  toRun.toStateName = "Run";
  // The comparison is strict, so a speed of exactly 1 stays in Idle; the tests write 2 or 3.
  toRun.conditions = StateConditionGroup({StateConditionData{1, "speed", CompareType::Greater}});
  // No transition leaves Run, so a core that got there stays until it is reset. The disable test
  // depends on this.
  asset->all_runtime_Transitions.Set("Base Layer", {toRun});
  asset->all_runtime_parameters = {
      std::make_shared<StateParameterData>("speed", ParameterType::Float, 0.0f)};
  return asset;
}

// There is no manager by default. Each test creates its own through Make(), StartMachine or a
// prefab, since the way of creation is part of what is tested.
class StateManagerTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
  }
  // A manager configured on an inactive object, then activated (as a loaded scene would be).
  Ref<StateManager> Make(
      std::vector<std::pair<std::string, std::shared_ptr<RuntimeStateMachineCore>>> configs,
      StateInitializeType when = StateInitializeType::Awake) {
    auto object = CreateObject("Hero");
    // Logger's wired field looks for this child, so it must exist before the cores are built.
    CreateObject("Body", object);
    // The object is switched off before the component is added, so the manager does not initialize
    // until its configurations and initializeType are set.
    object->SetActive(false);
    auto manager = object->AddComponent<StateManager>();
    for (auto& [key, asset] : configs) manager->runtime_StateMachineCore_Datas.Add(key, asset);
    manager->initializeType = when;
    // Activation starts the initialization: with Awake the cores exist when this call returns,
    // with Start they are still to come.
    object->SetActive(true);
    return manager;
  }
  static std::string Current(StateMachineCore& core) {
    StateBase* state = core.GetCurrentStateInfo();
    return state ? state->Name() : "";
  }
};

TEST_F(StateManagerTest, OneConfigurationIsTheDefaultMachineStartedByTheNextFrame) {
  int initialized = 0;
  // A lone configuration may have an empty key; its core is then found under "Default Machine".
  auto manager = Make({{"", Asset("Hero")}});
  EXPECT_TRUE(manager->IsInitialized());
  ASSERT_NE(manager->GetRuntimeMachineCore("Default Machine"), nullptr);
  StateMachineCore& core = manager->DefaultStateMachineCore();
  // Building and starting are separate steps: the core exists and its init hooks have run, but no
  // state is entered before the system's pass.
  EXPECT_FALSE(core.IsActive());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"init:Idle body", "init:Run body"}));
  // The listener is added after the manager was built, so a count of 0 shows that calling Init
  // again neither rebuilds nor raises the event.
  manager->onInitialized.AddListener(System::Action<>([&] { ++initialized; }));
  manager->Init();  // already built
  EXPECT_EQ(initialized, 0);

  StepFrame();
  EXPECT_TRUE(core.IsActive());
  EXPECT_EQ(manager->GetCurrentStateInfo("Default Machine")->Name(), "Idle");
  StateManager::SetFloat(core, "speed", 2);
  EXPECT_EQ(Current(core), "Run");
  // Parameters can be addressed by hash as well as by name; the value written by name is read back
  // through the hash.
  EXPECT_FLOAT_EQ(StateManager::GetFloat(core, StateManager::StringToHash("speed")), 2);
  Journal().clear();
  StepFrame(0.02f);
  // Searches for the entries instead of comparing the whole journal, so the order of update and
  // physics step and the number of steps do not matter.
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "update:Run"), Journal().end());
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "fixed:Run"), Journal().end());
  // An unknown key gives null, not an exception.
  EXPECT_EQ(manager->GetCurrentStateInfo("missing"), nullptr);
}

TEST_F(StateManagerTest, ConfigurationErrorsAndTheDefaultCore) {
  // An empty key is allowed only for a single configuration. Here it stands beside "A", and the
  // error is logged rather than thrown out of Make().
  Make({{"A", Asset("A")}, {"", Asset("B")}});
  ExpectLog("发现复数配置中存在标识为空的状态机配置，请为配置设置标识!");

  auto asset = Asset("Pair");
  auto two = Make({{"A", asset}, {"B", Asset("Other")}});
  EXPECT_EQ(two->Cores().size(), 2u);
  // A core can be found by the asset it was built from, although it runs on a clone of that asset.
  EXPECT_EQ(two->GetRuntimeMachineCore(*asset), two->GetRuntimeMachineCore("A"));
  // With two cores there is no unique default, so the call throws instead of picking one.
  try {
    two->DefaultStateMachineCore();
    FAIL();
  } catch (const System::NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "状态机配置不唯一!无法通过默认加载获取");
  }
  std::vector<std::string> names;
  two->ForEach(System::Action<StateMachineCore&>(
      [&](StateMachineCore& core) { names.push_back(core.GetRuntimeStateMachineCore().name); }));
  // ForEach visits the cores in the order in which their configurations were added.
  EXPECT_EQ(names, (std::vector<std::string>{"Pair(Clone)", "Other(Clone)"}));

  auto later = Make({{"A", Asset("A")}}, StateInitializeType::Start);
  // Nothing is built before the engine's start, so even a single configuration has no default core
  // yet.
  EXPECT_THROW(later->DefaultStateMachineCore(), System::NullReferenceException);

  auto wrong = CreateObject("Wrong");
  wrong->SetActive(false);
  auto manager = wrong->AddComponent<StateManager>();
  manager->architecture = "No.Such.Architecture";
  // Drops the messages of the earlier managers, so the expected error must come from this
  // activation.
  ClearLogs();
  wrong->SetActive(true);
  ExpectLog(
      "状态机选择了架构类型，但架构类型是无效的，请检查架构类型是否正确处理，ArchitectureType:No."
      "Such.Architecture");
}

TEST_F(StateManagerTest, StartInitializationWaitsForTheEngineStart) {
  auto manager = Make({{"Main", Asset("A")}}, StateInitializeType::Start);
  // Activating the object built nothing; the first frame both builds and starts the core.
  EXPECT_FALSE(manager->IsInitialized());
  EXPECT_TRUE(manager->Cores().empty());
  StepFrame();  // Start runs before the first frame; the system's pass then starts the core
  ASSERT_TRUE(manager->IsInitialized());
  EXPECT_EQ(manager->GetCurrentStateInfo("Main")->Name(), "Idle");
}

TEST_F(StateManagerTest, DisablingKeepsOrResetsTheStates) {
  auto keep = Make({{"Main", Asset("A")}});
  StepFrame();
  StateMachineCore& kept = *keep->GetRuntimeMachineCore("Main");
  kept.SetFloat("speed", 3);
  keep->SetEnabled(false);
  // A disabled manager leaves the system's list, so its cores are no longer driven, but they keep
  // their state and values.
  EXPECT_EQ(StateMachineSystem::Instance()->Managers().size(), 0u);
  keep->SetEnabled(true);
  StepFrame();
  // After re-enabling, the core goes on in Run with speed 3; a restart would have recorded another
  // entry into Idle.
  EXPECT_EQ(Current(kept), "Run");
  EXPECT_FLOAT_EQ(kept.GetFloat("speed"), 3);

  auto reset = Make({{"Main", Asset("B")}});
  // The flag takes effect when the manager is disabled, so setting it after the cores were built
  // is early enough.
  reset->resetByDisable = true;
  StepFrame();
  StateMachineCore& core = *reset->GetRuntimeMachineCore("Main");
  core.SetFloat("speed", 3);
  Journal().clear();
  reset->SetEnabled(false);
  // Disabling cancels the core at once, without a frame: the current state is exited and the
  // parameters return to their defaults.
  EXPECT_FALSE(core.IsActive());
  EXPECT_FLOAT_EQ(core.GetFloat("speed"), 0);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"exit:Run"}));
  reset->SetEnabled(true);
  StepFrame();
  // Idle holds because speed went back to 0; had the 3 survived, the restarted core would have
  // moved on to Run.
  EXPECT_EQ(Current(core), "Idle");
}

TEST_F(StateManagerTest, GlobalMachines) {
  // Plain is used because it has no wired field, so the new object needs no "Body" child.
  auto first = StateManager::StartMachine("Global", Asset("G", "ManagerTests.Plain"),
                                          std::shared_ptr<IArchitecture>());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject()->name(), "Global");
  // A global machine is built inside StartMachine, while its first state is still entered by the
  // next frame.
  EXPECT_TRUE(first->IsInitialized());
  ASSERT_NE(first->GetRuntimeMachineCore("Default Machine"), nullptr);
  // A name already in use returns the running manager and ignores the new asset, with a log entry.
  // The core name "G(Clone)" checked below confirms that nothing was replaced.
  auto again =
      StateManager::StartMachine("Global", Asset("Other"), std::shared_ptr<IArchitecture>());
  EXPECT_EQ(again, first);
  ExpectLog("这个状态机已经启动了! StateManager:Global");
  EXPECT_EQ(first->DefaultStateMachineCore().GetRuntimeStateMachineCore().name, "G(Clone)");
  StepFrame();
  EXPECT_EQ(first->GetCurrentStateInfo("Default Machine")->Name(), "Idle");
  EXPECT_EQ(StateManager::GetGlobalStateManager("Global"), first);

  // Removal takes effect at once for lookups, and a second removal reports false.
  EXPECT_TRUE(StateManager::RemoveMachine("Global"));
  EXPECT_FALSE(StateManager::RemoveMachine("Global"));
  EXPECT_FALSE(StateManager::GetGlobalStateManager("Global"));
  StepFrame();
  // The old reference is tested after another frame has passed; code that holds such a reference
  // must check it before use.
  EXPECT_FALSE(first);
}

TEST_F(StateManagerTest, HashTableKeepsTheFirstNameOfAHash) {
  // Hashing a name also records it, which is what lets HashToString turn the number back into
  // text.
  const int hash = StateManager::StringToHash("jump");
  EXPECT_EQ(StateManager::StringToHash("jump"), hash);
  EXPECT_EQ(StateManager::HashToString(hash), "jump");
  // Flipping bits gives a number other than the hash of "fall", and no name was recorded for it.
  // The answer is an empty string, not an exception.
  EXPECT_EQ(StateManager::HashToString(StateManager::StringToHash("fall") ^ 0x5a5a5a5a), "");
}

TEST_F(StateManagerTest, ConfigurationFilesLoadIntoManagersOfPrefabs) {
  // Both registrations come before any loading, since the machine files and the manager's
  // "configurations" field in the prefab depend on them.
  ASSERT_TRUE(RegisterStateMachineFileTypes());
  ASSERT_TRUE(StateManager::RegisterFileTypes());
  const std::string root = TempDir() + "/content";
  System::IO::Directory::CreateDirectory(root + "/Resources/Machines");
  // The file gives no name, so the loaded core takes "Hero" from the file name. The two condition
  // sets form an OR: either "speed" or "go" can lead to Run.
  System::IO::File::WriteAllText(root + "/Resources/Machines/Hero.stateMachine.json", R"({
    "runtime_GUID": "hero-1",
    "all_runtime_States": [{"layer": "Base Layer", "nodes": [
      {"name": "Idle", "IsDefaultState": true, "behaviourInfos": [{"typeName": "ManagerTests.Plain"}]},
      {"name": "Run"}]}],
    "all_runtime_Transitions": [{"layer": "Base Layer", "transitions": [
      {"fromStateName": "Idle", "toStateName": "Run",
       "conditions": [{"parameterName": "speed", "compareType": 0, "targetValue": 1}],
       "conditionGroups": [[{"parameterName": "go", "compareType": 2, "targetValue": 1}]]}]}],
    "all_runtime_parameters": [{"parameterName": "speed", "parameterType": 0, "Parameter": 0},
                               {"parameterName": "go", "parameterType": 3}]})");
  // The layer entry lacks its "layer" key. Loading such a file gives an empty reference and a
  // logged reason, and does not throw.
  System::IO::File::WriteAllText(root + "/Resources/Machines/Broken.stateMachine.json",
                                 R"({"all_runtime_States": [{"nodes": []}]})");
  QuarnEngine::Resources::SetContentRoot(root);
  auto asset = QuarnEngine::Resources::Load<StateMachineAsset>("Machines/Hero");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->core->name, "Hero");
  EXPECT_FALSE(QuarnEngine::Resources::Load<StateMachineAsset>("Machines/Broken"));
  ExpectLog("a layer needs \"layer\"");

  Ref<QuarnEngine::GameObject> prefab = QuarnEngine::PrefabLoader::Parse(R"({
    "name": "Hero",
    "components": [{ "type": "StateManager", "fields": { "resetByDisable": true,
      "configurations": [{"key": "Main", "resource": "Machines/Hero"}] } }] })",
                                                                         "hero");
  ASSERT_TRUE(prefab);
  // The broken file has just logged an error, which would make ExpectNoErrors fail further down.
  ClearLogs();
  auto manager = QuarnEngine::Object::Instantiate(prefab)->GetComponent<StateManager>();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(manager->resetByDisable);
  // The core is available straight after instantiation, before any frame.
  StateMachineCore* core = manager->GetRuntimeMachineCore("Main");
  ASSERT_NE(core, nullptr);
  // The prefab's configuration leads to the same core object that Resources returned, so the asset
  // loaded by the test finds the manager's core.
  EXPECT_EQ(manager->GetRuntimeMachineCore(*asset->core), core);
  StepFrame();
  EXPECT_EQ(Current(*core), "Idle");
  // Speed is still 0, so the first group fails and the switch can come only from the second.
  core->SetTrigger("go");  // the second condition group
  EXPECT_EQ(Current(*core), "Run");
  ExpectNoErrors();

  // Calling the reader directly lets format errors out as exceptions: here a top level that is not
  // an object, then a parameter type outside the known values.
  EXPECT_THROW(ReadStateMachineCore("[1]", "x"), System::FormatException);
  EXPECT_THROW(ReadStateMachineCore(R"({"all_runtime_parameters": [{"parameterName": "a",
      "parameterType": 7}]})",
                                    "x"),
               System::FormatException);
  // The content root is global and outlasts the test, so it must not keep pointing at this test's
  // temporary directory.
  QuarnEngine::Resources::SetContentRoot("content");
  // The parsed prefab is an object of its own, apart from the instance made from it, and is
  // destroyed separately.
  QuarnEngine::Object::Destroy(prefab);
}

}  // namespace ManagerTests
