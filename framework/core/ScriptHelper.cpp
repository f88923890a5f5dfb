// ScriptHelper: the JSON form of SequencePoint and the lazily loaded cache.
#include "framework/core/ScriptHelper.h"

#include <nlohmann/json.hpp>

#include "framework/core/PersistHelper.h"

namespace TansyFrameWork {

void to_json(nlohmann::json& json, const SequencePoint& point) {
  json = nlohmann::json{{"FilePath", point.FilePath}, {"StartLine", point.StartLine}};
}

void from_json(const nlohmann::json& json, SequencePoint& point) {
  point.FilePath = json.value("FilePath", std::string());
  point.StartLine = json.value("StartLine", 0);
}

const std::map<std::string, SequencePoint>& ScriptHelper::Cache() {
  static const std::map<std::string, SequencePoint> cache =
      PersistHelper::Deserialize<std::map<std::string, SequencePoint>>(FileName, {});
  return cache;
}

}  // namespace TansyFrameWork
