// Version providers, built-in checks and reads, server files and dependency lists.
#include "assetbundles/update/ProjectRequests.h"

#include <fmt/format.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/File.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/download/DownloadText.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/WaitInstructions.h"
#include "engine/net/WebRequest.h"

namespace KilnABManager {

using QuarnEngine::Routine;
using QuarnEngine::WebRequest;

namespace {

// Answers the update pipeline's questions about a project, using the built-in folder, the local
// data folder or the project's server. Each asynchronous question is a request object driven by a
// routine that stores its answer in the request and then calls Completed, with an empty text for
// success. A dependency lookup chains several of them: it asks the provider for the server
// version, then uses that version to fetch and parse the build info, while LOCAL mode reads the
// built-in copy instead. The version provider's factory is process-wide state shared by all
// version requests.
constexpr const char* kBuildInfoFile = "project_build_info.json";
constexpr const char* kEmptyProject = "项目名不能为空!";

// An empty factory has two meanings, told apart by defaulted: false means the default provider is
// still to be installed, true means the provider was cleared on purpose.
struct ProviderState {
  std::function<std::shared_ptr<IGetProjectVersion>()> factory;
  bool isComponent = false;
  bool defaulted = false;
};

// Every access to the provider state goes through here, so the default is installed on first use
// and again after a Reset. The static flag registers the engine reset hook just once per process.
ProviderState& Providers() {
  static ProviderState state;
  static const bool hooked = [] {
    QuarnEngine::Engine::AddResetHook([] { ProjectVersionProviders::Reset(); });
    return true;
  }();
  (void)hooked;
  if (!state.defaulted) {
    // Must be set before the call to Set, which comes back into this function through SetFactory
    // and would otherwise recurse without end.
    state.defaulted = true;
    ProjectVersionProviders::Set<GetProjectVersionDefault>();
  }
  return state;
}

// A project without a profile counts as LOCAL, so its version and dependency lookups do not go to
// a server.
UpdateMode ModeOf(const std::string& projectName) {
  Profile* profile = AssetBundleManager::GetProfile(projectName);
  return profile ? profile->updateModel : UpdateMode::LOCAL;
}

// Empty for a project without a profile; GetFileFromServerRequest's constructor rejects such a url
// by throwing.
std::string UrlOf(const std::string& projectName) {
  Profile* profile = AssetBundleManager::GetProfile(projectName);
  return profile ? profile->url : std::string();
}

// Chooses between plain file access and a web request for the built-in folder. The existence check
// and the build info read both use it, so they take the same route.
bool BuiltInReadableAsFiles() {
  return KilnABTools::StreamingAssetsReadable() || QuarnEngine::Application::isEditor();
}

// Keeps a request alive while its member routine runs.
Routine Keep(std::shared_ptr<AsyncRequest> keep, Routine inner) {
  co_yield inner;
  (void)keep;
}

std::string ParseFailure(const std::string& text, const std::exception& e) {
  return fmt::format("json 解析失败:{0} error:{1}", text, e.what());
}

// The server's build info answers the dependency question only when it carries the list (an
// empty one is fine); one without it would pass for a project with no dependencies.
ProjectBuildInfo ParseWithDependenceList(const std::string& text) {
  ProjectBuildInfo info = ProjectBuildInfo::Parse(text);
  // The raw JSON is parsed as well because the check needs to see the key itself:
  // "dependenceProject": [] passes, while a null value or an absent key throws.
  const auto json = nlohmann::json::parse(text);
  if (auto it = json.find("dependenceProject"); it == json.end() || it->is_null())
    throw System::FormatException("build info has no \"dependenceProject\" list");
  return info;
}

}  // namespace

// ---- Providers ----

void ProjectVersionProviders::SetFactory(
    std::function<std::shared_ptr<IGetProjectVersion>()> factory, bool isComponent) {
  // On first use this call installs the default provider, which the next lines then replace.
  // Fetching the state first keeps a later access from overwriting the caller's choice.
  ProviderState& state = Providers();
  state.factory = std::move(factory);
  state.isComponent = isComponent;
}

void ProjectVersionProviders::Set(const System::Type& type) {
  if (!System::TypeOf<IGetProjectVersion>().IsAssignableFrom(type) || !type.HasPublicConstructor())
    throw System::ArgumentException(kNotProvider);
  // The factory captures only the address, so the Type object must outlive its registration.
  const System::Type* chosen = &type;
  SetFactory([chosen] { return chosen->Create<IGetProjectVersion>(); }, false);
}

// Returns null after Clear, which GetProjectVersionRequest's constructor turns into an exception.
std::shared_ptr<IGetProjectVersion> ProjectVersionProviders::Create() {
  ProviderState& state = Providers();
  return state.factory ? state.factory() : nullptr;
}

void ProjectVersionProviders::Release(const std::shared_ptr<IGetProjectVersion>& version) {
  // The cast goes sideways from the interface to the component base. It gives null for a null
  // provider and for one that is not a component, so both are left alone.
  if (auto* component = dynamic_cast<QuarnEngine::Component*>(version.get()))
    if (auto holder = component->gameObject()) QuarnEngine::Object::Destroy(holder);
}

void ProjectVersionProviders::Reset() {
  ProviderState& state = Providers();
  // Only marks the default as due; the next call of Providers installs it.
  state.defaulted = false;
  state.factory = nullptr;
}

void ProjectVersionProviders::Clear() {
  // Leaves defaulted true, so the default provider does not come back by itself: until Set or
  // Reset is called, Create returns null.
  SetFactory(nullptr, false);
}

// ---- Default provider ----

void GetProjectVersionDefault::GetProjectVersion(const std::string& projectName) {
  StartCoroutine(Lookup(projectName));
}

Routine GetProjectVersionDefault::Lookup(std::string projectName) {
  // Clears the previous outcome, so a provider that is started again does not show an old version
  // or error to its poller.
  is_done = false;
  version.clear();
  error.clear();
  co_yield nullptr;
  const std::string address =
      fmt::format("{0}/versions/{1}/version.txt", UrlOf(projectName), projectName);
  auto request = WebRequest::Get(address);
  request->SetTimeout(5);
  if (std::string refused = DownloadText::Send(*request); !refused.empty()) {
    is_done = true;
    error = refused;
    co_return;
  }
  while (!request->isDone()) co_yield nullptr;
  // Set before the outcome is stored, which works because there is no yield from here to the end:
  // a poller on the same thread sees the flag and the outcome together.
  is_done = true;
  if (request->result() == WebRequest::Result::Success) {
    std::string text = request->downloadHandler()->text();
    // The version becomes part of server paths, so surrounding white space must go. For
    // "1.2.0\r\n", first is 0 and last is 4, which keeps 5 characters. A file of white space only
    // gives an empty version without an error.
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    version = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  } else {
    error = request->error();
    // A 404 is also logged with the address, since it usually points to a wrong url setting; the
    // poller gets the error text either way.
    if (request->responseCode() == 404)
      QuarnEngine::Debug::LogError(fmt::format("网络路径:{0} 不存在! 请检查地址填写是否正确!",
                                               DownloadText::ForLog(address)));
  }
  request->Dispose();
}

// ---- Version request ----

GetProjectVersionRequest::GetProjectVersionRequest(std::shared_ptr<IGetProjectVersion> provider)
    : getProjectVersion(std::move(provider)) {
  // Tests the member, as the parameter has already been moved from.
  if (!getProjectVersion) throw System::ArgumentNullException("getProjectVersion", kNoProvider);
}

Routine GetProjectVersionRequest::GetProjectVersion(std::string projectName,
                                                    UpdateMode updateModel) {
  if (updateModel == UpdateMode::LOCAL) {
    // LOCAL mode ends with a non-empty error although no lookup was tried, so callers that test
    // the error treat it as having no version. The provider is not started.
    Completed(kLocalMode);
    co_return;
  }
  getProjectVersion->GetProjectVersion(projectName);
  while (!getProjectVersion->isDone()) co_yield nullptr;
  // The outcome is copied out of the provider before Completed, because OnCompleted releases it
  // and a component provider's object is then destroyed.
  const std::string error = getProjectVersion->Error();
  if (error.empty()) {
    version = getProjectVersion->Result();
    Completed("");
  } else {
    Completed(error);
  }
}

void GetProjectVersionRequest::OnCompleted() {
  ProjectVersionProviders::Release(getProjectVersion);
}

std::shared_ptr<GetProjectVersionRequest> ProjectRequests::GetProjectVersion(
    const std::string& projectName) {
  return AssetBundleManager::ExecuteOnlyOnceAtATime<GetProjectVersionRequest>(
      "GetProjectVersion:" + projectName, [&projectName]() -> std::shared_ptr<AsyncRequest> {
        auto request =
            std::make_shared<GetProjectVersionRequest>(ProjectVersionProviders::Create());
        // The member routine refers to the request only through its this pointer, so Keep holds a
        // shared pointer in its own frame until the inner routine ends.
        RunRequest(request,
                   Keep(request, request->GetProjectVersion(projectName, ModeOf(projectName))));
        return request;
      });
}

Routine ProjectRequests::GetProjectVersionWithTries(
    std::string projectName, std::shared_ptr<std::shared_ptr<GetProjectVersionRequest>> last) {
  // The slot is overwritten on each attempt and is filled from the first one on. After three
  // failures it holds the third request, so the caller must check that request's error.
  for (int attempt = 0; attempt < 3; ++attempt) {
    *last = GetProjectVersion(projectName);
    co_yield *last;
    if ((*last)->error().empty()) co_return;
    const float wait = 0.1f;
    co_yield QuarnEngine::WaitForSeconds(wait);
  }
}

// ---- Built-in checks ----

Routine IsHaveBuiltInResRequest::Run(std::shared_ptr<IsHaveBuiltInResRequest> self,
                                     std::string projectName) {
  co_yield nullptr;
  const std::string path = KilnABTools::BuildInDataPath(projectName) + kBuildInfoFile;
  if (BuiltInReadableAsFiles()) {
    self->isHave = File::Exists(path);
  } else {
    auto request = WebRequest::Get(KilnABTools::FileUrl(path));
    if (DownloadText::Send(*request).empty()) {
      while (!request->isDone()) co_yield nullptr;
      // A failed or refused probe just means "not built in": isHave stays false and the request
      // itself still completes without an error.
      self->isHave = request->error().empty();
    }
    request->Dispose();
  }
  self->Completed("");
}

std::shared_ptr<IsHaveBuiltInResRequest> ProjectRequests::IsHaveBuiltInRes(
    const std::string& projectName) {
  auto request = std::make_shared<IsHaveBuiltInResRequest>();
  RunRequest(request, IsHaveBuiltInResRequest::Run(request, projectName));
  return request;
}

// Answers at once, so it cannot use a web request. Either mapping file in the local folder is
// enough. Where the built-in folder is not readable as files, false says nothing about it, and
// IsHaveBuiltInRes has to be asked instead.
bool ProjectRequests::IsHaveResOnLocal(const std::string& projectName) {
  if (File::Exists(KilnABTools::LocalResPath(projectName, "AssetBundleNameMapping.txt")) ||
      File::Exists(KilnABTools::LocalResPath(projectName, "AssetBundleNameMappingUpgrade.txt")))
    return true;
  return KilnABTools::StreamingAssetsReadable() &&
         File::Exists(KilnABTools::BuildInDataPath(projectName, kBuildInfoFile));
}

std::shared_ptr<ReadBuildInProjectBuildInfoRequest>
ReadBuildInProjectBuildInfoRequest::BuildInProjectBuildInfo(const std::string& projectName) {
  return AssetBundleManager::ExecuteOnlyOnceAtATime<ReadBuildInProjectBuildInfoRequest>(
      "BuildInProjectBuildInfo:" + projectName, [&projectName]() -> std::shared_ptr<AsyncRequest> {
        auto request = std::make_shared<ReadBuildInProjectBuildInfoRequest>();
        RunRequest(request, Run(request, projectName));
        return request;
      });
}

Routine ReadBuildInProjectBuildInfoRequest::Run(
    std::shared_ptr<ReadBuildInProjectBuildInfoRequest> self, std::string projectName) {
  const std::string path = KilnABTools::BuildInDataPath(projectName, kBuildInfoFile);
  // After a failed read Content stays empty; after a failed parse it holds the text that was read,
  // while ProjectBuildInfo stays unset.
  self->Content.clear();
  if (BuiltInReadableAsFiles()) {
    try {
      self->Content = File::ReadAllText(path);
    } catch (const std::exception& e) {
      self->Completed(fmt::format("文件读取失败:{0} error:{1}", path, e.what()));
      co_return;
    }
  } else {
    auto request = WebRequest::Get(KilnABTools::FileUrl(path));
    std::string failure = DownloadText::Send(*request);
    if (failure.empty()) {
      while (!request->isDone()) co_yield nullptr;
      failure = request->error();
      // The text is copied before Dispose, which is called whether or not the read succeeded.
      if (failure.empty()) self->Content = request->downloadHandler()->text();
    }
    request->Dispose();
    if (!failure.empty()) {
      self->Completed(fmt::format("读取文件失败:{0} error:{1}", path, failure));
      co_return;
    }
  }
  try {
    // The member ProjectBuildInfo hides the type of the same name, so the template argument has to
    // be qualified. In front of "::" only types and namespaces are considered, so the call to
    // Parse needs no qualification.
    self->ProjectBuildInfo =
        std::make_shared<KilnABManager::ProjectBuildInfo>(ProjectBuildInfo::Parse(self->Content));
  } catch (const std::exception& e) {
    self->Completed(ParseFailure(self->Content, e));
    co_return;
  }
  self->Completed("");
}

// ---- Server files ----

GetFileFromServerRequest::GetFileFromServerRequest(std::string serverUrl)
    : url(std::move(serverUrl)) {
  // Thrown while the request is being constructed, so the creator gets an exception and no request
  // that completes with an error.
  if (url.empty()) throw System::ArgumentException(kNoUrl);
}

Routine GetFileFromServerRequest::GetFileFromServer(std::string projectName, std::string version,
                                                    std::string fileName) {
  // Kept in the request so that a caller can name the address when it reports a failure, as the
  // dependency lookup does.
  request_url = KilnABTools::ServerPath(url, projectName, version, fileName);
  auto request = WebRequest::Get(request_url);
  request->SetTimeout(5);
  if (std::string refused = DownloadText::Send(*request); !refused.empty()) {
    request->Dispose();
    Completed(refused);
    co_return;
  }
  while (!request->isDone()) co_yield nullptr;
  if (request->result() == WebRequest::Result::Success) {
    text = request->downloadHandler()->text();
    request->Dispose();
    Completed("");
    co_return;
  }
  if (request->responseCode() == 404)
    QuarnEngine::Debug::LogError(fmt::format("网络路径:{0} 不存在!请检查 url 填写是否正确!",
                                             DownloadText::ForLog(request_url)));
  // Copied first, as the web request is disposed before Completed hands the error on.
  const std::string error = request->error();
  request->Dispose();
  Completed(error);
}

std::shared_ptr<GetFileFromServerRequest> ProjectRequests::GetFileFromServer(
    const std::string& projectName, const std::string& version, const std::string& fileName) {
  // The key joins project, version and file name, so fetching another file or another version is a
  // separate request.
  return AssetBundleManager::ExecuteOnlyOnceAtATime<GetFileFromServerRequest>(
      "GetFileFromServer:" + projectName + version + fileName,
      [&]() -> std::shared_ptr<AsyncRequest> {
        auto request = std::make_shared<GetFileFromServerRequest>(UrlOf(projectName));
        RunRequest(request,
                   Keep(request, request->GetFileFromServer(projectName, version, fileName)));
        return request;
      });
}

// ---- Dependencies ----

Routine GetProjectDependenciesRequest::Run(std::shared_ptr<GetProjectDependenciesRequest> self,
                                           std::string projectName) {
  if (projectName.empty()) {
    // An empty name is not reported at once: the routine waits for the end of the frame first.
    co_yield QuarnEngine::WaitForEndOfFrame();
    self->Completed(kEmptyProject);
    co_return;
  }
  if (ModeOf(projectName) == UpdateMode::LOCAL) {
    auto read = ReadBuildInProjectBuildInfoRequest::BuildInProjectBuildInfo(projectName);
    co_yield read;
    if (!read->error().empty()) {
      self->Completed(read->error());
      co_return;
    }
    // The app's own build info may leave the list out: it then has no dependencies.
    for (const auto& d : read->ProjectBuildInfo->dependenceProject)
      self->dependon_list.push_back(d);
    self->Completed("");
    co_return;
  }
  // A routine cannot return a value to the one waiting on it, so both share this slot and the
  // retry routine writes its latest request there.
  auto last = std::make_shared<std::shared_ptr<GetProjectVersionRequest>>();
  co_yield ProjectRequests::GetProjectVersionWithTries(projectName, last);
  std::shared_ptr<GetProjectVersionRequest> version = *last;
  if (!version->error().empty()) {
    self->Completed(fmt::format("请求{0}版本出错!:{1}", projectName, version->error()));
    co_return;
  }
  // The build info is read from the folder of the version just found, so the list matches that
  // version and not what is installed locally.
  auto file = ProjectRequests::GetFileFromServer(projectName, version->version, kBuildInfoFile);
  co_yield file;
  if (!file->error().empty()) {
    self->Completed(fmt::format("获取{0}依赖出错:{1} url:{2} ", projectName, file->error(),
                                DownloadText::ForLog(file->request_url)));
    co_return;
  }
  try {
    // A missing list throws here and fails the request, where the LOCAL branch above accepts it as
    // no dependencies. The list is copied only after the whole text has parsed.
    auto info = ParseWithDependenceList(file->text);
    for (const auto& d : info.dependenceProject) self->dependon_list.push_back(d);
  } catch (const std::exception& e) {
    self->Completed(ParseFailure(file->text, e));
    co_return;
  }
  self->Completed("");
}

std::shared_ptr<GetProjectDependenciesRequest> ProjectRequests::GetProjectDependencies(
    const std::string& projectName) {
  auto request = std::make_shared<GetProjectDependenciesRequest>();
  RunRequest(request, GetProjectDependenciesRequest::Run(request, projectName));
  return request;
}

// ---- Data folder ----

std::int64_t ProjectRequests::GetAssetBundleFilesSize(const std::string& projectName) {
  const std::string folder = KilnABTools::DataPath(projectName);
  std::int64_t total = 0;
  // Walks all subfolders and adds up regular files only. The folder must exist, as the iterator's
  // constructor throws std::filesystem::filesystem_error otherwise.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) total += static_cast<std::int64_t>(entry.file_size());
  return total;
}

void ProjectRequests::DeleteAssetBundleFiles(const std::string& projectName) {
  // Nothing is deleted in LOCAL mode when the built-in folder is writable. A project without a
  // profile falls under this too, because ModeOf reports LOCAL for it.
  if (KilnABTools::StreamingAssetsWritable() && ModeOf(projectName) == UpdateMode::LOCAL) return;
  try {
    const std::string folder = KilnABTools::DataPath(projectName);
    if (std::filesystem::exists(folder)) std::filesystem::remove_all(folder);
  } catch (const std::exception& e) {
    // A failure is logged and not passed on, so the caller cannot tell that files remain;
    // remove_all may have deleted some of them before it failed.
    QuarnEngine::Debug::LogException(std::current_exception());
  }
}

}  // namespace KilnABManager
