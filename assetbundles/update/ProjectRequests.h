// The questions the update pipeline asks about a project: its server version (through a
// pluggable provider, IGetProjectVersion, with the default GetProjectVersionDefault), whether the
// built-in folder holds it, its built-in build info, a text file of a server version, and its
// dependency list. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/KilnABManagerSettings.h"
#include "assetbundles/ProjectBuildInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"

namespace KilnABManager {

// A version lookup: started once, then polled.
class IGetProjectVersion {
 public:
  virtual ~IGetProjectVersion() = default;
  virtual void GetProjectVersion(const std::string& projectName) = 0;
  virtual bool isDone() const = 0;
  virtual std::string Result() const = 0;
  // Empty on success.
  virtual std::string Error() const = 0;
};

// Reads "{url}/versions/{project}/version.txt" (5 s time-out) on a routine of its own object.
class GetProjectVersionDefault : public QuarnEngine::MonoBehaviour, public IGetProjectVersion {
  SYSTEM_TYPE(GetProjectVersionDefault, "KilnABManager.GetProjectVersionDefault")

 public:
  void GetProjectVersion(const std::string& projectName) override;
  bool isDone() const override { return is_done; }
  std::string Result() const override { return version; }
  std::string Error() const override { return error; }

  std::string error;
  bool is_done = false;
  std::string version;

 private:
  QuarnEngine::Routine Lookup(std::string projectName);
};

// The process-wide provider type: how each version request gets its own provider instance.
class ProjectVersionProviders {
 public:
  static constexpr const char* kNotProvider = "类型必须实现 IGetProjectVersion 接口!";
  static constexpr const char* kNullInstance = "getProjectVersion is null!";

  // A component provider lives on a new object named after the type's full name, kept across
  // scene loads, destroyed when its request completes; any other provider is made with its
  // parameterless constructor.
  template <class T>
  static void Set() {
    static_assert(std::is_base_of_v<IGetProjectVersion, T>,
                  "the provider type must implement IGetProjectVersion");
    if constexpr (std::is_base_of_v<QuarnEngine::Component, T>) {
      SetFactory(
          [] {
            auto holder = QuarnEngine::GameObject::Create(System::TypeOf<T>().FullName());
            QuarnEngine::Object::DontDestroyOnLoad(holder);
            auto component = holder->template AddComponent<T>();
            return std::shared_ptr<IGetProjectVersion>(component.Shared());
          },
          true);
    } else {
      SetFactory([] { return std::shared_ptr<IGetProjectVersion>(std::make_shared<T>()); }, false);
    }
  }
  // A registered type (System::Type) that implements the interface; made with its
  // parameterless constructor. Throws System::ArgumentException "类型必须实现 IGetProjectVersion
  // 接口!" for any other type.
  static void Set(const System::Type& type);
  // The instance's type; the instance itself is not kept. Throws System::ArgumentNullException
  // for null, with the message "getProjectVersion is null!".
  template <class T>
  static void Set(const std::shared_ptr<T>& instance) {
    if (!instance) throw System::ArgumentNullException("getProjectVersion", kNullInstance);
    Set<T>();
  }
  // Null when no provider type is set.
  static std::shared_ptr<IGetProjectVersion> Create();
  // Destroys a component provider's object; nothing for others or null.
  static void Release(const std::shared_ptr<IGetProjectVersion>& version);
  // Back to the default provider (the package's start-up).
  static void Reset();
  static void Clear();

 private:
  static void SetFactory(std::function<std::shared_ptr<IGetProjectVersion>()> factory,
                         bool isComponent);
};

class GetProjectVersionRequest : public CustomAsyncOperation<GetProjectVersionRequest> {
 public:
  static constexpr const char* kNoProvider = " 接口 IGetProjectVersion is null！请设置后重试! ";
  static constexpr const char* kLocalMode = "测试模式下使用内置资源,无需版本信息!";

  // Throws System::ArgumentNullException for a null provider, with the message
  // " 接口 IGetProjectVersion is null！请设置后重试! ".
  explicit GetProjectVersionRequest(std::shared_ptr<IGetProjectVersion> getProjectVersion);

  // The request's routine (a derived request may replace it).
  virtual QuarnEngine::Routine GetProjectVersion(std::string projectName, UpdateMode updateModel);

  std::string version;
  const std::shared_ptr<IGetProjectVersion>& Provider() const { return getProjectVersion; }

 protected:
  void OnCompleted() override;

 private:
  friend class ProjectRequests;
  std::shared_ptr<IGetProjectVersion> getProjectVersion;
};

class IsHaveBuiltInResRequest : public CustomAsyncOperation<IsHaveBuiltInResRequest> {
 public:
  bool isHave = false;

 private:
  friend class ProjectRequests;
  static QuarnEngine::Routine Run(std::shared_ptr<IsHaveBuiltInResRequest> self,
                                  std::string projectName);
};

class ReadBuildInProjectBuildInfoRequest
    : public CustomAsyncOperation<ReadBuildInProjectBuildInfoRequest> {
 public:
  // Shared per project while it runs.
  static std::shared_ptr<ReadBuildInProjectBuildInfoRequest> BuildInProjectBuildInfo(
      const std::string& projectName);

  std::string Content;
  std::shared_ptr<KilnABManager::ProjectBuildInfo> ProjectBuildInfo;

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<ReadBuildInProjectBuildInfoRequest> self,
                                  std::string projectName);
};

class GetFileFromServerRequest : public CustomAsyncOperation<GetFileFromServerRequest> {
 public:
  static constexpr const char* kNoUrl = "url is null ! 请配置后重试!";

  // Throws System::ArgumentException "url is null ! 请配置后重试!" for an empty url.
  explicit GetFileFromServerRequest(std::string url);

  std::string url;
  std::string request_url;
  std::string text;

  QuarnEngine::Routine GetFileFromServer(std::string projectName, std::string version,
                                         std::string fileName);
};

class GetProjectDependenciesRequest : public CustomAsyncOperation<GetProjectDependenciesRequest> {
 public:
  // A new copy on every call.
  std::vector<std::string> dependencies() const { return dependon_list; }

 private:
  friend class ProjectRequests;
  static QuarnEngine::Routine Run(std::shared_ptr<GetProjectDependenciesRequest> self,
                                  std::string projectName);
  std::vector<std::string> dependon_list;
};

// The facade's implementations (AssetBundleManager forwards here).
class ProjectRequests {
 public:
  static std::shared_ptr<GetProjectVersionRequest> GetProjectVersion(
      const std::string& projectName);
  // Up to three version requests, 0.1 s of game time after each failed one (the third too);
  // `last` gets the last request.
  static QuarnEngine::Routine GetProjectVersionWithTries(
      std::string projectName, std::shared_ptr<std::shared_ptr<GetProjectVersionRequest>> last);
  static std::shared_ptr<IsHaveBuiltInResRequest> IsHaveBuiltInRes(const std::string& projectName);
  static bool IsHaveResOnLocal(const std::string& projectName);
  static std::shared_ptr<GetProjectDependenciesRequest> GetProjectDependencies(
      const std::string& projectName);
  static std::int64_t GetAssetBundleFilesSize(const std::string& projectName);
  static void DeleteAssetBundleFiles(const std::string& projectName);
  static std::shared_ptr<GetFileFromServerRequest> GetFileFromServer(const std::string& projectName,
                                                                     const std::string& version,
                                                                     const std::string& fileName);
};

}  // namespace KilnABManager
