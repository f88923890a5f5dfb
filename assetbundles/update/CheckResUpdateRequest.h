// The update check: CheckResUpdateRequest decides what a project needs (local check, server
// version, archive probe, server bundle list, comparison), with its helpers CheckLocalResRequest
// and CompareLocalResRequest, and the multi-project check CheckResUpdatesRequest. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/update/CheckUpdateResult.h"
#include "engine/core/Routine.h"

namespace KilnABManager {

class CheckResUpdateRequest : public CustomAsyncOperation<CheckResUpdateRequest> {
 public:
  // An empty name completes inside the call with "项目名不能为空!" (result stays null).
  static std::shared_ptr<CheckResUpdateRequest> CheckResUpdate(const std::string& projectName);

  std::shared_ptr<CheckUpdateResult> result;

 protected:
  // Deletes a leftover project archive unless the result will download it again or failed.
  void OnCompleted() override;

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<CheckResUpdateRequest> self);
};

class CheckResUpdatesRequest : public CustomAsyncOperation<CheckResUpdatesRequest> {
 public:
  // Checks the project's dependencies (from its build info), then the project.
  static std::shared_ptr<CheckResUpdatesRequest> CheckResUpdates(const std::string& projectName);

  std::vector<std::shared_ptr<CheckUpdateResult>> results;

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<CheckResUpdatesRequest> self,
                                  std::string projectName);
};

class CheckLocalResRequest : public CustomAsyncOperation<CheckLocalResRequest> {
 public:
  static std::shared_ptr<CheckLocalResRequest> Check(const std::string& projectName,
                                                     std::shared_ptr<CheckUpdateResult> result);

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<CheckLocalResRequest> self,
                                  std::string projectName,
                                  std::shared_ptr<CheckUpdateResult> result);
};

class CompareLocalResRequest : public CustomAsyncOperation<CompareLocalResRequest> {
 public:
  static std::shared_ptr<CompareLocalResRequest> Compare(const std::string& projectName,
                                                         std::vector<BundleInfo> serverBundleInfos,
                                                         std::shared_ptr<CheckUpdateResult> result);

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<CompareLocalResRequest> self,
                                  std::string projectName,
                                  std::vector<BundleInfo> serverBundleInfos,
                                  std::shared_ptr<CheckUpdateResult> result);
};

}  // namespace KilnABManager
