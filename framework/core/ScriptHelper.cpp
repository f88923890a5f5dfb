// ScriptHelper: the JSON form of SequencePoint and the lazily loaded cache.
#include "framework/core/ScriptHelper.h"

#include "framework/core/PersistHelper.h"

namespace TansyFrameWork {

// Converts SequencePoint to and from JSON and loads the cached map of them through PersistHelper,
// which reaches from_json for each entry.
void to_json(nlohmann::json& json, const SequencePoint& point) {
  json = nlohmann::json{{"FilePath", point.FilePath}, {"StartLine", point.StartLine}};
}

void from_json(const nlohmann::json& json, SequencePoint& point) {
  const auto member = [&json](const char* name) -> const nlohmann::json* {
    // A missing member and a null one both give nullptr, hence the defaults.
    const auto found = json.find(name);
    return found != json.end() && !found->is_null() ? &*found : nullptr;
  };
  point.FilePath =
      member("FilePath") ? SerializationTool::Get<std::string>(*member("FilePath")) : std::string();
  // Get refuses a fraction such as 1.5, and one refused entry makes Cache fall back to the empty
  // map.
  point.StartLine = member("StartLine") ? SerializationTool::Get<int>(*member("StartLine")) : 0;
}

const std::map<std::string, SequencePoint>& ScriptHelper::Cache() {
  // Read once per process; later changes to the file are not seen.
  static const std::map<std::string, SequencePoint> cache =
      PersistHelper::Deserialize<std::map<std::string, SequencePoint>>(FileName, {});
  return cache;
}

}  // namespace TansyFrameWork
