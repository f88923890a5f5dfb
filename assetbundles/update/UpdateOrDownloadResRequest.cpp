// Update or download (archive or bundle by bundle), extraction from the built-in folder, and
// the single-file copy.
#include "assetbundles/update/UpdateOrDownloadResRequest.h"

#include <fmt/format.h>

#include <filesystem>
#include <unordered_map>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/File.h"
#include "assetbundles/FileMD5Request.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/ZipTools.h"
#include "assetbundles/download/DownloadFileRequest.h"
#include "assetbundles/download/DownloadFilesRequest.h"
#include "assetbundles/download/DownloadText.h"
#include "assetbundles/update/CheckResUpdateRequest.h"
#include "assetbundles/update/ProjectRequests.h"
#include "engine/core/Debug.h"
#include "engine/core/WaitInstructions.h"
#include "engine/net/WebRequest.h"
#include "engine/system/Task.h"
#include "framework/core/MonoHelper.h"

namespace KilnABManager {

using QuarnEngine::Routine;
using QuarnEngine::WebRequest;

namespace {

// Turns a check's result into files on disk, stored checksums and a saved version. The project
// requests enter through Once; their name forms run CheckThen, which continues in the same
// ForResult coroutine that the result forms start directly. An archive is compared with the
// server's digest before unpacking, while bundles are hashed by FileChecks as they arrive and then
// judged by a new check, which can lead on to extraction. The checksum store is shared by these
// paths: a bundle's old checksum goes before its new file comes, and the new one is written once
// the file is accepted.
constexpr const char* kBuildInfoFile = "project_build_info.json";

// A project without a profile gives an empty string, so callers can build server paths without a
// null test.
std::string UrlOf(const std::string& projectName) {
  Profile* profile = AssetBundleManager::GetProfile(projectName);
  return profile ? profile->url : std::string();
}

// A failed deletion is only logged, so a caller that is about to report its own error still
// reports that one.
void DeleteQuietly(const std::string& path) {
  try {
    if (File::Exists(path)) File::Delete(path);
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogWarning("Could not delete '" + path + "': " + e.what());
  }
}

// Starts (or joins) the request kept under `key`, running `routine` with `argument`.
template <class R, class A>
std::shared_ptr<R> Once(const std::string& key, Routine (*routine)(std::shared_ptr<R>, A),
                        A argument) {
  // The lambda captures by reference, so it has to run within this call. It runs only when no
  // request is kept under the key; a caller that joins has its argument dropped.
  return AssetBundleManager::ExecuteOnlyOnceAtATime<R>(key, [&]() -> std::shared_ptr<AsyncRequest> {
    auto request = std::make_shared<R>();
    RunRequest(request, routine(request, std::move(argument)));
    return request;
  });
}

// Checks the project, then runs the step for the check's result as part of the same request.
template <class R>
Routine CheckThen(std::shared_ptr<R> self, std::string projectName,
                  Routine (*forResult)(std::shared_ptr<R>, std::shared_ptr<CheckUpdateResult>)) {
  auto check = CheckResUpdateRequest::CheckResUpdate(projectName);
  co_yield check;
  if (!check->error().empty()) {
    self->Fail(check->error());
    co_return;
  }
  // The step's coroutine is called directly and not through its public starter: this request
  // already holds the project's key, so the starter would return this very request and it would
  // wait for itself.
  co_yield forResult(self, check->result);
}

// For example "data/proj/ui.ab" gives "ui.ab", and a path ending in a separator gives an empty
// string.
std::string LastComponent(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The checks of the downloaded bundles: each file is hashed on a worker thread as soon as it has
// arrived, while the others download; on the main thread a matching digest is stored and a
// differing one (or a failed hash) forgets the checksum and deletes the file.
class FileChecks {
 public:
  // The worker's lambda holds its own copy of the path, since the caller's reference may be gone
  // by the time the hash runs.
  void Start(const std::string& project, const BundleInfo& entry, const std::string& localfile) {
    checks_.push_back({project, entry.bundleName, entry.md5, localfile,
                       System::Threading::Tasks::Task<std::string>::Run(
                           [localfile] { return KilnABTools::md5file(localfile); })});
  }

  // Stores what has finished; true when every check has.
  bool Settle() {
    auto& store = LocalAssetBundleInfoManager::Instance();
    std::erase_if(checks_, [&](const Check& c) {
      // An unfinished hash stays in the list for the next call, so Settle never blocks and can be
      // called once a frame.
      if (!c.digest.IsCompleted()) return false;
      // Result is read only after the task is known to have succeeded; a failed hash goes to the
      // other branch without touching it.
      if (c.digest.IsCompletedSuccessfully() && c.digest.Result() == c.expected) {
        store.SetAssetBundleMd5(c.project, c.bundleName, c.expected);
      } else {
        store.DeleteAssetBundleMd5(c.project, c.bundleName);
        DeleteQuietly(c.localfile);
      }
      return true;
    });
    return checks_.empty();
  }

 private:
  struct Check {
    std::string project, bundleName, expected, localfile;
    System::Threading::Tasks::Task<std::string> digest;
  };
  // Touched by the main thread alone, as the workers see only their copied path, so it needs no
  // lock.
  std::vector<Check> checks_;
};

}  // namespace

// ---- Update or download ----

std::shared_ptr<UpdateOrDownloadResRequest> UpdateOrDownloadResRequest::UpdateOrDownloadRes(
    const std::string& projectName) {
  return Once("UpdateOrDownloadResRequest:" + projectName, &ByName, projectName);
}

std::shared_ptr<UpdateOrDownloadResRequest> UpdateOrDownloadResRequest::UpdateOrDownloadRes(
    std::shared_ptr<CheckUpdateResult> result) {
  // The key is built before result is moved from in the next statement.
  const std::string key = "UpdateOrDownloadResRequest:" + (result ? result->projectName : "");
  return Once(key, &ForResult, std::move(result));
}

Routine UpdateOrDownloadResRequest::ByName(std::shared_ptr<UpdateOrDownloadResRequest> self,
                                           std::string projectName) {
  co_yield CheckThen(std::move(self), std::move(projectName), &ForResult);
}

Routine UpdateOrDownloadResRequest::ForResult(std::shared_ptr<UpdateOrDownloadResRequest> self,
                                              std::shared_ptr<CheckUpdateResult> result) {
  // Set before any transfer starts, so a display has the total from the beginning.
  self->NeedDownloadedSize = result->updateSize;
  switch (result->updateType) {
    case UpdateType::DownloadZip:
      co_yield DownloadZip(self, result);
      break;
    case UpdateType::Update:
    case UpdateType::Download:
      co_yield DownloadBundles(self, result);
      break;
    default:
      self->Finish(*result);
      break;
  }
}

// Fetches the archive unless one is already on disk, tests it, unpacks it into the data folder and
// takes over the bundle list found there. Each early exit completes the request with a message and
// skips Finish, so the version is saved only after a full run.
Routine UpdateOrDownloadResRequest::DownloadZip(std::shared_ptr<UpdateOrDownloadResRequest> self,
                                                std::shared_ptr<CheckUpdateResult> result) {
  const std::string& project = result->projectName;
  const std::string url = UrlOf(project);
  const std::string zipUrl =
      KilnABTools::ServerPath(url, project, result->version, fmt::format("{0}.zip", project));
  const std::string md5Url =
      KilnABTools::ServerPath(url, project, result->version, fmt::format("{0}_md5.txt", project));
  const std::string localfile =
      KilnABTools::LocalResPath(project, fmt::format("{0}{1}", project, ".zip"));

  // An archive left by an earlier run is used without a download, but it still has to pass the
  // digest test below.
  if (!File::Exists(localfile)) {
    self->ExecutionType = ExecutionType::Download;
    ProjectRequests::DeleteAssetBundleFiles(project);
    auto download = DownloadFileRequest::Download(zipUrl, localfile);
    while (download && !download->isDone()) {
      co_yield nullptr;
      self->SetProgress(download->progress());
      self->CurrentSpeed = download->Speed();
      self->DownloadedSize = download->DownloadedSize;
    }
    // A null download skips the loop above and has no error of its own to report, so the message
    // is built here.
    if (!download) {
      self->Completed("url:" + DownloadText::ForLog(zipUrl) + " error:empty address");
      co_return;
    }
    if (!download->error().empty()) {
      self->Completed(download->error());
      co_return;
    }
  }

  self->ExecutionType = ExecutionType::Verify;
  auto md5Request = WebRequest::Get(md5Url);
  md5Request->SetTimeout(5);
  // A non-empty text means the request could not be sent. Each way out of this part disposes the
  // request first, and the texts needed later are copied out before that.
  if (std::string failure = DownloadText::Send(*md5Request); !failure.empty()) {
    md5Request->Dispose();
    self->Completed(failure);
    co_return;
  }
  while (!md5Request->isDone()) co_yield nullptr;
  if (md5Request->result() != WebRequest::Result::Success) {
    std::string error = md5Request->error();
    md5Request->Dispose();
    self->Completed(error);
    co_return;
  }
  const std::string serverMd5 = md5Request->downloadHandler()->text();
  md5Request->Dispose();
  auto digest = KilnABTools::CaculateFileMD5(localfile);
  co_yield digest;
  if (!digest->error().empty()) {
    self->Completed(digest->error());
    co_return;
  }
  if (serverMd5 != digest->md5) {  // exact text: a trailing line break fails too
    // The file must go, because an existing archive skips the download: left in place, the same
    // mismatch would come back on the next attempt.
    DeleteQuietly(localfile);
    self->Completed("md5校验失败!");
    co_return;
  }

  self->ExecutionType = ExecutionType::Decompression;
  // The bar starts again at 0, since the download has already moved it forward.
  self->SetProgress(0);
  self->unzipProgress_ = 0;
  const std::string target = KilnABTools::DataPath(project);
  // The callback holds a weak pointer, so the unpacking does not keep the request alive. It writes
  // only the atomic, and the loop below passes the value to SetProgress on the main thread.
  std::weak_ptr<UpdateOrDownloadResRequest> weak = self;
  auto unzip = ZipTools::UnZipFileAsync(localfile, target, [weak](float value) {
    if (auto owner = weak.lock()) owner->unzipProgress_ = value;
  });
  while (!unzip.IsCompleted()) {
    self->SetProgress(self->unzipProgress_);
    co_yield nullptr;
  }
  // Covers both a task that failed and one that finished with false; Result is not read in the
  // first case.
  if (!unzip.IsCompletedSuccessfully() || !unzip.Result()) {
    DeleteQuietly(localfile);
    self->Completed(fmt::format("解压出错:{0}!", localfile));
    co_return;
  }
  const std::string infoPath = KilnABTools::LocalResPath(project, kBuildInfoFile);
  if (File::Exists(infoPath)) {
    try {
      auto info = ProjectBuildInfo::Parse(File::ReadAllText(infoPath));
      LocalAssetBundleInfoManager::Instance().SyncBundleList(project, info.bundleInfos);
      LocalAssetBundleInfoManager::Instance().SaveSuffix(project, info.suffix);
    } catch (const std::exception& e) {
      self->Completed(fmt::format("解析json失败:{0} error:{1}", infoPath, e.what()));
      co_return;
    }
  }
  // Removed once the contents are unpacked and the list is read; a leftover would be taken in
  // place of a new download next time.
  DeleteQuietly(localfile);
  self->Finish(*result);
}

// Downloads the listed bundles, hashes each one on arrival and lets a new check decide whether the
// project is complete. The saved version changes only if that check finds nothing left to do.
Routine UpdateOrDownloadResRequest::DownloadBundles(
    std::shared_ptr<UpdateOrDownloadResRequest> self, std::shared_ptr<CheckUpdateResult> result) {
  const std::string project = result->projectName;
  const std::string url = UrlOf(project);
  std::vector<DownloadObjectInfo> list;
  std::vector<std::string> replaced;
  auto& store = LocalAssetBundleInfoManager::Instance();
  for (const BundleInfo& bundle : result->need_update_bundles) {
    // The name is joined to a local path, so one that fails this test is neither downloaded nor
    // has its checksum removed.
    if (!KilnABTools::IsSafeRelativeName(bundle.bundleName)) continue;
    replaced.push_back(bundle.bundleName);
    list.push_back({KilnABTools::ServerPath(url, project, result->version, bundle.bundleName),
                    KilnABTools::LocalResPath(project, bundle.bundleName), bundle.bundleSize});
  }
  // The old checksums go before their files are replaced: a process killed after a download
  // must not leave one describing the new file. What is missing is hashed by the next check.
  store.DeleteAssetBundleMd5s(project, replaced);

  self->ExecutionType = ExecutionType::Download;
  auto checks = std::make_shared<FileChecks>();
  // The first listed entry of each name, found for each file that arrives.
  auto byName = std::make_shared<std::unordered_map<std::string, const BundleInfo*>>();
  // The map points into result's own list. The callback below captures result as well, which keeps
  // those entries alive for as long as the callback exists.
  for (const BundleInfo& b : result->need_update_bundles) byName->emplace(b.bundleName, &b);
  auto downloads = DownloadFilesRequest::DownloadFiles(list);
  // Set before the first yield, so that files arriving in later frames find it in place.
  downloads->onFileDownloadCompleted = [result, byName, checks,
                                        project](const DownloadObjectInfo& info) {
    if (auto it = byName->find(LastComponent(info.localfile)); it != byName->end())
      checks->Start(project, *it->second, info.localfile);
  };
  while (!downloads->isDone()) {
    co_yield nullptr;
    // Settling every frame stores digests while other files are still downloading, so a run that
    // is cut short keeps what it has already verified.
    checks->Settle();
    self->SetProgress(downloads->progress());
    self->CurrentSpeed = downloads->Speed();
    self->DownloadedSize = downloads->DownloadedSize();
  }
  if (!downloads->error().empty()) {
    self->Completed(downloads->error());
    co_return;
  }
  while (!checks->Settle()) co_yield nullptr;
  // Comes after the last digest has been stored, so it covers all of them.
  store.RequestDurable();

  self->ExecutionType = ExecutionType::Verify;
  // A file with a differing digest was deleted without an error being raised, so this check is
  // what brings such a loss to light.
  auto check = CheckResUpdateRequest::CheckResUpdate(project);
  co_yield check;
  if (!check->error().empty()) {
    self->Completed(check->error());
    co_return;
  }
  if (check->result->updateType == UpdateType::ExtractLocal) {
    self->ExecutionType = ExecutionType::ExtractLocal;
    auto extract = ExtractResRequest::ExtractRes(check->result);
    while (!extract->isDone()) {
      co_yield nullptr;
      self->SetProgress(extract->progress());
    }
    if (!extract->error().empty()) {
      self->Completed(extract->error());
      co_return;
    }
    self->ExecutionType = ExecutionType::Verify;
    // The earlier answer dates from before the extraction, so the project is checked once more.
    check = CheckResUpdateRequest::CheckResUpdate(project);
    co_yield check;
    if (!check->error().empty()) {
      self->Completed(check->error());
      co_return;
    }
  }
  if (check->result->updateType != UpdateType::DontNeedUpdate) {
    self->Completed("资源校验失败,请稍后重试!");
    co_return;
  }
  // Finish gets the result this run started from, so the saved version is the one that was
  // downloaded.
  self->Finish(*result);
}

// Completed comes last, so whoever waits on the request finds the version saved and the bundle
// list synced.
void UpdateOrDownloadResRequest::Finish(const CheckUpdateResult& result) {
  KilnABTools::SaveVersion(result.projectName, result.version);
  if (result.check_build_info)
    LocalAssetBundleInfoManager::Instance().SyncBundleList(result.projectName,
                                                           result.check_build_info->bundleInfos);
  Completed("");
}

// ---- Extraction ----

std::shared_ptr<ExtractResRequest> ExtractResRequest::ExtractRes(const std::string& projectName) {
  // The prefix differs from the update's key, which lets a running update start an extraction of
  // the same project and wait for it.
  return Once("ExtractRes:" + projectName, &ByName, projectName);
}

std::shared_ptr<ExtractResRequest> ExtractResRequest::ExtractRes(
    std::shared_ptr<CheckUpdateResult> result) {
  const std::string key = "ExtractRes:" + (result ? result->projectName : "");
  return Once(key, &ForResult, std::move(result));
}

Routine ExtractResRequest::ByName(std::shared_ptr<ExtractResRequest> self,
                                  std::string projectName) {
  co_yield CheckThen(std::move(self), std::move(projectName), &ForResult);
}

// Works through the bundles named by the check with at most kMaxCopies copies running, topping
// them up once a frame. The first copy error stops new ones from starting.
Routine ExtractResRequest::ForResult(std::shared_ptr<ExtractResRequest> self,
                                     std::shared_ptr<CheckUpdateResult> result) {
  if (result->updateType == UpdateType::DontNeedUpdate) {
    self->Completed("");
    co_return;
  }
  const std::string project = result->projectName;
  auto builtIn = ProjectRequests::IsHaveBuiltInRes(project);
  co_yield builtIn;
  if (!builtIn->isHave) {
    self->Completed(fmt::format("释放资源失败!未查询到内置资源{0}!", project));
    co_return;
  }
  if (result->updateType != UpdateType::ExtractLocal) {
    self->Completed(fmt::format("释放资源出错,未知类型{0}", ToString(result->updateType)));
    co_return;
  }
  auto read = ReadBuildInProjectBuildInfoRequest::BuildInProjectBuildInfo(project);
  co_yield read;
  if (!read->error().empty()) {
    self->Completed(read->error());
    co_return;
  }
  auto& store = LocalAssetBundleInfoManager::Instance();
  store.SaveSuffix(project, read->ProjectBuildInfo->suffix);
  self->all_need_extract.clear();
  for (const BundleInfo& b : result->need_update_bundles) self->all_need_extract.push_back(b);
  // The queue shrinks as copies start, so the total is fixed here for the progress division. An
  // empty list returns just below, which keeps the divisor above 0.
  self->all_count = static_cast<std::int32_t>(self->all_need_extract.size());
  if (self->all_need_extract.empty()) {
    self->Completed("");
    co_return;
  }
  ExecuteMultipleAsyncOperation<CopyFileRequest> copies(kMaxCopies);
  std::weak_ptr<ExtractResRequest> weak = self;
  for (;;) {
    co_yield nullptr;
    while (!self->all_need_extract.empty() && copies.CanAdd()) {
      BundleInfo entry = self->all_need_extract.front();
      self->all_need_extract.pop_front();
      if (!KilnABTools::IsSafeRelativeName(entry.bundleName)) continue;
      const std::string des = KilnABTools::LocalResPath(project, entry.bundleName);
      const std::string source = KilnABTools::BuildInDataPath(project, entry.bundleName);
      // Where both folders are the same (desktop), the built-in file is the data file.
      if (source != des) DeleteQuietly(des);
      // Forgotten before the copy starts, so a copy that fails leaves no checksum for a file that
      // is not there.
      store.DeleteAssetBundleMd5(project, entry.bundleName);
      // A readable built-in folder needs no copy: the listed checksum is stored and the loop goes
      // on. No copy slot is taken, so the whole queue is emptied in one pass.
      if (KilnABTools::StreamingAssetsReadable()) {
        store.SetAssetBundleMd5(project, entry.bundleName, entry.md5);
        continue;
      }
      auto copy = CopyFileRequest::Copy(source, des);
      // The entry and project are captured by value, because the event fires after this pass of
      // the loop has ended. A failed copy records nothing, and its error is picked up through
      // copies.
      copy->AddCompleteEvent([weak, entry, project](const std::shared_ptr<CopyFileRequest>& c) {
        auto owner = weak.lock();
        if (!owner || !c->error().empty()) return;
        owner->extractedFiles.push_back(entry);
        LocalAssetBundleInfoManager::Instance().SetAssetBundleMd5(project, entry.bundleName,
                                                                  entry.md5);
      });
      copies.Add(copy);
    }
    // Counts finished copies, not started ones: with 40 bundles, 30 can be running at once, and
    // after 10 have finished the bar shows 10 / 40 = 0.25.
    self->SetProgress(static_cast<float>(self->extractedFiles.size()) /
                      static_cast<float>(self->all_count));
    // Leaving the loop ends only the starting of copies; those still running are waited for below
    // before the request completes.
    if (!copies.Error().empty() || self->all_need_extract.empty()) break;
  }
  while (!copies.IsDone()) co_yield nullptr;
  self->Completed(copies.Error());
}

// ---- Copy ----

std::shared_ptr<CopyFileRequest> CopyFileRequest::Copy(const std::string& source,
                                                       const std::string& des) {
  return AssetBundleManager::ExecuteOnlyOnceAtATime<CopyFileRequest>(
      "copy:" + source + des, [&]() -> std::shared_ptr<AsyncRequest> {
        auto request = std::make_shared<CopyFileRequest>();
        RunRequest(request, Run(request, source, des));
        return request;
      });
}

// Copies one file by downloading it from a file address straight into the destination, after
// removing what was there.
Routine CopyFileRequest::Run(std::shared_ptr<CopyFileRequest> self, std::string source,
                             std::string des) {
  co_yield QuarnEngine::WaitForEndOfFrame();
  std::error_code ec;
  auto folder = std::filesystem::path(des).parent_path();
  // A bare file name has no parent folder to create. The error code keeps a failure here from
  // throwing.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  DeleteQuietly(des);
  auto request = std::make_shared<WebRequest>(KilnABTools::FileUrl(source), WebRequest::kGet);
  request->SetDownloadHandler(std::make_shared<QuarnEngine::DownloadHandlerFile>(des));
  if (std::string failure = DownloadText::Send(*request); !failure.empty()) {
    request->Dispose();
    self->Completed(failure);
    co_return;
  }
  while (!request->isDone()) co_yield nullptr;
  // The text is copied before the request is disposed, and an empty one stands for success.
  std::string error =
      request->result() == WebRequest::Result::Success ? std::string() : request->error();
  request->Dispose();
  self->Completed(error);
}

}  // namespace KilnABManager
