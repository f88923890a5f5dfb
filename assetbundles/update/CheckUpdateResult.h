// The update check's decision record (CheckUpdateResult with UpdateType) and the step
// enumeration of the updating and readying requests (ExecutionType).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/ProjectBuildInfo.h"

namespace KilnABManager {

enum class UpdateType : std::int32_t {
  Update = 0,
  Download = 1,
  DownloadZip = 2,
  ExtractLocal = 3,
  ExtractLocalZip = 4,
  DontNeedUpdate = 5,
  Error = 6,
};

enum class ExecutionType : std::int32_t {
  None = 0,
  Download = 1,
  Decompression = 2,
  Verify = 3,
  ExtractLocal = 4,
};

const char* ToString(UpdateType type);
const char* ToString(ExecutionType type);

// One check's decision. Made by the check, read by the update, extraction and readying steps.
class CheckUpdateResult {
 public:
  explicit CheckUpdateResult(std::string projectName) : projectName(std::move(projectName)) {}

  UpdateType updateType = UpdateType::DontNeedUpdate;
  // Bytes to fetch: the listed bundles' sizes, or the archive's length.
  std::int64_t updateSize = 0;
  std::string message;
  std::vector<std::string> need_update_files;
  std::string projectName;
  std::vector<BundleInfo> need_update_bundles;
  std::string version;
  std::shared_ptr<ProjectBuildInfo> check_build_info;
  std::string updateDate;

  // Seven lines (project, type, size in kb, message, version, date, list heading), then one
  // line per listed bundle; every line ends with "\n".
  std::string ToString() const;
};

}  // namespace KilnABManager
