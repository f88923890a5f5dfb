// DownloadFilesRequest: the download of a list of files: first every size is probed (at most
// 30 probes at a time), then the files are downloaded (at most 10 at a time), with one
// progress, byte count and speed for the whole list.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/download/DownloadFileRequest.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"

namespace KilnABManager {

struct DownloadObjectInfo {
  std::string url;
  // Full path of the local file.
  std::string localfile;
  // The file's length when the caller knows it (a bundle's listed size); the file is then not
  // probed. 0: unknown.
  std::int64_t length = 0;
};

class DownloadFilesRequest : public CustomAsyncOperation<DownloadFilesRequest> {
 public:
  static constexpr int kMaxProbes = 30;
  static constexpr int kMaxDownloads = 10;
  static constexpr const char* kEmptyListWarning = "需要下载的文件为空,请添加后重试!";

  // A new request for the list (never shared); its routine starts at once. Attach
  // onFileDownloadCompleted right after the call: no file finishes before the next frame.
  static std::shared_ptr<DownloadFilesRequest> DownloadFiles(std::vector<DownloadObjectInfo> files);

  explicit DownloadFilesRequest(std::vector<DownloadObjectInfo> files);

  // Called for every file that finished without error.
  std::function<void(const DownloadObjectInfo&)> onFileDownloadCompleted;

  // Sum of the probed lengths of the list.
  std::int64_t AllSize = 0;
  // Probed lengths of the files done plus the bytes of the downloads running.
  std::int64_t DownloadedSize();
  std::int64_t DownloadingSize() const;
  std::int64_t Speed() const;
  // The files downloaded without error, in completion order.
  const std::vector<DownloadObjectInfo>& DownloadedObjects() const noexcept {
    return downloadedObjects;
  }

 protected:
  void OnCompleted() override;
  void OnAbort() override;

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<DownloadFilesRequest> self);
  // Starts queued files while the executor has room (phase 2).
  void StartDownloads();
  void KeepSpeedTable();

  std::deque<DownloadObjectInfo> waitDownloadObjects;
  std::vector<DownloadObjectInfo> downloadedObjects;
  std::vector<DownloadObjectInfo> downloadObjects;
  std::map<std::string, std::int64_t> download_file_length;
  std::map<std::int64_t, std::vector<std::shared_ptr<DownloadFileRequest>>>
      number_of_downloaded_file_request_per_second;
  std::vector<std::int64_t> temp_list;
  // Probed lengths of downloadedObjects, summed as they arrive (the lengths stay fixed in the
  // download phase).
  std::int64_t all_download_size = 0;
  std::shared_ptr<QuarnEngine::Coroutine> runing_coroutine;
  std::unique_ptr<ExecuteMultipleAsyncOperation<DownloadFileRequest>> multiple_download_operation;
  std::vector<std::shared_ptr<DownloadFileRequest>> downloadFiles;
  bool starting_ = false;
};

}  // namespace KilnABManager
