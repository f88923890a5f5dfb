// Parameter reads, the group's editing operations and the assets' JSON form.
#include "kits/ai/AIServicesConfig.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/assets/DataAssetJson.h"
#include "engine/system/Exceptions.h"

namespace TansyFrameWork::AI {

namespace {

// Guards the typed reads of a parameter, edits a group's list of configurations and fills these
// records from JSON. A parameter carries one field per type, and paramType alone decides which one
// may be read. Register ties the two asset types to their names for the data-asset readers, so it
// has to run before such assets are read. The group's list may hold empty references, which both
// Import and the JSON reader can put there.
void RequireType(const AIServicesParam& p, AIServicesParamType type) {
  if (p.paramType != type) throw System::Exception("参数类型不匹配");
}

}  // namespace

// The result holds exactly float, int32_t, std::string or bool, so std::any_cast must name that
// same type.
std::any AIServicesParam::Value() const {
  switch (paramType) {
    case AIServicesParamType::Float:
      return floatValue;
    case AIServicesParamType::Intger:
      return intValue;
    case AIServicesParamType::String:
      return stringValue;
    case AIServicesParamType::Boolan:
      return boolValue;
  }
  // Reached when paramType holds a number outside the enum, for example 7 cast from JSON.
  throw System::Exception("未定义的参数类型");
}

// The reference points into this parameter, so it is valid only while the parameter lives.
const std::string& AIServicesParam::StringValue() const {
  RequireType(*this, AIServicesParamType::String);
  return stringValue;
}
int32_t AIServicesParam::IntValue() const {
  RequireType(*this, AIServicesParamType::Intger);
  return intValue;
}
float AIServicesParam::FloatValue() const {
  RequireType(*this, AIServicesParamType::Float);
  return floatValue;
}
bool AIServicesParam::BoolValue() const {
  RequireType(*this, AIServicesParamType::Boolan);
  return boolValue;
}

void AIServicesConfig::CreateServicesData() {
  auto info = ScriptableObject::CreateInstance<AIServicesInfo>();
  // The id is the list size before the append: 0 in an empty group, 3 when it holds three.
  info->id = static_cast<int32_t>(aiServicesInfos.size());
  aiServicesInfos.push_back(info);
}

void AIServicesConfig::DeleteServicesData(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= aiServicesInfos.size()) return;
  const auto found = aiServicesInfos[static_cast<size_t>(index)];
  DeleteServicesData(found);
}

void AIServicesConfig::DeleteServicesData(const QuarnEngine::Ref<AIServicesInfo>& data) {
  auto it = std::find(aiServicesInfos.begin(), aiServicesInfos.end(), data);
  if (it != aiServicesInfos.end()) aiServicesInfos.erase(it);
}

void AIServicesConfig::Create(int32_t) {
  aiServicesInfos.clear();
}

void AIServicesConfig::Import(int32_t, const std::any& userData) {
  // The pointer form of any_cast yields null instead of throwing on another type; an empty
  // reference is then appended, which the kit skips when loading.
  const auto* info = std::any_cast<QuarnEngine::Ref<AIServicesInfo>>(&userData);
  aiServicesInfos.push_back(info ? *info : QuarnEngine::Ref<AIServicesInfo>());
}

// ------------------------------------------------------------------ JSON

void from_json(const nlohmann::json& j, AIServicesParam& p) {
  p.paramKey = j.value("paramKey", std::string());
  p.paramType = static_cast<AIServicesParamType>(j.value("paramType", 0));
  p.stringValue = j.value("stringValue", std::string());
  p.intValue = j.value("intValue", 0);
  p.floatValue = j.value("floatValue", 0.0f);
  p.boolValue = j.value("boolValue", false);
}

void from_json(const nlohmann::json& j, AIAreaCastInfo& a) {
  a.areaName = j.value("areaName", std::string());
  a.cast = j.value("cast", 1.0f);
}

void from_json(const nlohmann::json& j, AIServicesInfo& info) {
  info.id = j.value("id", 0);
  info.agentSpeed = j.value("agentSpeed", 3.5f);
  info.speed = j.value("speed", 3.5f);
  info.parameters = j.value("parameters", std::vector<AIServicesParam>());
  // A missing key keeps the constructor's Walkable 1 and Jump 2, while an empty array removes
  // both.
  if (j.contains("areaCastInfos"))
    info.areaCastInfos = j.at("areaCastInfos").get<std::vector<AIAreaCastInfo>>();
  info.isLinkIgnore = j.value("isLinkIgnore", false);
  info.pathingMoveMode = static_cast<PathingMoveMode>(j.value("pathingMoveMode", 0));
}

void from_json(const nlohmann::json& j, AIServicesConfig& config) {
  config.groupName = j.value("groupName", std::string());
  // Clearing first makes a repeated read replace the list rather than extend it.
  config.aiServicesInfos.clear();
  if (!j.contains("aiServicesInfos")) return;
  for (const auto& entry : j.at("aiServicesInfos")) {
    if (entry.is_null()) {
      // A null entry keeps its place as an empty reference, so later entries keep their indices.
      config.aiServicesInfos.emplace_back();
      continue;
    }
    auto info = QuarnEngine::ScriptableObject::CreateInstance<AIServicesInfo>();
    entry.get_to(*info);
    config.aiServicesInfos.push_back(info);
  }
}

void AIServicesConfig::Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    QuarnEngine::RegisterDataAsset<AIServicesInfo>("AIServicesInfo");
    QuarnEngine::RegisterDataAsset<AIServicesConfig>("AIServicesConfig");
  });
}

}  // namespace TansyFrameWork::AI
