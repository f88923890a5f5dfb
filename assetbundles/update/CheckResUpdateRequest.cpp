// The update check's routines: several projects, one project, the local check and the
// comparison with the server's bundle list.
#include "assetbundles/update/CheckResUpdateRequest.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <utility>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/File.h"
#include "assetbundles/FileMD5Request.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/download/RemoteFileInfoRequest.h"
#include "assetbundles/update/ProjectRequests.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/WaitInstructions.h"

namespace KilnABManager {

using QuarnEngine::Routine;

namespace {

// Works out what a project needs: nothing, extraction of built-in bundles, single bundles from the
// server or one whole zip. The multi-project routine runs the single check for the dependencies
// and then the project, one after another, and stops at the first error. A single check starts
// locally, asks the server only for Update or Download, and compares bundle lists unless a zip is
// found. These stages fill one shared CheckUpdateResult in turn, so its type and version must be
// set before the comparison runs.
constexpr const char* kEmptyProject = "项目名不能为空!";
// Entries handled before a loop gives up the frame: a list of 450 counted entries pauses after the
// 200th and the 400th.
constexpr int kEntriesPerFrame = 200;

// The check after a download reads the same list text again: it is parsed once (the last text
// of each project is kept with what it gave).
std::shared_ptr<ProjectBuildInfo> ParseBuildInfo(const std::string& projectName,
                                                 const std::string& text) {
  // Keyed by project, holding one text each, so a changed list replaces the old one. The whole
  // text is compared, and callers get their own copy, so changing it leaves the kept one alone.
  static std::map<std::string, std::pair<std::string, ProjectBuildInfo>> last;
  if (auto it = last.find(projectName); it != last.end() && it->second.first == text)
    return std::make_shared<ProjectBuildInfo>(it->second.second);
  ProjectBuildInfo info = ProjectBuildInfo::Parse(text);
  // Reached only when Parse did not throw, so a broken text never replaces the last good entry.
  // The copy is stored before info is moved from below.
  last.insert_or_assign(projectName, std::pair<std::string, ProjectBuildInfo>(text, info));
  return std::make_shared<ProjectBuildInfo>(std::move(info));
}

bool IsWebPlayer() {
  return QuarnEngine::Application::platform() == QuarnEngine::RuntimePlatform::WebGLPlayer;
}

}  // namespace

// ---- Several projects ----

std::shared_ptr<CheckResUpdatesRequest> CheckResUpdatesRequest::CheckResUpdates(
    const std::string& projectName) {
  auto request = std::make_shared<CheckResUpdatesRequest>();
  RunRequest(request, Run(request, projectName));
  return request;
}

// The parameters are taken by value because the routine goes on after CheckResUpdates has
// returned; references to the caller's strings could dangle at the first wait.
Routine CheckResUpdatesRequest::Run(std::shared_ptr<CheckResUpdatesRequest> self,
                                    std::string projectName) {
  if (projectName.empty()) {
    // The error arrives only after the end of the frame, whereas
    // CheckResUpdateRequest::CheckResUpdate completes its request for an empty name before
    // returning it.
    co_yield QuarnEngine::WaitForEndOfFrame();
    self->Completed(kEmptyProject);
    co_return;
  }
  // The project's dependencies first (each once), then the project itself.
  auto dependencies = ProjectRequests::GetProjectDependencies(projectName);
  co_yield dependencies;
  if (!dependencies->error().empty()) {
    self->Completed(fmt::format("检测{0}资源出错:{1}", projectName, dependencies->error()));
    co_return;
  }
  std::vector<std::string> names;
  // Keeps the order of first appearance and drops empty names, repeats and the project itself: for
  // project P, the dependencies A, B, A, P give A, B and then P.
  for (const std::string& name : dependencies->dependencies())
    if (!name.empty() && name != projectName &&
        std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  names.push_back(projectName);
  // Sized up front so that results[i] belongs to names[i]. After a failure the slots from the
  // failing project onwards stay null.
  self->results.assign(names.size(), nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    auto check = CheckResUpdateRequest::CheckResUpdate(names[i]);
    co_yield check;
    if (!check->error().empty()) {
      self->Completed(fmt::format("检测{0}资源出错:{1}", names[i], check->error()));
      co_return;
    }
    self->results[i] = check->result;
  }
  self->Completed("");
}

// ---- One project ----

std::shared_ptr<CheckResUpdateRequest> CheckResUpdateRequest::CheckResUpdate(
    const std::string& projectName) {
  auto request = std::make_shared<CheckResUpdateRequest>();
  if (projectName.empty()) {
    request->Completed(kEmptyProject);
    return request;
  }
  // Created before the routine starts, so the caller can hold the result while the check is
  // running. With an empty name this point is not reached, which is why OnCompleted tests for
  // null.
  request->result = std::make_shared<CheckUpdateResult>(projectName);
  RunRequest(request, Run(request));
  return request;
}

Routine CheckResUpdateRequest::Run(std::shared_ptr<CheckResUpdateRequest> self) {
  auto result = self->result;
  const std::string projectName = result->projectName;
  {
    auto local = CheckLocalResRequest::Check(projectName, result);
    co_yield local;
    if (!local->error().empty()) {
      self->Completed(local->error());
      co_return;
    }
  }
  // DontNeedUpdate and ExtractLocal are settled without the server; only the two types that depend
  // on its version go on.
  if (result->updateType != UpdateType::Update && result->updateType != UpdateType::Download) {
    self->Completed("");
    co_return;
  }

  // A routine cannot return a value to the one waiting for it, so the retrying routine puts its
  // request into this shared holder, which is read after the wait.
  auto last = std::make_shared<std::shared_ptr<GetProjectVersionRequest>>();
  co_yield ProjectRequests::GetProjectVersionWithTries(projectName, last);
  std::shared_ptr<GetProjectVersionRequest> version = *last;
  if (!version->error().empty()) {
    result->updateType = UpdateType::Error;
    self->Completed(version->error());
    co_return;
  }
  result->version = version->version;

  Profile* profile = AssetBundleManager::GetProfile(projectName);
  const std::string url = profile ? profile->url : std::string();
  // Only a project with no resources yet is looked up as one zip, and not in the web player. A
  // failed or negative probe is no error: the check falls through to the bundle list and the type
  // stays Download.
  if (result->updateType == UpdateType::Download && !IsWebPlayer()) {
    auto probe = RemoteFileInfoRequest::RequestInfo(KilnABTools::ServerPath(
        url, projectName, result->version, fmt::format("{0}.zip", projectName)));
    co_yield probe;
    if (probe->error().empty() && probe->ExistType == RemoteFileExistType::Exist) {
      result->updateType = UpdateType::DownloadZip;
      // The zip's length stands for the whole download, and need_update_bundles is not filled on
      // this path.
      result->updateSize = probe->Length;
      self->Completed("");
      co_return;
    }
  }

  auto file =
      ProjectRequests::GetFileFromServer(projectName, result->version, "project_build_info.json");
  co_yield file;
  if (!file->error().empty()) {
    result->updateType = UpdateType::Error;
    result->message = fmt::format("获取项目{0}文件列表出错:{1}", projectName, file->error());
    self->Completed(result->message);
    co_return;
  }
  std::shared_ptr<ProjectBuildInfo> info;
  try {
    info = ParseBuildInfo(projectName, file->text);
  } catch (const std::exception& e) {
    self->Completed(fmt::format("json 解析失败:{0} error:{1}", file->text, e.what()));
    co_return;
  }
  result->check_build_info = info;
  LocalAssetBundleInfoManager::Instance().SaveSuffix(projectName, info->suffix);
  auto compare = CompareLocalResRequest::Compare(projectName, info->bundleInfos, result);
  co_yield compare;
  if (!compare->error().empty()) {
    self->Completed(compare->error());
    co_return;
  }
  // Set only once the comparison has succeeded, and also when it found nothing to update.
  result->message = info->update_message;
  result->updateDate = info->update_date;
  self->Completed("");
}

// Removes the project's zip from the local folder once the outcome is Update, ExtractLocal or
// DontNeedUpdate. Download, DownloadZip and Error leave it in place. A failed deletion is only
// logged and does not change the outcome of the check.
void CheckResUpdateRequest::OnCompleted() {
  if (!result) return;
  const UpdateType type = result->updateType;
  if (type == UpdateType::Download || type == UpdateType::DownloadZip || type == UpdateType::Error)
    return;
  try {
    const std::string archive =
        KilnABTools::LocalResPath(result->projectName, result->projectName + ".zip");
    if (File::Exists(archive)) File::Delete(archive);
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogWarning(std::string("Could not delete the old project archive: ") +
                                   e.what());
  }
}

// ---- Local check ----

std::shared_ptr<CheckLocalResRequest> CheckLocalResRequest::Check(
    const std::string& projectName, std::shared_ptr<CheckUpdateResult> result) {
  auto request = std::make_shared<CheckLocalResRequest>();
  RunRequest(request, Run(request, projectName, std::move(result)));
  return request;
}

Routine CheckLocalResRequest::Run(std::shared_ptr<CheckLocalResRequest> self,
                                  std::string projectName,
                                  std::shared_ptr<CheckUpdateResult> result) {
  Profile* profile = AssetBundleManager::GetProfile(projectName);
  const bool isUpdate = profile && profile->updateModel == UpdateMode::UPDATE;
  auto builtIn = ProjectRequests::IsHaveBuiltInRes(projectName);
  co_yield builtIn;
  // In update mode, resources in either place, local or built in, are enough for a comparison by
  // bundle; with neither, everything has to be downloaded.
  if (isUpdate) {
    result->updateType = ProjectRequests::IsHaveResOnLocal(projectName) || builtIn->isHave
                             ? UpdateType::Update
                             : UpdateType::Download;
    self->Completed("");
    co_return;
  }
  if (!builtIn->isHave) {
    result->message = fmt::format("缺少{0}资源！", projectName);
    result->updateType = UpdateType::Error;
    self->Completed(result->message);
    co_return;
  }
  result->updateType = UpdateType::DontNeedUpdate;
  // Built-in files that can be read in place need no extraction, so the list is not compared and
  // DontNeedUpdate stands.
  if (KilnABTools::StreamingAssetsReadable()) {
    self->Completed("");
    co_return;
  }
  auto read = ReadBuildInProjectBuildInfoRequest::BuildInProjectBuildInfo(projectName);
  co_yield read;
  if (!read->error().empty()) {
    self->Completed(read->error());
    co_return;
  }
  std::vector<BundleInfo> list;
  auto& store = LocalAssetBundleInfoManager::Instance();
  int compared = 0;
  for (const BundleInfo& entry : read->ProjectBuildInfo->bundleInfos) {
    if (entry.bundleName.empty()) continue;
    // Compares with the recorded md5 only; no file is opened or hashed here.
    if (entry.md5 != store.GetAssetBundleMd5(projectName, entry.bundleName)) list.push_back(entry);
    if (++compared >= kEntriesPerFrame) {
      compared = 0;
      co_yield nullptr;
    }
  }
  result->updateType = list.empty() ? UpdateType::DontNeedUpdate : UpdateType::ExtractLocal;
  result->need_update_bundles = std::move(list);
  self->Completed("");
}

// ---- Comparison with the server list ----

std::shared_ptr<CompareLocalResRequest> CompareLocalResRequest::Compare(
    const std::string& projectName, std::vector<BundleInfo> serverBundleInfos,
    std::shared_ptr<CheckUpdateResult> result) {
  auto request = std::make_shared<CompareLocalResRequest>();
  RunRequest(request, Run(request, projectName, std::move(serverBundleInfos), std::move(result)));
  return request;
}

Routine CompareLocalResRequest::Run(std::shared_ptr<CompareLocalResRequest> self,
                                    std::string projectName, std::vector<BundleInfo> server,
                                    std::shared_ptr<CheckUpdateResult> result) {
  std::vector<BundleInfo> list;
  int count = 0;
  auto& store = LocalAssetBundleInfoManager::Instance();
  // Both folders are read once rather than asked once per entry; again after every wait.
  std::string builtInFolder = KilnABTools::BuildInDataPath(projectName);
  // The empty test must come first, since back() on an empty string is undefined.
  if (!builtInFolder.empty() && builtInFolder.back() == '/') builtInFolder.pop_back();
  FolderFiles localFiles(KilnABTools::DataPath(projectName));
  FolderFiles builtInFiles(builtInFolder);
  for (const BundleInfo& entry : server) {
    // The name comes from the server's list and is joined to local paths below, so a rejected
    // entry is neither compared nor listed.
    if (!KilnABTools::IsSafeRelativeName(entry.bundleName)) continue;
    bool needsUpdate = false;
    const bool hasLocal = localFiles.Exists(entry.bundleName);
    if (!hasLocal && !builtInFiles.Exists(entry.bundleName)) {
      needsUpdate = true;
    } else {
      std::string localMd5 = store.GetAssetBundleMd5(projectName, entry.bundleName);
      // A local file without a recorded md5 is hashed once and the value stored, so later checks
      // can skip the hashing. A file that is only built in is not hashed here.
      if (localMd5.empty() && hasLocal) {
        const std::string local = KilnABTools::LocalResPath(projectName, entry.bundleName);
        if (File::Exists(local)) {
          auto digest = KilnABTools::CaculateFileMD5(local);
          co_yield digest;
          localFiles.Forget();
          builtInFiles.Forget();
          // After a failed hash localMd5 stays empty, so an entry with an md5 counts as different
          // and is listed.
          if (digest->error().empty()) {
            localMd5 = digest->md5;
            store.SetAssetBundleMd5(projectName, entry.bundleName, localMd5);
          }
        }
      }
      needsUpdate = entry.md5 != localMd5;
      if (++count >= kEntriesPerFrame) {
        count = 0;
        co_yield nullptr;
        localFiles.Forget();
        builtInFiles.Forget();
      }
    }
    if (needsUpdate) {
      result->updateSize += entry.bundleSize;
      list.push_back(entry);
    }
  }
  // An empty list means nothing to do. Bundles that differ but are listed with size 0 are still
  // fetched: the size decides nothing by itself.
  if (list.empty()) {
    result->updateType = UpdateType::DontNeedUpdate;
    // Nothing differs from the server's list, so its version is recorded as the local one. This
    // relies on the caller having set result->version.
    KilnABTools::SaveVersion(result->projectName, result->version);
    result->need_update_bundles = std::move(list);
    self->Completed("");
    co_return;
  }
  auto builtInRes = ProjectRequests::IsHaveBuiltInRes(result->projectName);
  co_yield builtInRes;
  // Without built-in resources, or where their folder is writable, the whole list stays as it is
  // and the type set by the caller is kept.
  if (!builtInRes->isHave || KilnABTools::StreamingAssetsWritable()) {
    result->need_update_bundles = std::move(list);
    self->Completed("");
    co_return;
  }
  auto read = ReadBuildInProjectBuildInfoRequest::BuildInProjectBuildInfo(result->projectName);
  co_yield read;
  if (!read->error().empty()) {
    self->Completed(read->error());
    co_return;
  }
  std::vector<BundleInfo> collected, remaining;
  // Splits off the bundles whose built-in copy already has the server's md5, as they need no
  // download. With sizes 10, 20 and 30 and only the first built in, updateSize goes from 60 to 50
  // and two bundles remain.
  for (const BundleInfo& entry : list) {
    if (read->ProjectBuildInfo->EqualBundleFile(entry.bundleName, entry.md5)) {
      collected.push_back(entry);
      result->updateSize -= entry.bundleSize;
    } else {
      remaining.push_back(entry);
    }
  }
  // Extraction is chosen only when no download is left. Otherwise just the downloads are listed,
  // and the built-in matches are left out of this result.
  if (remaining.empty()) {
    result->updateType = UpdateType::ExtractLocal;
    result->need_update_bundles = std::move(collected);
  } else {
    result->need_update_bundles = std::move(remaining);
  }
  self->Completed("");
}

}  // namespace KilnABManager
