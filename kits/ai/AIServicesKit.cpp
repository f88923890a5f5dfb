// AIServicesKit: registries, surfaces, registration, enabling, warping and the per-pass drive.
#include "kits/ai/AIServicesKit.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/system/Exceptions.h"
#include "framework/core/MonoHelper.h"

namespace TansyFrameWork::AI {

using QuarnEngine::NavMeshAgent;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;

namespace {

// Holds the kit's shared state and drives the registered services from it. Configurations are
// loaded first and copied into infos; RegisterServices then ties a service's agent to one of them,
// and AIEnable sets it running. The frame hub triggers Execute for each pass, which steers the
// agent, works out a direction and hands it to the service. Changes to a surface's mesh warp the
// registered agents again, so their services hear whether they stand on it. Entries are found by
// the agent's instance id, and those whose agent is gone are noted in the update pass and dropped
// in the late one.
struct KitState {
  std::shared_ptr<IAIServicesLoader> loader;
  std::unordered_map<std::string, std::unordered_map<int32_t, Ref<AIServicesInfo>>> infos;
  std::unordered_map<int32_t, Ref<QuarnEngine::NavMeshSurface>> surfaces;
  // Registry order is registration order.
  std::vector<std::unique_ptr<RuntimeAIServices>> services;
  std::vector<int32_t> releases;
  Ref<MonoHelper> hookedHub;
};

void OnHubUpdate(const Ref<MonoHelper>&) {
  AIServicesKit::Execute(NavMeshUpdateMode::Update);
}
void OnHubFixedUpdate(const Ref<MonoHelper>&) {
  AIServicesKit::Execute(NavMeshUpdateMode::FixedUpdate);
}
void OnHubLateUpdate(const Ref<MonoHelper>&) {
  AIServicesKit::Execute(NavMeshUpdateMode::LateUpdate);
}

// Kept apart from State so the reset hook can replace the state without hooking the hub again.
KitState& RawState() {
  static KitState state;
  return state;
}

// The kit's state; each new frame hub gets the three pass handlers once (a handler already on
// the hub is removed first, so none is subscribed twice).
KitState& State() {
  static const bool registered = [] {
    AIServicesConfig::Register();
    QuarnEngine::Engine::AddResetHook([] { RawState() = KitState(); });
    return true;
  }();
  (void)registered;
  KitState& state = RawState();
  const Ref<MonoHelper> hub = MonoHelper::Instance();
  // With no hub yet, nothing is recorded and a later call tries again. After a reset hookedHub is
  // empty, so the next call subscribes anew.
  if (hub && hub != state.hookedHub) {
    state.hookedHub = hub;
    MonoHelper::Update_RemoveListener(MonoHelperHandler(&OnHubUpdate));
    MonoHelper::Update_AddListener(MonoHelperHandler(&OnHubUpdate));
    MonoHelper::FixedUpdate_RemoveListener(MonoHelperHandler(&OnHubFixedUpdate));
    MonoHelper::FixedUpdate_AddListener(MonoHelperHandler(&OnHubFixedUpdate));
    MonoHelper::LateUpdate_RemoveListener(MonoHelperHandler(&OnHubLateUpdate));
    MonoHelper::LateUpdate_AddListener(MonoHelperHandler(&OnHubLateUpdate));
  }
  return state;
}

std::string ObjectName(IAIServices& services) {
  const auto agent = services.Agent();
  return agent ? agent->gameObject()->name() : std::string();
}

RuntimeAIServices* Find(KitState& state, int32_t instanceId) {
  for (auto& entry : state.services)
    if (entry && entry->InstanceId == instanceId) return entry.get();
  return nullptr;
}

// A service whose agent is gone is not found here, even while its entry still waits to be dropped.
RuntimeAIServices* Find(KitState& state, IAIServices& services) {
  const auto agent = services.Agent();
  return agent ? Find(state, agent->GetInstanceID()) : nullptr;
}

RuntimeAIServices& Require(KitState& state, IAIServices& services) {
  if (auto* runtime = Find(state, services)) return *runtime;
  throw System::Exception("未注册指定的AI服务 GameObject:" + ObjectName(services));
}

void StopEnableWait(RuntimeAIServices& runtime) {
  if (runtime.enableWait_) {
    MonoHelper::Stop(runtime.enableWait_);
    runtime.enableWait_.reset();
  }
}

// Waits frame by frame until the agent is on the mesh, then sets the configured area costs.
QuarnEngine::Routine WaitForMeshThenSetCosts(Ref<NavMeshAgent> agent, Ref<AIServicesInfo> info) {
  while (agent && !agent->isOnNavMesh()) co_yield nullptr;
  // The loop also ends when the agent is destroyed, hence the second test.
  if (!agent || !info) co_return;
  for (const auto& area : info->areaCastInfos) {
    const int index = QuarnEngine::NavMesh::GetAreaFromName(area.areaName);
    if (index >= 0) agent->SetAreaCost(index, area.cast);
  }
}

}  // namespace

// ------------------------------------------------------------------ RuntimeAIServices

bool RuntimeAIServices::IsOnNavMesh() const {
  return agent_ && agent_->isOnNavMesh();
}
bool RuntimeAIServices::HasPath() const {
  return agent_ && agent_->hasPath();
}
bool RuntimeAIServices::IsOnOffMeshLink() const {
  return agent_ && agent_->isOnOffMeshLink();
}
const AIServicesParam* RuntimeAIServices::FindParam(const std::string& key) const {
  auto it = RuntimeParams.find(key);
  return it == RuntimeParams.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------ configurations

void AIServicesKit::Init(std::shared_ptr<IAIServicesLoader> loader) {
  State().loader = std::move(loader);
}

void AIServicesKit::LoadAIServicesConfig(std::string_view nameOrPath) {
  auto& state = State();
  if (!state.loader)
    throw System::InvalidOperationException(
        "AIServicesKit has no loader: call AIServicesKit::Init(loader) first.");
  LoadAIServicesConfig(state.loader->Load(nameOrPath));
}

void AIServicesKit::LoadAIServicesConfig(const Ref<AIServicesConfig>& config) {
  if (!config) throw System::ArgumentNullException("config");
  auto& state = State();
  // Creates the group on first use; configurations with the same groupName are merged into one
  // group, so ids must be unique across them. Loading the same asset twice throws at its first
  // non-empty entry.
  auto& group = state.infos[config->groupName];
  for (const auto& info : config->aiServicesInfos) {
    if (!info) continue;
    if (group.contains(info->id))
      throw System::ArgumentException(
          fmt::format("An item with the same key has already been added. Key: {}", info->id));
    // The copy keeps the kit's data independent of the asset, which is handed to UnLoad once the
    // loop is through.
    group.emplace(info->id, QuarnEngine::Object::Instantiate(info));
  }
  if (state.loader) state.loader->UnLoad(config);
}

QuarnEngine::Routine AIServicesKit::LoadAIServicesConfigAsync(std::string nameOrPath) {
  auto& state = State();
  if (!state.loader)
    throw System::InvalidOperationException(
        "AIServicesKit has no loader: call AIServicesKit::Init(loader) first.");
  // Shared with the callback, which may still run after the routine has been stopped and its frame
  // is gone.
  auto done = std::make_shared<bool>(false);
  state.loader->LoadAsync(
      nameOrPath, System::Action<Ref<AIServicesConfig>>([done](Ref<AIServicesConfig> config) {
        *done = true;
        // The flag is already set, so an exception from this call, such as for an empty config,
        // cannot leave the routine waiting forever.
        LoadAIServicesConfig(config);
      }));
  while (!*done) co_yield nullptr;
}

// Looks up with find so that asking for an unknown group does not create it. The result is the
// same object registered services refer to, so a change to its move mode shows in their next pass.
Ref<AIServicesInfo> AIServicesKit::FindInfo(const std::string& groupName, int32_t id) {
  auto& infos = State().infos;
  auto group = infos.find(groupName);
  if (group == infos.end()) return nullptr;
  auto it = group->second.find(id);
  return it == group->second.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ surfaces

void AIServicesKit::RegisterSurface(int32_t id, const Ref<QuarnEngine::NavMeshSurface>& surface) {
  auto& surfaces = State().surfaces;
  if (surfaces.contains(id))
    throw System::ArgumentException("已存在指定的Surface Id! Id:" + std::to_string(id));
  surfaces.emplace(id, surface);
}

bool AIServicesKit::UnregisterSurface(int32_t id) {
  // Tested first so an unknown id returns false without the warning from Clear.
  if (!State().surfaces.contains(id)) return false;
  // Must come before the erase, since Clear finds the surface by this id.
  Clear(id);
  return State().surfaces.erase(id) > 0;
}

void AIServicesKit::Baker(int32_t id) {
  auto& surfaces = State().surfaces;
  auto it = surfaces.find(id);
  if (it == surfaces.end() || !it->second) {
    QuarnEngine::Debug::LogWarning("不存在指定标识的NavMeshSurface，无法构建烘焙! Id:" +
                                   std::to_string(id));
    return;
  }
  it->second->BuildNavMesh();
  Warp();
}

bool AIServicesKit::IsBaker(int32_t id) {
  auto& surfaces = State().surfaces;
  auto it = surfaces.find(id);
  return it != surfaces.end() && it->second && it->second->navMeshData();
}

std::shared_ptr<QuarnEngine::AsyncOperation> AIServicesKit::Update(
    int32_t id, const Ref<QuarnEngine::NavMeshData>& navMeshData) {
  auto& surfaces = State().surfaces;
  auto it = surfaces.find(id);
  if (it == surfaces.end() || !it->second) {
    QuarnEngine::Debug::LogWarning("不存在指定标识的NavMeshSurface，无法更新烘焙! Id:" +
                                   std::to_string(id));
    return nullptr;
  }
  auto operation = it->second->UpdateNavMesh(navMeshData);
  Warp();
  return operation;
}

void AIServicesKit::Clear(int32_t id) {
  auto& surfaces = State().surfaces;
  auto it = surfaces.find(id);
  if (it == surfaces.end() || !it->second) {
    QuarnEngine::Debug::LogWarning("不存在指定标识的NavMeshSurface，无法释放烘焙! Id:" +
                                   std::to_string(id));
    return;
  }
  it->second->RemoveData();
  it->second->SetNavMeshData(nullptr);
  // Services whose agent ends up off the mesh get NavMeshClean through this call.
  Warp();
}

// ------------------------------------------------------------------ services

void AIServicesKit::RegisterServices(IAIServices& services, const std::string& groupName,
                                     int32_t id) {
  auto& state = State();
  const Ref<NavMeshAgent> agent = services.Agent();
  if (!agent)
    throw System::MissingReferenceException("丢失导航组件,无法注册AI服务! Id:" +
                                            std::to_string(id));
  // The service moves its object itself.
  agent->SetUpdatePosition(false);
  agent->SetUpdateRotation(false);
  agent->SetUpdateUpAxis(false);
  if (Find(state, agent->GetInstanceID()))
    throw System::ArgumentException("指定的AI服务已存在:GameObject:" + agent->gameObject()->name());
  auto group = state.infos.find(groupName);
  if (group == state.infos.end())
    throw System::KeyNotFoundException("不存在指定分组的AI分组! GroupName:" + groupName);
  auto info = group->second.find(id);
  if (info == group->second.end())
    throw System::KeyNotFoundException("不存在指定标识的AI服务! GroupName:" + groupName +
                                       " Id:" + std::to_string(id));

  // The record is filled apart from the registry, so a duplicate parameter key throws before
  // anything is added to the list.
  auto runtime = std::make_unique<RuntimeAIServices>();
  runtime->Services = &services;
  runtime->AIServicesInfo = info->second;
  runtime->agent_ = agent;
  agent->SetSpeed(info->second->speed);
  runtime->InstanceId = agent->GetInstanceID();
  // Parameters are copied by value, so later edits to the configuration's list do not reach a
  // service already registered; the agent's speed is likewise taken once, above.
  for (const auto& param : info->second->parameters) {
    if (!runtime->RuntimeParams.emplace(param.paramKey, param).second)
      throw System::ArgumentException("An item with the same key has already been added. Key: " +
                                      param.paramKey);
  }
  // Runs before the entry is in the list: AsRuntime returns null during it and AIEnable would
  // throw.
  services.ServicesInit();
  state.services.push_back(std::move(runtime));
}

bool AIServicesKit::UnRegisterServices(IAIServices& services) {
  const auto agent = services.Agent();
  return agent && UnRegisterServices(agent->GetInstanceID());
}

// Works by id alone, so it can also drop an entry whose agent is gone. Disable is not called, even
// for a running service.
bool AIServicesKit::UnRegisterServices(int32_t instanceId) {
  auto& list = State().services;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const auto& e) { return e && e->InstanceId == instanceId; });
  if (it == list.end()) return false;
  StopEnableWait(**it);
  list.erase(it);
  return true;
}

bool AIServicesKit::CheckAIServices(IAIServices& services, RuntimeAIServices*& result) {
  result = Find(State(), services);
  return result != nullptr;
}

RuntimeAIServices* AIServicesKit::AsRuntime(IAIServices& services) {
  return Find(State(), services);
}

bool AIServicesKit::IsRunning(IAIServices& services) {
  const auto* runtime = Find(State(), services);
  return runtime && runtime->IsRunning;
}

void AIServicesKit::AIEnable(IAIServices& services) {
  auto& runtime = Require(State(), services);
  if (runtime.IsRunning) return;
  // Set before Enable so that a nested AIEnable from the service returns at once.
  runtime.IsRunning = true;
  services.Enable();
  StopEnableWait(runtime);
  runtime.enableWait_ =
      MonoHelper::Start(WaitForMeshThenSetCosts(runtime.agent_, runtime.AIServicesInfo));
}

void AIServicesKit::AIDisable(IAIServices& services) {
  auto& runtime = Require(State(), services);
  if (!runtime.IsRunning) return;
  runtime.IsRunning = false;
  // Ends a wait that has not found the mesh yet, so no costs are set after disabling. The agent's
  // path goes in the next update pass, where Execute resets it.
  StopEnableWait(runtime);
  services.Disable();
}

void AIServicesKit::Warp(IAIServices& services, const Vector3& position) {
  auto& runtime = Require(State(), services);
  runtime.agent_->Warp(position);
  if (runtime.agent_->isOnNavMesh()) {
    services.NavMeshSync();
  } else {
    services.NavMeshClean();
  }
}

void AIServicesKit::Warp() {
  auto& list = State().services;
  // Indexing with a fresh size test stands up to a callback that registers another service, where
  // a vector iterator could be invalidated.
  for (size_t i = 0; i < list.size(); ++i) {
    auto* runtime = list[i].get();
    if (!runtime || !runtime->Services || !runtime->agent_) continue;
    Warp(*runtime->Services, runtime->agent_->transform()->position());
  }
}

// ------------------------------------------------------------------ the passes

Vector3 AIServicesKit::MoveDirection(const RuntimeAIServices& runtime) {
  const auto& agent = runtime.agent_;
  const auto mode =
      runtime.AIServicesInfo ? runtime.AIServicesInfo->pathingMoveMode : PathingMoveMode::None;
  switch (mode) {
    case PathingMoveMode::Velocity:
      return agent->velocity();
    case PathingMoveMode::Direction:
    case PathingMoveMode::DirectionNormalized: {
      if (!agent->hasPath()) return Vector3::zero();
      // The agent can run ahead of the object because it does not move it. With nextPosition (3,
      // 0, 4) and the object at the origin, Direction gives (3, 0, 4) and DirectionNormalized
      // divides by 5 to give (0.6, 0, 0.8).
      Vector3 d = agent->nextPosition() - agent->transform()->position();
      if (mode == PathingMoveMode::Direction) return d;
      const float length = d.magnitude();
      // Guards the division when the object has all but reached the agent.
      return length > 0.00001f ? d / length : Vector3::zero();
    }
    default:
      // Covers None, a record without configuration and mode numbers outside the enum.
      return Vector3::zero();
  }
}

void AIServicesKit::Execute(NavMeshUpdateMode updateMode) {
  auto& state = State();
  auto& list = state.services;
  for (size_t i = 0; i < list.size(); ++i) {
    RuntimeAIServices* runtime = list[i].get();
    if (!runtime) continue;
    const Ref<NavMeshAgent>& agent = runtime->agent_;
    if (!agent) {
      // Recorded in the update pass alone, so several physics steps in a frame do not queue the id
      // again; the erase is put off because this loop is walking the list.
      if (updateMode == NavMeshUpdateMode::Update) state.releases.push_back(runtime->InstanceId);
      continue;
    }
    const bool onMesh = agent->isOnNavMesh();
    switch (updateMode) {
      case NavMeshUpdateMode::Update:
        if (onMesh && runtime->IsRunning) {
          // EndPos is read only when there is no path, so a moved target counts once the current
          // path is gone.
          if (!agent->hasPath()) agent->SetDestination(runtime->Services->EndPos());
          if (agent->isOnOffMeshLink() && runtime->AIServicesInfo &&
              runtime->AIServicesInfo->isLinkIgnore)
            agent->CompleteOffMeshLink();
          runtime->Services->NavMeshUpdate(MoveDirection(*runtime));
        } else if (agent->hasPath()) {
          // A stopped or off-mesh agent loses its path, so a restart asks for EndPos afresh.
          agent->ResetPath();
        }
        break;
      case NavMeshUpdateMode::FixedUpdate:
        if (runtime->IsRunning && onMesh)
          runtime->Services->NavMeshFixedUpdate(MoveDirection(*runtime));
        break;
      case NavMeshUpdateMode::LateUpdate:
        if (runtime->IsRunning && onMesh)
          runtime->Services->NavMeshLateUpdate(MoveDirection(*runtime));
        break;
    }
  }
  if (updateMode == NavMeshUpdateMode::LateUpdate && !state.releases.empty()) {
    // Moved out first, so the loop below works on its own list; clear gives the moved-from vector
    // a definite empty state.
    const auto releases = std::move(state.releases);
    state.releases.clear();
    for (int32_t id : releases) UnRegisterServices(id);
  }
}

}  // namespace TansyFrameWork::AI
