// The event listener components: a component on the process-wide event bus while it is
// enabled, passing each event of its key (the argument type, a name or an enumeration value)
// on to its stored engine event; ListenerAttribute; and EventEditorInfo, the texts of the
// editor's visual event registry.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/QuarnEvent.h"
#include "engine/system/Attribute.h"
#include "engine/system/Delegate.h"
#include "framework/core/EventManager.h"
#include "framework/core/YMonoBehaviour.h"

namespace TansyFrameWork {

// A project derives its own listener per argument type. `onEvent` may be absent (null).
// Main thread.
template <Events::EventArgs TEventArg>
class EventListener : public YMonoBehaviour {
 public:
  void OnEnable() override { Register(); }
  void OnDisable() override { Remove(); }
  virtual void Register() {}
  virtual void Remove() {}
  virtual void SendEvent(const TEventArg& arg) { (void)arg; }

  // The handler put on the bus; its identity is (this component, Trigger).
  void Trigger(TEventArg arg) {
    if (onEvent) onEvent->Invoke(arg);
  }

  std::shared_ptr<QuarnEngine::QuarnEvent<TEventArg>> onEvent;

 protected:
  System::Action<TEventArg> Handler() {
    return System::Action<TEventArg>(this, &EventListener::Trigger);
  }
};

template <Events::EventArgs TEventArg>
class TypeEventListener : public EventListener<TEventArg> {
 public:
  void Register() override {
    EventListener<TEventArg>::Register();
    EventManager::AddListener<TEventArg>(this->Handler());
  }
  void Remove() override {
    EventListener<TEventArg>::Remove();
    EventManager::RemoveListener<TEventArg>(this->Handler());
  }
  void SendEvent(const TEventArg& arg) override {
    EventListener<TEventArg>::SendEvent(arg);
    EventManager::SendEvent<TEventArg>(arg, false);
  }
};

template <Events::EventArgs TEventArg>
class StringEventListener : public EventListener<TEventArg> {
 public:
  void Register() override {
    EventListener<TEventArg>::Register();
    EventManager::AddListener<TEventArg>(eventName, this->Handler());
  }
  void Remove() override { EventManager::RemoveListener<TEventArg>(eventName, this->Handler()); }
  void SendEvent(const TEventArg& arg) override {
    EventListener<TEventArg>::SendEvent(arg);
    EventManager::SendEvent<TEventArg>(eventName, arg, false);
  }

  std::string eventName;
};

template <typename TEnum, Events::EventArgs TEventArg>
requires std::is_enum_v<TEnum>
class EnumEventListener : public EventListener<TEventArg> {
 public:
  void Register() override {
    EventListener<TEventArg>::Register();
    EventManager::AddListener<TEventArg>(eventType, this->Handler());
  }
  void Remove() override { EventManager::RemoveListener<TEventArg>(eventType, this->Handler()); }
  void SendEvent(const TEventArg& arg) override {
    EventListener<TEventArg>::SendEvent(arg);
    EventManager::SendEvent<TEventArg>(eventType, arg, false);
  }

  TEnum eventType{};
};

class ListenerAttribute : public System::Attribute {
 public:
  explicit ListenerAttribute(bool onlyMonoEnable) : OnlyMonoEnable(onlyMonoEnable) {}
  bool OnlyMonoEnable;
};

// The language follows the settings-store int "EditorIsEN" (1: English); each text is chosen at
// every read.
class EventEditorInfo {
 public:
  static bool IsEN();
  static void SetIsEN(bool value);
  static std::string Tip();
  static std::string RegisterTypeInfo();
  static std::string StringDescriptionInfo();
  static std::string EnumDescriptionInfo();
  static std::string Update_EnumBtnInfo();
  static std::string Update_SuccessInfo();
  static std::string Update_ErrorInfo();
};

}  // namespace TansyFrameWork
