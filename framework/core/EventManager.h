// EventManager: the framework's process-wide event bus over one EventInfo registry: listeners by
// argument type, by name and by enumeration value, and awaitable listeners by argument type.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/async/QuarnTask.h"
#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"
#include "framework/core/EventInfo.h"
#include "framework/core/IEventArgs.h"
#include "framework/events/AsyncEasyEvent.h"
#include "framework/events/EasyEvent.h"
#include "framework/events/IUnRegister.h"

namespace TansyFrameWork::Events {

namespace Detail {

// The text of an enumeration value in the missing-event message: an ADL-visible
// `EnumValueName(e)` returning text when the enumeration offers one, else its number.
template <typename TEnum>
std::string EnumText(TEnum e) {
  if constexpr (requires {
                  { EnumValueName(e) } -> std::convertible_to<std::string>;
                }) {
    return std::string(EnumValueName(e));
  } else {
    return std::to_string(static_cast<std::underlying_type_t<TEnum>>(e));
  }
}

}  // namespace Detail

// All static. T implements IEventArgs. Handlers are System::Action<T> (removal by the delegate's
// equality: the same member function on the same receiver); awaitable handlers are
// System::Func<QuarnTask<>, T>.
// Sending never creates an event. A send to an absent event is silent, or, with error true,
// throws System::Exception with the missing-event text of its key form.
// Tokens: every AddListener returns the event itself; releasing it (UnRegisterAllEvent or
// RemoveEvent) drops every handler of that event, also other owners'.
// Threads: main thread only; nothing is locked.
class EventManager {
 public:
  EventManager() = delete;

  static constexpr const char* MissingTypeMessage = "事件没有注册，请检查 Event Type:";
  static constexpr const char* MissingNameMessage = "事件没有注册，请检查 Event Name:";
  static constexpr const char* MissingEnumMessage = "事件没有注册，请检查 Event Enum:";

  // The single registry, made on first use.
  static EventInfo& Root();

  // Forwards to Root().RemoveEvent (the per-object trigger releases destroy-bound tokens here).
  static void RemoveEvent(const std::shared_ptr<IUnRegister>& unRegister) {
    Root().RemoveEvent(unRegister);
  }

  // ---------------------------------------------------------------- by argument type
  template <EventArgs T>
  static std::shared_ptr<IUnRegister> AddListener(System::Action<T> e) {
    return Root().GetOrAdd<EasyEvent<T>>()->RegisterEvent(std::move(e));
  }
  template <EventArgs T>
  static void RemoveListener(const System::Action<T>& e) {
    if (auto ev = Root().Get<EasyEvent<T>>()) ev->UnRegister(e);
  }
  template <EventArgs T>
  static void RemoveAllListeners() {
    if (auto ev = Root().Get<EasyEvent<T>>()) ev->UnRegisterAllEvent();
  }
  template <EventArgs T>
  static void SendEvent(const T& e, bool error) {
    auto ev = Root().Get<EasyEvent<T>>();
    std::string message = MissingTypeMessage + System::TypeOf<T>().FullName();
    if (ev) {
      ev->SendEvent(e);
    } else if (error) {
      throw System::Exception(std::move(message));
    }
  }
  template <EventArgs T>
  static void Send(const T& arg) {
    SendEvent<T>(arg, false);
  }

  // ---------------------------------------------------------------- by name (exact,
  // case-sensitive)
  template <EventArgs T>
  static std::shared_ptr<IUnRegister> AddListener(std::string_view name, System::Action<T> e) {
    return Root().GetOrAdd<EasyEvent<T>>(name)->RegisterEvent(std::move(e));
  }
  template <EventArgs T>
  static void RemoveListener(std::string_view name, const System::Action<T>& e) {
    if (auto ev = Root().Get<EasyEvent<T>>(name)) ev->UnRegister(e);
  }
  template <EventArgs T>
  static void RemoveAllListeners(std::string_view name) {
    if (auto ev = Root().Get<EasyEvent<T>>(name)) ev->UnRegisterAllEvent();
  }
  template <EventArgs T>
  static void SendEvent(std::string_view name, const T& e, bool error) {
    auto ev = Root().Get<EasyEvent<T>>(name);
    std::string message = MissingNameMessage + std::string(name);
    if (ev) {
      ev->SendEvent(e);
    } else if (error) {
      throw System::Exception(std::move(message));
    }
  }
  template <EventArgs T>
  static void Send(const T& arg, std::string_view eventName) {
    SendEvent<T>(eventName, arg, false);
  }

  // ---------------------------------------------------------------- by enumeration value
  template <EventArgs T, typename TEnum>
  requires std::is_enum_v<TEnum>
  static std::shared_ptr<IUnRegister> AddListener(TEnum en, System::Action<T> e) {
    return Root().GetOrAdd<EasyEvent<T>>(en)->RegisterEvent(std::move(e));
  }
  template <EventArgs T, typename TEnum>
  requires std::is_enum_v<TEnum>
  static void RemoveListener(TEnum en, const System::Action<T>& e) {
    if (auto ev = Root().Get<EasyEvent<T>>(en)) ev->UnRegister(e);
  }
  template <EventArgs T, typename TEnum>
  requires std::is_enum_v<TEnum>
  static void RemoveAllListeners(TEnum en) {
    if (auto ev = Root().Get<EasyEvent<T>>(en)) ev->UnRegisterAllEvent();
  }
  template <EventArgs T, typename TEnum>
  requires std::is_enum_v<TEnum>
  static void SendEvent(TEnum en, const T& e, bool error) {
    auto ev = Root().Get<EasyEvent<T>>(en);
    std::string message = MissingEnumMessage + Detail::EnumText(en);
    if (ev) {
      ev->SendEvent(e);
    } else if (error) {
      throw System::Exception(std::move(message));
    }
  }
  template <EventArgs T, typename TEnum>
  requires std::is_enum_v<TEnum>
  static void Send(const T& arg, TEnum en) { SendEvent<T>(en, arg, false); }

  // ---------------------------------------------------------------- awaitable, by argument type
  template <EventArgs T>
  static std::shared_ptr<IUnRegister> AddListener_Task(
      System::Func<QuarnEngine::QuarnTask<>, T> e) {
    return Root().GetOrAdd_Async<AsyncEasyEvent<T>>()->RegisterEvent(std::move(e));
  }
  template <EventArgs T>
  static void RemoveListener_Task(const System::Func<QuarnEngine::QuarnTask<>, T>& e) {
    if (auto ev = Root().Get_Async<AsyncEasyEvent<T>>()) ev->UnRegister(e);
  }
  template <EventArgs T>
  static void RemoveAllListeners_Task() {
    if (auto ev = Root().Get_Async<AsyncEasyEvent<T>>()) ev->UnRegisterAllEvent();
  }
  // The returned task ends when the awaitable send ends (and fails when it fails). With no
  // awaitable event for T: completed at once, or, with error true, failed with the
  // missing-event error (the failure reaches whoever awaits the task; the call returns).
  template <EventArgs T>
  static QuarnEngine::QuarnTask<> SendEvent_Task(T e, bool error) {
    auto ev = Root().Get_Async<AsyncEasyEvent<T>>();
    std::string message = MissingTypeMessage + System::TypeOf<T>().FullName();
    if (ev) return ev->SendEvent(std::move(e));
    if (error)
      return QuarnEngine::QuarnTask<>::FromException(
          std::make_exception_ptr(System::Exception(std::move(message))));
    return QuarnEngine::QuarnTask<>::CompletedTask();
  }
  template <EventArgs T>
  static QuarnEngine::QuarnTask<> Send_Task(T arg) {
    co_await SendEvent_Task<T>(std::move(arg), false);
  }
};

}  // namespace TansyFrameWork::Events

namespace TansyFrameWork {
using Events::EventInfo;
using Events::EventManager;
using Events::IEventArgs;
}  // namespace TansyFrameWork
