// The navigation agent services' configuration records: a group asset (AIServicesConfig) of
// agent configurations (AIServicesInfo) with typed parameters and area costs, and the loader role.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "framework/core/IResLoader.h"

namespace TansyFrameWork::AI {

// How a pass turns the agent's path into the direction handed to the service.
enum class PathingMoveMode : int32_t {
  Direction = 0,
  DirectionNormalized = 1,
  Velocity = 2,
  None = 3
};

enum class AIServicesParamType : int32_t { Float = 0, Intger = 1, String = 2, Boolan = 3 };

// A named, typed parameter. Typed reads of another type throw "参数类型不匹配".
struct AIServicesParam {
  std::string paramKey;
  AIServicesParamType paramType = AIServicesParamType::Float;
  std::string stringValue;
  int32_t intValue = 0;
  float floatValue = 0;
  bool boolValue = false;

  // The selected field as a loose value; an undefined type throws "未定义的参数类型".
  std::any Value() const;
  const std::string& StringValue() const;
  int32_t IntValue() const;
  float FloatValue() const;
  bool BoolValue() const;
};

struct AIAreaCastInfo {
  std::string areaName;
  float cast = 1;
};

// One agent configuration (its own data asset, referenced by a group).
class AIServicesInfo : public QuarnEngine::ScriptableObject {
 public:
  int32_t id = 0;
  float agentSpeed = 3.5f;  // for the navigated object's own use
  float speed = 3.5f;       // the navigation agent's speed, set at registration
  std::vector<AIServicesParam> parameters;
  std::vector<AIAreaCastInfo> areaCastInfos{{"Walkable", 1.0f}, {"Jump", 2.0f}};
  bool isLinkIgnore = false;
  PathingMoveMode pathingMoveMode = PathingMoveMode::Direction;
};

// A group of agent configurations. In an .asset.json file ("$type": "AIServicesConfig") the
// configurations of `aiServicesInfos` are written inline.
class AIServicesConfig : public QuarnEngine::ScriptableObject {
 public:
  std::string groupName;
  std::vector<QuarnEngine::Ref<AIServicesInfo>> aiServicesInfos;
  System::Action<> onValidate;

  // Editor tooling.
  void CreateServicesData();
  void DeleteServicesData(int32_t index);
  void DeleteServicesData(const QuarnEngine::Ref<AIServicesInfo>& data);
  void Create(int32_t maxLength);
  void Import(int32_t index, const std::any& userData);
  std::vector<QuarnEngine::Ref<AIServicesInfo>>& Array() noexcept { return aiServicesInfos; }
  void Completed() {}
  static constexpr bool ScriptableObjectConfigImport = false;
  void OnValidate() {
    if (onValidate) onValidate();
  }

  // Makes both asset types known to the data-asset readers (also done by the kit's first use).
  static void Register();
};

using IAIServicesLoader = IResLoader<AIServicesConfig>;

}  // namespace TansyFrameWork::AI
