/*
 * Answers questions about a state machine's configuration and copies it. Nodes and transitions are
 * grouped by layer and searched from the front of the layer's list, so the first match wins; a
 * miss or an unknown layer gives null, and a returned pointer refers to a record in that list,
 * valid only while the list is unchanged. Parameters belong to the whole machine and are found
 * through a name index that GetParameterData fills on demand.
 */
#include "framework/extras/StateMachine/Runtime/Model/StateMachineData.h"

#include "engine/system/Exceptions.h"
#include "framework/extras/StateMachine/Runtime/Const/StateMachineConst.h"

namespace TansyFrameWork::Machine {

namespace {
// Exact comparison with no tolerance: 1.0f and 1.0001f count as different. NaN never equals
// itself, so setting it again still counts as a change.
BindablePropertyStruct<float>::ComparerFunction PlainEquality() {
  return BindablePropertyStruct<float>::ComparerFunction([](float a, float b) { return a == b; });
}
}  // namespace

const char* ParameterTypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Float:
      return "Float";
    case ParameterType::Int:
      return "Int";
    case ParameterType::Bool:
      return "Bool";
    case ParameterType::Trigger:
      return "Trigger";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "";
}

// The name alone is enough here and in IsEntryState, even without the built-in flag; IsUpState
// needs the flag.
bool StateNodeData::IsAnyState() const {
  return name == StateMachineConst::anyState ||
         (isBuildInitState && buildStateName == StateMachineConst::anyState);
}
bool StateNodeData::IsEntryState() const {
  return name == StateMachineConst::entryState ||
         (isBuildInitState && buildStateName == StateMachineConst::entryState);
}
bool StateNodeData::IsUpState() const {
  return isBuildInitState && buildStateName == StateMachineConst::up;
}
// The fixed labels are tested first, so they win over the up label. An up node whose upMachineName
// is "Combat" shows as "(up) Combat".
std::string StateNodeData::DisPlayName() const {
  if (IsAnyState()) return StateMachineConst::anyState;
  if (IsEntryState()) return StateMachineConst::entryState;
  if (IsUpState()) return "(up) " + upMachineName;
  return name;
}

StateParameterData::StateParameterData() : Parameter(0.0f, PlainEquality()) {}
StateParameterData::StateParameterData(std::string name, ParameterType type, float value)
    : parameterName(std::move(name)), Parameter(value, PlainEquality()), parameterType(type) {}

std::shared_ptr<StateParameterData> StateParameterData::Clone() const {
  return std::make_shared<StateParameterData>(parameterName, parameterType, Parameter.Value());
}

// Groups that hold no conditions do not count: a transition with two empty groups is still empty.
bool StateTransitionData::Empty() const {
  if (conditions.Count() != 0) return false;
  for (const auto& group : conditionGroups)
    if (group.Count() != 0) return false;
  return true;
}

std::shared_ptr<RuntimeStateMachineCore> RuntimeStateMachineCore::Clone() const {
  auto clone = std::make_shared<RuntimeStateMachineCore>();
  clone->name = name + "(Clone)";
  clone->viewPosition = viewPosition;
  clone->viewScale = viewScale;
  clone->runtime_GUID = runtime_GUID;
  clone->all_runtime_States = all_runtime_States;
  clone->all_runtime_Transitions = all_runtime_Transitions;
  // Parameters are held by shared pointer, so copying the list itself would make both machines
  // change the same values. Null entries are kept, which leaves positions equal. The index is not
  // copied, as it would lead to the original's parameters.
  for (const auto& parameter : all_runtime_parameters)
    clone->all_runtime_parameters.push_back(parameter ? parameter->Clone() : nullptr);
  clone->SelectLayers = SelectLayers;
  return clone;
}

void RuntimeStateMachineCore::Init() {
  all_runtime_States.Add(StateMachineConst::BaseLayer, {});
  all_runtime_Transitions.Add(StateMachineConst::BaseLayer, {});
}

// True means the name is already taken, in whichever layer. Built-in states always get false, so
// their names can repeat from layer to layer.
bool RuntimeStateMachineCore::CheckStateNameOnly(const std::string& name, bool isBuildState) const {
  if (isBuildState) return false;
  for (const auto& key : all_runtime_States.Keys())
    for (const auto& node : all_runtime_States[key])
      if (node.name == name) return true;
  return false;
}

bool RuntimeStateMachineCore::CheckParameterNameOnly(const std::string& name) const {
  for (const auto& parameter : all_runtime_parameters)
    if (parameter && parameter->parameterName == name) return true;
  return false;
}

std::shared_ptr<StateParameterData> RuntimeStateMachineCore::GetParameterData(
    const std::string* name) {
  if (name == nullptr) return nullptr;
  // An empty index means it has not been filled yet. Parameters must be in the list before the
  // first successful fill, because later additions or renames are not picked up.
  if (parameters_dic.empty()) {
    for (const auto& parameter : all_runtime_parameters) {
      if (!parameter) continue;
      if (!parameters_dic.emplace(parameter->parameterName, parameter).second)
        throw System::ArgumentException("参数名称重复:" + parameter->parameterName);
    }
  }
  auto found = parameters_dic.find(*name);
  return found == parameters_dic.end() ? nullptr : found->second;
}

const StateNodeData* RuntimeStateMachineCore::GetCurrentNodeData(const std::string& layer,
                                                                 const std::string& name) const {
  if (name.empty() || !all_runtime_States.ContainsKey(layer)) return nullptr;
  for (const auto& node : all_runtime_States[layer])
    if (node.name == name) return &node;
  return nullptr;
}

const StateTransitionData* RuntimeStateMachineCore::GetCurrentTransitionData(
    const std::string& layer, const std::string& from, const std::string& to) const {
  if (!all_runtime_Transitions.ContainsKey(layer)) return nullptr;
  // Both names are joined in the same form as ToString: "Idle" and "Run" look for "Idle:Run".
  const std::string text = from + ":" + to;
  for (const auto& transition : all_runtime_Transitions[layer])
    if (transition.ToString() == text) return &transition;
  return nullptr;
}

const StateNodeData* RuntimeStateMachineCore::GetCurrentDefaultNodeData(
    const std::string& layer) const {
  if (!all_runtime_States.ContainsKey(layer)) return nullptr;
  for (const auto& node : all_runtime_States[layer])
    if (node.IsDefaultState) return &node;
  return nullptr;
}

}  // namespace TansyFrameWork::Machine
