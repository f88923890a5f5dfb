/*
 * Turns configuration assets into running cores and ties their lifetime to a scene object. Awake
 * resolves the architecture and checks the keys, then Awake or Start calls Init, which fills the
 * core list that the lookups and StateMachineSystem read. Global machines take another path:
 * StartMachine creates the object, fills in the configuration by hand and calls Init itself. The
 * name-hash tables and the global registry are shared by the whole process and have no locking.
 */
#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateManager.h"

#include <map>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/system/Exceptions.h"
#include "framework/core/AssemblyHelper.h"
#include "framework/extras/StateMachine/Runtime/Model/StateMachineFiles.h"
#include "framework/extras/StateMachine/Runtime/StateMachine.h"
#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateMachineSystem.h"
#include "framework/extras/architecture/ArchitectureConstructor.h"
#include "framework/utilities/GameObjectExtension.h"

namespace TansyFrameWork::Machine {

using QuarnEngine::Ref;

namespace {
// A function-local static is built at first use, so code running during static initialisation can
// call this without depending on the order in which source files are initialised.
std::unordered_map<std::string, int>& string_hashs() {
  static std::unordered_map<std::string, int> table;
  return table;
}
std::unordered_map<int, std::string>& hash_strings() {
  static std::unordered_map<int, std::string> table;
  return table;
}
std::map<std::string, Ref<StateManager>>& static_runtime_Machines() {
  static std::map<std::string, Ref<StateManager>> machines;
  return machines;
}
}  // namespace

// The constructors and the destructor are defined here because the header only forward-declares
// StateMachineCore, and destroying the unique_ptrs in cores_ needs the complete type.
StateManager::StateManager() = default;
// cores_ and isInitialized are left at their defaults, so Init on the copy is not stopped by the
// original's flag and builds cores that point to the copy. The architecture instance is shared
// with the original.
StateManager::StateManager(const StateManager& other)
    : MonoBehaviour(other),
      runtime_StateMachineCore_Datas(other.runtime_StateMachineCore_Datas),
      initializeType(other.initializeType),
      resetByDisable(other.resetByDisable),
      architecture(other.architecture),
      onInitialized(other.onInitialized),
      onChangeState(other.onChangeState),
      runtime_Architecture(other.runtime_Architecture) {}
StateManager::~StateManager() = default;

int StateManager::StringToHash(const std::string& name) {
  auto found = string_hashs().find(name);
  if (found != string_hashs().end()) return found->second;
  const int hash = QuarnEngine::Animator::StringToHash(name);
  string_hashs().emplace(name, hash);
  hash_strings().emplace(hash, name);  // keeps the first name seen with the hash
  return hash;
}

// Only names that have gone through StringToHash can be found here; a hash computed elsewhere
// gives the empty text.
std::string StateManager::HashToString(int hash) {
  auto found = hash_strings().find(hash);
  return found == hash_strings().end() ? std::string() : found->second;
}

std::string StateManager::ObjectName() const {
  auto object = gameObject();
  return object ? object->name() : std::string();
}

// The architecture is resolved before Init, so it is already in place when cores are constructed
// with this manager.
void StateManager::Awake() {
  if (architecture != NoArchitecture) {
    const System::Type* type = AssemblyHelper::GetType(architecture);
    if (type == nullptr)
      throw System::NullReferenceException(
          "状态机选择了架构类型，但架构类型是无效的，请检查架构类型是否正确处理，ArchitectureType"
          ":" +
          architecture);
    runtime_Architecture = ArchitectureConstructor::Instance()->GetOrAddArchitecture(*type);
  }
  // An empty key is accepted only when it stands alone: the single key "" passes and later becomes
  // "Default Machine", while "" together with "Main" throws before any core is built here.
  if (runtime_StateMachineCore_Datas.Count() > 1 &&
      runtime_StateMachineCore_Datas.ContainsKey(std::string()))
    throw System::InvalidCastException("发现复数配置中存在标识为空的状态机配置，请为配置设置标识!");
  if (initializeType == StateInitializeType::Awake) Init();
}

void StateManager::Start() {
  if (initializeType == StateInitializeType::Start) Init();
}

// Registration does not wait for the cores. Until Init has run, Cores() returns an empty list and
// the system's pass does nothing for this manager.
void StateManager::OnEnable() {
  StateMachineSystem::Instance()->AddStateManager(this);
}

void StateManager::OnDisable() {
  if (resetByDisable) {
    // The cores are cancelled but not destroyed, and isInitialized stays true, so enabling the
    // manager again reuses them. Without resetByDisable they merely stop receiving the system's
    // calls.
    for (auto& [key, core] : cores_) core->Cancel();
  }
  // At shut-down the system may already be gone; nothing then needs unregistering.
  if (auto system = StateMachineSystem::Current()) system->RemoveStateManager(this);
}

void StateManager::OnDestroy() {
  // Gives up only this manager's share; the architecture lives on while others hold it.
  // GetArchitecture returns null from here on.
  runtime_Architecture.reset();
  architecture.clear();
}

void StateManager::Init() {
  // Returning on an empty configuration leaves isInitialized false, so a later call can still
  // build once assets have been added.
  if (runtime_StateMachineCore_Datas.Count() == 0 || isInitialized) return;
  for (const auto& [key, asset] : runtime_StateMachineCore_Datas) {
    if (!asset) throw System::NullReferenceException("状态机配置为空! Key:" + key);
    auto core = std::make_unique<StateMachineCore>(this, *asset);
    // The stored name is what lookups compare with, so a configuration with the empty key must
    // afterwards be requested as "Default Machine", not as "".
    cores_.emplace_back(key.empty() ? std::string(DefaultMachineKey) : key, std::move(core));
  }
  // Set before the event is raised, so a listener sees IsInitialized() as true with all cores
  // present, and a listener that calls Init again returns at once.
  isInitialized = true;
  onInitialized.Invoke();
}

// Goes by the number of cores, not by the key: a single core stored as "Main" is also the default
// one.
StateMachineCore& StateManager::DefaultStateMachineCore() const {
  if (cores_.size() != 1)
    throw System::NullReferenceException("状态机配置不唯一!无法通过默认加载获取");
  return *cores_.front().second;
}

StateMachineCore* StateManager::GetRuntimeMachineCore(const std::string& key) const {
  for (const auto& [name, core] : cores_)
    if (name == key) return core.get();
  return nullptr;
}

// Matches by GUID because the core holds a clone, whose address differs from the asset's. If one
// asset is configured under two keys, the earlier entry wins.
StateMachineCore* StateManager::GetRuntimeMachineCore(const RuntimeStateMachineCore& asset) const {
  for (const auto& [name, core] : cores_)
    if (core->GetRuntimeStateMachineCore().runtime_GUID == asset.runtime_GUID) return core.get();
  return nullptr;
}

StateBase* StateManager::GetCurrentStateInfo(const std::string& key) const {
  StateMachineCore* core = GetRuntimeMachineCore(key);
  return core ? core->GetCurrentStateInfo() : nullptr;
}

// Iterates over cores_ itself, so the action must not trigger an Init that appends cores, as that
// could invalidate the loop.
void StateManager::ForEach(const System::Action<StateMachineCore&>& action) const {
  if (!action) return;
  for (const auto& [name, core] : cores_) action(*core);
}

// The returned list is a snapshot, so a later Init does not disturb a caller looping over it. The
// pointers do not own the cores, but stay valid while the manager lives: each core is allocated
// separately and cores_ never shrinks.
std::vector<StateMachineCore*> StateManager::Cores() const {
  std::vector<StateMachineCore*> cores;
  cores.reserve(cores_.size());
  for (const auto& [name, core] : cores_) cores.push_back(core.get());
  return cores;
}

// From here to GetTriggerCount, the parameter functions use no manager state; they pass the call
// to the given core, by name or by hash.
void StateManager::SetBool(StateMachineCore& core, const std::string& name, bool v) {
  core.SetBool(name, v);
}
void StateManager::SetBool(StateMachineCore& core, int hash, bool v) {
  core.SetBool(hash, v);
}
void StateManager::SetFloat(StateMachineCore& core, const std::string& name, float v) {
  core.SetFloat(name, v);
}
void StateManager::SetFloat(StateMachineCore& core, int hash, float v) {
  core.SetFloat(hash, v);
}
void StateManager::SetInt(StateMachineCore& core, const std::string& name, int v) {
  core.SetInt(name, v);
}
void StateManager::SetInt(StateMachineCore& core, int hash, int v) {
  core.SetInt(hash, v);
}
void StateManager::SetTrigger(StateMachineCore& core, const std::string& name) {
  core.SetTrigger(name);
}
void StateManager::SetTrigger(StateMachineCore& core, int hash) {
  core.SetTrigger(hash);
}
void StateManager::ResetTrigger(StateMachineCore& core, const std::string& name) {
  core.ResetTrigger(name);
}
void StateManager::ResetTrigger(StateMachineCore& core, int hash) {
  core.ResetTrigger(hash);
}
bool StateManager::GetBool(const StateMachineCore& core, const std::string& name) {
  return core.GetBool(name);
}
bool StateManager::GetBool(const StateMachineCore& core, int hash) {
  return core.GetBool(hash);
}
float StateManager::GetFloat(const StateMachineCore& core, const std::string& name) {
  return core.GetFloat(name);
}
float StateManager::GetFloat(const StateMachineCore& core, int hash) {
  return core.GetFloat(hash);
}
int StateManager::GetInt(const StateMachineCore& core, const std::string& name) {
  return core.GetInt(name);
}
int StateManager::GetInt(const StateMachineCore& core, int hash) {
  return core.GetInt(hash);
}
bool StateManager::GetTrigger(const StateMachineCore& core, const std::string& name) {
  return core.GetTrigger(name);
}
bool StateManager::GetTrigger(const StateMachineCore& core, int hash) {
  return core.GetTrigger(hash);
}
int StateManager::GetTriggerCount(const StateMachineCore& core, const std::string& name) {
  return core.GetTriggerCount(name);
}
int StateManager::GetTriggerCount(const StateMachineCore& core, int hash) {
  return core.GetTriggerCount(hash);
}

Ref<StateManager> StateManager::StartMachine(const std::string& name,
                                             std::shared_ptr<RuntimeStateMachineCore> asset,
                                             std::shared_ptr<IArchitecture> architecture) {
  auto& machines = static_runtime_Machines();
  // For a name already in use, the asset and architecture passed in are dropped and the registered
  // manager keeps its own.
  if (auto found = machines.find(name); found != machines.end()) {
    QuarnEngine::Debug::LogWarning("这个状态机已经启动了! StateManager:" + name);
    return found->second;
  }
  auto object = GameObjectExtension::DonDestroyOnLoad(QuarnEngine::GameObject::Create(name));
  Ref<StateManager> manager = object->AddComponent<StateManager>();
  manager->runtime_StateMachineCore_Datas.Add(std::string(), std::move(asset));
  // Registered before Init, so code that runs during the build can already find the machine by its
  // name.
  machines.emplace(name, manager);
  manager->runtime_Architecture = std::move(architecture);
  // Called explicitly because the asset is added only after AddComponent: an Awake run during that
  // call finds no configuration and builds nothing. The architecture is set first so that it is
  // available to the cores.
  manager->Init();
  return manager;
}

Ref<StateManager> StateManager::StartMachine(const std::string& name,
                                             std::shared_ptr<RuntimeStateMachineCore> asset,
                                             const System::Type* architectureType) {
  std::shared_ptr<IArchitecture> architecture;
  // A null type, or one that does not implement IArchitecture, is no error: the machine starts
  // without an architecture.
  if (architectureType != nullptr &&
      System::TypeOf<IArchitecture>().IsAssignableFrom(*architectureType))
    architecture = ArchitectureConstructor::Instance()->GetOrAddArchitecture(*architectureType);
  // The shared_ptr argument selects the other overload, so this is not recursion. The architecture
  // has been fetched by now even if the name turns out to be registered.
  return StartMachine(name, std::move(asset), std::move(architecture));
}

Ref<StateManager> StateManager::GetGlobalStateManager(const std::string& name) {
  auto& machines = static_runtime_Machines();
  auto found = machines.find(name);
  return found == machines.end() ? Ref<StateManager>() : found->second;
}

bool StateManager::RemoveMachine(const std::string& name) {
  auto& machines = static_runtime_Machines();
  auto found = machines.find(name);
  if (found == machines.end()) return false;
  // The object may already have been destroyed by other means; the entry is still erased, which
  // frees the name, and the result is still true.
  if (found->second) GameObjectExtension::Destroy(found->second->gameObject());
  machines.erase(found);
  return true;
}

bool StateManager::RegisterFileTypes() {
  // The static initialiser runs the registration once; repeated calls just return the stored
  // result.
  static const bool done = [] {
    using QuarnEngine::Field;
    auto configurations = [](StateManager& manager, const nlohmann::json& value) {
      // Items are collected in a local dictionary and moved into the manager only after the last
      // one succeeds, so a malformed item or missing asset leaves the manager's configuration as
      // it was.
      YDictionary<std::string, std::shared_ptr<RuntimeStateMachineCore>> read;
      for (size_t i = 0; i < QuarnEngine::FieldIO::ArraySize(value); ++i) {
        const nlohmann::json& item = QuarnEngine::FieldIO::ArrayItem(value, i);
        if (!item.is_object() || !item.contains("resource"))
          throw System::FormatException(
              "a configuration is {\"key\": \"Main\", \"resource\": \"Machines/Hero\"}");
        std::string key, path;
        // The key is optional: [{"resource": "Machines/Hero"}] is read with an empty key, which
        // Init turns into "Default Machine".
        if (item.contains("key")) QuarnEngine::FieldIO::Read(item["key"], key);
        QuarnEngine::FieldIO::Read(item["resource"], path);
        auto asset = QuarnEngine::Resources::Load<StateMachineAsset>(path);
        if (!asset || !asset->core)
          throw System::FormatException("no state machine at \"" + path + "\"");
        read.Add(key, asset->core);
      }
      manager.runtime_StateMachineCore_Datas = std::move(read);
    };
    QuarnEngine::ComponentRegistry::Register<StateManager>(
        "StateManager", Field("initializeType", &StateManager::initializeType),
        Field("resetByDisable", &StateManager::resetByDisable),
        Field("architecture", &StateManager::architecture),
        QuarnEngine::CustomField<StateManager>("configurations", configurations));
    return true;
  }();
  return done;
}

namespace {
// Initialising this constant is what makes the registration run at start-up; its value is not
// read.
const bool kRegisteredAtStartUp = StateManager::RegisterFileTypes();
}  // namespace

}  // namespace TansyFrameWork::Machine
