// StateManager: the component through which a scene object runs state machines. It holds
// configuration assets under text keys, builds one core for each and offers the cores, their
// current states and parameters. Its static side keeps the process-wide table of parameter-name
// hashes and the registry of global machines (managers on scene objects of their own that
// survive scene loads).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/QuarnEvent.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "engine/system/Type.h"
#include "framework/collections/YDictionary.h"
#include "framework/extras/StateMachine/Runtime/Model/StateMachineData.h"
#include "framework/extras/architecture/ArchitectureInterfaces.h"

namespace TansyFrameWork::Machine {

class StateMachineCore;
class StateMachine;
class StateBase;

// When a manager builds its cores by itself: at creation, or when the engine starts it.
enum class StateInitializeType { Awake = 0, Start = 1 };

// Engine-driven: at creation the architecture named by `architecture` is looked up and the
// configurations are checked (then, with Awake, the cores are built); enabling registers the
// manager with StateMachineSystem, which starts and runs its cores; disabling unregisters it
// (and, with resetByDisable, cancels every core). Main thread only.
class StateManager : public QuarnEngine::MonoBehaviour, public virtual IController {
  SYSTEM_TYPE(StateManager, "TansyFrameWork.Machine.StateManager", .Interface<IController>())

 public:
  static constexpr const char* DefaultMachineKey = "Default Machine";
  static constexpr const char* NoArchitecture = "None";

  StateManager();
  // A copy (Instantiate) takes the configuration; its cores are built afresh.
  StateManager(const StateManager& other);
  StateManager& operator=(const StateManager&) = delete;
  ~StateManager() override;

  // ---- Configuration (set before the object becomes active) ----
  // Assets by key, in designer order. A single asset may have the empty key.
  YDictionary<std::string, std::shared_ptr<RuntimeStateMachineCore>> runtime_StateMachineCore_Datas;
  StateInitializeType initializeType = StateInitializeType::Awake;
  bool resetByDisable = false;
  // Full name of an architecture type, or "None".
  std::string architecture = NoArchitecture;
  QuarnEngine::QuarnEvent<> onInitialized;
  // Raised by every machine that enters a state.
  QuarnEngine::QuarnEvent<StateMachineCore&, StateMachine&> onChangeState;

  // ---- Engine hooks ----
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Builds a core per configuration (the empty key becomes "Default Machine"); nothing without
  // configurations or when already built. A failing build leaves the cores built before it.
  void Init();
  bool IsInitialized() const { return isInitialized; }

  // The only core; several or none throw System::NullReferenceException.
  StateMachineCore& DefaultStateMachineCore() const;
  StateMachineCore& GetDefaultRuntimeMachineCore() const { return DefaultStateMachineCore(); }
  StateMachineCore* GetRuntimeMachineCore(const std::string& key) const;
  // The first core whose asset clone has the asset's runtime_GUID.
  StateMachineCore* GetRuntimeMachineCore(const RuntimeStateMachineCore& asset) const;
  // The deepest current state of the base machine of the core under the key, or null.
  StateBase* GetCurrentStateInfo(const std::string& key) const;
  void ForEach(const System::Action<StateMachineCore&>& action) const;
  // The cores in configuration order.
  std::vector<StateMachineCore*> Cores() const;

  static void SetBool(StateMachineCore& core, const std::string& name, bool v);
  static void SetBool(StateMachineCore& core, int hash, bool v);
  static void SetFloat(StateMachineCore& core, const std::string& name, float v);
  static void SetFloat(StateMachineCore& core, int hash, float v);
  static void SetInt(StateMachineCore& core, const std::string& name, int v);
  static void SetInt(StateMachineCore& core, int hash, int v);
  static void SetTrigger(StateMachineCore& core, const std::string& name);
  static void SetTrigger(StateMachineCore& core, int hash);
  static void ResetTrigger(StateMachineCore& core, const std::string& name);
  static void ResetTrigger(StateMachineCore& core, int hash);
  static bool GetBool(const StateMachineCore& core, const std::string& name);
  static bool GetBool(const StateMachineCore& core, int hash);
  static float GetFloat(const StateMachineCore& core, const std::string& name);
  static float GetFloat(const StateMachineCore& core, int hash);
  static int GetInt(const StateMachineCore& core, const std::string& name);
  static int GetInt(const StateMachineCore& core, int hash);
  static bool GetTrigger(const StateMachineCore& core, const std::string& name);
  static bool GetTrigger(const StateMachineCore& core, int hash);
  static int GetTriggerCount(const StateMachineCore& core, const std::string& name);
  static int GetTriggerCount(const StateMachineCore& core, int hash);

  IArchitecture* GetArchitecture() const override { return runtime_Architecture.get(); }
  void SetArchitecture(std::shared_ptr<IArchitecture> value) {
    runtime_Architecture = std::move(value);
  }
  // The name of the scene object the manager sits on (used in the kit's messages).
  std::string ObjectName() const;

  // Registers "StateManager" for prefab and scene files: initializeType (0 Awake, 1 Start),
  // resetByDisable, architecture, and configurations as [{"key": "Main", "resource":
  // "Machines/Hero"}] (Resources, "<path>.stateMachine.json"). Runs by itself at start-up;
  // returns true.
  static bool RegisterFileTypes();

  // ---- Process-wide ----
  // The hash recorded for the name, else the engine's 32-bit name hash of the text, recorded
  // from name to hash and, unless the hash is already recorded, from hash to name.
  static int StringToHash(const std::string& name);
  // The name first recorded for the hash, or the empty text.
  static std::string HashToString(int hash);

  // A global machine: a manager on a new scene object `name` kept across scene loads, with the
  // asset under the empty key, built at once. A name already registered logs a warning and
  // gives the registered manager.
  static QuarnEngine::Ref<StateManager> StartMachine(const std::string& name,
                                                     std::shared_ptr<RuntimeStateMachineCore> asset,
                                                     std::shared_ptr<IArchitecture> architecture);
  // The architecture of that type when it is one, else none.
  static QuarnEngine::Ref<StateManager> StartMachine(const std::string& name,
                                                     std::shared_ptr<RuntimeStateMachineCore> asset,
                                                     const System::Type* architectureType);
  static QuarnEngine::Ref<StateManager> GetGlobalStateManager(const std::string& name);
  // Destroys the machine's scene object and forgets it; false when the name is not registered.
  static bool RemoveMachine(const std::string& name);

 private:
  std::vector<std::pair<std::string, std::unique_ptr<StateMachineCore>>> cores_;
  std::shared_ptr<IArchitecture> runtime_Architecture;
  bool isInitialized = false;
};

}  // namespace TansyFrameWork::Machine
