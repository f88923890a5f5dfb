// The runtime of hierarchical state machines: a core per configuration asset (its own clone of
// the asset, the parameters with their trigger queue and deferred changes), one machine per
// machine key, states with their behaviours, and transitions with OR-of-AND condition groups.
// Transitions are tried when a state is entered and when a parameter change makes one of their
// conditions true, never by polling.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/system/Type.h"
#include "framework/core/IDynamicMonoBehaviour.h"
#include "framework/extras/StateMachine/Runtime/Interface/IParameterCompare.h"
#include "framework/extras/StateMachine/Runtime/Model/StateMachineData.h"
#include "framework/extras/architecture/ArchitectureInterfaces.h"

namespace TansyFrameWork::Machine {

// StateManager is only pointed to here, so its definition is needed in StateMachine.cpp alone. The
// others are declared first because behaviours, states, machines and the core refer to one
// another.
class StateManager;
class StateMachine;
class StateMachineCore;
class StateBase;
class StateTransition;

// Each value selects one StateBehaviour hook in StateBase::Execute.
enum class StateExecuteType {
  Init = 0,
  Enter = 1,
  Update = 2,
  FixedUpdate = 3,
  LateUpdate = 4,
  Exit = 5
};

// Base of the designer's state logic. Concrete behaviours register with the type registry
// (SYSTEM_TYPE with .Base<StateBehaviour>()); only registered subclasses are ever created from
// an asset's type names. A behaviour is auto-wired (DynamicValue) when its state is built, with
// look-ups relative to the state manager's scene object.
class StateBehaviour : public virtual IController, public virtual IDynamicMonoBehaviour {
  SYSTEM_TYPE(StateBehaviour, "TansyFrameWork.Machine.StateBehaviour", .Interface<IController>())

 public:
  virtual ~StateBehaviour() = default;

  IArchitecture* GetArchitecture() const override;
  // The state manager's transform and scene object (empty without a manager).
  QuarnEngine::Ref<QuarnEngine::Transform> transform() const override;
  QuarnEngine::Ref<QuarnEngine::GameObject> gameObject() const override;
  // Hooks do nothing unless overridden. OnInit runs while the core is being built, before any
  // state is entered.
  virtual void OnInit() {}
  virtual void OnEnter() {}
  virtual void OnExit() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnLateUpdate() {}

  StateMachine* GetStateMachine() const;
  StateBase* NextState() const;
  StateBase* LastState() const;

  // Parameters belong to the core and are shared by all its machines, so a value set in one state
  // is seen by every other. The int overloads take the hash that StateManager::StringToHash gives
  // for the name.
  float GetFloat(const std::string& name) const;
  float GetFloat(int nameToHash) const;
  int GetInt(const std::string& name) const;
  int GetInt(int nameToHash) const;
  bool GetBool(const std::string& name) const;
  bool GetBool(int nameToHash) const;
  bool GetTrigger(const std::string& name) const;
  bool GetTrigger(int nameToHash) const;
  void SetFloat(const std::string& name, float v);
  void SetFloat(int nameToHash, float v);
  void SetInt(const std::string& name, int v);
  void SetInt(int nameToHash, int v);
  void SetBool(const std::string& name, bool v);
  void SetBool(int nameToHash, bool v);
  void SetTrigger(const std::string& name);
  void SetTrigger(int nameToHash);
  void ResetTrigger(const std::string& name);
  void ResetTrigger(int nameToHash);

  // Raw back pointer to the owning state. A behaviour pointer kept from GetAllBehaviours can
  // outlive that state, and this must not be followed then.
  StateBase* CurrentStateInfo = nullptr;
  const System::Type* Type = nullptr;

 private:
  StateMachineCore& Core() const;
};

// One node of a machine at run time. It shares ownership of its behaviours but only points to its
// node data and its machine, so it must not be used after the core is gone.
class StateBase {
 public:
  StateBase(const StateNodeData& node, StateMachine& machine);

  const std::string& Name() const { return runtime_StateData->name; }
  const StateNodeData& Data() const { return *runtime_StateData; }
  StateMachine& GetStateMachine() const { return *stateMachine; }

  void Execute(StateExecuteType type);
  void Init() { Execute(StateExecuteType::Init); }
  void Enter() { Execute(StateExecuteType::Enter); }
  void Update() { Execute(StateExecuteType::Update); }
  void FixedUpdate() { Execute(StateExecuteType::FixedUpdate); }
  void LateUpdate() { Execute(StateExecuteType::LateUpdate); }
  void Exit() { Execute(StateExecuteType::Exit); }

  // The first behaviour whose resolved type is exactly T (a subclass does not match).
  template <typename T>
  T* GetBehaviour() const {
    for (const auto& behaviour : runtime_StateBehaviours)
      if (behaviour->Type == &System::TypeOf<T>()) return static_cast<T*>(behaviour.get());
    return nullptr;
  }
  // Returns a copy of the list, so changing it does not affect the state, while the behaviours
  // themselves are shared.
  std::vector<std::shared_ptr<StateBehaviour>> GetAllBehaviours() const {
    return runtime_StateBehaviours;
  }

  // SwitchState fills NextState around the exit hooks and LastState around the enter hooks;
  // outside them both are null.
  StateBase* NextState = nullptr;
  StateBase* LastState = nullptr;

 private:
  std::vector<std::shared_ptr<StateBehaviour>> runtime_StateBehaviours;
  const StateNodeData* runtime_StateData;
  StateMachine* stateMachine;
};

// Compares one parameter with a fixed target value. The parameter object is shared with the core,
// so each test reads the live value.
class StateCondition {
 public:
  StateCondition(const StateConditionData& data, StateMachine& machine);

  bool IsMeet() const;
  const IParameterCompare* compare() const { return GetParameterCompare(condition.compareType); }
  static const IParameterCompare* GetParameterCompare(CompareType type);
  void ResetTrigger();
  const StateConditionData& Condition() const { return condition; }

  // Called on a change that leaves the comparison true, not just when it turns true: with speed
  // greater than 1, going from 2 to 3 calls it again.
  std::function<void()> onConditionMeet;

 private:
  StateConditionData condition;
  std::shared_ptr<StateParameterData> stateParameter;
  StateMachine* stateMachine;
};

// A possible switch between two states of the same machine, found by name. The machine owns it and
// tries it on entry, and its conditions try it on parameter changes.
class StateTransition {
 public:
  StateTransition(StateMachine& machine, const StateTransitionData& data);
  // Not copyable, because the callbacks given to the conditions capture this object's address.
  StateTransition(const StateTransition&) = delete;
  StateTransition& operator=(const StateTransition&) = delete;

  const StateTransitionData& TransitionData() const { return stateTransition; }
  StateBase* To() const { return toState; }
  // Counts the groups, including an empty plain list, and not the single conditions.
  int32_t ConditionCount() const { return static_cast<int32_t>(stateConditions.size()); }

  bool ConditionMeets() const;
  bool IsMeet() const;
  void ResetTrigger();
  bool CheckConditionAndSwitch();

 private:
  StateTransitionData stateTransition;
  StateBase* toState = nullptr;
  StateMachine* stateMachine;
  // The outer list holds alternatives, and within an inner list all conditions must hold. The
  // unique_ptr keeps each condition at the address its parameter callback captured.
  std::vector<std::vector<std::unique_ptr<StateCondition>>> stateConditions;
};

// One layer or sub machine with at most one current state. It owns its states and transitions,
// while child machines belong to the core's machineStore and are only pointed to.
class StateMachine : public virtual IController {
 public:
  StateMachine(StateMachineCore& core, std::string name);
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  IArchitecture* GetArchitecture() const override;

  StateMachineCore& GetStateMachineCore() const { return *core; }
  const std::string& Name() const { return name; }

  StateBase* GetState(const std::string& stateName) const;
  StateMachine* GetChildMachine(const std::string& machineName) const;
  void AddState(std::unique_ptr<StateBase> state);
  void RemoveState(StateBase* state);
  void AddTransition(std::unique_ptr<StateTransition> transition);
  void RemoveTransition(StateTransition* transition);
  void AddChildMachine(StateMachine* child);
  void RemoveChildMachine(StateMachine* child);

  void Init();
  void SwitchState(StateBase* state, StateTransition* transition);
  // EnterState and ExitState are the two halves of SwitchState. Calling EnterState directly skips
  // the exit of the current state, the loop count and the follow-up check of this machine's
  // transitions.
  void EnterState(StateBase* state);
  void ExitState();
  bool CheckConditionAndSwitch();
  void AddStateCount(const std::string& stateName);
  StateBase* GetCurrentStateInfo() const;

  void Update();
  void FixedUpdate();
  void LateUpdate();

  // Set when a sub state of another machine carries this machine's name, otherwise null.
  StateMachine* Parent = nullptr;
  StateBase* CurrentState = nullptr;
  StateBase* DefaultState = nullptr;
  // Set on entering a sub state and cleared on leaving it; updates and GetCurrentStateInfo descend
  // through it.
  StateMachine* CurrentChildMachine = nullptr;
  // The transition given to the latest SwitchState; Start and Cancel pass null.
  StateTransition* CurrentTransition = nullptr;

  const std::vector<std::unique_ptr<StateBase>>& States() const { return runtime_States; }
  const std::vector<std::unique_ptr<StateTransition>>& Transitions() const {
    return stateTransitions;
  }
  const std::vector<StateMachine*>& Childs() const { return childs; }

 private:
  StateMachineCore* core;
  std::string name;
  std::vector<std::pair<std::string, int>> state_count;  // in order of first entry
  std::vector<StateMachine*> childs;
  std::vector<std::unique_ptr<StateTransition>> stateTransitions;
  std::vector<std::unique_ptr<StateBase>> runtime_States;
  // The second of game time that state_count belongs to; SwitchState clears the counts when it
  // changes.
  int64_t currentSeconds = 0;
};

// Owns the machines, parameters and trigger queue built from one asset. Reads return the present
// value at once, so a value written before Start is not visible to the getters until Start has
// replayed it.
class StateMachineCore : public virtual IController {
 public:
  // Clones the asset and builds every machine; the core is inactive afterwards.
  StateMachineCore(StateManager* stateManager, const RuntimeStateMachineCore& asset);
  StateMachineCore(const StateMachineCore&) = delete;
  StateMachineCore& operator=(const StateMachineCore&) = delete;

  IArchitecture* GetArchitecture() const override;

  void Start();
  void Update();
  void FixedUpdate();
  void LateUpdate();
  void Cancel();
  void ResetParameters();

  bool IsActive() const { return isActive; }
  StateManager* GetStateManager() const { return stateManager; }
  const RuntimeStateMachineCore& GetRuntimeStateMachineCore() const {
    return *runtimeStateMachineCore;
  }
  StateMachine& BaseMachine() const { return *baseMachine; }

  StateBase* GetCurrentStateInfo() const;
  StateBase* GetCurrentMachineStateInfo(const std::string& name) const;
  StateMachine* GetRuntimeMachine(const std::string& name) const;

  float GetParameter(int hash) const;
  std::shared_ptr<StateParameterData> GetStateParameterData(const std::string& name) const;
  bool IsContainParameter(int hash, ParameterType type,
                          std::shared_ptr<StateParameterData>* data) const;
  void SetParamter(int hash, float value, ParameterType type);

  float GetFloat(int hash) const { return GetParameter(hash); }
  // Values are held as float and the cast cuts off the fraction, so 2.9 reads as 2.
  int GetInt(int hash) const { return static_cast<int>(GetParameter(hash)); }
  bool GetBool(int hash) const { return GetParameter(hash) == 1.0f; }
  // Queued raises count as set, so this stays true after a transition consumes one raise while
  // another is waiting.
  bool GetTrigger(int hash) const {
    return GetTriggerCount(hash) > 0 || GetParameter(hash) == 1.0f;
  }
  int GetTriggerCount(int hash) const;
  void SetFloat(int hash, float v) { SetParamter(hash, v, ParameterType::Float); }
  // Float holds whole numbers exactly only up to 16777216; 16777217 is stored as 16777216.
  void SetInt(int hash, int v) { SetParamter(hash, static_cast<float>(v), ParameterType::Int); }
  void SetBool(int hash, bool v) { SetParamter(hash, v ? 1.0f : 0.0f, ParameterType::Bool); }
  void SetTrigger(int hash);
  void ResetTrigger(int hash);
  // Lowers the value only; queued raises remain and Update releases them later.
  void ClearTrigger(int hash) { SetParamter(hash, 0, ParameterType::Trigger); }

  float GetFloat(const std::string& name) const;
  int GetInt(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  bool GetTrigger(const std::string& name) const;
  int GetTriggerCount(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  void SetInt(const std::string& name, int v);
  void SetBool(const std::string& name, bool v);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);

 private:
  void ApplyParameter(int hash, float value, ParameterType type);
  void FireTrigger(int hash);
  void RunTriggerQueue();

  bool isActive = false;
  // Owns the machines in key order. runtime_Machines points into it for look-up by name, which
  // works while the vector grows because each machine has its own allocation.
  std::vector<std::unique_ptr<StateMachine>> machineStore;
  std::map<std::string, StateMachine*> runtime_Machines;
  std::map<int, std::shared_ptr<StateParameterData>> runtime_Parameters;
  std::vector<std::pair<int, float>> runtime_default_Parameters;  // in parameter order
  std::map<int, int> trigger_count;
  StateManager* stateManager;
  std::shared_ptr<RuntimeStateMachineCore> runtimeStateMachineCore;
  StateMachine* baseMachine = nullptr;
  // Writes waiting for Start, in call order. Each one captures this, so the core must stay at its
  // address.
  std::vector<std::function<void()>> onStateMachineStarted;
  // Release order of the triggers, by first queueing; walking trigger_count instead would follow
  // the hash values.
  std::vector<int> triggerKeys;
};

}  // namespace TansyFrameWork::Machine
