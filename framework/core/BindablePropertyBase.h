// BindablePropertyBase<T>: an observable cell holding one T and its change event; the base of
// BindableProperty<T>, BindablePropertyStruct<T> and the settings-bound bindables.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "framework/collections/ElementTraits.h"
#include "framework/collections/TextForm.h"
#include "framework/events/EasyEvent.h"
#include "framework/events/IBindableProperty.h"

namespace TansyFrameWork {

// The token of every registration is the change event `onValueChange` itself (one object per
// bindable, shared-owned, so a token stays valid after the bindable is gone): releasing it
// (UnRegisterAllEvent on the token, on the bindable, or through an object-lifetime helper)
// clears every handler of the bindable. Owners that must drop only their own handler call
// UnRegister with an equal handler.
// Threads: main thread only; nothing is locked.
template <typename T>
class BindablePropertyBase : public IBindableProperty<T> {
 public:
  using ValueType = T;

  BindablePropertyBase() : onValueChange(std::make_shared<EasyEvent<T>>()), value() {}
  explicit BindablePropertyBase(T initial)
      : onValueChange(std::make_shared<EasyEvent<T>>()), value(std::move(initial)) {}
  BindablePropertyBase(const BindablePropertyBase&) = delete;
  BindablePropertyBase& operator=(const BindablePropertyBase&) = delete;

  // Text form of the stored value ("True"/"False", numbers in their ordinary form; the
  // empty value gives the empty text).
  virtual std::string ToString() const { return ToText(Value()); }

  std::shared_ptr<IUnRegister> Register(System::Action<T> action) override {
    return onValueChange->RegisterEvent(std::move(action));
  }

  // Calls `action` once at once with the stored value, then registers it. A null action is a
  // null-reference error before anything is registered; an action that fails during that
  // first call is not registered.
  std::shared_ptr<IUnRegister> RegisterWithInitValue(System::Action<T> action) override {
    if (!action) throw System::NullReferenceException("RegisterWithInitValue: the handler is null");
    action(value);
    return Register(std::move(action));
  }

  void UnRegisterAllEvent() override { onValueChange->UnRegisterAllEvent(); }

  // Removes the most recent registration of an equal handler (same function on the same
  // receiver), if any.
  void UnRegister(System::Action<T> action) { onValueChange->UnRegister(std::move(action)); }

  // Untyped write: the first element, which must hold exactly a T, is written through the
  // virtual SetValue(T) (so an equal value is not stored and nobody is told). An empty array
  // is an index error; an element of another type an invalid-conversion error; an empty
  // element is the empty value for element types that have one (a null-reference error
  // otherwise). Further elements are ignored.
  void SetValue(const std::vector<std::any>& args) override {
    if (args.empty())
      throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    const std::any& first = args.front();
    if (const T* typed = std::any_cast<T>(&first)) {
      SetValue(*typed);
      return;
    }
    bool empty = !first.has_value() || first.type() == typeid(std::nullptr_t);
    if (empty) {
      if constexpr (CanHoldEmpty<T>) {
        SetValue(T{});
        return;
      } else {
        throw System::NullReferenceException(
            "Object reference not set to an instance of an object.");
      }
    }
    throw System::InvalidCastException("Specified cast is not valid.");
  }

  // The stored value.
  virtual const T& Value() const = 0;
  // Writes a value; each variant decides when it is stored and announced.
  virtual void SetValue(T newValue) = 0;

  operator T() const { return Value(); }

 protected:
  // Created by the constructor and never replaced; owned by the bindable (and by its tokens).
  std::shared_ptr<EasyEvent<T>> onValueChange;
  T value;
};

}  // namespace TansyFrameWork
