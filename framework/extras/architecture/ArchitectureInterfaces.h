// The architecture family's declarations: the role interfaces and capability markers,
// IArchitecture, the scene load types, and the command, query and executor interfaces.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"
#include "framework/tasks/YieldTask.h"

namespace TansyFrameWork {

class IArchitecture;
class RoleContainer;
class Container;
class ArchitectureTableConfig;
class ICommandExecutor;

// ---------------------------------------------------------------------------- capabilities
// Roles hold a non-owning pointer to their architecture: the registry owns architectures, and an
// architecture owns its models and systems, so a role never outlives the architecture it names.
class IGetArchitecture {
  SYSTEM_TYPE(IGetArchitecture, "TansyFrameWork.IGetArchitecture", .AsInterface())
 public:
  virtual ~IGetArchitecture() = default;
  virtual IArchitecture* GetArchitecture() const = 0;
};
class ISetArchitecture {
  SYSTEM_TYPE(ISetArchitecture, "TansyFrameWork.ISetArchitecture", .AsInterface())
 public:
  virtual ~ISetArchitecture() = default;
  virtual void SetArchitecture(IArchitecture* architecture) = 0;
};
class IGetModel : public virtual IGetArchitecture {};
class IGetSystem : public virtual IGetArchitecture {};
class IGetUtility : public virtual IGetArchitecture {};
class IGetQuery : public virtual IGetArchitecture {};
class IGetContainer : public virtual IGetArchitecture {};
class IGetConfig : public virtual IGetArchitecture {};
class ISendCommand : public virtual IGetArchitecture {};
class ISendEvent {
 public:
  virtual ~ISendEvent() = default;
};
class IGetRegisterEvent {
 public:
  virtual ~IGetRegisterEvent() = default;
};
class IDestroy {
  SYSTEM_TYPE(IDestroy, "TansyFrameWork.IDestroy", .AsInterface())
 public:
  virtual ~IDestroy() = default;
  virtual void Destroy() = 0;
};

// ----------------------------------------------------------------------------------- roles
// A concrete role registers its descriptor with its base (or these interfaces) so that the
// start-up and the containers can see what it is: SYSTEM_TYPE(M, "Ns.M", .Base<AbstractModel>()
// .Attribute(RegistrationAttribute(...))).
class IModel : public virtual ISetArchitecture,
               public virtual ISendEvent,
               public virtual IGetUtility,
               public virtual IDestroy,
               public virtual IGetConfig {
  SYSTEM_TYPE(IModel, "TansyFrameWork.IModel",
              .AsInterface().Interface<ISetArchitecture, IGetArchitecture, IDestroy>())
 public:
  virtual void Init() = 0;
};
class ISystem : public virtual IGetRegisterEvent,
                public virtual IGetUtility,
                public virtual ISendEvent,
                public virtual IGetModel,
                public virtual IGetSystem,
                public virtual ISetArchitecture,
                public virtual IDestroy,
                public virtual IGetContainer {
  SYSTEM_TYPE(ISystem, "TansyFrameWork.ISystem",
              .AsInterface().Interface<ISetArchitecture, IGetArchitecture, IDestroy>())
 public:
  virtual void Init() = 0;
};
class IUtility {
  SYSTEM_TYPE(IUtility, "TansyFrameWork.IUtility", .AsInterface())
 public:
  virtual ~IUtility() = default;
};
class IController : public virtual ISendCommand,
                    public virtual IGetModel,
                    public virtual IGetUtility,
                    public virtual IGetRegisterEvent,
                    public virtual IGetSystem,
                    public virtual IGetQuery,
                    public virtual IGetContainer {
  SYSTEM_TYPE(IController, "TansyFrameWork.IController",
              .AsInterface().Interface<IGetArchitecture>())
};
// A model or system that implements it is awaited after its Init during start-up.
class IAsync_InitModule {
  SYSTEM_TYPE(IAsync_InitModule, "TansyFrameWork.IAsync_InitModule", .AsInterface())
 public:
  virtual ~IAsync_InitModule() = default;
  virtual YieldTask<> Async_Init() = 0;
};

// --------------------------------------------------------------------- commands and queries
// ICommand<> is the plain command, ICommand<TResult> the one returning a value (the same for
// the undoable forms).
template <class TResult = void>
class ICommand : public virtual ISetArchitecture,
                 public virtual ISendCommand,
                 public virtual IGetModel,
                 public virtual IGetSystem,
                 public virtual IGetUtility,
                 public virtual IGetQuery,
                 public virtual ISendEvent,
                 public virtual IGetContainer {
 public:
  virtual std::string Label() const = 0;
  virtual TResult Execute() = 0;
};
template <class TResult = void>
class IUndoCommand : public virtual ICommand<TResult> {
 public:
  virtual TResult Undo() = 0;
};
template <class TResult>
class IQuery : public virtual IGetArchitecture,
               public virtual ISetArchitecture,
               public virtual IGetModel,
               public virtual IGetSystem,
               public virtual IGetQuery {
 public:
  virtual TResult Seek() = 0;
};

// Runs commands for one architecture at a time (the last send sets Architecture). Custom
// executors override Bind (how a command gets its architecture) and the plain forms.
class ICommandExecutor {
 public:
  virtual ~ICommandExecutor() = default;
  virtual IArchitecture* Architecture() const = 0;
  virtual void SetArchitecture(IArchitecture* architecture) = 0;
  virtual void Bind(ISetArchitecture& command) = 0;
  virtual void Execute(ICommand<>& command) = 0;
  virtual void Undo(IUndoCommand<>& command) = 0;
  template <class TResult>
  TResult Execute(ICommand<TResult>& command) {
    Bind(command);
    return command.Execute();
  }
  template <class TResult>
  TResult Undo(IUndoCommand<TResult>& command) {
    Bind(command);
    return command.Undo();
  }
};

// ------------------------------------------------------------------------------ architecture
enum class SceneLoadType { Local = 0, KilnABManager = 1 };

// The scene loaded at the end of start-up; an empty name means none.
struct DefaultScene {
  std::string name;
  SceneLoadType loadType = SceneLoadType::Local;
};

// Main thread. The typed look-ups are templates over the type registry and so cannot be
// overridden (C++ has no virtual templates); everything else is virtual.
class IArchitecture {
  SYSTEM_TYPE(IArchitecture, "TansyFrameWork.IArchitecture", .AsInterface())
 public:
  virtual ~IArchitecture() = default;

  virtual std::string OnProjectName() const = 0;
  virtual DefaultScene DefaultSceneName() const = 0;
  virtual void Init() = 0;
  virtual void Completed() = 0;
  virtual void OnDestroy() = 0;
  // Throws when the architecture supplies no configuration table.
  virtual ArchitectureTableConfig& TableConfig() = 0;
  virtual std::shared_ptr<ICommandExecutor> CommandExecutor() = 0;
  // The named container, or null.
  virtual std::shared_ptr<Container> LoadContainer(const std::string& key) = 0;
  virtual void UnLoadContainer(const std::string& key) = 0;
  // The type registry (framework use).
  virtual RoleContainer* GetRoleContainer() = 0;
  virtual void Dispose() = 0;

  // The instance registered under exactly T, or null.
  template <class T>
  std::shared_ptr<T> GetModel();
  template <class T>
  std::shared_ptr<T> GetSystem() {
    return GetModel<T>();
  }
  template <class T>
  std::shared_ptr<T> GetUtility() {
    return GetModel<T>();
  }
  // Removes the registration under T (the passed instance is not consulted).
  template <class T>
  void UnRegisterModel(const std::shared_ptr<T>& model);
  template <class T>
  void UnRegisterSystem(const std::shared_ptr<T>& system) {
    UnRegisterModel<T>(system);
  }
  template <class T>
  void UnRegisterUtility(const std::shared_ptr<T>& utility) {
    UnRegisterModel<T>(utility);
  }
  // Gives the query this architecture, then returns its Seek().
  template <class TResult>
  TResult SendQuery(IQuery<TResult>& query) {
    query.SetArchitecture(this);
    return query.Seek();
  }
};

// The architecture of a role; System::NullReferenceException when it has none.
inline IArchitecture& ArchitectureOf(const IGetArchitecture& role) {
  IArchitecture* architecture = role.GetArchitecture();
  if (architecture == nullptr) throw System::NullReferenceException();
  return *architecture;
}

}  // namespace TansyFrameWork
