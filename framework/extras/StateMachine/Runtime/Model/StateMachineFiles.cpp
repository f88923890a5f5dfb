/*
 * Builds a RuntimeStateMachineCore from JSON text and offers it to the resource system as a
 * loader. ReadStateMachineCore parses the text and walks layers and parameters, while small
 * readers each build one record, using Member for required keys and Optional for those that may
 * keep their default. Wrong structure or types end as System::FormatException, which the loader
 * turns into a log entry and an empty reference. Names are not checked against each other: a
 * transition may name a state that no layer holds.
 */
#include "framework/extras/StateMachine/Runtime/Model/StateMachineFiles.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Exceptions.h"

namespace TansyFrameWork::Machine {

using json = nlohmann::json;

namespace {

// Returns a reference into the given object, which must therefore outlive it. Only presence is
// checked: a key holding null or a number passes, and the caller's get then raises a json
// exception that ReadStateMachineCore converts.
const json& Member(const json& object, const char* key, const char* what) {
  if (!object.is_object() || !object.contains(key))
    throw System::FormatException(std::string(what) + " needs \"" + key + "\"");
  return object[key];
}

const json& Array(const json& value, const char* what) {
  if (!value.is_array()) throw System::FormatException(std::string(what) + " is an array");
  return value;
}

template <class T>
void Optional(const json& object, const char* key, T& out) {
  // A missing key, a null and a parent that is not an object all leave out as it was, so callers
  // set the default beforehand.
  if (!object.is_object()) return;
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return;
  try {
    // The JSON library converts between number types, so 2.9 read into an int becomes 2. A bool
    // accepts only true or false, so 1 is rejected.
    out = found->get<T>();
  } catch (const json::exception&) {
    throw System::FormatException(std::string("\"") + key + "\" has the wrong type");
  }
}

StateConditionData ReadCondition(const json& value) {
  if (!value.is_object()) throw System::FormatException("a condition is an object");
  StateConditionData condition;
  condition.parameterName = Member(value, "parameterName", "a condition").get<std::string>();
  // Starts from the record's default, so a condition without the key compares with Greater. The
  // range is checked before the cast, as the cast would accept a number that matches no
  // CompareType; 2 becomes Equal.
  int compare = static_cast<int>(condition.compareType);
  Optional(value, "compareType", compare);
  if (compare < 0 || compare > 3) throw System::FormatException("compareType is 0 to 3");
  condition.compareType = static_cast<CompareType>(compare);
  Optional(value, "targetValue", condition.targetValue);
  return condition;
}

StateConditionGroup ReadGroup(const json& value) {
  StateConditionGroup group;
  for (const json& item : Array(value, "a condition group"))
    group.stateConditionDatas.push_back(ReadCondition(item));
  return group;
}

StateNodeData ReadNode(const json& value, const std::string& layer) {
  if (!value.is_object()) throw System::FormatException("a node is an object");
  StateNodeData node;
  // The parent is taken from the layer being read, not from the node's own JSON.
  node.parentStateMachineName = layer;
  node.name = Member(value, "name", "a node").get<std::string>();
  Optional(value, "IsDefaultState", node.IsDefaultState);
  Optional(value, "IsSubStateMachine", node.IsSubStateMachine);
  Optional(value, "isBuildInitState", node.isBuildInitState);
  Optional(value, "buildStateName", node.buildStateName);
  Optional(value, "upMachineName", node.upMachineName);
  // List keys are stricter than Optional ones: leaving the key out gives an empty list, but an
  // explicit null is not an array and fails.
  if (value.contains("behaviourInfos")) {
    for (const json& info : Array(value["behaviourInfos"], "behaviourInfos")) {
      StateDependStateBehaviourScriptInfo behaviour;
      behaviour.typeName = Member(info, "typeName", "a behaviour").get<std::string>();
      Optional(info, "guid", behaviour.guid);
      node.behaviourInfos.push_back(std::move(behaviour));
    }
  }
  return node;
}

StateTransitionData ReadTransition(const json& value) {
  if (!value.is_object()) throw System::FormatException("a transition is an object");
  StateTransitionData transition;
  transition.fromStateName = Member(value, "fromStateName", "a transition").get<std::string>();
  transition.toStateName = Member(value, "toStateName", "a transition").get<std::string>();
  Optional(value, "autoSwitch", transition.autoSwitch);
  // "conditions" is one group and "conditionGroups" a list of them: [[a, b], [c]] gives two
  // groups, with two conditions and one.
  if (value.contains("conditions")) transition.conditions = ReadGroup(value["conditions"]);
  if (value.contains("conditionGroups")) {
    for (const json& group : Array(value["conditionGroups"], "conditionGroups"))
      transition.conditionGroups.push_back(ReadGroup(group));
  }
  return transition;
}

std::shared_ptr<StateParameterData> ReadParameter(const json& value) {
  if (!value.is_object()) throw System::FormatException("a parameter is an object");
  const std::string name = Member(value, "parameterName", "a parameter").get<std::string>();
  int type = 0;
  Optional(value, "parameterType", type);
  if (type < 0 || type > 3) throw System::FormatException("parameterType is 0 to 3");
  // Every parameter type stores its default as a float, so JSON true for a Bool reads as 1.
  // Without the key it is 0.
  float initial = 0;
  Optional(value, "Parameter", initial);
  return std::make_shared<StateParameterData>(name, static_cast<ParameterType>(type), initial);
}

}  // namespace

std::shared_ptr<RuntimeStateMachineCore> ReadStateMachineCore(std::string_view text,
                                                              const std::string& name) {
  json data;
  try {
    data = json::parse(text);
  } catch (const json::exception& e) {
    throw System::FormatException(std::string("not JSON: ") + e.what());
  }
  if (!data.is_object()) throw System::FormatException("a state machine is a JSON object");
  // A second try keeps the messages apart: the first reports text that is not JSON, this one
  // reports valid JSON whose values do not fit.
  try {
    auto core = std::make_shared<RuntimeStateMachineCore>();
    // The caller's name is only the fallback; a "name" in the JSON replaces it on the core. The
    // asset itself keeps the caller's name in the loader below.
    core->name = name;
    Optional(data, "name", core->name);
    Optional(data, "runtime_GUID", core->runtime_GUID);
    // The layer lists and the parameters are each optional, so {} yields a machine with no layers,
    // whose look-ups return null. Init is not called here, so "Base Layer" exists only if the text
    // lists it.
    if (data.contains("all_runtime_States")) {
      for (const json& layer : Array(data["all_runtime_States"], "all_runtime_States")) {
        const std::string key = Member(layer, "layer", "a layer").get<std::string>();
        std::vector<StateNodeData> nodes;
        for (const json& node : Array(Member(layer, "nodes", "a layer"), "nodes"))
          nodes.push_back(ReadNode(node, key));
        core->all_runtime_States.Add(key, std::move(nodes));
      }
    }
    if (data.contains("all_runtime_Transitions")) {
      for (const json& layer : Array(data["all_runtime_Transitions"], "all_runtime_Transitions")) {
        const std::string key = Member(layer, "layer", "a layer").get<std::string>();
        std::vector<StateTransitionData> transitions;
        for (const json& transition : Array(Member(layer, "transitions", "a layer"), "transitions"))
          transitions.push_back(ReadTransition(transition));
        core->all_runtime_Transitions.Add(key, std::move(transitions));
      }
    }
    if (data.contains("all_runtime_parameters")) {
      // Repeated parameter names are accepted at this point and raise their error at the first
      // GetParameterData call.
      for (const json& parameter : Array(data["all_runtime_parameters"], "all_runtime_parameters"))
        core->all_runtime_parameters.push_back(ReadParameter(parameter));
    }
    return core;
  } catch (const json::exception& e) {
    throw System::FormatException(std::string("a value has the wrong type: ") + e.what());
  } catch (const System::ArgumentException& e) {
    throw System::FormatException(e.what());  // a layer named twice
  }
}

bool RegisterStateMachineFileTypes() {
  // Runs once however often the function is called, so the loader is not registered twice.
  static const bool done = [] {
    QuarnEngine::Resources::RegisterLoader(
        typeid(StateMachineAsset), {".stateMachine.json"},
        [](const std::string& file,
           const std::string& name) -> QuarnEngine::Ref<QuarnEngine::Object> {
          // Failures to read the file and failures to understand it are both caught here, so one
          // bad file is logged with its path and the caller receives an empty reference, not an
          // exception.
          try {
            auto asset = std::make_shared<StateMachineAsset>();
            asset->SetName(name);
            asset->core = ReadStateMachineCore(System::IO::File::ReadAllText(file), name);
            return QuarnEngine::Ref<QuarnEngine::Object>(asset);
          } catch (const std::exception& e) {
            QuarnEngine::Debug::LogError("State machine '" + file +
                                         "' could not be read: " + e.what());
            return QuarnEngine::Ref<QuarnEngine::Object>();
          }
        });
    return true;
  }();
  return done;
}

namespace {
// Exists for its initialiser, which registers the loader before the program first asks for a state
// machine in main.
const bool kRegisteredAtStartUp = RegisterStateMachineFileTypes();
}  // namespace

}  // namespace TansyFrameWork::Machine
