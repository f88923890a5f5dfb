// The HEAD probe: up to three tries 0.1 s apart, then the answer's headers.
#include "assetbundles/download/RemoteFileInfoRequest.h"

#include <charconv>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/download/DownloadText.h"
#include "engine/core/WaitInstructions.h"
#include "engine/net/WebRequest.h"
#include "engine/system/Exceptions.h"

namespace KilnABManager {

using QuarnEngine::WebRequest;

// Asks a server about a file with HEAD requests and stores the answer in a request object that
// callers wait on. RequestInfo keys the work by address, so callers asking for the same address
// during a probe share it. Run is the coroutine behind it: it sends, waits, retries, fills the
// fields and calls Completed last, so that they are ready for whoever is waiting.
std::shared_ptr<RemoteFileInfoRequest> RemoteFileInfoRequest::RequestInfo(
    const std::string& file_url) {
  return AssetBundleManager::ExecuteOnlyOnceAtATime<RemoteFileInfoRequest>(
      "RemoteFileInfoRequest:" + file_url, [&file_url]() -> std::shared_ptr<AsyncRequest> {
        auto request = std::make_shared<RemoteFileInfoRequest>(file_url);
        RunRequest(request, Run(request));
        return request;
      });
}

// `self` is taken by value: the coroutine's own copy keeps the request alive between yields.
QuarnEngine::Routine RemoteFileInfoRequest::Run(std::shared_ptr<RemoteFileInfoRequest> self) {
  std::shared_ptr<WebRequest> web;
  bool success = false;
  for (int attempt = 0; attempt < kTries && !success; ++attempt) {
    web = WebRequest::Head(self->Url);
    web->SetTimeout(kTimeOut);
    const std::string refusal = DownloadText::Send(*web);
    // A request that could not be sent is not tried again, and ExistType stays Unknown.
    if (!refusal.empty()) {
      web->Dispose();
      self->Completed(refusal);
      co_return;
    }
    while (!web->isDone()) co_yield nullptr;
    success = web->result() == WebRequest::Result::Success;
    if (!success) {
      const float wait = kRetryWait;
      co_yield QuarnEngine::WaitForSecondsRealtime(wait);
    }
  }
  if (success) {
    self->ExistType = RemoteFileExistType::Exist;
    self->AllInfo = web->GetResponseHeaders();
    self->Type = web->GetResponseHeader("Content-Type");
    self->LastModified = web->GetResponseHeader("Last-Modified");
    std::string length = web->GetResponseHeader("Content-Length");
    std::int64_t n = 0;
    // The whole text must be a number: "123" gives 123, while "123abc" or a missing header gives
    // 0.
    auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n);
    self->Length = (ec == std::errc() && end == length.data() + length.size()) ? n : 0;
    web->Dispose();
    self->Completed("");
    co_return;
  }
  // Only the last try counts here.
  self->ExistType =
      web->responseCode() == 404 ? RemoteFileExistType::UnExist : RemoteFileExistType::Unknown;
  self->AllInfo.clear();
  // The error text is copied out before Dispose.
  std::string error = web->error();
  web->Dispose();
  self->Completed(DownloadText::UrlError(self->Url, error));
}

}  // namespace KilnABManager
