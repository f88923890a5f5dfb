// The resumable single-file download: probe, up to three tries 1 s apart, stall time-out, move
// into place.
#include "assetbundles/download/DownloadFileRequest.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/File.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/download/DownloadText.h"
#include "assetbundles/download/RemoteFileInfoRequest.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Exceptions.h"

namespace KilnABManager {

using QuarnEngine::WebRequest;

namespace {

// Temporary files a running download appends to. A second download of the same local file
// (another address, or the same address after its once-per-key entry went) waits for the first
// instead of appending to the same file.
std::set<std::string>& TempFilesInUse() {
  static std::set<std::string> files;
  return files;
}

std::string Normal(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

std::int64_t FileLength(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

// The whole length from a "Content-Range: bytes */<length>" (or "bytes a-b/<length>") header;
// -1 when missing or unreadable.
std::int64_t TotalFromContentRange(const std::string& value) {
  auto slash = value.rfind('/');
  if (slash == std::string::npos) return -1;
  std::int64_t n = -1;
  auto [end, ec] = std::from_chars(value.data() + slash + 1, value.data() + value.size(), n);
  return (ec == std::errc() && end == value.data() + value.size()) ? n : -1;
}

}  // namespace

std::shared_ptr<DownloadFileRequest> DownloadFileRequest::Download(const std::string& file_url,
                                                                   const std::string& localfile,
                                                                   std::int64_t length) {
  if (file_url.empty()) return nullptr;
  return AssetBundleManager::ExecuteOnlyOnceAtATime<DownloadFileRequest>(
      "DownloadFileRequest:" + file_url, [&]() -> std::shared_ptr<AsyncRequest> {
        auto request = std::make_shared<DownloadFileRequest>(file_url, localfile, length);
        request->runing_coroutine = RunRequest(request, Run(request));
        return request;
      });
}

DownloadFileRequest::DownloadFileRequest(std::string url, std::string local, std::int64_t length)
    : file_url(std::move(url)),
      localfile(std::move(local)),
      tempfile(localfile + tempSuffix),
      knownLength_(length) {}

QuarnEngine::Routine DownloadFileRequest::Run(std::shared_ptr<DownloadFileRequest> self) {
  self->tempKey_ = Normal(self->tempfile);
  while (TempFilesInUse().count(self->tempKey_)) co_yield nullptr;
  TempFilesInUse().insert(self->tempKey_);
  self->holdsTempFile_ = true;

  std::int64_t length = self->knownLength_ > 0 ? self->knownLength_ : 0;
  if (length == 0) {
    auto probe = RemoteFileInfoRequest::RequestInfo(self->file_url);
    if (probe) {
      co_yield probe;
      if (probe->error().empty()) length = probe->Length;
    }
  }

  std::string error;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    self->downloadFile = std::make_shared<WebRequest>(self->file_url, WebRequest::kGet);
    try {
      self->handler_ = length > GB ? std::make_shared<DownloadHandlerFileRange>(
                                         self->tempfile, self->downloadFile, kLargeBuffer)
                                   : std::make_shared<DownloadHandlerFileRange>(self->tempfile,
                                                                                self->downloadFile);
    } catch (const std::exception& e) {
      std::string message = e.what();
      self->ReleaseTry();
      self->Completed(message);
      co_return;
    }
    self->downloadFile->SetDownloadHandler(self->handler_);
    const std::string refusal = DownloadText::Send(*self->downloadFile);
    if (!refusal.empty()) {
      self->ReleaseTry();
      self->Completed(refusal);
      co_return;
    }

    float stall = 0;
    while (!self->downloadFile->isDone()) {
      co_yield nullptr;
      self->SetProgress(std::max(self->progress(), self->downloadFile->downloadProgress()));
      self->DownloadedSize = self->handler_->DownloadedSize();
      self->AllSize = self->handler_->FileSize();
      if (self->Speed() != 0) {
        stall = 0;
      } else {
        stall += QuarnEngine::Time::unscaledDeltaTime();
        if (stall >= DOWNLOAD_FILE_TIME_OUT) break;
      }
    }
    self->handler_->Close();
    self->DownloadedSize = self->handler_->DownloadedSize();
    self->AllSize = std::max(self->AllSize, self->handler_->FileSize());

    error.clear();
    if (stall >= DOWNLOAD_FILE_TIME_OUT)
      error = fmt::format("下载文件超时:{0}", DownloadText::ForLog(self->file_url));
    const std::int64_t status = self->downloadFile->responseCode();
    if (!self->downloadFile->error().empty() && status != 416)
      error = DownloadText::UrlError(self->file_url, self->downloadFile->error());
    if (status == 416) {
      // "Range not satisfiable": whole only when the server's length is the file's length.
      std::int64_t total =
          TotalFromContentRange(self->downloadFile->GetResponseHeader("Content-Range"));
      if (total < 0) total = length > 0 ? length : -1;
      const std::int64_t have = FileLength(self->tempfile);
      if (total < 0 || have != total) {
        error = DownloadText::UrlError(self->file_url, self->downloadFile->error());
        std::error_code ec;
        std::filesystem::remove(self->tempfile, ec);  // the next try starts over
      } else {
        self->DownloadedSize = self->AllSize = have;
      }
    } else if (error.empty()) {
      // Whole only at the length the server gave: the answer's own total, else the probe's.
      std::int64_t total =
          TotalFromContentRange(self->downloadFile->GetResponseHeader("Content-Range"));
      if (total < 0 && length > 0) total = length;
      // The handler appends to the file it measured when it opened it: its count is the
      // file's length without asking the file system again.
      const std::int64_t have = self->handler_->DownloadedSize();
      if (total >= 0 && have != total) {
        error = DownloadText::UrlError(
            self->file_url, fmt::format("the download has {0} bytes where the server's file has "
                                        "{1}; the file was not replaced",
                                        have, total));
        std::error_code ec;
        if (have > total) std::filesystem::remove(self->tempfile, ec);  // the next try starts over
      }
    }
    if (error.empty()) break;
    self->ReleaseTry();
    const float wait = kRetryWait;
    co_yield QuarnEngine::WaitForSecondsRealtime(wait);
  }
  if (!error.empty()) {
    self->Completed(error);
    co_return;
  }

  if (File::UsesMemory()) {
    // Web builds keep the manager's files in the facade's memory: the file goes there whole.
    try {
      File::WriteAllBytes(self->localfile, System::IO::File::ReadAllBytes(self->tempfile));
    } catch (const std::exception& e) {
      QuarnEngine::Debug::LogError("Could not keep the downloaded file of " +
                                   DownloadText::ForLog(self->file_url) + " as '" +
                                   self->localfile + "': " + e.what());
    }
    std::error_code ec;
    std::filesystem::remove(self->tempfile, ec);
    self->Completed("");
    co_return;
  }
  // A rename replaces a file in the way at once; only something else in the way (a folder)
  // is removed first.
  std::error_code ec;
  std::filesystem::rename(self->tempfile, self->localfile, ec);
  if (ec && std::filesystem::exists(self->localfile)) {
    ec.clear();
    std::filesystem::remove(self->localfile, ec);
    if (!ec) std::filesystem::rename(self->tempfile, self->localfile, ec);
  }
  if (ec)
    QuarnEngine::Debug::LogError("Could not move the downloaded file of " +
                                 DownloadText::ForLog(self->file_url) + " to '" + self->localfile +
                                 "': " + ec.message());
  self->Completed("");
}

void DownloadFileRequest::ReleaseTry() {
  if (handler_) handler_->Close();
  if (downloadFile) {
    try {
      if (!downloadFile->isDone()) downloadFile->Abort();
      downloadFile->Dispose();
    } catch (const std::exception& e) {
      QuarnEngine::Debug::LogError("Releasing the download of " + DownloadText::ForLog(file_url) +
                                   " failed: " + e.what());
    }
  }
  downloadFile.reset();
  handler_.reset();
}

void DownloadFileRequest::OnCompleted() {
  ReleaseTry();
  if (holdsTempFile_) {
    TempFilesInUse().erase(tempKey_);
    holdsTempFile_ = false;
  }
}

void DownloadFileRequest::OnAbort() {
  CoroutineStarter::Stop(runing_coroutine);
  runing_coroutine.reset();
}

}  // namespace KilnABManager
