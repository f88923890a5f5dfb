// The update pipeline's entry points on the manager's facade.
#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/update/CheckResUpdateRequest.h"
#include "assetbundles/update/ReadyResRequest.h"
#include "assetbundles/update/UpdateOrDownloadResRequest.h"

namespace KilnABManager {

// Forwards each call to the static starter of a request class and returns the request it hands
// back, keeping no state here. Sharing of running requests, order of steps and error texts are
// therefore decided by those classes, and the caller waits on the returned request and then reads
// its error.
std::shared_ptr<CheckResUpdatesRequest> AssetBundleManager::CheckResUpdates(
    const std::string& projectName) {
  return CheckResUpdatesRequest::CheckResUpdates(projectName);
}

std::shared_ptr<CheckResUpdateRequest> AssetBundleManager::CheckResUpdate(
    const std::string& projectName) {
  return CheckResUpdateRequest::CheckResUpdate(projectName);
}

std::shared_ptr<GetFileFromServerRequest> AssetBundleManager::GetFileFromServer(
    const std::string& projectName, const std::string& version, const std::string& fileName) {
  return ProjectRequests::GetFileFromServer(projectName, version, fileName);
}

std::shared_ptr<UpdateOrDownloadResRequest> AssetBundleManager::UpdateOrDownloadRes(
    const std::string& projectName) {
  return UpdateOrDownloadResRequest::UpdateOrDownloadRes(projectName);
}

// Shares its key with the name form: if a request for this project is already running, that one is
// returned and the result passed here is not used.
std::shared_ptr<UpdateOrDownloadResRequest> AssetBundleManager::UpdateOrDownloadRes(
    std::shared_ptr<CheckUpdateResult> result) {
  return UpdateOrDownloadResRequest::UpdateOrDownloadRes(std::move(result));
}

std::shared_ptr<ExtractResRequest> AssetBundleManager::ExtractRes(const std::string& projectName) {
  return ExtractResRequest::ExtractRes(projectName);
}

std::shared_ptr<ExtractResRequest> AssetBundleManager::ExtractRes(
    std::shared_ptr<CheckUpdateResult> result) {
  return ExtractResRequest::ExtractRes(std::move(result));
}

// The readying request itself is not shared between callers, but the update and extraction steps
// it starts are shared per project.
std::shared_ptr<ReadyResRequest> AssetBundleManager::ReadyRes(const std::string& projectName) {
  return ReadyResRequest::ReadyRes(projectName);
}

std::shared_ptr<ReadyResRequest> AssetBundleManager::ReadyRes(
    std::shared_ptr<CheckUpdateResult> result) {
  return ReadyResRequest::ReadyRes(std::move(result));
}

std::shared_ptr<ReadyResRequest> AssetBundleManager::ReadyRes(
    std::vector<std::shared_ptr<CheckUpdateResult>> results) {
  return ReadyResRequest::ReadyRes(std::move(results));
}

}  // namespace KilnABManager
