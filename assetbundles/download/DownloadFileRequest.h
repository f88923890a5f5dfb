// DownloadFileRequest: the resumable download of one address into one local file. Bytes go to
// "<file>.tempFile" beside the target; every try (and every later run) asks only for the bytes
// still missing, and the temporary file replaces the target once the download is whole (in web
// builds its bytes become the target in the file facade's memory instead).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/download/DownloadHandlerFileRange.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

namespace KilnABManager {

class DownloadFileRequest : public CustomAsyncOperation<DownloadFileRequest> {
 public:
  static constexpr std::int64_t GB = 1073741824;
  static constexpr const char* tempSuffix = ".tempFile";
  // Seconds without a received byte after which a try ends.
  static constexpr float DOWNLOAD_FILE_TIME_OUT = 10;
  static constexpr int kTries = 3;
  // Seconds between tries (real time).
  static constexpr float kRetryWait = 1;
  // Receive buffer for files above 1 GiB.
  static constexpr std::int64_t kLargeBuffer = 10485760;

  // Null for an empty address. A download of the same address that still runs is returned
  // whatever its local file; else a new one starts at once. A `length` above 0 is the file's
  // length as the caller knows it (a bundle's listed size): the download then sends no probe.
  static std::shared_ptr<DownloadFileRequest> Download(const std::string& file_url,
                                                       const std::string& localfile,
                                                       std::int64_t length = 0);

  DownloadFileRequest(std::string file_url, std::string localfile, std::int64_t length = 0);

  const std::string& Url() const noexcept { return file_url; }
  const std::string& LocalFile() const noexcept { return localfile; }
  const std::string& TempFile() const noexcept { return tempfile; }
  // Bytes in the temporary file so far (earlier tries and runs included).
  std::int64_t DownloadedSize = 0;
  // Size of the whole file as far as known.
  std::int64_t AllSize = 0;
  // Bytes per second of the current try; 0 between tries.
  std::int64_t Speed() const { return handler_ ? handler_->Speed() : 0; }

 protected:
  void OnCompleted() override;
  void OnAbort() override;

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<DownloadFileRequest> self);
  // Aborts the current try's web request when it runs, then disposes it and its handler.
  void ReleaseTry();

  std::string file_url;
  std::string localfile;
  std::string tempfile;
  std::int64_t knownLength_ = 0;
  std::shared_ptr<QuarnEngine::WebRequest> downloadFile;
  std::shared_ptr<DownloadHandlerFileRange> handler_;
  std::shared_ptr<QuarnEngine::Coroutine> runing_coroutine;
  std::string tempKey_;  // the temporary file's normal path, held in the in-use set
  bool holdsTempFile_ = false;
};

}  // namespace KilnABManager
