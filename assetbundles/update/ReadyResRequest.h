// ReadyResRequest: readying chains the update check with the steps its results call for
// (update, download, archive, extraction), result by result, until the project is current or a
// step fails; it mirrors the running step's speed and sizes for display. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/update/CheckUpdateResult.h"
#include "engine/core/Routine.h"

namespace KilnABManager {

class ReadyResRequest : public CustomAsyncOperation<ReadyResRequest> {
 public:
  // A new request on every call. Readying a project checks its dependencies, then the project.
  static std::shared_ptr<ReadyResRequest> ReadyRes(const std::string& projectName);
  static std::shared_ptr<ReadyResRequest> ReadyRes(std::shared_ptr<CheckUpdateResult> result);
  static std::shared_ptr<ReadyResRequest> ReadyRes(
      std::vector<std::shared_ptr<CheckUpdateResult>> results);

  KilnABManager::ExecutionType ExecutionType = ExecutionType::None;
  std::string CurrentProjectName;
  std::int64_t CurrentSpeed = 0;
  std::int64_t DownloadedSize = 0;
  std::int64_t NeedDownloadedSize = 0;

 private:
  static QuarnEngine::Routine ByName(std::shared_ptr<ReadyResRequest> self,
                                     std::string projectName);
  static QuarnEngine::Routine ForResults(std::shared_ptr<ReadyResRequest> self,
                                         std::vector<std::shared_ptr<CheckUpdateResult>> results);
  void Track(size_t index, size_t count, float stepProgress);
};

}  // namespace KilnABManager
