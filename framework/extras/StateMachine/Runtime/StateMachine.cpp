/*
 * Builds and drives a tree of state machines from a clone of a configuration asset. The core's
 * constructor wires everything up, Start enters the base machine's default state, and the update
 * calls run from the active state down into its child machine. Each condition listens to its
 * parameter, so a parameter write can run a whole exit, enter and follow-up switch before it
 * returns. Writes made while the core is inactive are stored and replayed by Start. Raising an
 * already raised trigger is counted, and Update releases those counts one by one.
 */
#include "framework/extras/StateMachine/Runtime/StateMachine.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/system/Exceptions.h"
#include "framework/core/AssemblyHelper.h"
#include "framework/core/DynamicValue.h"
#include "framework/extras/StateMachine/Runtime/Const/StateMachineConst.h"
#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateManager.h"

namespace TansyFrameWork::Machine {

// ---- StateBehaviour

StateMachineCore& StateBehaviour::Core() const {
  // Needs CurrentStateInfo, which StateBase sets after the behaviour is constructed. The parameter
  // accessors below come through here unchecked, so a behaviour may use them from OnInit onwards
  // but not in its constructor.
  return CurrentStateInfo->GetStateMachine().GetStateMachineCore();
}
QuarnEngine::Ref<QuarnEngine::Transform> StateBehaviour::transform() const {
  StateManager* manager = CurrentStateInfo ? Core().GetStateManager() : nullptr;
  return manager ? manager->transform() : QuarnEngine::Ref<QuarnEngine::Transform>();
}
QuarnEngine::Ref<QuarnEngine::GameObject> StateBehaviour::gameObject() const {
  StateManager* manager = CurrentStateInfo ? Core().GetStateManager() : nullptr;
  return manager ? manager->gameObject() : QuarnEngine::Ref<QuarnEngine::GameObject>();
}
IArchitecture* StateBehaviour::GetArchitecture() const {
  return CurrentStateInfo ? Core().GetArchitecture() : nullptr;
}
StateMachine* StateBehaviour::GetStateMachine() const {
  return CurrentStateInfo ? &CurrentStateInfo->GetStateMachine() : nullptr;
}
// Set by SwitchState for this state's exit hooks and cleared straight after. It stays null when
// the exit comes from Cancel or from a parent machine leaving its sub state.
StateBase* StateBehaviour::NextState() const {
  return CurrentStateInfo ? CurrentStateInfo->NextState : nullptr;
}
// Set for the enter hooks and cleared straight after. It is null when the machine had no current
// state before, and for a child's default state, which is entered without SwitchState.
StateBase* StateBehaviour::LastState() const {
  return CurrentStateInfo ? CurrentStateInfo->LastState : nullptr;
}
float StateBehaviour::GetFloat(const std::string& name) const {
  return Core().GetFloat(name);
}
float StateBehaviour::GetFloat(int hash) const {
  return Core().GetFloat(hash);
}
int StateBehaviour::GetInt(const std::string& name) const {
  return Core().GetInt(name);
}
int StateBehaviour::GetInt(int hash) const {
  return Core().GetInt(hash);
}
bool StateBehaviour::GetBool(const std::string& name) const {
  return Core().GetBool(name);
}
bool StateBehaviour::GetBool(int hash) const {
  return Core().GetBool(hash);
}
bool StateBehaviour::GetTrigger(const std::string& name) const {
  return Core().GetTrigger(name);
}
bool StateBehaviour::GetTrigger(int hash) const {
  return Core().GetTrigger(hash);
}
// On an active core a write can fire a transition, so this behaviour's state may already have been
// exited when the call returns.
void StateBehaviour::SetFloat(const std::string& name, float v) {
  Core().SetFloat(name, v);
}
void StateBehaviour::SetFloat(int hash, float v) {
  Core().SetFloat(hash, v);
}
void StateBehaviour::SetInt(const std::string& name, int v) {
  Core().SetInt(name, v);
}
void StateBehaviour::SetInt(int hash, int v) {
  Core().SetInt(hash, v);
}
void StateBehaviour::SetBool(const std::string& name, bool v) {
  Core().SetBool(name, v);
}
void StateBehaviour::SetBool(int hash, bool v) {
  Core().SetBool(hash, v);
}
void StateBehaviour::SetTrigger(const std::string& name) {
  Core().SetTrigger(name);
}
void StateBehaviour::SetTrigger(int hash) {
  Core().SetTrigger(hash);
}
void StateBehaviour::ResetTrigger(const std::string& name) {
  Core().ResetTrigger(name);
}
void StateBehaviour::ResetTrigger(int hash) {
  Core().ResetTrigger(hash);
}

// ---- StateBase

StateBase::StateBase(const StateNodeData& node, StateMachine& machine)
    : runtime_StateData(&node), stateMachine(&machine) {
  // Behaviours are created in the asset's order, which is also the order Execute calls them in. A
  // bad entry throws, so no state is built with some of its behaviours missing.
  for (const auto& info : node.behaviourInfos) {
    const System::Type* type = AssemblyHelper::GetType(info.typeName);
    if (type == nullptr)
      throw System::NullReferenceException("状态类型错误，无法转换Type:" + info.typeName);
    // Only registered behaviour types are ever constructed from an asset's names.
    if (!System::TypeOf<StateBehaviour>().IsAssignableFrom(*type))
      throw System::NullReferenceException("状态类型错误，无法转换Type:" + info.typeName);
    std::shared_ptr<StateBehaviour> behaviour = type->Create<StateBehaviour>();
    if (!behaviour)
      throw System::NullReferenceException("状态类型错误，无法转换Type:" + info.typeName);
    // Set before any hook runs, because the accessors reach the core through it. Type keeps the
    // registry entry that GetBehaviour compares by address.
    behaviour->CurrentStateInfo = this;
    behaviour->Type = type;
    runtime_StateBehaviours.push_back(std::move(behaviour));
  }
}

void StateBase::Execute(StateExecuteType type) {
  for (size_t i = 0; i < runtime_StateBehaviours.size(); ++i) {
    // The local shared_ptr keeps the behaviour alive for the length of its hook.
    std::shared_ptr<StateBehaviour> behaviour = runtime_StateBehaviours[i];
    switch (type) {
      case StateExecuteType::Init:
        // Wiring needs the manager's scene object; a core without a manager has nothing to
        // look in.
        if (behaviour->gameObject()) DynamicValue::Inject(*behaviour);
        // Comes after the injection so that OnInit can use the wired members.
        behaviour->OnInit();
        break;
      case StateExecuteType::Enter:
        behaviour->OnEnter();
        break;
      case StateExecuteType::Update:
        behaviour->OnUpdate();
        break;
      case StateExecuteType::FixedUpdate:
        behaviour->OnFixedUpdate();
        break;
      case StateExecuteType::LateUpdate:
        behaviour->OnLateUpdate();
        break;
      case StateExecuteType::Exit:
        behaviour->OnExit();
        break;
    }
  }
}

// ---- StateCondition

namespace {
// Built on first use and shared by all conditions. A compareType without an entry, such as an
// out-of-range number, gives a null comparer, and IsMeet then reports false.
const std::map<CompareType, std::shared_ptr<IParameterCompare>>& Compares() {
  static const std::map<CompareType, std::shared_ptr<IParameterCompare>> compares{
      {CompareType::Equal, std::make_shared<EqualCompare>()},
      {CompareType::Greater, std::make_shared<GreaterCompare>()},
      {CompareType::Less, std::make_shared<LessCompare>()},
      {CompareType::NotEqual, std::make_shared<NotEqualCompare>()},
  };
  return compares;
}
}  // namespace

const IParameterCompare* StateCondition::GetParameterCompare(CompareType type) {
  auto found = Compares().find(type);
  return found == Compares().end() ? nullptr : found->second.get();
}

StateCondition::StateCondition(const StateConditionData& data, StateMachine& machine)
    : condition(data), stateMachine(&machine) {
  // The core must have filled its parameters before a transition is built; a missing name fails
  // the build instead of leaving a condition that could never be met.
  stateParameter = machine.GetStateMachineCore().GetStateParameterData(condition.parameterName);
  if (!stateParameter)
    throw System::NullReferenceException("Condition names an absent parameter: " +
                                         condition.parameterName);
  // The callback captures this, so a condition must keep its address. onConditionMeet is still
  // empty during registration, so a call made at this point cannot switch a half-built machine.
  stateParameter->Parameter.RegisterWithInitValue(System::Action<float>([this](float) {
    if (IsMeet() && onConditionMeet) onConditionMeet();
  }));
}

bool StateCondition::IsMeet() const {
  const IParameterCompare* comparer = compare();
  return comparer != nullptr && comparer->IsCondition(stateParameter.get(), condition.targetValue);
}

void StateCondition::ResetTrigger() {
  // Float, Int and Bool values survive a transition; only triggers are consumed. The core's queued
  // count is left alone, so a trigger raised twice can fire again from RunTriggerQueue.
  if (stateParameter->parameterType != ParameterType::Trigger) return;
  stateMachine->GetStateMachineCore().SetParamter(
      StateManager::StringToHash(stateParameter->parameterName), 0, ParameterType::Trigger);
}

// ---- StateTransition

StateTransition::StateTransition(StateMachine& machine, const StateTransitionData& data)
    : stateTransition(data), stateMachine(&machine) {
  auto buildGroup = [&](const StateConditionGroup& group) {
    std::vector<std::unique_ptr<StateCondition>> list;
    for (const auto& condition : group)
      list.push_back(std::make_unique<StateCondition>(condition, machine));
    stateConditions.push_back(std::move(list));
  };
  // The plain list becomes the first group even when it is empty: 2 conditions plus 3
  // conditionGroups give 4 lists in stateConditions.
  buildGroup(stateTransition.conditions);
  for (const auto& group : stateTransition.conditionGroups) buildGroup(group);
  for (auto& list : stateConditions)
    for (auto& condition : list) condition->onConditionMeet = [this] { CheckConditionAndSwitch(); };
  // Resolved once, among the states already added to this machine, so states must be added before
  // transitions. An unknown name leaves null, which IsMeet reports once the conditions hold.
  toState = machine.GetState(stateTransition.toStateName);
}

// With plain conditions a and b and one further group holding c, the result is (a and b) or c.
bool StateTransition::ConditionMeets() const {
  if (stateTransition.autoSwitch && stateTransition.Empty()) return true;
  if (stateConditions.empty()) return false;
  for (const auto& list : stateConditions) {
    // An empty list would leave all at true, so without this skip an empty plain list would make
    // the transition fire whatever its other groups say.
    if (list.empty()) continue;
    bool all = true;
    for (const auto& condition : list) {
      if (!condition->IsMeet()) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

bool StateTransition::IsMeet() const {
  // Tested first, so a lost target or source state throws only when the transition would otherwise
  // be considered for firing.
  if (!ConditionMeets()) return false;
  if (toState == nullptr) throw System::Exception("目标状态丢失!");
  StateBase* from = stateMachine->GetState(stateTransition.fromStateName);
  if (from == nullptr)
    throw System::NullReferenceException("来自" + stateTransition.ToString() +
                                         "的过渡 当前状态查询失败，无法进行过渡!");
  // Neither a self transition nor a switch into the state that is already current is taken, so
  // neither one restarts a state.
  if (from == toState) return false;
  if (toState == stateMachine->CurrentState) return false;
  if (from == stateMachine->CurrentState) return true;
  // The source is not the current state here, so only an any-state node that belongs to this
  // machine can still fire.
  return from->Data().IsAnyState() && from->Data().parentStateMachineName == stateMachine->Name();
}

void StateTransition::ResetTrigger() {
  for (auto& list : stateConditions)
    for (auto& condition : list) condition->ResetTrigger();
}

bool StateTransition::CheckConditionAndSwitch() {
  if (!IsMeet()) return false;
  // Triggers are lowered before the switch because SwitchState checks the new state's transitions
  // straight away. If Idle to Attack and Attack to Idle wait for the same trigger, one raise would
  // otherwise run both.
  ResetTrigger();
  stateMachine->SwitchState(toState, this);
  return true;
}

// ---- StateMachine

StateMachine::StateMachine(StateMachineCore& owner, std::string machineName)
    : core(&owner), name(std::move(machineName)) {}

IArchitecture* StateMachine::GetArchitecture() const {
  return core->GetArchitecture();
}

// With duplicate names the first state added wins. The pointer stays valid while other states are
// added, since each state has its own allocation.
StateBase* StateMachine::GetState(const std::string& stateName) const {
  for (const auto& state : runtime_States)
    if (state->Name() == stateName) return state.get();
  return nullptr;
}
StateMachine* StateMachine::GetChildMachine(const std::string& machineName) const {
  for (StateMachine* child : childs)
    if (child->Name() == machineName) return child;
  return nullptr;
}
void StateMachine::AddState(std::unique_ptr<StateBase> state) {
  runtime_States.push_back(std::move(state));
}
// Destroys the state, so CurrentState, DefaultState and the toState of remaining transitions must
// no longer point to it.
void StateMachine::RemoveState(StateBase* state) {
  std::erase_if(runtime_States, [&](const auto& s) { return s.get() == state; });
}
void StateMachine::AddTransition(std::unique_ptr<StateTransition> transition) {
  stateTransitions.push_back(std::move(transition));
}
void StateMachine::RemoveTransition(StateTransition* transition) {
  std::erase_if(stateTransitions, [&](const auto& t) { return t.get() == transition; });
}
void StateMachine::AddChildMachine(StateMachine* child) {
  childs.push_back(child);
}
void StateMachine::RemoveChildMachine(StateMachine* child) {
  std::erase(childs, child);
}

// Called while the core is still being constructed and inactive, so parameter writes made in
// OnInit wait for Start. If several states are flagged as default, the last one wins.
void StateMachine::Init() {
  for (size_t i = 0; i < runtime_States.size(); ++i) {
    runtime_States[i]->Init();
    if (runtime_States[i]->Data().IsDefaultState) DefaultState = runtime_States[i].get();
  }
}

// Counts re-entries: the first entry stores 0, the 31st gives 30 and still passes, the 32nd gives
// 31 and throws. This ends the recursion through SwitchState when transitions in a loop are all
// satisfied at once.
void StateMachine::AddStateCount(const std::string& stateName) {
  auto found = std::find_if(state_count.begin(), state_count.end(),
                            [&](const auto& entry) { return entry.first == stateName; });
  int count = 0;
  if (found == state_count.end()) {
    state_count.emplace_back(stateName, 0);
  } else {
    count = ++found->second;
  }
  if (count <= 30) return;
  std::string names;
  for (const auto& [counted, entries] : state_count) {
    // Lower than the limit so that the other states of a loop are named too. When A and B
    // alternate starting with A, A's 32nd entry finds B at 31 entries, count 30, and both are
    // listed.
    if (entries <= 28) continue;
    if (!names.empty()) names += ",";
    names += counted;
  }
  StateManager* manager = core->GetStateManager();
  std::string message = "游戏物体:" + (manager ? manager->ObjectName() : std::string()) +
                        "状态机:" + core->GetRuntimeStateMachineCore().name + "层级:" + name +
                        "检测到状态:" + names +
                        "之间频繁切换,请检查状态之间的过渡是否同时满足?请设置合理的状态切换条件!";
  // Cleared before the throw so that a caller who catches it can switch again without hitting the
  // limit at once.
  state_count.clear();
  throw System::Exception(message);
}

void StateMachine::SwitchState(StateBase* state, StateTransition* transition) {
  // The counts cover a whole second of game time, not a sliding one: entries at 4.9 and 5.1 are
  // counted apart, entries at 5.1 and 5.9 together.
  const auto seconds = static_cast<int64_t>(std::floor(QuarnEngine::Time::timeAsDouble()));
  if (seconds != currentSeconds) {
    currentSeconds = seconds;
    state_count.clear();
  }
  // Counted before anything is exited, so the current state is still in place when the limit
  // throws.
  if (state != nullptr) AddStateCount(state->Name());
  CurrentTransition = transition;
  StateBase* current = CurrentState;
  if (current != nullptr) {
    current->NextState = state;
    ExitState();
    current->NextState = nullptr;
  }
  if (state != nullptr) {
    state->LastState = current;
    EnterState(state);
    // The new state's conditions may hold already, and then no parameter change would come to fire
    // them, so they are tried once on entry. Further switches nest inside this call.
    CheckConditionAndSwitch();
  }
}

void StateMachine::EnterState(StateBase* state) {
  if (state == nullptr) return;
  // Set before Enter so that a parameter written in OnEnter can already fire a transition that
  // leaves this state.
  CurrentState = state;
  state->Enter();
  state->LastState = nullptr;
  if (state->Data().IsSubStateMachine) {
    StateMachine* child = GetChildMachine(state->Name());
    if (child == nullptr)
      throw System::NullReferenceException(
          "状态已被标识为子状态机，但子状态机查询失败! State Name:" + state->Name());
    // The child is entered directly, so this entry is not counted by AddStateCount. A child
    // without a default state is left with no current state.
    CurrentChildMachine = child;
    child->EnterState(child->DefaultState);
    child->CheckConditionAndSwitch();
  }
  // Invoked after the child has been entered, so listeners hear of the inner machine before the
  // outer one.
  StateManager* manager = core->GetStateManager();
  if (manager != nullptr) manager->onChangeState.Invoke(*core, *this);
}

void StateMachine::ExitState() {
  StateBase* current = CurrentState;
  if (current == nullptr) return;
  // Inner states exit before outer ones. The pointers are cleared last, so OnExit can still read
  // CurrentState from its machine.
  if (current->Data().IsSubStateMachine && CurrentChildMachine != nullptr)
    CurrentChildMachine->ExitState();
  current->Exit();
  CurrentState = nullptr;
  CurrentChildMachine = nullptr;
}

// Transitions are tried in list order and the first to fire ends the search, because SwitchState
// has by then checked the transitions of the new state itself.
bool StateMachine::CheckConditionAndSwitch() {
  for (size_t i = 0; i < stateTransitions.size(); ++i)
    if (stateTransitions[i]->CheckConditionAndSwitch()) return true;
  return false;
}

// Descends to the innermost active state. If the base machine is in sub state Combat and its child
// is in Attack, the result is Attack; if the child has no current state, it is Combat.
StateBase* StateMachine::GetCurrentStateInfo() const {
  const StateMachine* machine = this;
  StateBase* state = machine->CurrentState;
  while (state != nullptr && state->Data().IsSubStateMachine && machine->CurrentChildMachine &&
         machine->CurrentChildMachine->CurrentState != nullptr) {
    machine = machine->CurrentChildMachine;
    state = machine->CurrentState;
  }
  return state;
}

void StateMachine::Update() {
  if (CurrentState) CurrentState->Update();
  // Read after the state's own update, which may have switched: a child that was just left is
  // skipped, and one that was just entered is updated in this same call.
  if (CurrentChildMachine) CurrentChildMachine->Update();
}
void StateMachine::FixedUpdate() {
  if (CurrentState) CurrentState->FixedUpdate();
  if (CurrentChildMachine) CurrentChildMachine->FixedUpdate();
}
void StateMachine::LateUpdate() {
  if (CurrentState) CurrentState->LateUpdate();
  if (CurrentChildMachine) CurrentChildMachine->LateUpdate();
}

// ---- StateMachineCore

StateMachineCore::StateMachineCore(StateManager* manager, const RuntimeStateMachineCore& asset)
    : stateManager(manager), runtimeStateMachineCore(asset.Clone()) {
  // States keep pointers to the clone's nodes, so its node lists must stay unchanged for as long
  // as the core lives.
  RuntimeStateMachineCore& clone = *runtimeStateMachineCore;
  for (const auto& parameter : clone.all_runtime_parameters) {
    if (!parameter) continue;
    const int hash = StateManager::StringToHash(parameter->parameterName);
    // Parameters are keyed by hash alone, so a repeated name and two names with the same hash both
    // end in this exception.
    if (!runtime_Parameters.emplace(hash, parameter).second)
      throw System::ArgumentException("An item with the same key has already been added. Key: " +
                                      std::to_string(hash));
    runtime_default_Parameters.emplace_back(hash, parameter->Parameter.Value());
  }
  for (const auto& key : clone.all_runtime_States.Keys()) {
    // All machines exist before any node is read, because a sub state finds its child machine by
    // name and that key may come later.
    machineStore.push_back(std::make_unique<StateMachine>(*this, key));
    runtime_Machines.emplace(key, machineStore.back().get());
  }
  for (const auto& key : clone.all_runtime_States.Keys()) {
    for (const auto& node : clone.all_runtime_States[key]) {
      StateMachine* machine = GetRuntimeMachine(node.parentStateMachineName);
      if (machine == nullptr) continue;
      if (node.IsSubStateMachine) {
        // A sub state without a matching machine is still added as a state; EnterState throws when
        // it is entered.
        if (StateMachine* child = GetRuntimeMachine(node.name)) {
          child->Parent = machine;
          machine->AddChildMachine(child);
        }
      }
      machine->AddState(std::make_unique<StateBase>(node, *machine));
    }
  }
  // Transitions come after all states because they look up their target while being constructed.
  // Init runs machine by machine with baseMachine still null, so OnInit must not ask the core for
  // its current state.
  for (const auto& machine : machineStore) {
    if (clone.all_runtime_Transitions.ContainsKey(machine->Name()))
      for (const auto& data : clone.all_runtime_Transitions[machine->Name()])
        machine->AddTransition(std::make_unique<StateTransition>(*machine, data));
    machine->Init();
  }
  baseMachine = GetRuntimeMachine(StateMachineConst::BaseLayer);
  if (baseMachine == nullptr)
    throw System::KeyNotFoundException(
        "The given key 'Base Layer' was not present in the dictionary.");
}

IArchitecture* StateMachineCore::GetArchitecture() const {
  return stateManager ? stateManager->GetArchitecture() : nullptr;
}

void StateMachineCore::Start() {
  if (isActive) return;
  // Set before the first entry so that writes made in OnEnter apply at once instead of joining the
  // queue replayed below.
  isActive = true;
  baseMachine->SwitchState(baseMachine->DefaultState, nullptr);
  // Moved out so that a replayed change which cancels the core and stores new writes cannot alter
  // the list being walked. With Idle to Run on speed greater than 1, a speed of 2 set before Start
  // enters Idle first and then Run.
  std::vector<std::function<void()>> started = std::move(onStateMachineStarted);
  onStateMachineStarted.clear();
  for (auto& change : started) change();
}

void StateMachineCore::Update() {
  if (!isActive) return;
  baseMachine->Update();
  // Comes last so that a trigger consumed during the states' updates can have its next queued
  // raise released in the same call.
  RunTriggerQueue();
}
void StateMachineCore::FixedUpdate() {
  if (isActive) baseMachine->FixedUpdate();
}
void StateMachineCore::LateUpdate() {
  if (isActive) baseMachine->LateUpdate();
}

void StateMachineCore::Cancel() {
  // Cleared before the exit so that writes made in OnExit wait for the next Start instead of being
  // overwritten by ResetParameters.
  isActive = false;
  baseMachine->SwitchState(nullptr, nullptr);
  ResetParameters();
}

void StateMachineCore::ResetParameters() {
  for (const auto& [hash, value] : runtime_default_Parameters) {
    auto found = runtime_Parameters.find(hash);
    // Written directly because SetParamter would defer it on an inactive core. On an active core
    // the values change one by one, so a transition can fire while later parameters still hold
    // their old values.
    if (found != runtime_Parameters.end()) found->second->Parameter.SetValue(value);
  }
}

StateBase* StateMachineCore::GetCurrentStateInfo() const {
  return baseMachine->GetCurrentStateInfo();
}
StateBase* StateMachineCore::GetCurrentMachineStateInfo(const std::string& name) const {
  StateMachine* machine = GetRuntimeMachine(name);
  return machine ? machine->CurrentState : nullptr;
}
StateMachine* StateMachineCore::GetRuntimeMachine(const std::string& name) const {
  auto found = runtime_Machines.find(name);
  return found == runtime_Machines.end() ? nullptr : found->second;
}

float StateMachineCore::GetParameter(int hash) const {
  auto found = runtime_Parameters.find(hash);
  // An unknown hash reads as 0 without a warning, so a misspelt name gives 0 or false.
  return found == runtime_Parameters.end() ? 0.0f : found->second->Parameter.Value();
}

std::shared_ptr<StateParameterData> StateMachineCore::GetStateParameterData(
    const std::string& name) const {
  auto found = runtime_Parameters.find(StateManager::StringToHash(name));
  return found == runtime_Parameters.end() ? nullptr : found->second;
}

bool StateMachineCore::IsContainParameter(int hash, ParameterType type,
                                          std::shared_ptr<StateParameterData>* data) const {
  auto found = runtime_Parameters.find(hash);
  std::shared_ptr<StateParameterData> parameter =
      found == runtime_Parameters.end() ? nullptr : found->second;
  // Filled in even when the type differs, so data can be non-null although the result is false.
  if (data != nullptr) *data = parameter;
  return parameter && parameter->parameterType == type;
}

void StateMachineCore::SetParamter(int hash, float value, ParameterType type) {
  // A deferred write is checked only when Start replays it, so a wrong name or type is logged then
  // and not at the call.
  if (!isActive) {
    onStateMachineStarted.push_back(
        [this, hash, value, type] { ApplyParameter(hash, value, type); });
    return;
  }
  ApplyParameter(hash, value, type);
}

void StateMachineCore::ApplyParameter(int hash, float value, ParameterType type) {
  std::shared_ptr<StateParameterData> parameter;
  // The type must match exactly: SetInt on a Float parameter leaves the value alone and logs the
  // warning.
  if (IsContainParameter(hash, type, &parameter)) {
    parameter->Parameter.SetValue(value);
    return;
  }
  QuarnEngine::Debug::LogWarning(
      "参数查询失败或者参数类型不正确! 参数名称:" + StateManager::HashToString(hash) +
      " --- 参数类型:" + ParameterTypeName(type) + " ");
}

int StateMachineCore::GetTriggerCount(int hash) const {
  auto found = trigger_count.find(hash);
  return found == trigger_count.end() ? 0 : found->second;
}

void StateMachineCore::SetTrigger(int hash) {
  if (!isActive) {
    onStateMachineStarted.push_back([this, hash] { FireTrigger(hash); });
    return;
  }
  FireTrigger(hash);
}

void StateMachineCore::FireTrigger(int hash) {
  std::shared_ptr<StateParameterData> parameter;
  if (!IsContainParameter(hash, ParameterType::Trigger, &parameter)) return;
  // A raise that finds the trigger still at 1 is counted instead of lost. Three raises before a
  // transition consumes the first leave the value at 1 and the count at 2.
  if (parameter->Parameter.Value() != 1.0f) {
    parameter->Parameter.SetValue(1.0f);
    return;
  }
  auto [entry, added] = trigger_count.emplace(hash, 1);
  if (!added) ++entry->second;
  if (std::find(triggerKeys.begin(), triggerKeys.end(), hash) == triggerKeys.end())
    triggerKeys.push_back(hash);
}

void StateMachineCore::ResetTrigger(int hash) {
  auto found = trigger_count.find(hash);
  // Drops the queued raises at once, even on an inactive core, where lowering the value itself
  // waits for Start.
  if (found != trigger_count.end()) found->second = 0;
  SetParamter(hash, 0, ParameterType::Trigger);
}

void StateMachineCore::RunTriggerQueue() {
  if (trigger_count.empty()) return;
  // Indexed because a released trigger can run behaviours that queue further triggers and grow
  // triggerKeys.
  for (size_t i = 0; i < triggerKeys.size(); ++i) {
    const int hash = triggerKeys[i];
    auto found = trigger_count.find(hash);
    if (found == trigger_count.end() || found->second <= 0) continue;
    // A raise that is not yet consumed holds back the next one. From value 0 and count 2, one call
    // sets the value to 1 and the count to 1; the next release needs the value back at 0 and
    // another Update.
    if (GetParameter(hash) != 0.0f) continue;
    SetParamter(hash, 1, ParameterType::Trigger);
    // Looked up again because the switch may have run ResetTrigger and zeroed the count. Until the
    // decrement, GetTriggerCount still includes the raise being released.
    found = trigger_count.find(hash);
    if (found != trigger_count.end() && found->second > 0) --found->second;
  }
}

// The name overloads hash the name on each call and forward, so frequent callers can keep the hash
// and use the int overloads.
float StateMachineCore::GetFloat(const std::string& n) const {
  return GetFloat(StateManager::StringToHash(n));
}
int StateMachineCore::GetInt(const std::string& n) const {
  return GetInt(StateManager::StringToHash(n));
}
bool StateMachineCore::GetBool(const std::string& n) const {
  return GetBool(StateManager::StringToHash(n));
}
bool StateMachineCore::GetTrigger(const std::string& n) const {
  return GetTrigger(StateManager::StringToHash(n));
}
int StateMachineCore::GetTriggerCount(const std::string& n) const {
  return GetTriggerCount(StateManager::StringToHash(n));
}
void StateMachineCore::SetFloat(const std::string& n, float v) {
  SetFloat(StateManager::StringToHash(n), v);
}
void StateMachineCore::SetInt(const std::string& n, int v) {
  SetInt(StateManager::StringToHash(n), v);
}
void StateMachineCore::SetBool(const std::string& n, bool v) {
  SetBool(StateManager::StringToHash(n), v);
}
void StateMachineCore::SetTrigger(const std::string& n) {
  SetTrigger(StateManager::StringToHash(n));
}
void StateMachineCore::ResetTrigger(const std::string& n) {
  ResetTrigger(StateManager::StringToHash(n));
}

}  // namespace TansyFrameWork::Machine
