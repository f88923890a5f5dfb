// The configuration asset of a state machine tree (RuntimeStateMachineCore) and its records:
// nodes, transitions, condition groups, conditions, parameters and behaviour references.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/collections/YDictionary.h"
#include "framework/core/BindablePropertyStruct.h"

namespace TansyFrameWork::Machine {

enum class ParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };
enum class CompareType { Greater = 0, Less = 1, Equal = 2, NotEqual = 3 };

// "Float", "Int", "Bool", "Trigger".
const char* ParameterTypeName(ParameterType type);

struct StateDependStateBehaviourScriptInfo {
  std::string typeName;
  std::string guid;
};

struct StateNodeData {
  std::string parentStateMachineName;
  std::string name;
  std::vector<StateDependStateBehaviourScriptInfo> behaviourInfos;
  bool isBuildInitState = false;
  std::string buildStateName;
  bool IsSubStateMachine = false;
  bool IsDefaultState = false;
  std::string upMachineName;

  bool IsAnyState() const;
  bool IsEntryState() const;
  bool IsUpState() const;
  std::string DisPlayName() const;
};

// One parameter; the stored value of `Parameter` is its default. Only a real change of value
// (plain float equality) notifies listeners.
struct StateParameterData {
  std::string parameterName;
  BindablePropertyStruct<float> Parameter;
  ParameterType parameterType = ParameterType::Float;

  StateParameterData();
  StateParameterData(std::string name, ParameterType type, float value);
  // A fresh record with the same name, type and value and no listeners.
  std::shared_ptr<StateParameterData> Clone() const;
};

struct StateConditionData {
  float targetValue = 0;
  std::string parameterName;
  CompareType compareType = CompareType::Greater;
};

class StateConditionGroup {
 public:
  StateConditionGroup() = default;
  explicit StateConditionGroup(std::vector<StateConditionData> list)
      : stateConditionDatas(std::move(list)) {}
  int32_t Count() const { return static_cast<int32_t>(stateConditionDatas.size()); }
  auto begin() const { return stateConditionDatas.begin(); }
  auto end() const { return stateConditionDatas.end(); }
  operator const std::vector<StateConditionData>&() const {  // NOLINT: implicit by design
    return stateConditionDatas;
  }

  std::vector<StateConditionData> stateConditionDatas;
};

struct StateTransitionData {
  std::string fromStateName;
  std::string toStateName;
  bool autoSwitch = false;
  StateConditionGroup conditions;
  std::vector<StateConditionGroup> conditionGroups;

  std::string ToString() const { return fromStateName + ":" + toStateName; }
  bool Empty() const;
};

struct Vector3Data {
  float x = 0, y = 0, z = 0;
};

class RuntimeStateMachineCore {
 public:
  std::string name;  // the asset's object name; a clone is named name + "(Clone)"
  Vector3Data viewPosition{100, 100, 0};
  Vector3Data viewScale{0.8f, 0.8f, 0.8f};
  std::string runtime_GUID;
  YDictionary<std::string, std::vector<StateNodeData>> all_runtime_States;
  YDictionary<std::string, std::vector<StateTransitionData>> all_runtime_Transitions;
  std::vector<std::shared_ptr<StateParameterData>> all_runtime_parameters;
  std::vector<std::string> SelectLayers;

  // An independent copy: same records, fresh parameters (no shared listeners), empty index.
  std::shared_ptr<RuntimeStateMachineCore> Clone() const;

  // Adds empty node and transition lists under "Base Layer"; fails on an asset that has them.
  void Init();
  bool CheckStateNameOnly(const std::string& name, bool isBuildState) const;
  bool CheckParameterNameOnly(const std::string& name) const;
  // Null name: none. Fills the name index once, from the list in order; a repeated name stops
  // the filling with "参数名称重复:{name}".
  std::shared_ptr<StateParameterData> GetParameterData(const std::string* name);
  std::shared_ptr<StateParameterData> GetParameterData(const std::string& name) {
    return GetParameterData(&name);
  }
  const StateNodeData* GetCurrentNodeData(const std::string& layer, const std::string& name) const;
  const StateTransitionData* GetCurrentTransitionData(const std::string& layer,
                                                      const std::string& from,
                                                      const std::string& to) const;
  const StateNodeData* GetCurrentDefaultNodeData(const std::string& layer) const;

  const std::map<std::string, std::shared_ptr<StateParameterData>>& ParametersIndex() const {
    return parameters_dic;
  }

 private:
  std::map<std::string, std::shared_ptr<StateParameterData>> parameters_dic;
};

}  // namespace TansyFrameWork::Machine
