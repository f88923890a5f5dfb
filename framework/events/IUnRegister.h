// IUnRegister: the unregister token every event and bindable registration returns, with the
// event pool tag EventRegisterType, the common event interface IEasyEvent and token lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace TansyFrameWork {

// Which pool of the event manager holds an event.
enum class EventRegisterType : int32_t { Type = 0, String = 1, Enum = 2, AsyncType = 3 };

// The unregister token. The token of a registration is the event itself (held as a
// std::shared_ptr<IUnRegister>): UnRegisterAllEvent on it drops EVERY handler of that event,
// also other owners' handlers. An owner that shares an event drops only its own handler with
// the event's UnRegister(handler) and an equal handler.
class IUnRegister {
 public:
  virtual ~IUnRegister() = default;
  virtual void UnRegisterAllEvent() = 0;
  // The event manager's pool of this event; Type (0) for events it did not create.
  virtual EventRegisterType RegisterType() const = 0;
  virtual void SetRegisterType(EventRegisterType type) = 0;
};

// The common type under which events of every arity are stored and passed around.
class IEasyEvent : public IUnRegister {};

// An object that collects its own tokens. Nothing in the framework implements it.
class IUnRegiserList {
 public:
  virtual ~IUnRegiserList() = default;
  virtual std::vector<std::shared_ptr<IUnRegister>>& UnRegisters() = 0;
};

}  // namespace TansyFrameWork
