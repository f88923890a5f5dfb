// ArchitectureConstructor, ArchitectureStartUpRequest, FrameworkConfigInfo, AbstractController.
#include "framework/extras/architecture/ArchitectureConstructor.h"

#include <algorithm>
#include <exception>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAssetJson.h"
#include "engine/assets/Resources.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "framework/core/AssemblyHelper.h"
#include "framework/core/GlobalReflectionSystem.h"
#include "framework/extras/architecture/ArchitectureTable.h"
#include "framework/extras/architecture/RoleContainer.h"
#include "framework/tasks/CoroutineTool.h"
#include "framework/tasks/YieldTaskExtension.h"
#include "framework/utilities/BundleSeam.h"
#include "framework/utilities/SceneTool.h"

namespace TansyFrameWork {

// ------------------------------------------------------------------------ FrameworkConfigInfo
namespace {
// Fills only the fields whose keys are present and not null, so an absent or null key leaves the
// default from the class definition in place. A value of the wrong JSON type makes get_to throw,
// and the exception passes to the caller.
void from_json(const nlohmann::json& j, FrameworkConfigInfo& info) {
  auto read = [&j](const char* key, auto& field) {
    if (auto found = j.find(key); found != j.end() && !found->is_null()) found->get_to(field);
  };
  read("IsShowHerarchy", info.IsShowHerarchy);
  read("IsShowReLoadProject", info.IsShowReLoadProject);
  read("nameSpace", info.nameSpace);
  read("IsParent", info.IsParent);
  read("assembly", info.assembly);
  read("assemblies", info.assemblies);
  read("excelInstanceId", info.excelInstanceId);
  read("excelDataPath", info.excelDataPath);
  read("excelTempPath", info.excelTempPath);
}
}  // namespace

QuarnEngine::Ref<FrameworkConfigInfo> FrameworkConfigInfo::GetFrameworkConfig() {
  // The initialiser of a function-local static runs once, so the entry is added a single time
  // however often the configuration is asked for. It has to come before the Load below, which
  // needs the entry to build the asset.
  static const bool registered = [] {
    QuarnEngine::DataAssetRegistry::Entry entry;
    entry.name = "TansyFrameWork.FrameworkConfigInfo";
    entry.type = typeid(FrameworkConfigInfo);
    entry.create = [] {
      return QuarnEngine::Ref<QuarnEngine::ScriptableObject>(
          QuarnEngine::ScriptableObject::CreateInstance<FrameworkConfigInfo>());
    };
    entry.read = [](const nlohmann::json& data, QuarnEngine::ScriptableObject& target) {
      // The unchecked downcast relies on the target being an object made by this entry's create
      // function.
      from_json(data, static_cast<FrameworkConfigInfo&>(target));
    };
    QuarnEngine::DataAssetRegistry::Add(std::move(entry));
    return true;
  }();
  (void)registered;
  return QuarnEngine::Resources::Load<FrameworkConfigInfo>("FrameworkConfigInfo");
}

// --------------------------------------------------------------------- ArchitectureConstructor
namespace {
// Recursive because one thread takes it more than once: InitArchitecture holds it during the scan,
// and the scan calls GetOrAddArchitecture, which locks again.
std::recursive_mutex& RegistryLock() {
  static std::recursive_mutex lock;
  return lock;
}
bool& IsInited() {
  static bool inited = false;
  return inited;
}
std::vector<std::string>& LocalAssemblies() {
  static std::vector<std::string> modules;
  return modules;
}
}  // namespace

// Returns the live list, not a copy; a later push_back by the scan can invalidate iterators into
// it.
const std::vector<std::string>& ArchitectureConstructor::runtime_local_assemblies() {
  return LocalAssemblies();
}

void ArchitectureConstructor::InitArchitecture() {
  {
    std::lock_guard<std::recursive_mutex> hold(RegistryLock());
    if (IsInited()) return;
    // Set before the scan, because ScanModule reaches Instance() and OnInit calls InitArchitecture
    // again. The nested call on the same thread passes the recursive lock, sees the flag and
    // returns instead of scanning a second time.
    IsInited() = true;
    QuarnEngine::Ref<FrameworkConfigInfo> config = FrameworkConfigInfo::GetFrameworkConfig();
    // Without a configuration asset the default module is scanned alone, with no dependencies.
    std::string main = config ? config->assembly : std::string(System::Module::DefaultName);
    std::vector<std::string> dependencies;
    if (config) dependencies = config->assemblies;
    ScanModule(main, false);
    for (const std::string& name : dependencies) ScanModule(name, true);
  }
  // Makes sure the registry exists even when the scan found no architecture class and so had no
  // reason to touch it.
  Instance();
}

void ArchitectureConstructor::ScanModule(const std::string& name, bool dependency) {
  // An unknown module name is only a warning: the remaining dependencies are still scanned, and an
  // architecture that was not made here is made by the first GetOrAddArchitecture call for its
  // type.
  if (!System::Module::Exists(name)) {
    if (dependency)
      QuarnEngine::Debug::LogWarning("该程序集依赖不存在：assembly:" + name + "  将继续向下检索! ");
    else
      QuarnEngine::Debug::LogWarning(
          "请检查是否输入正确的程序集定义!在编辑器左上方TansyFrameWork/"
          "LocalConfigGenerator修改,本次运行不会预生成全局架构，将以首次调用而生成! ");
    return;
  }
  LocalAssemblies().push_back(name);
  for (const System::Type* type : System::Module::GetTypes(name)) {
    // The interface is assignable from itself, so it is excluded explicitly; otherwise the scan
    // would try to instantiate IArchitecture.
    if (System::TypeOf<IArchitecture>().IsAssignableFrom(*type) &&
        type != &System::TypeOf<IArchitecture>())
      Instance()->GetOrAddArchitecture(*type);
  }
}

void ArchitectureConstructor::OnInit() {
  InitArchitecture();
  // The handler holds a weak pointer so that its registration with the hub does not keep the
  // registry alive. If the registry has already gone when the hub is destroyed, the handler does
  // nothing.
  std::weak_ptr<ArchitectureConstructor> weak =
      std::static_pointer_cast<ArchitectureConstructor>(Instance());
  onHubDestroy_ = MonoHelperHandler([weak](const QuarnEngine::Ref<MonoHelper>&) {
    if (auto self = weak.lock()) {
      self->globalDicts.clear();
      self->runtimeRequests.clear();
      self->Dispose();
    }
  });
  MonoHelper::Destroy_AddListener(onHubDestroy_);
}

void ArchitectureConstructor::OnDestroy() {
  Singleton<ArchitectureConstructor>::OnDestroy();
}

// Lookup, construction and registration happen under one lock, so two threads cannot both create
// the same architecture. A null result is stored too, and later calls return that null without
// another attempt. If the constructor throws, nothing is stored and the next call tries again.
std::shared_ptr<IArchitecture> ArchitectureConstructor::GetOrAddArchitecture(
    const System::Type& type) {
  std::lock_guard<std::recursive_mutex> hold(RegistryLock());
  if (auto found = globalDicts.find(&type); found != globalDicts.end()) return found->second;
  std::shared_ptr<IArchitecture> made = type.Create<IArchitecture>();
  RegisterGlobal(type, made);
  return made;
}

// Replaces any entry already held for the type. It takes no lock itself; GetOrAddArchitecture
// calls it with the registry lock held.
void ArchitectureConstructor::RegisterGlobal(const System::Type& type,
                                             std::shared_ptr<IArchitecture> architecture) {
  globalDicts[&type] = std::move(architecture);
}

std::shared_ptr<IArchitecture> ArchitectureConstructor::Enquene(const IController& controller) {
  // typeid on a polymorphic reference gives the run-time class, so a derived controller is looked
  // up as itself. A class unknown to the reflection system ends in the same exception as one
  // without the attribute.
  const System::Type* type = GlobalReflectionSystem::TypeOfObject(typeid(controller));
  const RuntimeInitializeOnArchitecture* attribute =
      type == nullptr ? nullptr : type->GetCustomAttribute<RuntimeInitializeOnArchitecture>(true);
  if (attribute == nullptr) throw System::Exception(NoAttributeMessage);
  if (!attribute->IsGeneric()) throw System::Exception(NotGenericMessage);
  return GetOrAddArchitecture(attribute->ArchitectureType());
}

// ------------------------------------------------------------------ ArchitectureStartUpRequest
namespace {

// Rethrowing is the way to reach the object behind an exception_ptr. The pointer must not be null,
// as rethrowing a null one is undefined; callers pass a caught exception or a pointer they have
// tested.
std::string FullText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

// Runs f; the failure text ("" when it ran through).
template <class F>
std::string Guard(F&& f) {
  // Turns exceptions into text so that Run can handle failures in plain code, since a coroutine
  // cannot suspend inside a catch block. The prefix keeps a failure text non-empty even when
  // what() is empty, so "" reliably means success.
  try {
    f();
    return {};
  } catch (...) {
    return ArchitectureStartUpRequest::FailurePrefix + FullText(std::current_exception());
  }
}

// Calls Init; the task of Async_Init when the module has one, else an empty task.
template <class M>
YieldTask<> InitModule(M& module, const std::shared_ptr<M>& shared) {
  // Both parameters refer to the same object. Init runs to its end before Async_Init is started,
  // and the empty task returned for a purely synchronous module tells Run there is nothing to wait
  // for.
  module.Init();
  if (auto async = std::dynamic_pointer_cast<IAsync_InitModule>(shared)) return async->Async_Init();
  return YieldTask<>(nullptr);
}

}  // namespace

std::shared_ptr<ArchitectureStartUpRequest> ArchitectureStartUpRequest::StartUpArchitecture(
    const System::Type& type) {
  auto registry = ArchitectureConstructor::Instance();
  auto& requests = registry->runtimeRequests;
  // Requests are keyed by full type name. A finished request stays in the map, failed ones
  // included, so the start-up is not run again until ReleaseArchitecture removes the entry.
  if (auto found = requests.find(type.FullName()); found != requests.end()) return found->second;
  auto request = Create(AssemblyHelper::GetTypes(type), type);
  registry->runtimeRequests[type.FullName()] = request;
  return request;
}

void ArchitectureStartUpRequest::ReleaseArchitecture(const System::Type& type) {
  auto registry = ArchitectureConstructor::Instance();
  auto& requests = registry->runtimeRequests;
  auto found = requests.find(type.FullName());
  if (found == requests.end()) return;
  // This copy keeps the request alive after erase drops the map's reference. The entry goes before
  // Dispose runs, so code called from Dispose no longer finds the request.
  std::shared_ptr<ArchitectureStartUpRequest> request = found->second;
  requests.erase(found);
  if (request->architecture_) request->architecture_->Dispose();
  // Without the removal, the hub's destroy event would dispose the released architecture a second
  // time.
  if (request->disposeSubscribed_) {
    MonoHelper::Destroy_RemoveListener(request->disposeHandler_);
    request->disposeSubscribed_ = false;
  }
}

ArchitectureStartUpRequest::ArchitectureStartUpRequest(std::vector<const System::Type*> types,
                                                       const System::Type& architectureType)
    : allRolds(std::move(types)), architectureType(&architectureType) {
  // May be null; the constructor does not fail on that, and Run reports it as the request's error.
  architecture_ = ArchitectureConstructor::Instance()->GetOrAddArchitecture(architectureType);
}

std::shared_ptr<ArchitectureStartUpRequest> ArchitectureStartUpRequest::Create(
    std::vector<const System::Type*> types, const System::Type& architectureType) {
  // The constructor is private, so make_shared could not call it.
  std::shared_ptr<ArchitectureStartUpRequest> request(
      new ArchitectureStartUpRequest(std::move(types), architectureType));
  // The handler holds the architecture itself: the registry forgets its requests when the hub
  // goes, possibly before this handler runs, and the architecture must still be disposed.
  std::shared_ptr<IArchitecture> architecture = request->architecture_;
  request->disposeHandler_ =
      MonoHelperHandler([architecture](const QuarnEngine::Ref<MonoHelper>&) {
        if (architecture) architecture->Dispose();
      });
  // Run takes the shared pointer by value, so the coroutine frame keeps the request alive until
  // the routine ends, even if the caller drops it.
  MonoHelper::Start(Run(request));
  return request;
}

// Sorts one type into the start-up. Models, systems and utilities are created and registered in
// the role container, and models and systems are also queued for initialisation. Marked
// controllers are only queued. Nothing is initialised here, so every module is registered before
// the first Init.
std::string ArchitectureStartUpRequest::ScanType(const System::Type& type) {
  const bool model = System::TypeOf<IModel>().IsAssignableFrom(type);
  const bool system = System::TypeOf<ISystem>().IsAssignableFrom(type);
  const bool utility = System::TypeOf<IUtility>().IsAssignableFrom(type);
  if (model || system || utility) {
    const auto* attribute = type.GetCustomAttribute<RegistrationAttribute>(true);
    // A module without the attribute, or one that names another architecture, is skipped and not
    // treated as an error.
    if (attribute == nullptr || attribute->architectureType != architectureType) return {};
    System::ObjectHandle instance{type.CreateInstance(), &type};
    const System::Type& registerType = attribute->IsCustomType() ? *attribute->registerType : type;
    // A custom register type must itself derive from one of the three role interfaces and must be
    // a base of the class, or the class itself. A class Foo registered under IFoo passes if IFoo
    // derives from IModel and Foo implements IFoo.
    if (attribute->IsCustomType()) {
      if (!System::TypeOf<IModel>().IsAssignableFrom(registerType) &&
          !System::TypeOf<ISystem>().IsAssignableFrom(registerType) &&
          !System::TypeOf<IUtility>().IsAssignableFrom(registerType))
        return "存在定义自定义类型没有继承IModel、ISystem、IUtility,模块启动失败! Type:" +
               type.FullName() + "   RegisterType:" + registerType.ToString();
      if (!registerType.IsAssignableFrom(type))
        return "存在定义自定义类型时使用的类型与本体类没有继承关系,模块启动失败! Type:" +
               type.FullName() + "   RegisterType:" + registerType.ToString();
    }
    RoleContainer& roles = *architecture_->GetRoleContainer();
    // The order of the tests decides for a class with several roles: a utility that is also a
    // model is registered but not queued for initialisation, and a model that is also a system is
    // queued as a model.
    if (HandleAs<IUtility>(instance)) {
      roles.Register(instance, registerType);
    } else if (auto asModel = HandleAs<IModel>(instance)) {
      roles.Register(instance, registerType);
      models.push_back({std::move(asModel), attribute->order, &type});
    } else if (auto asSystem = HandleAs<ISystem>(instance)) {
      roles.Register(instance, registerType);
      systems.push_back({std::move(asSystem), attribute->order, &type});
    }
    return {};
  }
  if (!System::TypeOf<IController>().IsAssignableFrom(type)) return {};
  // This attribute names no architecture, so a marked controller is picked up by whichever request
  // scans its module.
  const auto* attribute = type.GetCustomAttribute<InitControllerAttribute>(true);
  if (attribute == nullptr) return {};
  std::shared_ptr<IController> controller = type.Create<IController>();
  // Scene components and assets are the engine's to create: they are not initialised here.
  if (!controller || dynamic_cast<const QuarnEngine::Object*>(controller.get()) != nullptr)
    return {};
  controllers.push_back({std::move(controller), attribute->order, &type});
  return {};
}

QuarnEngine::Routine ArchitectureStartUpRequest::Run(
    std::shared_ptr<ArchitectureStartUpRequest> self) {
  if (!self->architecture_) {
    self->OnCompleted(
        "当前没有查找到对应的架构,模块启动失败!请检查是否已经在运行时全部获取完毕了,"
        "如果没有获取请等待，生命周期执行在场景之前才可获得，而后才可以加载架构模块的初始化 "
        "Architecture Type:" +
        self->architectureType->ToString());
    co_return;
  }
  if (self->architecture_->GetRoleContainer() == nullptr) {
    self->OnCompleted("丢失架构容器，模块启动失败! 请检查 ArchitectureType:" +
                      self->architectureType->ToString());
    co_return;
  }
  self->readyType_ = ReadyType::Constructor;
  const float allCount = static_cast<float>(self->allRolds.size());
  int32_t count = 0;
  for (size_t i = 0; i < self->allRolds.size(); ++i) {
    // Spreads the scan over frames. The counter is 0 on the first pass, so the routine yields
    // before the first type is touched, then before the 101st, the 201st and so on.
    if (count % 100 == 0) co_yield nullptr;
    ++count;
    // With 250 types, the 125th gives 125 / 250 * 0.5 = 0.25. An empty list does not enter the
    // loop, so there is no division by zero.
    self->progress_ = static_cast<float>(count) / allCount * 0.5f;
    const System::Type* type = self->allRolds[i];
    if (type == nullptr) continue;
    // A registration that does not fit completes the request with its own text; an error
    // thrown on the way (by a module's constructor, say) is reported with the failure prefix.
    std::string misfit;
    std::string failure = Guard([&] { misfit = self->ScanType(*type); });
    if (failure.empty()) failure = std::move(misfit);
    if (!failure.empty()) {
      self->OnCompleted(failure);
      co_return;
    }
  }

  self->readyType_ = ReadyType::Initialize;
  // Runs after the scan, when the container is filled, and before any module's own Init.
  std::string failure = Guard([&] { self->architecture_->Init(); });
  if (!failure.empty()) {
    self->OnCompleted(failure);
    co_return;
  }
  // Descending order; the stable sort keeps scan order among equals. Modules A, B, C with orders
  // 0, 5, 0 run as B, A, C.
  auto byOrder = [](const auto& a, const auto& b) { return a.order > b.order; };
  std::stable_sort(self->models.begin(), self->models.end(), byOrder);
  std::stable_sort(self->systems.begin(), self->systems.end(), byOrder);
  std::stable_sort(self->controllers.begin(), self->controllers.end(), byOrder);

  // The models, then the systems, each initialised (and awaited) in turn; progress 0.6 once the
  // models are done.
  std::vector<std::function<YieldTask<>()>> steps;
  IArchitecture* architecture = self->architecture_.get();
  for (const OrderModel& entry : self->models)
    steps.push_back([entry, architecture] {
      // The architecture is set before Init, so that a module can already reach it there.
      entry.Value->SetArchitecture(architecture);
      // The cast to void* yields the address of the complete object, which matches entry.type; the
      // IModel pointer may point at a base inside it. Injection precedes Init, so Init can read
      // the injected values.
      if (entry.type->IsDefined<AutoInjectConfigAttribute>(false))
        InjectConfig(*entry.type, dynamic_cast<void*>(entry.Value.get()),
                     architecture->TableConfig());
      return InitModule(*entry.Value, entry.Value);
    });
  const size_t modelCount = steps.size();
  for (const OrderSystem& entry : self->systems)
    steps.push_back([entry, architecture] {
      entry.Value->SetArchitecture(architecture);
      return InitModule(*entry.Value, entry.Value);
    });
  // Goes one past the last step so that 0.6 is also reported when there are no systems: with two
  // models and no systems, i = 2 sets the progress and then leaves the loop.
  for (size_t i = 0; i <= steps.size(); ++i) {
    if (i == modelCount) self->progress_ = 0.6f;
    if (i == steps.size()) break;
    YieldTask<> pending(nullptr);
    failure = Guard([&] { pending = steps[i](); });
    if (failure.empty() && pending) {
      QuarnEngine::Routine wait =
          CoroutineTool::WaitUntil([pending] { return pending.IsCompleted(); });
      co_yield wait;
      // Guard sees only what is thrown while the step is being started; an error raised later,
      // inside the asynchronous part, is read from the finished task.
      if (pending.Exception()) failure = FailurePrefix + FullText(pending.Exception());
    }
    if (!failure.empty()) {
      self->OnCompleted(failure);
      co_return;
    }
  }
  self->progress_ = 0.7f;

  for (const OrderController& entry : self->controllers) {
    failure = Guard([&] {
      // A queued controller that does not derive from AbstractController is passed over without an
      // error.
      if (auto plain = std::dynamic_pointer_cast<AbstractController>(entry.Value)) plain->OnInit();
    });
    if (!failure.empty()) {
      self->OnCompleted(failure);
      co_return;
    }
  }

  // The lists have served their purpose. For a controller this was the request's only reference,
  // so it lives on only if something else holds it, for instance through what its OnInit set up.
  self->models.clear();
  self->systems.clear();
  self->controllers.clear();
  DefaultScene scene = self->architecture_->DefaultSceneName();
  if (!scene.name.empty()) {
    self->readyType_ = ReadyType::LoadDefaultScene;
    if (scene.loadType == SceneLoadType::Local) {
      std::shared_ptr<QuarnEngine::AsyncOperation> operation =
          QuarnEngine::SceneManager::LoadSceneAsync(scene.name, QuarnEngine::LoadSceneMode::Single);
      while (operation && !operation->isDone()) {
        co_yield nullptr;
        // Maps the load onto the last stretch: a half-loaded scene shows 0.5 * 0.3 + 0.7 = 0.85.
        self->progress_ = operation->progress() * 0.3f + 0.7f;
      }
    } else if (scene.loadType == SceneLoadType::KilnABManager) {
      const std::string project = self->architecture_->OnProjectName();
      SceneTool::KilnABManager().Init(project);
      std::shared_ptr<::KilnABManager::Seam::LoadSceneRequest> request =
          ::KilnABManager::Seam::AssetBundleManager::LoadSceneAsynchrony(
              project, scene.name, QuarnEngine::LoadSceneMode::Single);
      while (request && !request->isDone()) {
        co_yield nullptr;
        self->progress_ = request->progress() * 0.3f + 0.7f;
      }
    }
  }
  // Subscribed before OnCompleted, so a ReleaseArchitecture called from the architecture's
  // Completed finds the flag set and can unsubscribe.
  MonoHelper::Destroy_AddListener(self->disposeHandler_);
  self->disposeSubscribed_ = true;
  self->OnCompleted(std::string());
}

// The state is settled before Completed is called, so code run from there sees a finished request.
// Progress becomes 1 on failure as well; only error() or readyType() tells the outcomes apart. An
// empty error requires a non-null architecture.
void ArchitectureStartUpRequest::OnCompleted(const std::string& error) {
  _error = error;
  progress_ = 1;
  _isDone = true;
  readyType_ = error.empty() ? ReadyType::Completed : ReadyType::Error;
  if (error.empty()) architecture_->Completed();
}

YieldTask<std::shared_ptr<ArchitectureStartUpRequest>> ArchitectureStartUpRequest::GetAwaiter() {
  YieldTask<std::shared_ptr<ArchitectureStartUpRequest>> task;
  std::shared_ptr<ArchitectureStartUpRequest> self = shared_from_this();
  YieldTaskExtension::RunOnQuarnScheduler([task, self] {
    // Task and request are passed as parameters, not captured: parameters are copied into the
    // coroutine frame, while the lambda object is a temporary that is gone once the routine is
    // suspended and Start has returned.
    MonoHelper::Start(
        [](YieldTask<std::shared_ptr<ArchitectureStartUpRequest>> done,
           std::shared_ptr<ArchitectureStartUpRequest> request) -> QuarnEngine::Routine {
          std::shared_ptr<QuarnEngine::IEnumerator> wait = request;
          co_yield wait;
          // A failed request also delivers a result here, so the awaiting code has to check
          // error() itself.
          done.SetResult(request);
        }(task, self));
  });
  return task;
}

// ------------------------------------------------------------------------- AbstractController
std::shared_ptr<IArchitecture> AbstractController::RuntimeArchitecture() const {
  // Build locks the same mutex again, which is why it is recursive.
  std::lock_guard<std::recursive_mutex> hold(_object);
  if (!mArchitecture) Build();
  return mArchitecture;
}

void AbstractController::Build() const {
  std::lock_guard<std::recursive_mutex> hold(_object);
  // Checked again because Build is public and can be called directly. If Enquene throws, the field
  // stays null and the next call retries. Do not call this from a constructor: the run-time class
  // is then still the base under construction, and its attribute would be the one looked up.
  if (!mArchitecture) mArchitecture = ArchitectureConstructor::Instance()->Enquene(*this);
}

}  // namespace TansyFrameWork
