// BindablePropertyStruct<T>: a bindable value of a value type whose "no change" test is a
// comparer given by the caller; with IBindablePropertyStructComparer<T> and its default.
#pragma once

#include <memory>
#include <utility>

#include "engine/system/Delegate.h"
#include "engine/system/Exceptions.h"
#include "framework/collections/ElementTraits.h"
#include "framework/core/BindablePropertyBase.h"

namespace TansyFrameWork {

// Compares an old and a new value; true means equal, so nothing changes.
template <typename T>
class IBindablePropertyStructComparer {
 public:
  virtual ~IBindablePropertyStructComparer() = default;
  virtual bool Comparer(const T& oldValue, const T& newValue) = 0;
};

// Wraps a comparer function. A null function makes the first comparison a null-reference error.
template <typename T>
class DefaultBindablePropertyStructComparer : public IBindablePropertyStructComparer<T> {
 public:
  explicit DefaultBindablePropertyStructComparer(System::Func<bool, T, T> comparer)
      : comparer(std::move(comparer)) {}
  bool Comparer(const T& oldValue, const T& newValue) override {
    return comparer(oldValue, newValue);
  }

 private:
  System::Func<bool, T, T> comparer;
};

template <typename T>
class BindablePropertyStruct : public BindablePropertyBase<T> {
 public:
  using BindablePropertyBase<T>::SetValue;
  using ComparerFunction = System::Func<bool, T, T>;

  // The shared default comparison of T (its own equality; floats: NaN equals NaN, 0 equals
  // -0), made once per T and reused by every parameterless construction.
  static const ComparerFunction& DefaultComparerFunction() {
    static const ComparerFunction shared([](T a, T b) { return DefaultEquals(a, b); });
    return shared;
  }

  BindablePropertyStruct(T initial, ComparerFunction comparerFunction)
      : BindablePropertyBase<T>(std::move(initial)),
        comparer(std::make_shared<DefaultBindablePropertyStructComparer<T>>(
            std::move(comparerFunction))) {}
  BindablePropertyStruct(T initial,
                         std::shared_ptr<IBindablePropertyStructComparer<T>> comparerObject)
      : BindablePropertyBase<T>(std::move(initial)), comparer(std::move(comparerObject)) {}
  explicit BindablePropertyStruct(ComparerFunction comparerFunction)
      : comparer(std::make_shared<DefaultBindablePropertyStructComparer<T>>(
            std::move(comparerFunction))) {}
  BindablePropertyStruct()
      : comparer(
            std::make_shared<DefaultBindablePropertyStructComparer<T>>(DefaultComparerFunction())) {
  }

  const T& Value() const override { return this->value; }

  // Stops when the comparer says the stored and the new value are equal (stored value first);
  // otherwise stores and announces. An absent comparer (or comparer function) makes this a
  // null-reference error; nothing is stored.
  void SetValue(T newValue) override {
    if (!comparer) throw System::NullReferenceException("BindablePropertyStruct has no comparer");
    if (comparer->Comparer(this->value, newValue)) return;
    this->value = newValue;
    this->onValueChange->SendEvent(newValue);
  }

 private:
  std::shared_ptr<IBindablePropertyStructComparer<T>> comparer;
};

}  // namespace TansyFrameWork
