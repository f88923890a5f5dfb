// Architecture<TCore>: the base class of an application layer's container of models, systems,
// utilities, named containers, a configuration table and a command executor. TCore is the
// deriving class itself; the registry keeps one instance per class.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/extras/architecture/ArchitectureConstructor.h"
#include "framework/extras/architecture/ArchitectureInterfaces.h"
#include "framework/extras/architecture/ArchitectureTable.h"
#include "framework/extras/architecture/RoleContainer.h"

namespace TansyFrameWork {

// A deriving class registers with the type registry as an architecture:
//   class User : public Architecture<User> {
//     SYSTEM_TYPE(User, "Game.User", .Interface<IArchitecture>())
//    public:
//     void OnInit() override {}
//     void OnCompleted() override {}
//   };
// Main thread.
template <class TCore>
class Architecture : public IArchitecture {
 public:
  static constexpr const char* NoTableMessage =
      "没有对配表的预加载进行配置，请在架构中重写BuildArchitectureTable方法,"
      "否则无法进行对配表的引用";

  Architecture()
      : easyContainer(std::make_unique<RoleContainer>()),
        executor(std::make_shared<DefaultCommandExecutor>()) {}
  ~Architecture() override = default;

  // The process-wide instance from the registry (null when the registry holds an object of
  // another class under TCore). Held weakly here: once the registry forgets the instance (the
  // frame hub's destruction), the next call fetches the registry's new one.
  static std::shared_ptr<TCore> Global() {
    std::lock_guard<std::mutex> hold(GlobalLock());
    std::shared_ptr<TCore> current = GlobalSlot().lock();
    if (!current) {
      current = std::dynamic_pointer_cast<TCore>(
          ArchitectureConstructor::Instance()->template GetOrAddArchitecture<TCore>());
      GlobalSlot() = current;
    }
    return current;
  }
  static std::string ProjectName() {
    auto global = Global();
    return global ? global->OnProjectName() : std::string();
  }
  // Starts, or returns, this architecture's start-up request.
  static std::shared_ptr<ArchitectureStartUpRequest> StartUp() {
    return ArchitectureStartUpRequest::StartUpArchitecture<TCore>();
  }

  virtual void OnInit() = 0;
  virtual void OnCompleted() = 0;

  std::string OnProjectName() const override { return System::TypeOf<TCore>().Name(); }
  DefaultScene DefaultSceneName() const override { return {}; }
  std::shared_ptr<ICommandExecutor> CommandExecutor() override { return executor; }

  // Runs once until OnDestroy: loads the configuration table, creates the named containers,
  // then calls OnInit.
  void Init() final {
    if (IsInited) return;
    if (std::shared_ptr<ArchitectureTable> table = BuildArchitectureTable()) {
      table->projectName = ProjectName();
      config = std::make_shared<ArchitectureTableConfig>(table);
    }
    for (const std::string& key : BuildContainers())
      if (anyContainers.count(key) == 0) anyContainers[key] = Container::Create();
    OnInit();
    IsInited = true;
  }
  void Completed() final { OnCompleted(); }
  // Destroys the models and systems; containers and the table stay.
  void OnDestroy() final {
    easyContainer->Clear();
    IsInited = false;
  }
  void Dispose() final { OnDestroy(); }

  ArchitectureTableConfig& TableConfig() final {
    if (!config) throw System::Exception(NoTableMessage);
    return *config;
  }
  std::shared_ptr<Container> LoadContainer(const std::string& key) final {
    auto found = anyContainers.find(key);
    return found == anyContainers.end() ? nullptr : found->second;
  }
  void UnLoadContainer(const std::string& key) final {
    auto found = anyContainers.find(key);
    if (found == anyContainers.end()) return;
    std::shared_ptr<Container> container = found->second;
    anyContainers.erase(found);
    container->Dispose();
  }
  RoleContainer* GetRoleContainer() final { return easyContainer.get(); }

  bool IsInitedFlag() const { return IsInited; }

 protected:
  // Null: no configuration table.
  virtual std::shared_ptr<ArchitectureTable> BuildArchitectureTable() { return nullptr; }
  // The keys of the named containers to create (none by default).
  virtual std::vector<std::string> BuildContainers() { return {}; }
  template <class TResult>
  TResult Query(IQuery<TResult>& query) {
    return SendQuery(query);
  }
  // Registers a module instance under T.
  template <class T>
  void Register(const std::shared_ptr<T>& instance) {
    easyContainer->Register<T>(instance);
  }

  std::unique_ptr<RoleContainer> easyContainer;
  std::map<std::string, std::shared_ptr<Container>> anyContainers;
  std::shared_ptr<ArchitectureTableConfig> config;
  bool IsInited = false;
  std::shared_ptr<ICommandExecutor> executor;

 private:
  static std::weak_ptr<TCore>& GlobalSlot() {
    static std::weak_ptr<TCore> slot;
    return slot;
  }
  static std::mutex& GlobalLock() {
    static std::mutex lock;
    return lock;
  }
};

}  // namespace TansyFrameWork
