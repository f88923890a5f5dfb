// Readying: the check of a project and its dependencies, then each result's step.
#include "assetbundles/update/ReadyResRequest.h"

#include <fmt/format.h>

#include <algorithm>

#include "assetbundles/RequestTools.h"
#include "assetbundles/update/CheckResUpdateRequest.h"
#include "assetbundles/update/ProjectRequests.h"
#include "assetbundles/update/UpdateOrDownloadResRequest.h"
#include "engine/core/WaitInstructions.h"

namespace KilnABManager {

using QuarnEngine::Routine;

// Runs every form of readying through one coroutine, ForResults, which walks a list of check
// results in order and ends the request with an empty text on success or a message at the first
// failure. The name form goes through ByName, which obtains that list first. Each loop waits on
// its step frame by frame, copying the step's progress into this request. Extraction starts a
// nested readying of the same project, because its result was computed before the files were
// there.
std::shared_ptr<ReadyResRequest> ReadyResRequest::ReadyRes(const std::string& projectName) {
  auto request = std::make_shared<ReadyResRequest>();
  RunRequest(request, ByName(request, projectName));
  return request;
}

std::shared_ptr<ReadyResRequest> ReadyResRequest::ReadyRes(
    std::shared_ptr<CheckUpdateResult> result) {
  return ReadyRes(std::vector<std::shared_ptr<CheckUpdateResult>>{std::move(result)});
}

std::shared_ptr<ReadyResRequest> ReadyResRequest::ReadyRes(
    std::vector<std::shared_ptr<CheckUpdateResult>> results) {
  auto request = std::make_shared<ReadyResRequest>();
  RunRequest(request, ForResults(request, std::move(results)));
  return request;
}

Routine ReadyResRequest::ByName(std::shared_ptr<ReadyResRequest> self, std::string projectName) {
  // The wait puts this failure at the end of a frame, so the caller has the returned request in
  // hand before it completes.
  if (projectName.empty()) {
    co_yield QuarnEngine::WaitForEndOfFrame();
    self->Completed("项目名不能为空!");
    co_return;
  }
  auto checks = CheckResUpdatesRequest::CheckResUpdates(projectName);
  co_yield checks;
  if (!checks->error().empty()) {
    self->Completed(fmt::format("准备资源失败,检测更新出错:{0}", checks->error()));
    co_return;
  }
  // ForResults runs inside this same request and is what completes it.
  co_yield ForResults(self, checks->results);
}

// Gives each result an equal share of the bar: index 1 of 4 at step progress 0.5 gives (1 + 0.5) /
// 4 = 0.375. A count of 0 returns before the division.
void ReadyResRequest::Track(size_t index, size_t count, float stepProgress) {
  if (count == 0) return;
  SetProgress(std::clamp((static_cast<float>(index) + stepProgress) / static_cast<float>(count),
                         0.0f, 1.0f));
}

Routine ReadyResRequest::ForResults(std::shared_ptr<ReadyResRequest> self,
                                    std::vector<std::shared_ptr<CheckUpdateResult>> results) {
  const size_t count = results.size();
  for (size_t i = 0; i < count; ++i) {
    const auto& result = results[i];
    // A null entry is skipped but still counts in the share that Track works out.
    if (!result) continue;
    self->CurrentProjectName = result->projectName;
    switch (result->updateType) {
      case UpdateType::Update:
      case UpdateType::Download:
      case UpdateType::DownloadZip: {
        auto step = UpdateOrDownloadResRequest::UpdateOrDownloadRes(result);
        while (!step->isDone()) {
          co_yield nullptr;
          self->Track(i, count, step->progress());
          self->CurrentSpeed = step->CurrentSpeed;
          self->DownloadedSize = step->DownloadedSize;
          self->NeedDownloadedSize = step->NeedDownloadedSize;
          self->ExecutionType = step->ExecutionType;
        }
        if (!step->error().empty()) {
          self->Completed(fmt::format("准备资源失败,下载出错:{0}", step->error()));
          co_return;
        }
        break;
      }
      case UpdateType::ExtractLocal: {
        auto extract = ExtractResRequest::ExtractRes(result);
        self->ExecutionType = ExecutionType::ExtractLocal;
        while (!extract->isDone()) {
          co_yield nullptr;
          // Extraction fills the first half of this result's share and the repeated readying the
          // second. With 2 results and i = 1, extraction at 0.5 shows (1 + 0.25) / 2 = 0.625.
          self->Track(i, count, extract->progress() * 0.5f);
        }
        if (!extract->error().empty()) {
          self->Completed(fmt::format("准备资源失败,释放资源出错:{0}", extract->error()));
          co_return;
        }
        auto again = ReadyRes(result->projectName);
        while (!again->isDone()) {
          co_yield nullptr;
          self->Track(i, count, 0.5f + again->progress() * 0.5f);
          self->ExecutionType = again->ExecutionType;
          self->CurrentProjectName = again->CurrentProjectName;
          self->CurrentSpeed = again->CurrentSpeed;
          self->DownloadedSize = again->DownloadedSize;
          self->NeedDownloadedSize = again->NeedDownloadedSize;
        }
        if (!again->error().empty()) {
          // The nested request is of this same class, so its message is passed on without another
          // prefix.
          self->Completed(again->error());
          co_return;
        }
        break;
      }
      // A failed check of one result ends the request, and the results after it are not started.
      case UpdateType::Error:
        self->Completed(fmt::format("准备资源失败,{0}", result->message));
        co_return;
      case UpdateType::ExtractLocalZip:
      case UpdateType::DontNeedUpdate:
        break;
    }
  }
  self->Completed("");
}

}  // namespace KilnABManager
