// The architecture start-up: the configuration asset FrameworkConfigInfo, the start-up
// attributes, the registry of architectures and start-up requests (ArchitectureConstructor),
// the start-up request itself (ArchitectureStartUpRequest) and the plain controller base.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/system/Attribute.h"
#include "engine/system/Type.h"
#include "framework/core/MonoHelper.h"
#include "framework/core/Singleton.h"
#include "framework/extras/architecture/ArchitectureInterfaces.h"
#include "framework/tasks/YieldTask.h"

namespace TansyFrameWork {

// -------------------------------------------------------------------------- configuration
enum class ReLoadProject { Game = 0, Scene = 1 };

// Loaded from the resources under "FrameworkConfigInfo". Code modules are the type registry's
// modules (System::Module): a name selects the registered types compiled into that group, and
// nothing is ever loaded by name. Only `assembly` and `assemblies` are read at run time.
class FrameworkConfigInfo : public QuarnEngine::ScriptableObject {
 public:
  bool IsShowHerarchy = true;
  bool IsShowReLoadProject = false;
  ReLoadProject project = ReLoadProject::Game;
  std::string nameSpace = "TansyFrameWork.Example";
  bool IsParent = false;
  std::string assembly = std::string(System::Module::DefaultName);
  std::vector<std::string> assemblies;
  std::string excelConvertConfig;
  int32_t excelInstanceId = 0;
  std::string excelDataPath;
  std::string excelTempPath;
  std::string AnimationConvertInfo;
  std::vector<std::string> multipleAnimationConvertInfo;

  // The asset, or null when the resources have none.
  static QuarnEngine::Ref<FrameworkConfigInfo> GetFrameworkConfig();
};

// ------------------------------------------------------------------------------- attributes
// On a model, system or utility: the architecture it belongs to, the type it registers under
// (itself when none), and its initialisation order (higher first).
class RegistrationAttribute : public System::Attribute {
 public:
  RegistrationAttribute(const System::Type& architectureType, const System::Type& registerType,
                        int32_t order = 0)
      : architectureType(&architectureType), registerType(&registerType), order(order) {}
  explicit RegistrationAttribute(const System::Type& architectureType, int32_t order = 0)
      : architectureType(&architectureType), order(order) {}
  bool IsCustomType() const { return registerType != nullptr; }

  const System::Type* architectureType = nullptr;
  const System::Type* registerType = nullptr;
  int32_t order = 0;
};
// On a plain controller class: initialised by the start-up (higher order first).
class InitControllerAttribute : public System::Attribute {
 public:
  explicit InitControllerAttribute(int32_t order = 0) : order(order) {}
  int32_t order = 0;
};
// On a controller class: the architecture its GetArchitecture fetches.
class RuntimeInitializeOnArchitecture : public System::Attribute {
 public:
  explicit RuntimeInitializeOnArchitecture(const System::Type& type, bool isGeneric = true)
      : type(&type), isGeneric(isGeneric) {}
  const System::Type& ArchitectureType() const { return *type; }
  bool IsGeneric() const { return isGeneric; }

  const System::Type* type;
  bool isGeneric;
};
// Editor markers.
class SerializationArchitectureAttribute : public System::Attribute {};
class DisableViewWarningAttribute : public System::Attribute {};
class DisableEnumeratorWarningAttribute : public System::Attribute {};
class DisableRuntimeArchitectureWarningAttribute : public System::Attribute {};
class DisableRegistrationWarningAttribute : public System::Attribute {};

// ---------------------------------------------------------------------------------- request
enum class ReadyType {
  Constructor = 0,
  Initialize = 1,
  LoadDefaultScene = 2,
  Error = 3,
  Completed = 4
};

template <class T>
struct OrderModule {
  std::shared_ptr<T> Value;
  int32_t order = 0;
  const System::Type* type = nullptr;
};
using OrderModel = OrderModule<IModel>;
using OrderSystem = OrderModule<ISystem>;
using OrderUtility = OrderModule<IUtility>;
using OrderController = OrderModule<IController>;

class ArchitectureStartUpRequest;

// The process-wide registry. Made on first use; forgets everything and disposes itself when
// the frame hub is destroyed. Main thread (the scan holds the registry's lock).
class ArchitectureConstructor : public Singleton<ArchitectureConstructor> {
  SYSTEM_TYPE(ArchitectureConstructor, "TansyFrameWork.ArchitectureConstructor",
              .NonPublicConstructor())

 public:
  static constexpr const char* NotGenericMessage =
      "RuntimeInitializeOnArchitecture IsGeneric为False,不会为该控制器获取架构实例!";
  static constexpr const char* NoAttributeMessage =
      "无法进行初始化,"
      "请在取消RuntimeInitializeOnArchitecture标记后手动重写RuntimeArchitecture属性!";

  // Scans the configured modules for architecture classes once per process (the engine calls
  // it before the first scene; a failed scan is not retried).
  static void InitArchitecture();
  // The modules scanned so far.
  static const std::vector<std::string>& runtime_local_assemblies();

  void OnInit() override;
  void OnDestroy() override;

  // The instance registered for the type, else a new one from its parameterless constructor,
  // registered (null when it is no architecture) and returned.
  std::shared_ptr<IArchitecture> GetOrAddArchitecture(const System::Type& type);
  template <class T>
  std::shared_ptr<IArchitecture> GetOrAddArchitecture() {
    return GetOrAddArchitecture(System::TypeOf<T>());
  }
  // The architecture named by the controller's RuntimeInitializeOnArchitecture (looked up on
  // its run-time class, inherited included); System::Exception when it has none or IsGeneric
  // is false.
  std::shared_ptr<IArchitecture> Enquene(const IController& controller);

  std::map<const System::Type*, std::shared_ptr<IArchitecture>> globalDicts;
  std::map<std::string, std::shared_ptr<ArchitectureStartUpRequest>> runtimeRequests;

 private:
  ArchitectureConstructor() = default;
  void RegisterGlobal(const System::Type& type, std::shared_ptr<IArchitecture> architecture);
  static void ScanModule(const std::string& name, bool dependency);

  MonoHelperHandler onHubDestroy_;
};

// One architecture's start-up: scans the architecture class's module, creates and registers its
// models, systems and utilities and its plain controllers, initialises them in order (awaiting
// asynchronous ones), optionally loads the default scene, then completes. Progress: 0 to 0.5
// over the scan, 0.6 after the models, 0.7 after the systems, 0.7 + 0.3 x the scene load, 1 at
// the end. Every failure completes the request (ReadyType Error), so waiters always resume: a
// registration that does not fit with its own text, an error thrown by a module's constructor,
// Init or Async_Init or by a controller's OnInit with FailurePrefix + the error's text. Once
// completed, the request's subscription to the frame hub's destroy event disposes the
// architecture, whether or not anyone still holds the request. Yieldable from a routine (waits
// while not done) and awaitable (GetAwaiter). Main thread.
class ArchitectureStartUpRequest : public QuarnEngine::CustomYieldInstruction,
                                   public std::enable_shared_from_this<ArchitectureStartUpRequest> {
 public:
  static constexpr const char* FailurePrefix = "模块启动失败!    ";

  // The request of T (created and started on first call, the same one afterwards).
  template <class T>
  static std::shared_ptr<ArchitectureStartUpRequest> StartUpArchitecture() {
    return StartUpArchitecture(System::TypeOf<T>());
  }
  static std::shared_ptr<ArchitectureStartUpRequest> StartUpArchitecture(const System::Type& type);
  // Forgets T's request and disposes its architecture; nothing when there is none.
  template <class T>
  static void ReleaseArchitecture() {
    ReleaseArchitecture(System::TypeOf<T>());
  }
  static void ReleaseArchitecture(const System::Type& type);

  // Makes a request over the types and starts its routine on the frame hub.
  static std::shared_ptr<ArchitectureStartUpRequest> Create(std::vector<const System::Type*> types,
                                                            const System::Type& architectureType);

  bool isDone() const { return _isDone; }
  bool keepWaiting() const override { return !_isDone; }
  ReadyType readyType() const { return readyType_; }
  float progress() const { return progress_; }
  const std::string& error() const { return _error; }
  void SetError(std::string error) { _error = std::move(error); }
  const std::shared_ptr<IArchitecture>& architecture() const { return architecture_; }

  // A task that completes (with this request, no error) once the request is done.
  YieldTask<std::shared_ptr<ArchitectureStartUpRequest>> GetAwaiter();
  // Completes the request (framework use).
  void OnCompleted(const std::string& error);

 private:
  ArchitectureStartUpRequest(std::vector<const System::Type*> types,
                             const System::Type& architectureType);
  static QuarnEngine::Routine Run(std::shared_ptr<ArchitectureStartUpRequest> self);
  // The text that completes the request when the type's registration does not fit, "" when it
  // fits or the type is no module of this architecture. Errors thrown on the way propagate.
  std::string ScanType(const System::Type& type);

  bool _isDone = false;
  ReadyType readyType_ = ReadyType::Constructor;
  std::vector<const System::Type*> allRolds;
  const System::Type* architectureType;
  std::shared_ptr<IArchitecture> architecture_;
  std::vector<OrderModel> models;
  std::vector<OrderSystem> systems;
  std::vector<OrderController> controllers;
  float progress_ = 0;
  std::string _error;
  MonoHelperHandler disposeHandler_;
  bool disposeSubscribed_ = false;
};

// -------------------------------------------------------------------------------- controller
// The plain controller the start-up initialises (classes marked InitControllerAttribute). Its
// architecture is fetched once, under the instance's lock, from its class's
// RuntimeInitializeOnArchitecture.
class AbstractController : public virtual IController {
  SYSTEM_TYPE(AbstractController, "TansyFrameWork.AbstractController", .Interface<IController>())

 public:
  IArchitecture* GetArchitecture() const override { return RuntimeArchitecture().get(); }
  virtual void OnInit() = 0;
  void Build() const;

 protected:
  AbstractController() = default;
  virtual std::shared_ptr<IArchitecture> RuntimeArchitecture() const;

 private:
  mutable std::recursive_mutex _object;
  mutable std::shared_ptr<IArchitecture> mArchitecture;
};

}  // namespace TansyFrameWork
