// The steps that carry out a check's decision: UpdateOrDownloadResRequest (the whole project as
// one verified archive, or bundle by bundle with a checksum test of every file, then checks
// again), ExtractResRequest (bundles shipped in the built-in folder into the data folder) and
// CopyFileRequest (one file copied with a web request, for built-in folders that are no plain
// files). Main thread, except the archive's unpacking on a worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/update/CheckUpdateResult.h"
#include "engine/core/Routine.h"

namespace KilnABManager {

class UpdateOrDownloadResRequest : public CustomAsyncOperation<UpdateOrDownloadResRequest> {
 public:
  // Shared per project ("UpdateOrDownloadResRequest:{0}") with the other form.
  static std::shared_ptr<UpdateOrDownloadResRequest> UpdateOrDownloadRes(
      const std::string& projectName);
  static std::shared_ptr<UpdateOrDownloadResRequest> UpdateOrDownloadRes(
      std::shared_ptr<CheckUpdateResult> result);

  std::int64_t CurrentSpeed = 0;
  std::int64_t DownloadedSize = 0;
  std::int64_t NeedDownloadedSize = 0;
  KilnABManager::ExecutionType ExecutionType = ExecutionType::None;

 private:
  static QuarnEngine::Routine ByName(std::shared_ptr<UpdateOrDownloadResRequest> self,
                                     std::string projectName);
  static QuarnEngine::Routine ForResult(std::shared_ptr<UpdateOrDownloadResRequest> self,
                                        std::shared_ptr<CheckUpdateResult> result);
  static QuarnEngine::Routine DownloadZip(std::shared_ptr<UpdateOrDownloadResRequest> self,
                                          std::shared_ptr<CheckUpdateResult> result);
  static QuarnEngine::Routine DownloadBundles(std::shared_ptr<UpdateOrDownloadResRequest> self,
                                              std::shared_ptr<CheckUpdateResult> result);
  void Finish(const CheckUpdateResult& result);
  // Written by the unpacking worker, read by the main thread.
  std::atomic<float> unzipProgress_{0};
};

class ExtractResRequest : public CustomAsyncOperation<ExtractResRequest> {
 public:
  static constexpr int kMaxCopies = 30;

  // Shared per project ("ExtractRes:{0}") with the other form.
  static std::shared_ptr<ExtractResRequest> ExtractRes(const std::string& projectName);
  static std::shared_ptr<ExtractResRequest> ExtractRes(std::shared_ptr<CheckUpdateResult> result);

  std::deque<BundleInfo> all_need_extract;
  std::vector<BundleInfo> extractedFiles;
  std::int32_t all_count = 0;

 private:
  static QuarnEngine::Routine ByName(std::shared_ptr<ExtractResRequest> self,
                                     std::string projectName);
  static QuarnEngine::Routine ForResult(std::shared_ptr<ExtractResRequest> self,
                                        std::shared_ptr<CheckUpdateResult> result);
};

class CopyFileRequest : public CustomAsyncOperation<CopyFileRequest> {
 public:
  // Shared per pair ("copy:{0}{1}").
  static std::shared_ptr<CopyFileRequest> Copy(const std::string& source, const std::string& des);

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<CopyFileRequest> self, std::string source,
                                  std::string des);
};

}  // namespace KilnABManager
