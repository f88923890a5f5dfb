// State machine configuration files: a RuntimeStateMachineCore as JSON, and the asset object
// that Resources loads from "<path>.stateMachine.json".
//
// {"name": "Hero", "runtime_GUID": "…",
//  "all_runtime_States": [{"layer": "Base Layer", "nodes": [
//     {"name": "Idle", "IsDefaultState": true, "IsSubStateMachine": false,
//      "isBuildInitState": false, "buildStateName": "", "upMachineName": "",
//      "behaviourInfos": [{"typeName": "Game.Idle", "guid": ""}]}]}],
//  "all_runtime_Transitions": [{"layer": "Base Layer", "transitions": [
//     {"fromStateName": "Idle", "toStateName": "Run", "autoSwitch": false,
//      "conditions": [{"parameterName": "speed", "compareType": 0, "targetValue": 1}],
//      "conditionGroups": [[…], …]}]}],
//  "all_runtime_parameters": [{"parameterName": "speed", "parameterType": 0, "Parameter": 0}]}
//
// Layers keep their file order; a node's parentStateMachineName is its layer. Enumerations are
// numbers (ParameterType Float 0 … Trigger 3, CompareType Greater 0 … NotEqual 3); missing
// fields keep their defaults.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "framework/extras/StateMachine/Runtime/Model/StateMachineData.h"

namespace TansyFrameWork::Machine {

// Reads the JSON form; text that is not such JSON throws System::FormatException naming the
// problem. `name` is used when the file names none.
std::shared_ptr<RuntimeStateMachineCore> ReadStateMachineCore(std::string_view json,
                                                              const std::string& name);

// A loaded configuration: what scene files and Resources hand to state managers.
class StateMachineAsset : public QuarnEngine::Object {
 public:
  std::shared_ptr<RuntimeStateMachineCore> core;
};

// Registers the ".stateMachine.json" loader with Resources (Load<StateMachineAsset>(path)).
// Runs by itself at start-up; returns true.
bool RegisterStateMachineFileTypes();

}  // namespace TansyFrameWork::Machine
