// The list download: size phase, download phase, list-wide sizes and speed.
#include "assetbundles/download/DownloadFilesRequest.h"

#include <algorithm>
#include <chrono>

#include "assetbundles/download/RemoteFileInfoRequest.h"
#include "engine/core/Debug.h"

namespace KilnABManager {

namespace {

// Whole seconds of the wall clock, used as the key of the per-second table, so KeepSpeedTable and
// Speed must both take their keys from here.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::shared_ptr<DownloadFilesRequest> DownloadFilesRequest::DownloadFiles(
    std::vector<DownloadObjectInfo> files) {
  auto request = std::make_shared<DownloadFilesRequest>(std::move(files));
  // The routine takes its own shared pointer to the request, which keeps the list alive while it
  // runs even if the caller drops the result. The stored coroutine is what OnAbort stops.
  request->runing_coroutine = RunRequest(request, Run(request));
  return request;
}

DownloadFilesRequest::DownloadFilesRequest(std::vector<DownloadObjectInfo> files)
    : downloadObjects(std::move(files)) {}

QuarnEngine::Routine DownloadFilesRequest::Run(std::shared_ptr<DownloadFilesRequest> self) {
  // The queue is a working copy that phase 1 empties; downloadObjects stays intact because the
  // queue is filled from it again for phase 2.
  self->waitDownloadObjects.assign(self->downloadObjects.begin(), self->downloadObjects.end());
  // An empty list ends without an error, only with a warning. Leaving here also keeps `total`
  // below from being zero as a divisor.
  if (self->waitDownloadObjects.empty()) {
    QuarnEngine::Debug::LogWarning(kEmptyListWarning);
    self->Completed("");
    co_return;
  }

  // Phase 1: sizes (the listed ones as they are, the others probed).
  self->download_file_length.clear();
  ExecuteMultipleAsyncOperation<RemoteFileInfoRequest> probes(kMaxProbes);
  const float total = static_cast<float>(self->waitDownloadObjects.size());
  while (!self->waitDownloadObjects.empty() || !probes.IsDone()) {
    while (!self->waitDownloadObjects.empty() && probes.CanAdd()) {
      DownloadObjectInfo info = self->waitDownloadObjects.front();
      self->waitDownloadObjects.pop_front();
      if (info.url.empty() || info.localfile.empty()) continue;
      if (info.length > 0) {
        self->download_file_length[info.url] = info.length;
        continue;
      }
      auto probe = RemoteFileInfoRequest::RequestInfo(info.url);
      if (!probe) continue;
      std::weak_ptr<DownloadFilesRequest> weak = self;
      // The handler holds the list weakly, so a probe that outlives it does not keep it alive. A
      // failed probe records no length, and an address without one adds nothing to AllSize.
      probe->AddCompleteEvent(
          [weak, url = info.url](const std::shared_ptr<RemoteFileInfoRequest>& p) {
            auto owner = weak.lock();
            if (owner && p->error().empty()) owner->download_file_length[url] = p->Length;
          });
      probes.Add(probe);
    }
    // Phase 1 fills the first tenth of the progress, counted by entries taken off the queue rather
    // than by probes answered: with 10 of 40 still waiting it is (1 - 0.25) * 0.1 = 0.075.
    self->SetProgress((1.0f - static_cast<float>(self->waitDownloadObjects.size()) / total) * 0.1f);
    // An error stops further probes from being queued; those already running are waited for below,
    // and the list then ends before any file is downloaded.
    if (!probes.Error().empty()) break;
    if (self->waitDownloadObjects.empty() && probes.IsDone()) break;  // every length was known
    co_yield nullptr;
  }
  while (!probes.IsDone()) co_yield nullptr;
  if (!probes.Error().empty()) {
    self->Completed(probes.Error());
    co_return;
  }
  self->AllSize = 0;
  // Lengths are stored per address but summed per list entry, so an address listed twice counts
  // twice.
  for (const auto& info : self->downloadObjects) {
    auto it = self->download_file_length.find(info.url);
    if (it != self->download_file_length.end()) self->AllSize += it->second;
  }

  // Phase 2: files.
  self->waitDownloadObjects.assign(self->downloadObjects.begin(), self->downloadObjects.end());
  self->downloadedObjects.clear();
  self->all_download_size = 0;
  self->multiple_download_operation =
      std::make_unique<ExecuteMultipleAsyncOperation<DownloadFileRequest>>(kMaxDownloads);
  auto& downloads = *self->multiple_download_operation;
  while (!self->waitDownloadObjects.empty() || !downloads.IsDone()) {
    self->StartDownloads();
    self->KeepSpeedTable();
    if (self->AllSize != 0) {
      // The bytes fill the remaining nine tenths: 500 of 1000 gives 0.1 + 0.9 * 0.5 = 0.55. The
      // maximum keeps the bar from moving back when a file's byte count drops, as when a retry
      // starts over.
      self->SetProgress(
          std::max(self->progress(), 0.1f + 0.9f * static_cast<float>(self->DownloadedSize()) /
                                                static_cast<float>(self->AllSize)));
    } else {
      self->SetProgress(0);
    }
    co_yield nullptr;
    if (!downloads.Error().empty()) break;
  }
  while (!downloads.IsDone()) co_yield nullptr;
  self->Completed(downloads.Error());
}

// Called by the routine once per frame and by the completion handler of each download, so a free
// place is filled from whichever comes first.
void DownloadFilesRequest::StartDownloads() {
  // A download that completes while it is being started (its handler runs at once) calls back
  // in here: the outer call goes on filling.
  if (starting_ || isDone() || !multiple_download_operation) return;
  starting_ = true;
  auto& downloads = *multiple_download_operation;
  while (!waitDownloadObjects.empty() && downloads.CanAdd()) {
    DownloadObjectInfo info = waitDownloadObjects.front();
    waitDownloadObjects.pop_front();
    if (info.url.empty() || info.localfile.empty()) continue;
    auto download = DownloadFileRequest::Download(info.url, info.localfile, info.length);
    if (!download) continue;
    std::weak_ptr<DownloadFilesRequest> weak = Self();
    // `info` is captured by value because the handler runs after this loop step is gone. The weak
    // pointer avoids a cycle, as the list itself holds the download.
    download->AddCompleteEvent([weak, info](const std::shared_ptr<DownloadFileRequest>& d) {
      auto owner = weak.lock();
      if (!owner) return;
      if (d->error().empty()) {
        owner->downloadedObjects.push_back(info);
        // The recorded length is added, not the download's own byte count, so that finished files
        // add up in the same units as AllSize.
        if (auto it = owner->download_file_length.find(info.url);
            it != owner->download_file_length.end())
          owner->all_download_size += it->second;
        if (owner->onFileDownloadCompleted) owner->onFileDownloadCompleted(info);
      }
      auto& files = owner->downloadFiles;
      files.erase(std::remove(files.begin(), files.end(), d), files.end());
      // The freed place is taken in this frame, not when the routine next looks.
      owner->StartDownloads();
    });
    // A download already done has run its handler by now, so nothing would take it out of
    // downloadFiles again.
    if (!download->isDone()) downloadFiles.push_back(download);
    downloads.Add(download);
  }
  starting_ = false;
}

// Each bucket collects every download seen running during that second, including those that end
// before it is over. At second 100 the buckets up to 97 go and 98 to 100 stay, which leaves Speed
// the previous second to read.
void DownloadFilesRequest::KeepSpeedTable() {
  const std::int64_t now = NowSeconds();
  auto& running = number_of_downloaded_file_request_per_second[now];
  if (multiple_download_operation) {
    for (const auto& d : multiple_download_operation->InExecutionAsyncOperations)
      if (std::find(running.begin(), running.end(), d) == running.end()) running.push_back(d);
  }
  // The old keys are gathered first because erasing from the map inside the range loop would
  // invalidate its iterator.
  temp_list.clear();
  for (const auto& [second, list] : number_of_downloaded_file_request_per_second)
    if (second <= now - 3) temp_list.push_back(second);
  for (std::int64_t second : temp_list) number_of_downloaded_file_request_per_second.erase(second);
}

std::int64_t DownloadFilesRequest::DownloadingSize() const {
  if (!multiple_download_operation) return 0;
  std::int64_t sum = 0;
  for (const auto& d : multiple_download_operation->InExecutionAsyncOperations)
    sum += d->DownloadedSize;
  return sum;
}

std::int64_t DownloadFilesRequest::DownloadedSize() {
  return all_download_size + DownloadingSize();
}

std::int64_t DownloadFilesRequest::Speed() const {
  const std::int64_t now = NowSeconds();
  // The previous second is preferred because its set of downloads is complete; the current one
  // serves only when that bucket is missing, as at the start. The bucket just selects the
  // downloads: the speeds are read now, and one that has finished adds 0 since its handler is
  // released.
  auto it = number_of_downloaded_file_request_per_second.find(now - 1);
  if (it == number_of_downloaded_file_request_per_second.end())
    it = number_of_downloaded_file_request_per_second.find(now);
  if (it == number_of_downloaded_file_request_per_second.end()) return 0;
  std::int64_t sum = 0;
  for (const auto& d : it->second) sum += d->Speed();
  return sum;
}

void DownloadFilesRequest::OnCompleted() {
  // Drops the shared pointers to the downloads, so a finished list that is kept around does not
  // hold them. The byte totals and downloadedObjects stay readable.
  number_of_downloaded_file_request_per_second.clear();
  downloadFiles.clear();
}

void DownloadFilesRequest::OnAbort() {
  // The routine is stopped before the downloads are aborted, so it cannot resume and act on their
  // results.
  CoroutineStarter::Stop(runing_coroutine);
  runing_coroutine.reset();
  // Each aborted download leaves downloadFiles through its completion handler.
  auto running = downloadFiles;
  // Downloads the executor holds but downloadFiles lacks are added once each. The loop below walks
  // this copy because the handlers erase from downloadFiles while it runs.
  if (multiple_download_operation)
    for (const auto& d : multiple_download_operation->InExecutionAsyncOperations)
      if (std::find(running.begin(), running.end(), d) == running.end()) running.push_back(d);
  for (const auto& d : running) d->Abort();
  downloadFiles.clear();
}

}  // namespace KilnABManager
