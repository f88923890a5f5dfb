// IBindableProperty: the observable contract of bindable values and of the observable
// collections (FastList, YDictionary, TableKit): IBindableProperty<> is the untyped side,
// IBindableProperty<T> adds registration of handlers taking one T.
#pragma once

#include <any>
#include <memory>
#include <vector>

#include "engine/system/Delegate.h"
#include "framework/events/IUnRegister.h"

namespace TansyFrameWork {

template <typename... T>
class IBindableProperty;

// Untyped side.
template <>
class IBindableProperty<> {
 public:
  virtual ~IBindableProperty() = default;
  // Drops every handler.
  virtual void UnRegisterAllEvent() = 0;
  // Sets the value from untyped values (what that means is each implementer's).
  virtual void SetValue(const std::vector<std::any>& args) = 0;
};

template <typename T>
class IBindableProperty<T> : public IBindableProperty<> {
 public:
  using IBindableProperty<>::SetValue;
  // Registers a handler; returns the implementer's change event as the token.
  virtual std::shared_ptr<IUnRegister> Register(System::Action<T> action) = 0;
  // Calls the handler with the current value(s) first, then registers it.
  virtual std::shared_ptr<IUnRegister> RegisterWithInitValue(System::Action<T> action) = 0;
};

}  // namespace TansyFrameWork
