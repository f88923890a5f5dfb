// Ref<T>: the handle through which code holds engine objects. It shares ownership of the object
// and reports a destroyed object as null ("destroyed means null") while the memory stays valid.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace QuarnEngine {

class Object;

namespace Detail {
// Throws System::NullReferenceException (defined out of line so this header stays light).
[[noreturn]] void ThrowEmptyRef();

template <class T>
concept HasDestroyedFlag = requires(const T* p) {
  { p->IsDestroyed() } -> std::convertible_to<bool>;
};
}  // namespace Detail

// A handle to an engine object. Copies share the object. `if (ref)` is false and
// `ref == nullptr` is true when the handle is empty or its object has been destroyed; the object
// itself stays in memory while any handle lives, so calling into a destroyed object is safe (it
// acts on its dead state). `->` and `*` on an empty handle throw System::NullReferenceException.
// Equality is identity: two handles are equal when they refer to the same object.
template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  explicit Ref(std::shared_ptr<T> ptr) noexcept : ptr_(std::move(ptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
  noexcept : ptr_(other.Shared()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& other)
  noexcept : ptr_(std::move(other).ReleaseShared()) {}

  // True when the object exists and is not destroyed.
  explicit operator bool() const noexcept { return IsAlive(); }
  bool IsAlive() const noexcept {
    static_assert(sizeof(T) > 0, "Ref<T>: T must be a complete type where a handle is tested");
    if (!ptr_) return false;
    if constexpr (Detail::HasDestroyedFlag<T>) {
      return !ptr_->IsDestroyed();
    } else {
      return true;
    }
  }
  // True when the handle holds no object at all (a destroyed object still counts as held).
  bool IsEmpty() const noexcept { return !ptr_; }

  T* operator->() const {
    if (!ptr_) Detail::ThrowEmptyRef();
    return ptr_.get();
  }
  T& operator*() const {
    if (!ptr_) Detail::ThrowEmptyRef();
    return *ptr_;
  }
  // The raw pointer, also for a destroyed object; nullptr when empty.
  T* Get() const noexcept { return ptr_.get(); }
  const std::shared_ptr<T>& Shared() const& noexcept { return ptr_; }
  std::shared_ptr<T> ReleaseShared() && noexcept { return std::move(ptr_); }
  void Reset() noexcept { ptr_.reset(); }

  template <class U>
  bool operator==(const Ref<U>& other) const noexcept {
    return static_cast<const void*>(ptr_.get()) == static_cast<const void*>(other.Get());
  }
  // Destroyed objects compare equal to null.
  bool operator==(std::nullptr_t) const noexcept { return !IsAlive(); }

 private:
  std::shared_ptr<T> ptr_;
};

// Dynamic cast between handle types; empty when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
  return Ref<U>(std::dynamic_pointer_cast<U>(ref.Shared()));
}

// A handle to an object that already lives under a shared_ptr (every engine object does: they
// are made through factories). nullptr gives an empty handle.
template <class T>
Ref<T> RefOf(T* object) {
  if (!object) return Ref<T>();
  if constexpr (std::is_base_of_v<Object, std::remove_cv_t<T>>) {
    auto base = object->weak_from_this().lock();
    if (!base) return Ref<T>();
    return Ref<T>(std::shared_ptr<T>(base, object));
  } else {
    auto shared = object->shared_from_this();
    return Ref<T>(std::shared_ptr<T>(shared, object));
  }
}

}  // namespace QuarnEngine

template <class T>
struct std::hash<QuarnEngine::Ref<T>> {
  size_t operator()(const QuarnEngine::Ref<T>& ref) const noexcept {
    return std::hash<const void*>()(static_cast<const void*>(ref.Get()));
  }
};
