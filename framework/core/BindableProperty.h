// BindableProperty<T>: a bindable value that stores and announces every write of a value that
// differs from the stored one by the element type's own equality.
#pragma once

#include <utility>

#include "framework/collections/ElementTraits.h"
#include "framework/core/BindablePropertyBase.h"

namespace TansyFrameWork {

// Equality (what counts as "no change"): floats as values with NaN equal to NaN and +0 equal
// to -0; text by content; pointers and handles by identity (writing back the very same object
// after changing it in place notifies nobody), two empty values are equal, one empty and one
// present are not; anything else by its operator==.
// An empty new value (null pointer or handle, empty optional) is stored without any notice.
// A handler may write the bindable again: the nested write is compared, stored and announced at
// once, after which the outer pass goes on with the outer value for the handlers not yet
// called (Value() then already holds the nested value).
template <typename T>
class BindableProperty : public BindablePropertyBase<T> {
 public:
  using BindablePropertyBase<T>::SetValue;

  BindableProperty() = default;
  explicit BindableProperty(T initial) : BindablePropertyBase<T>(std::move(initial)) {}

  const T& Value() const override { return this->value; }

  void SetValue(T newValue) override {
    if (DefaultEquals(this->value, newValue)) return;
    this->value = newValue;
    if (IsEmptyValue(newValue)) return;
    OnValueStored(newValue);
    this->onValueChange->SendEvent(newValue);
  }

 protected:
  // Runs after a changed value is stored and before any handler is told, on every change
  // that is announced. It is part of the bindable, not a registration, so no token release
  // removes it. The settings-bound bindables write the value back to the store here.
  virtual void OnValueStored(const T&) {}
};

}  // namespace TansyFrameWork
