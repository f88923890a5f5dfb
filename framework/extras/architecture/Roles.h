// The abstract bases of commands, queries, models and systems, and the role extensions: sending
// commands and queries, reading configuration, getting modules and containers, and the event
// bus for roles.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "framework/core/EventManager.h"
#include "framework/core/GlobalReflectionSystem.h"
#include "framework/extras/architecture/ArchitectureInterfaces.h"
#include "framework/extras/architecture/ArchitectureTable.h"
#include "framework/extras/architecture/RoleContainer.h"

namespace TansyFrameWork {

// ------------------------------------------------------------------------------------ bases
namespace Detail {
// "没有实现的命令标签,命令的类型为:" + the command's full type name.
std::string DefaultCommandLabel(const std::type_info& commandType);
}  // namespace Detail

// Base for commands that keeps the architecture handed to it and supplies a default label and
// undo. A concrete command still has to supply Execute. TResult is void for commands that return
// nothing.
template <class TResult = void>
class AbstractCommand : public virtual IUndoCommand<TResult> {
 public:
  IArchitecture* GetArchitecture() const override { return mArchitecture; }
  void SetArchitecture(IArchitecture* architecture) override { mArchitecture = architecture; }
  // typeid(*this) on a polymorphic object gives the run-time class, so the label names the
  // concrete command and not AbstractCommand.
  std::string Label() const override { return Detail::DefaultCommandLabel(typeid(*this)); }
  // A command that cannot be undone needs no override: Undo then does nothing and returns a
  // value-initialized result, such as 0 for int. For void the branch is discarded at compile time.
  TResult Undo() override {
    if constexpr (!std::is_void_v<TResult>) return TResult{};
  }

 protected:
  AbstractCommand() = default;

 private:
  // Not owned. It is null until SetArchitecture is called, which DefaultCommandExecutor does in
  // Bind just before each Execute or Undo.
  IArchitecture* mArchitecture = nullptr;
};

// The query counterpart of AbstractCommand: it stores the architecture and leaves the query itself
// to the subclass. TResult has no default, as a query is expected to return something.
template <class TResult>
class AbstractQuery : public virtual IQuery<TResult> {
 public:
  IArchitecture* GetArchitecture() const override { return mArchitecture; }
  void SetArchitecture(IArchitecture* architecture) override { mArchitecture = architecture; }

 protected:
  AbstractQuery() = default;

 private:
  IArchitecture* mArchitecture = nullptr;
};

// Base for models. It holds a plain pointer back to the architecture, which does not keep the
// architecture alive.
class AbstractModel : public virtual IModel {
  // Registering the interface lets the type registry view a stored model as an IModel.
  // RoleContainer::Clear depends on that view to find the models it must destroy.
  SYSTEM_TYPE(AbstractModel, "TansyFrameWork.AbstractModel", .Interface<IModel>())

 public:
  IArchitecture* GetArchitecture() const override { return architecture; }
  void SetArchitecture(IArchitecture* value) override { architecture = value; }
  // Empty so that a model with nothing to release need not override it. RoleContainer calls it
  // from Remove and Clear.
  void Destroy() override {}

 protected:
  AbstractModel() = default;

 private:
  IArchitecture* architecture = nullptr;
};

// Base for systems, built like AbstractModel. Clear destroys systems after the models, so a
// system's Destroy must not count on a model that has not yet been destroyed.
class AbstractSystem : public virtual ISystem {
  // Registered as an ISystem for the same reason: Clear and GetInstanceByType recognize objects
  // through the type registry and not through a C++ cast.
  SYSTEM_TYPE(AbstractSystem, "TansyFrameWork.AbstractSystem", .Interface<ISystem>())

 public:
  IArchitecture* GetArchitecture() const override { return architecture; }
  void SetArchitecture(IArchitecture* value) override { architecture = value; }
  void Destroy() override {}

 protected:
  AbstractSystem() = default;

 private:
  IArchitecture* architecture = nullptr;
};

// ------------------------------------------------------------------------------- extensions
// Each operation takes the role whose capability allows it; a role without an architecture
// fails with System::NullReferenceException. Every send first points the architecture's
// executor at that architecture.
namespace CommandExtension {
namespace Detail {
// The common first step of each send and undo: it finds the sender's architecture, takes its
// executor and prepares that executor for the command.
inline ICommandExecutor& ExecutorOf(const ISendCommand& sender) {
  IArchitecture& architecture = ArchitectureOf(sender);
  std::shared_ptr<ICommandExecutor> executor = architecture.CommandExecutor();
  if (!executor) throw System::NullReferenceException();
  // Must come before the executor is used. DefaultCommandExecutor copies this pointer into every
  // command it binds, and its own pointer starts out null.
  executor->SetArchitecture(&architecture);
  return *executor;
}
}  // namespace Detail

// Builds the command on the stack and runs it once, so nothing the command stored survives the
// call. Use the overload taking a reference when the command needs arguments or its state is read
// later.
template <class T>
requires std::is_base_of_v<ICommand<>, T> && std::is_default_constructible_v<T>
void SendCommand(const ISendCommand& sender) {
  T command;
  // The cast picks the executor's overload for commands without a result.
  Detail::ExecutorOf(sender).Execute(static_cast<ICommand<>&>(command));
}
// The command stays the caller's, so the same object can later be passed to UndoCommand with the
// state that Execute left in it.
inline void SendCommand(const ISendCommand& sender, ICommand<>& command) {
  Detail::ExecutorOf(sender).Execute(command);
}
// For commands with a result. A call passing an ICommand<> resolves to the non-template overload
// above, which C++ prefers when both match equally well.
template <class TResult>
TResult SendCommand(const ISendCommand& sender, ICommand<TResult>& command) {
  return Detail::ExecutorOf(sender).template Execute<TResult>(command);
}
// TResult cannot be deduced from the arguments, so both types are named, as in
// SendCommand<CountCommand, int>(sender). With one type named, the void form is chosen instead.
template <class TCommand, class TResult>
requires std::is_base_of_v<ICommand<TResult>, TCommand> TResult
SendCommand(const ISendCommand& sender) {
  TCommand command;
  return SendCommand<TResult>(sender, static_cast<ICommand<TResult>&>(command));
}
// Undoes on a newly built T, which holds nothing from an earlier Execute. It suits commands whose
// Undo works from the architecture alone; others should go through the reference overload.
template <class T>
requires std::is_base_of_v<IUndoCommand<>, T> && std::is_default_constructible_v<T>
void UndoCommand(const ISendCommand& sender) {
  T command;
  Detail::ExecutorOf(sender).Undo(static_cast<IUndoCommand<>&>(command));
}
inline void UndoCommand(const ISendCommand& sender, IUndoCommand<>& command) {
  Detail::ExecutorOf(sender).Undo(command);
}
// With AbstractCommand's default Undo this returns TResult{}, so a zero or empty result does not
// prove that something was undone.
template <class TResult>
TResult UndoCommand(const ISendCommand& sender, IUndoCommand<TResult>& command) {
  return Detail::ExecutorOf(sender).template Undo<TResult>(command);
}
// Like the two-type SendCommand, it needs both types spelled out and a TCommand that can be
// default-constructed.
template <class TCommand, class TResult>
requires std::is_base_of_v<IUndoCommand<TResult>, TCommand> TResult
UndoCommand(const ISendCommand& sender) {
  TCommand command;
  return UndoCommand<TResult>(sender, static_cast<IUndoCommand<TResult>&>(command));
}
}  // namespace CommandExtension

namespace QueryExtension {
// Queries go straight to the architecture's SendQuery and do not pass through ExecutorOf, so a
// missing command executor does not stop them.
template <class T>
T Query(const IGetQuery& actor, IQuery<T>& query) {
  return ArchitectureOf(actor).SendQuery(query);
}
// The query lives only for this call. T is not deducible here and has to be named along with
// TQuery.
template <class TQuery, class T>
requires std::is_base_of_v<IQuery<T>, TQuery> T Query(const IGetQuery& actor) {
  TQuery query;
  return Query<T>(actor, static_cast<IQuery<T>&>(query));
}
}  // namespace QueryExtension

namespace ConfigExtension {
// Chosen when no type is named, since the template below cannot deduce T from its arguments. The
// result is the untyped engine object.
inline QuarnEngine::Ref<QuarnEngine::Object> GetConfig(const IGetConfig& role,
                                                       const std::string& path) {
  return ArchitectureOf(role).TableConfig().GetConfig(path);
}
template <class T>
QuarnEngine::Ref<T> GetConfig(const IGetConfig& role, const std::string& path) {
  return ArchitectureOf(role).TableConfig().template GetConfig<T>(path);
}
inline std::string GetConfigByFile(const IGetConfig& role, const std::string& path) {
  return ArchitectureOf(role).TableConfig().GetConfigByFile(path);
}
}  // namespace ConfigExtension

namespace ControllerExtension {
// Looks up by exact registration type and gives null when there is no match. A model registered
// under IUserModel is found as IUserModel, not under its own class name.
template <class T>
std::shared_ptr<T> GetModel(const IGetModel& role) {
  return ArchitectureOf(role).template GetModel<T>();
}
template <class T>
std::shared_ptr<T> GetSystem(const IGetSystem& role) {
  return ArchitectureOf(role).template GetSystem<T>();
}
template <class T>
std::shared_ptr<T> GetUtility(const IGetUtility& role) {
  return ArchitectureOf(role).template GetUtility<T>();
}
// Unlike GetModel, this tests every stored object, whatever type it was registered under. T alone
// decides what is returned: a T that systems also implement brings those systems back too, and an
// object registered under two types appears twice.
template <class T>
std::vector<std::shared_ptr<T>> GetModels(const IGetModel& role) {
  return ArchitectureOf(role).GetRoleContainer()->template GetInstanceByType<T>();
}
// Uses the same scan as GetModels; only the capability asked of the role differs.
template <class T>
std::vector<std::shared_ptr<T>> GetSystems(const IGetSystem& role) {
  return ArchitectureOf(role).GetRoleContainer()->template GetInstanceByType<T>();
}
template <class T>
std::vector<std::shared_ptr<T>> GetUtilities(const IGetUtility& role) {
  return ArchitectureOf(role).GetRoleContainer()->template GetInstanceByType<T>();
}
inline std::shared_ptr<Container> LoadContainer(const IGetContainer& role, const std::string& key) {
  return ArchitectureOf(role).LoadContainer(key);
}
// Unloads the container; returns it (null when there was none).
inline std::shared_ptr<Container> UnLoadContainer(const IGetContainer& role,
                                                  const std::string& key) {
  IArchitecture& architecture = ArchitectureOf(role);
  // Fetched before unloading, because the name may no longer lead to it afterwards. The shared_ptr
  // keeps the container alive for the caller.
  std::shared_ptr<Container> container = architecture.LoadContainer(key);
  architecture.UnLoadContainer(key);
  return container;
}
}  // namespace ControllerExtension

// The roles' way to the process-wide event bus; the first argument only proves the capability.
namespace EventSystemExtension {
// The [[deprecated]] attribute accepts only a string literal, so the attributes below repeat these
// texts instead of using the constants. For RegisterEvent the text is message followed by
// defaultName.
inline constexpr const char* message = "名称已过时，当继承IGetRegisterEvent接口时，";
inline constexpr const char* defaultName = "this.AddListener方法";
inline constexpr const char* asyncName = "this.AddListener_Async方法";
inline constexpr const char* removeDefaultName = "this.RemoveListener方法";
inline constexpr const char* removeasyncName = "this.RemoveListener_Async方法";

// Listeners can be keyed by event type alone, by name or by enum value, one overload for each. The
// returned IUnRegister is the handle for ending the subscription.
template <Events::EventArgs T>
std::shared_ptr<IUnRegister> AddListener(const IGetRegisterEvent&, System::Action<T> onEvent) {
  return EventManager::AddListener<T>(std::move(onEvent));
}
template <Events::EventArgs T>
std::shared_ptr<IUnRegister> AddListener(const IGetRegisterEvent&, std::string_view eventName,
                                         System::Action<T> onEvent) {
  return EventManager::AddListener<T>(eventName, std::move(onEvent));
}
// The constraint keeps strings and other non-enum arguments out of this overload, leaving them to
// the string_view one.
template <Events::EventArgs T, typename TEnum>
requires std::is_enum_v<TEnum> std::shared_ptr<IUnRegister> AddListener(const IGetRegisterEvent&,
                                                                        TEnum eventEnum,
                                                                        System::Action<T> onEvent) {
  return EventManager::AddListener<T>(eventEnum, std::move(onEvent));
}
// For handlers that return a task. They go through the bus's separate task functions, so
// RemoveListener_Async is the matching removal, not RemoveListener.
template <Events::EventArgs T>
std::shared_ptr<IUnRegister> AddListener_Async(const IGetRegisterEvent&,
                                               System::Func<QuarnEngine::QuarnTask<>, T> onEvent) {
  return EventManager::AddListener_Task<T>(std::move(onEvent));
}
// Removal has the same three forms as AddListener; use the one that matches how the listener was
// added.
template <Events::EventArgs T>
void RemoveListener(const IGetRegisterEvent&, const System::Action<T>& onEvent) {
  EventManager::RemoveListener<T>(onEvent);
}
template <Events::EventArgs T>
void RemoveListener(const IGetRegisterEvent&, std::string_view name,
                    const System::Action<T>& onEvent) {
  EventManager::RemoveListener<T>(name, onEvent);
}
template <Events::EventArgs T, typename TEnum>
requires std::is_enum_v<TEnum>
void RemoveListener(const IGetRegisterEvent&, TEnum e, const System::Action<T>& onEvent) {
  EventManager::RemoveListener<T>(e, onEvent);
}
template <Events::EventArgs T>
void RemoveListener_Async(const IGetRegisterEvent&,
                          const System::Func<QuarnEngine::QuarnTask<>, T>& onEvent) {
  EventManager::RemoveListener_Task<T>(onEvent);
}

// The forwarded arguments choose the AddListener overload, so this one template covers the type,
// name and enum forms.
template <Events::EventArgs T, typename... A>
[[deprecated("名称已过时，当继承IGetRegisterEvent接口时，this.AddListener方法")]] auto
RegisterEvent(const IGetRegisterEvent& r, A&&... a) {
  return AddListener<T>(r, std::forward<A>(a)...);
}
template <Events::EventArgs T, typename... A>
[[deprecated("名称已过时，当继承IGetRegisterEvent接口时，this.AddListener_Async方法")]] auto
RegisterEvent_Async(const IGetRegisterEvent& r, A&&... a) {
  return AddListener_Async<T>(r, std::forward<A>(a)...);
}
template <Events::EventArgs T, typename... A>
[[deprecated("名称已过时，当继承IGetRegisterEvent接口时，this.RemoveListener方法")]] void
UnRegisterEvent(const IGetRegisterEvent& r, A&&... a) {
  RemoveListener<T>(r, std::forward<A>(a)...);
}
template <Events::EventArgs T, typename... A>
[[deprecated("名称已过时，当继承IGetRegisterEvent接口时，this.RemoveListener_Async方法")]] void
UnRegisterEvent_Async(const IGetRegisterEvent& r, A&&... a) {
  RemoveListener_Async<T>(r, std::forward<A>(a)...);
}

template <Events::EventArgs T>
void SendEvent(const ISendEvent&, const T& arg) {
  EventManager::SendEvent<T>(arg, false);
}
template <Events::EventArgs T>
void SendEvent(const ISendEvent&, std::string_view eventName, const T& arg) {
  EventManager::SendEvent<T>(eventName, arg, false);
}
template <Events::EventArgs T, typename TEnum>
requires std::is_enum_v<TEnum>
void SendEvent(const ISendEvent&, TEnum eventEnum, const T& arg) {
  EventManager::SendEvent<T>(eventEnum, arg, false);
}
// The event is taken by value, so the task does not refer to the sender's own object, which may go
// away before the task finishes.
template <Events::EventArgs T>
QuarnEngine::QuarnTask<> SendEvent_Async(const ISendEvent&, T t) {
  return EventManager::SendEvent_Task<T>(std::move(t), false);
}
}  // namespace EventSystemExtension

}  // namespace TansyFrameWork
