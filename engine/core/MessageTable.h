// MessageTable: named message handlers per component type, so SendMessage / BroadcastMessage /
// Invoke can call a method by name. Register with QUARN_MESSAGE beside the type.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace QuarnEngine {

class Component;

// Handlers are registered per (type, name); a handler applies to a component when the component
// is of that type (derived types inherit their bases' messages). Registration is idempotent and
// safe at static initialisation (the table is a function-local static).
class MessageTable {
 public:
  // Calls the handler with the argument (null when the message was sent without one); with
  // probeOnly it only answers whether it applies. Returns false when `component` is not of the
  // handler's type.
  using Invoker =
      std::function<bool(Component& component, const std::string* argument, bool probeOnly)>;

  static bool Register(const char* typeKey, std::string_view name, Invoker invoker);
  // Calls every matching handler for `name` on `component`; true when at least one ran.
  static bool Dispatch(Component& component, std::string_view name, const std::string* argument);
  static bool HasHandler(const Component& component, std::string_view name);

  template <class T, class M>
  static Invoker MakeInvoker(M method) {
    return [method](Component& component, const std::string* argument, bool probeOnly) -> bool {
      auto* target = dynamic_cast<T*>(&component);
      if (!target) return false;
      if (probeOnly) return true;
      if constexpr (std::is_invocable_v<M, T&>) {
        (void)argument;
        std::invoke(method, *target);
      } else {
        static const std::string empty;
        std::invoke(method, *target, argument ? *argument : empty);
      }
      return true;
    };
  }
};

}  // namespace QuarnEngine

#define QUARN_MESSAGE_CONCAT_INNER(a, b) a##b
#define QUARN_MESSAGE_CONCAT(a, b) QUARN_MESSAGE_CONCAT_INNER(a, b)
// QUARN_MESSAGE(MyComp, "OnAdResult", &MyComp::OnAdResult): a method taking no argument or a
// `const std::string&`. Put it at namespace scope beside the type (header or source).
#define QUARN_MESSAGE(Type, Name, Method)                                        \
  static const bool QUARN_MESSAGE_CONCAT(quarnMessageRegistered_, __COUNTER__) = \
      ::QuarnEngine::MessageTable::Register(                                     \
          typeid(Type).name(), Name, ::QuarnEngine::MessageTable::MakeInvoker<Type>(Method))
