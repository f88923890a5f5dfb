// Tests of the navigation agent services: configuration defaults and parameters, registration
// and its errors, surfaces, enabling with area costs, per-pass driving and the direction modes.
#include "kits/ai/AIServicesKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork::AI;
using QuarnEngine::GameObject;
using QuarnEngine::NavMeshAgent;
using QuarnEngine::Ref;
using QuarnEngine::ScriptableObject;
using QuarnEngine::Vector3;

namespace {

// A navigated object that records what the kit asks of it.
class FakeService : public IAIServices {
 public:
  // Empty until Attach() fills it. Registering a service in this state is refused with a
  // MissingReferenceException.
  Ref<NavMeshAgent> agent;
  // The kit passes this on as the agent's destination. A test that leaves it alone therefore
  // expects a destination x of 5.
  Vector3 end{5, 0, 0};
  std::vector<std::string> calls;
  std::vector<Vector3> directions;

  Ref<NavMeshAgent> Agent() override { return agent; }
  Vector3 EndPos() override { return end; }
  void ServicesInit() override { calls.push_back("init"); }
  void Enable() override { calls.push_back("enable"); }
  void Disable() override { calls.push_back("disable"); }
  void NavMeshClean() override { calls.push_back("clean"); }
  void NavMeshSync() override { calls.push_back("sync"); }
  // Only this pass keeps the direction it is given; the fixed and late passes record just their
  // names. The direction tests therefore look at what the Update pass delivered.
  void NavMeshUpdate(const Vector3& d) override {
    calls.push_back("update");
    directions.push_back(d);
  }
  void NavMeshFixedUpdate(const Vector3&) override { calls.push_back("fixed"); }
  void NavMeshLateUpdate(const Vector3&) override { calls.push_back("late"); }
  // Counts exact matches of a recorded name, so tests can check how often a call came without
  // fixing its place among the others.
  int Count(const std::string& what) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
  }
};

// Builds one group with an entry for each id. The speed is 4 plus the id, so id 1 gets 5.0, which
// lets a test tell from the agent's speed which entry was applied. Each entry also carries a
// PhysicsSpeed parameter of 1.5. Area costs are left at their defaults.
Ref<AIServicesConfig> MakeConfig(const std::string& group, std::vector<int> ids,
                                 PathingMoveMode mode = PathingMoveMode::Direction) {
  auto config = ScriptableObject::CreateInstance<AIServicesConfig>();
  config->groupName = group;
  for (int id : ids) {
    auto info = ScriptableObject::CreateInstance<AIServicesInfo>();
    info->id = id;
    info->speed = 4.0f + static_cast<float>(id);
    info->pathingMoveMode = mode;
    // paramType is not set here, so the registration test's FloatValue() call relies on the
    // default type accepting a float.
    AIServicesParam speed;
    speed.paramKey = "PhysicsSpeed";
    speed.floatValue = 1.5f;
    info->parameters.push_back(speed);
    config->aiServicesInfos.push_back(info);
  }
  return config;
}

// Supplies the scene that the navigation tests share: a floor with an unbaked surface, and agents
// attached to fake services. Tests register the surface, load a configuration, attach an agent and
// register the service before they enable it. Baking may come before or after enabling.
class AIServicesKitTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, where the tests place
  // their agents. It reaches from -10 to 10 in x and z. The surface is returned unbaked and
  // unregistered, so each test chooses when the mesh appears.
  Ref<QuarnEngine::NavMeshSurface> FloorWithSurface() {
    auto floor = CreateObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<QuarnEngine::BoxCollider>()->SetSize({20, 1, 20});
    return CreateWithComponent<QuarnEngine::NavMeshSurface>("Surface");
  }
  // The object's name, Ball, shows up in the error for a service that is registered twice.
  void Attach(FakeService& service, const Vector3& at) {
    auto go = CreateObject("Ball");
    go->transform()->SetPosition(at);
    service.agent = go->AddComponent<NavMeshAgent>();
  }
};

TEST(AIServicesConfigTest, DefaultsParametersAndEditing) {
  AIServicesInfo info;
  EXPECT_EQ(info.agentSpeed, 3.5f);
  EXPECT_EQ(info.speed, 3.5f);
  ASSERT_EQ(info.areaCastInfos.size(), 2u);
  EXPECT_EQ(info.areaCastInfos[0].areaName, "Walkable");
  EXPECT_EQ(info.areaCastInfos[1].cast, 2.0f);
  EXPECT_EQ(info.pathingMoveMode, PathingMoveMode::Direction);

  AIServicesParam p;
  p.paramType = AIServicesParamType::Float;
  p.floatValue = 1.5f;
  EXPECT_EQ(p.FloatValue(), 1.5f);
  EXPECT_EQ(std::any_cast<float>(p.Value()), 1.5f);
  // FAIL() records the failure and returns from the test, so it never reaches the catch block. The
  // block is entered only when the call before it throws, and then the message is compared.
  try {
    p.IntValue();
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "参数类型不匹配");
  }
  // A value outside the declared parameter types. Value() has to refuse it with its own message,
  // different from that of a mismatched getter.
  p.paramType = static_cast<AIServicesParamType>(7);
  try {
    p.Value();
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "未定义的参数类型");
  }
}

TEST_F(AIServicesKitTest, CreateServicesDataNumbersByCount) {
  auto config = MakeConfig("G", {0, 5, 9});
  config->CreateServicesData();
  // The new id is the number of entries that were there before, not one more than the highest id.
  // With ids 0, 5 and 9 the fourth entry gets 3, not 10.
  EXPECT_EQ(config->aiServicesInfos.back()->id, 3);
}

TEST_F(AIServicesKitTest, RegistrationSetsSpeedAndParamsAndChecksItsInputs) {
  // The group is loaded first, so the first failure below can only come from the missing agent.
  AIServicesKit::LoadAIServicesConfig(MakeConfig("Race", {0, 1}));
  FakeService service;
  try {
    AIServicesKit::RegisterServices(service, "Race", 0);
    FAIL();
  } catch (const System::MissingReferenceException& e) {
    EXPECT_EQ(e.Message(), "丢失导航组件,无法注册AI服务! Id:0");
  }
  // The same service goes on through the remaining checks. A refused registration leaves nothing
  // behind that would block a later one.
  Attach(service, {0, 0, 0});
  try {
    AIServicesKit::RegisterServices(service, "Nope", 0);
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "不存在指定分组的AI分组! GroupName:Nope");
  }
  try {
    // The group exists now but holds only ids 0 and 1, so the lookup gets one step further than in
    // the case above and fails on the id.
    AIServicesKit::RegisterServices(service, "Race", 4);
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "不存在指定标识的AI服务! GroupName:Race Id:4");
  }
  AIServicesKit::RegisterServices(service, "Race", 1);
  // The speed comes from the entry with id 1: 4 + 1 = 5.
  EXPECT_EQ(service.agent->speed(), 5.0f);
  // The agent no longer moves its object by itself. The service is handed directions in the passes
  // instead.
  EXPECT_FALSE(service.agent->updatePosition());
  // Registering does not start a service; that takes AIEnable().
  EXPECT_FALSE(AIServicesKit::IsRunning(service));
  auto* runtime = AIServicesKit::AsRuntime(service);
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(runtime->ServicesId(), 1);
  EXPECT_EQ(runtime->FindParam("PhysicsSpeed")->FloatValue(), 1.5f);
  // A single init shows that neither the three refused attempts nor anything else called into the
  // service.
  EXPECT_EQ(service.calls, (std::vector<std::string>{"init"}));
  try {
    AIServicesKit::RegisterServices(service, "Race", 1);
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "指定的AI服务已存在:GameObject:Ball");
  }
  // Group names are unique. A second configuration named Race is refused, although it holds a
  // different set of ids.
  EXPECT_THROW(AIServicesKit::LoadAIServicesConfig(MakeConfig("Race", {1})),
               System::ArgumentException);
}

TEST_F(AIServicesKitTest, SurfacesRegisterOnceAndBakingWarpsEveryService) {
  auto surface = FloorWithSurface();
  AIServicesKit::LoadAIServicesConfig(MakeConfig("Race", {0}));
  FakeService service;
  Attach(service, {0, 0, 0});
  AIServicesKit::RegisterServices(service, "Race", 0);

  // Baking an unknown surface id is logged and does not throw. The registered service is not told
  // to sync or clean, as the zero count below shows.
  AIServicesKit::Baker(0);  // no surface yet
  ExpectLog("不存在指定标识的NavMeshSurface，无法构建烘焙! Id:0");
  EXPECT_EQ(service.Count("sync") + service.Count("clean"), 0);

  AIServicesKit::RegisterSurface(0, surface);
  try {
    AIServicesKit::RegisterSurface(0, surface);
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "已存在指定的Surface Id! Id:0");
  }
  // Baking reaches the registered service through its sync call, although the service is not
  // running.
  AIServicesKit::Baker(0);
  EXPECT_TRUE(AIServicesKit::IsBaker(0));
  EXPECT_EQ(service.Count("sync"), 1);
  AIServicesKit::Clear(0);
  EXPECT_FALSE(AIServicesKit::IsBaker(0));
  EXPECT_EQ(service.Count("clean"), 1);
  // The first call removes the surface and reports true. The second finds nothing and reports
  // false without throwing.
  EXPECT_TRUE(AIServicesKit::UnregisterSurface(0));
  EXPECT_FALSE(AIServicesKit::UnregisterSurface(0));
}

TEST_F(AIServicesKitTest, ARunningServiceGetsItsEndPosAndADirectionInOnePass) {
  auto surface = FloorWithSurface();
  AIServicesKit::RegisterSurface(0, surface);
  AIServicesKit::LoadAIServicesConfig(MakeConfig("Race", {0}));
  FakeService service;
  // The start at x = -5 and the default end at x = 5 both lie on the floor, 10 units apart, so the
  // agent still has a way to go when the checks run.
  Attach(service, {-5, 0, 0});
  AIServicesKit::RegisterServices(service, "Race", 0);
  AIServicesKit::Baker(0);

  // The pass is called by hand to show that a registered service gets neither an update nor a path
  // until it is enabled.
  AIServicesKit::Execute(NavMeshUpdateMode::Update);  // registered, not running
  EXPECT_EQ(service.Count("update"), 0);
  EXPECT_FALSE(service.agent->hasPath());

  AIServicesKit::AIEnable(service);
  AIServicesKit::AIEnable(service);  // already running: nothing
  EXPECT_EQ(service.Count("enable"), 1);
  StepFrame();  // the path is computed, costs set once the agent is on the mesh
  StepFrame();
  EXPECT_TRUE(service.agent->hasPath());
  EXPECT_EQ(service.agent->destination().x, 5.0f);
  ASSERT_FALSE(service.directions.empty());
  // Only a minimum is checked, because the number of fixed steps in a frame depends on how much
  // time the frame covers.
  EXPECT_GT(service.Count("fixed"), 0);
  EXPECT_GT(service.Count("late"), 0);
  const int jump = QuarnEngine::NavMesh::GetAreaFromName("Jump");
  ASSERT_GE(jump, 0);
  // The 2.0 matches the second default area entry, which MakeConfig() does not change.
  EXPECT_EQ(service.agent->GetAreaCost(jump), 2.0f);

  // Disabling calls the service at once, but the path goes only with the next pass, so a frame
  // must run before hasPath() is checked.
  AIServicesKit::AIDisable(service);
  StepFrame();  // the next frame pass drops the path
  EXPECT_FALSE(service.agent->hasPath());
  EXPECT_EQ(service.Count("disable"), 1);
}

TEST_F(AIServicesKitTest, DirectionModes) {
  auto surface = FloorWithSurface();
  AIServicesKit::RegisterSurface(0, surface);
  // Both groups use id 0. Ids have to be unique only within their own group.
  AIServicesKit::LoadAIServicesConfig(MakeConfig("N", {0}, PathingMoveMode::DirectionNormalized));
  AIServicesKit::LoadAIServicesConfig(MakeConfig("V", {0}, PathingMoveMode::None));
  AIServicesKit::Baker(0);
  FakeService normalized, none;
  Attach(normalized, {-5, 0, 0});
  // Set 2 units aside in z, so the two agents do not start on the same spot.
  Attach(none, {-5, 0, 2});
  AIServicesKit::RegisterServices(normalized, "N", 0);
  AIServicesKit::RegisterServices(none, "V", 0);
  // No path yet: both give zero.
  EXPECT_EQ(AIServicesKit::MoveDirection(*AIServicesKit::AsRuntime(normalized)), Vector3::zero());
  AIServicesKit::AIEnable(normalized);
  AIServicesKit::AIEnable(none);
  StepFrames(3);
  ASSERT_FALSE(normalized.directions.empty());
  // The last direction is taken because earlier passes may have run before there was a path. The
  // small tolerance allows for rounding when the vector is normalized.
  EXPECT_NEAR(normalized.directions.back().magnitude(), 1.0f, 1e-3f);
  ASSERT_FALSE(none.directions.empty());
  // In mode None the service still gets its update calls, but the direction in them stays zero
  // even when the agent has somewhere to go.
  EXPECT_EQ(none.directions.back(), Vector3::zero());
}

TEST_F(AIServicesKitTest, AServiceWhoseAgentDiesIsDroppedAfterTheLatePass) {
  AIServicesKit::LoadAIServicesConfig(MakeConfig("Race", {0}));
  FakeService service;
  Attach(service, {0, 0, 0});
  AIServicesKit::RegisterServices(service, "Race", 0);
  // The id is read while the agent is alive, because the check below needs it after the object has
  // gone.
  const int id = service.agent->GetInstanceID();
  QuarnEngine::Object::Destroy(service.agent->gameObject());
  StepFrames(2);
  // False means that the kit had already dropped the entry by itself, so there was nothing left to
  // remove.
  EXPECT_FALSE(AIServicesKit::UnRegisterServices(id));
  try {
    AIServicesKit::AIEnable(service);
    FAIL();
  } catch (const System::Exception& e) {
    // The message ends after the colon because the destroyed agent has no object name left to
    // report.
    EXPECT_EQ(e.Message(), "未注册指定的AI服务 GameObject:");
  }
}

TEST_F(AIServicesKitTest, TheCostWaitEndsOnDisableAndOnUnregistration) {
  // Three services enabled while off the mesh (nothing baked yet): one stays running, one is
  // disabled and one unregistered before the mesh is there. Only the running one takes the
  // configured cost once it stands on the mesh.
  auto surface = FloorWithSurface();
  AIServicesKit::RegisterSurface(0, surface);
  auto config = MakeConfig("Race", {0, 1, 2});
  // Replaces the default entries with a Jump cost of 5.0. This differs from the default 2.0, so
  // finding 5.0 on an agent proves that this configuration was applied.
  for (auto& info : config->aiServicesInfos) info->areaCastInfos = {{"Jump", 5.0f}};
  AIServicesKit::LoadAIServicesConfig(config);
  FakeService running, disabled, unregistered;
  FakeService* services[] = {&running, &disabled, &unregistered};
  for (int i = 0; i < 3; ++i) {
    // Places the agents at x = -2, 0 and 2. The loop index also serves as the service id, so it
    // has to match the ids 0, 1 and 2 given to MakeConfig().
    Attach(*services[i], {static_cast<float>(i) * 2 - 2, 0, 0});
    AIServicesKit::RegisterServices(*services[i], "Race", i);
    AIServicesKit::AIEnable(*services[i]);
  }
  StepFrames(2);
  const int jump = QuarnEngine::NavMesh::GetAreaFromName("Jump");
  ASSERT_GE(jump, 0);
  ASSERT_NE(running.agent->GetAreaCost(jump), 5.0f) << "off the mesh the wait goes on";
  // Both waits are ended before the bake. Done later, the costs might already have been set.
  AIServicesKit::AIDisable(disabled);
  EXPECT_TRUE(AIServicesKit::UnRegisterServices(unregistered));

  AIServicesKit::Baker(0);
  // The unregistered service is no longer the kit's concern, so its agent is put on the mesh by
  // hand. Left off the mesh, it would pass the last check for the wrong reason.
  unregistered.agent->Warp(unregistered.agent->transform()->position());
  StepFrames(3);
  // All three must stand on the mesh. Only then do the two unequal costs below show that the wait
  // was ended, and not that it was still going on.
  for (auto* service : services) ASSERT_TRUE(service->agent->isOnNavMesh());
  EXPECT_EQ(running.agent->GetAreaCost(jump), 5.0f);
  EXPECT_NE(disabled.agent->GetAreaCost(jump), 5.0f);
  EXPECT_NE(unregistered.agent->GetAreaCost(jump), 5.0f);
}

}  // namespace
