// The decision record's text form and the enumerations' names.
#include "assetbundles/update/CheckUpdateResult.h"

#include <fmt/format.h>

namespace KilnABManager {

// Gives the update check's results readable text. The two free functions turn an update type and a
// step type into their enumerator names, and a value outside the enumeration gives an empty
// string. The record's own method calls the first of them to build its multi-line summary.
const char* ToString(UpdateType type) {
  switch (type) {
    case UpdateType::Update:
      return "Update";
    case UpdateType::Download:
      return "Download";
    case UpdateType::DownloadZip:
      return "DownloadZip";
    case UpdateType::ExtractLocal:
      return "ExtractLocal";
    case UpdateType::ExtractLocalZip:
      return "ExtractLocalZip";
    case UpdateType::DontNeedUpdate:
      return "DontNeedUpdate";
    case UpdateType::Error:
      return "Error";
  }
  return "";
}

const char* ToString(ExecutionType type) {
  switch (type) {
    case ExecutionType::None:
      return "None";
    case ExecutionType::Download:
      return "Download";
    case ExecutionType::Decompression:
      return "Decompression";
    case ExecutionType::Verify:
      return "Verify";
    case ExecutionType::ExtractLocal:
      return "ExtractLocal";
  }
  return "";
}

std::string CheckUpdateResult::ToString() const {
  std::string text;
  text += "projectName:" + projectName + "\n";
  // The qualified name is needed because inside the class the member ToString hides the free
  // functions.
  text += std::string("UpdateType:") + KilnABManager::ToString(updateType) + "\n";
  // The cast keeps the fraction that integer division would drop: 1536 bytes print as
  // "updateSize:1.5kb".
  text += fmt::format("updateSize:{}kb\n", static_cast<double>(updateSize) / 1024.0);
  text += "message:" + message + "\n";
  text += "version:" + version + "\n";
  text += "update_date:" + updateDate + "\n";
  text += "需要更新的文件列表:\n";
  for (const auto& bundle : need_update_bundles) text += bundle.bundleName + "\n";
  return text;
}

}  // namespace KilnABManager
