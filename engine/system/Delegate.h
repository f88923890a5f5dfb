// Delegates: System::Func<R, Args...> and System::Action<Args...>, nullable callables with the
// runtime's identity rules, so that a handler can be removed from an event by an equal delegate.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/system/Exceptions.h"

namespace System {

namespace Detail {

// Receivers may be given as raw pointers, shared pointers or any handle with get()/Get();
// the delegate only keeps the raw pointer and never owns the receiver.
template <typename P>
auto ReceiverPointer(P* p) noexcept {
  return p;
}
template <typename P>
auto ReceiverPointer(const std::shared_ptr<P>& p) noexcept {
  return p.get();
}
template <typename H>
requires requires(const H& h) {
  { h.get() } -> std::convertible_to<const volatile void*>;
}
auto ReceiverPointer(const H& h) noexcept {
  return h.get();
}
template <typename H>
requires(!requires(const H& h) { h.get(); }) && requires(const H& h) {
  { h.Get() } -> std::convertible_to<const volatile void*>;
}
auto ReceiverPointer(const H& h) noexcept {
  return h.Get();
}

template <typename M>
struct MemberTraits;
#define SYSTEM_DELEGATE_MEMBER_TRAITS(CV)             \
  template <typename C, typename Ret, typename... A>  \
  struct MemberTraits<Ret (C::*)(A...) CV> {          \
    using Class = C;                                  \
  };                                                  \
  template <typename C, typename Ret, typename... A>  \
  struct MemberTraits<Ret (C::*)(A...) CV noexcept> { \
    using Class = C;                                  \
  };
SYSTEM_DELEGATE_MEMBER_TRAITS()
SYSTEM_DELEGATE_MEMBER_TRAITS(const)
SYSTEM_DELEGATE_MEMBER_TRAITS(&)
SYSTEM_DELEGATE_MEMBER_TRAITS(const&)
#undef SYSTEM_DELEGATE_MEMBER_TRAITS

template <typename F>
inline constexpr bool IsFunctionPointer =
    std::is_pointer_v<F>&& std::is_function_v<std::remove_pointer_t<F>>;

}  // namespace Detail

// Func<R, Args...>: a callable returning R, or null.
//
// Identity (operator==), as handler removal needs it:
//  - built from (receiver, member function): equal to every delegate of the same receiver and
//    the same member function (const and non-const member functions both work);
//  - built from a free function: equal to every delegate of the same function;
//  - built from a lambda or other functor: equal only to itself and its copies (two lambdas that
//    look the same are different delegates);
//  - null delegates are equal to each other and to nullptr.
// Cost: (receiver, member) and free functions are stored inline (no allocation); a functor is
// allocated once at construction and shared by copies (so copies also share a mutable closure's
// state, like the runtime's closures). A call never allocates.
// Calling a null delegate throws NullReferenceException.
// Lifetime: the delegate never owns a receiver; whoever binds one keeps it alive while bound.
// Threads: a delegate is a value; copying and calling from several threads is as safe as the
// bound callable is.
template <typename R, typename... Args>
class Func {
 public:
  using ReturnType = R;

  Func() noexcept = default;
  Func(std::nullptr_t) noexcept {}

  // Free function (any function pointer whose call is compatible). A null pointer gives a
  // null delegate.
  template <typename F>
  requires Detail::IsFunctionPointer<F> && std::is_invocable_r_v<R, F, Args...> Func(F fn)
  noexcept {
    if (fn == nullptr) return;
    static_assert(sizeof(F) <= kInline);
    kind_ = Kind::Free;
    std::memcpy(inline_, &fn, sizeof(F));
    invoke_ = &InvokeFree<F>;
  }

  // (receiver, member function). The receiver must not be null.
  template <typename P, typename M>
  requires std::is_member_function_pointer_v<M> Func(const P& receiver, M method) {
    using C = typename Detail::MemberTraits<M>::Class;
    auto* raw = Detail::ReceiverPointer(receiver);
    using O = std::remove_pointer_t<decltype(raw)>;
    static_assert(std::is_base_of_v<C, std::remove_cv_t<O>>,
                  "receiver is not of the member function's class");
    static_assert(std::is_invocable_r_v<R, M, O&, Args...>,
                  "member function cannot be called on this receiver with these arguments "
                  "(a const receiver needs a const member function)");
    if (raw == nullptr)
      throw ArgumentException("Delegate to an instance method cannot have null 'this'.",
                              "receiver");
    if (method == nullptr) return;
    static_assert(sizeof(M) <= kInline, "member function pointer larger than the inline buffer");
    // Converting to the member's own class first makes (derived*, &Base::F) and
    // (base*, &Base::F) the same receiver address even under multiple inheritance.
    const auto* asClass = static_cast<const C*>(raw);
    receiver_ = const_cast<void*>(static_cast<const void*>(asClass));
    kind_ = Kind::Member;
    std::memcpy(inline_, &method, sizeof(M));
    invoke_ = &InvokeMember<C, M>;
  }

  // Lambda or functor: one allocation; identity is this delegate and its copies.
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Func> &&
           !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
           !Detail::IsFunctionPointer<std::decay_t<F>> &&
           std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) Func(F&& fn) {
    using D = std::decay_t<F>;
    if constexpr (requires(const D& d) { d == nullptr; }) {
      // An empty std::function (or similar) becomes a null delegate.
      if (fn == nullptr) return;
    }
    callable_ = std::make_shared<D>(std::forward<F>(fn));
    kind_ = Kind::Callable;
    invoke_ = &InvokeCallable<D>;
  }

  Func(const Func&) = default;
  Func& operator=(const Func&) = default;
  Func(Func&& other) noexcept { MoveFrom(other); }
  Func& operator=(Func&& other) noexcept {
    if (this != &other) MoveFrom(other);
    return *this;
  }
  Func& operator=(std::nullptr_t) noexcept {
    *this = Func();
    return *this;
  }

  // Calls the bound function. Throws NullReferenceException when null.
  R operator()(Args... args) const {
    if (invoke_ == nullptr) throw NullReferenceException("Delegate is null: nothing to call.");
    return invoke_(*this, std::forward<Args>(args)...);
  }

  explicit operator bool() const noexcept { return kind_ != Kind::Null; }
  bool IsNull() const noexcept { return kind_ == Kind::Null; }

  // The bound receiver (converted to the member function's class), or nullptr for free
  // functions, functors and null delegates.
  const void* Target() const noexcept { return receiver_; }

  friend bool operator==(const Func& a, const Func& b) noexcept {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
      case Kind::Null:
        return true;
      case Kind::Free:
        return a.invoke_ == b.invoke_ && std::memcmp(a.inline_, b.inline_, kInline) == 0;
      case Kind::Member:
        return a.receiver_ == b.receiver_ && a.invoke_ == b.invoke_ &&
               std::memcmp(a.inline_, b.inline_, kInline) == 0;
      case Kind::Callable:
        return a.callable_ == b.callable_;
    }
    return false;
  }
  friend bool operator==(const Func& a, std::nullptr_t) noexcept { return a.IsNull(); }

  // Hash consistent with operator==.
  std::size_t Hash() const noexcept {
    auto mix = [](std::size_t h, std::size_t v) {
      return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    };
    switch (kind_) {
      case Kind::Null:
        return 0;
      case Kind::Callable:
        return std::hash<const void*>{}(callable_.get());
      case Kind::Free:
      case Kind::Member: {
        std::size_t h =
            mix(std::hash<const void*>{}(receiver_), reinterpret_cast<std::size_t>(invoke_));
        std::size_t words[kInline / sizeof(std::size_t)];
        std::memcpy(words, inline_, kInline);
        for (std::size_t w : words) h = mix(h, w);
        return h;
      }
    }
    return 0;
  }

 private:
  enum class Kind : unsigned char { Null, Free, Member, Callable };
  static constexpr std::size_t kInline = 2 * sizeof(void*);
  using Invoker = R (*)(const Func&, std::add_rvalue_reference_t<Args>...);

  template <typename F>
  static R InvokeFree(const Func& self, std::add_rvalue_reference_t<Args>... args) {
    F fn;
    std::memcpy(&fn, self.inline_, sizeof(F));
    if constexpr (std::is_void_v<R>)
      std::invoke(fn, std::forward<Args>(args)...);
    else
      return std::invoke(fn, std::forward<Args>(args)...);
  }

  // Constness was checked when binding; the receiver is stored without it.
  template <typename C, typename M>
  static R InvokeMember(const Func& self, std::add_rvalue_reference_t<Args>... args) {
    M method;
    std::memcpy(&method, self.inline_, sizeof(M));
    auto* obj = static_cast<C*>(self.receiver_);
    if constexpr (std::is_void_v<R>)
      std::invoke(method, *obj, std::forward<Args>(args)...);
    else
      return std::invoke(method, *obj, std::forward<Args>(args)...);
  }

  template <typename D>
  static R InvokeCallable(const Func& self, std::add_rvalue_reference_t<Args>... args) {
    auto& fn = *static_cast<D*>(self.callable_.get());
    if constexpr (std::is_void_v<R>)
      std::invoke(fn, std::forward<Args>(args)...);
    else
      return std::invoke(fn, std::forward<Args>(args)...);
  }

  void MoveFrom(Func& other) noexcept {
    kind_ = other.kind_;
    invoke_ = other.invoke_;
    receiver_ = other.receiver_;
    std::memcpy(inline_, other.inline_, kInline);
    callable_ = std::move(other.callable_);
    other.kind_ = Kind::Null;
    other.invoke_ = nullptr;
    other.receiver_ = nullptr;
    std::memset(other.inline_, 0, kInline);
  }

  Invoker invoke_ = nullptr;
  void* receiver_ = nullptr;
  std::shared_ptr<void> callable_;
  alignas(void*) unsigned char inline_[kInline] = {};
  Kind kind_ = Kind::Null;
};

// Action<Args...>: a delegate returning nothing.
template <typename... Args>
using Action = Func<void, Args...>;

}  // namespace System

template <typename R, typename... Args>
struct std::hash<System::Func<R, Args...>> {
  std::size_t operator()(const System::Func<R, Args...>& d) const noexcept { return d.Hash(); }
};
