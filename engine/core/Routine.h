// Routine: the frame-stepped coroutine type (C++20 coroutine yielding wait instructions), the
// IEnumerator interface for hand-written enumerators, and YieldInstruction, the yielded value.
#pragma once

#include <any>
#include <concepts>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/WaitInstructions.h"

namespace QuarnEngine {

class AsyncOperation;
class Coroutine;
class IEnumerator;
class Routine;

namespace Detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
// Engine handles (Ref<T>) expose their shared pointer through Shared().
// Pointer convertibility works with incomplete types (a forward-declared AsyncOperation), where
// std::derived_from would not compile.
template <class E, class Base>
inline constexpr bool PointsTo = std::is_convertible_v<E*, Base*>;
template <class T>
concept HasSharedPtr = requires(const T& t) {
  {t.Shared()};
  requires IsSharedPtr<std::remove_cvref_t<decltype(t.Shared())>>::value;
};
}  // namespace Detail

// One value yielded by a routine, as the scheduler and hand-stepping code see it. Copyable.
// Kinds: Null (wait one frame), the six wait instructions, an async operation (waits until
// isDone), a started routine's handle (waits until it ends), an enumerator (a nested routine,
// a custom yield instruction or any hand-written IEnumerator: runs to its end first), and Value:
// any other yielded value (held as std::any; the scheduler treats it as one frame).
class YieldInstruction {
 public:
  enum class Kind {
    Null,
    WaitForSeconds,
    WaitForSecondsRealtime,
    WaitUntil,
    WaitWhile,
    WaitForEndOfFrame,
    WaitForFixedUpdate,
    AsyncOperation,
    Coroutine,
    Enumerator,
    Value,
  };

  YieldInstruction() noexcept = default;
  YieldInstruction(std::nullptr_t) noexcept {}
  YieldInstruction(QuarnEngine::WaitForSeconds w) : v_(w) {}
  YieldInstruction(QuarnEngine::WaitForSecondsRealtime w) : v_(w) {}
  YieldInstruction(QuarnEngine::WaitUntil w) : v_(std::move(w)) {}
  YieldInstruction(QuarnEngine::WaitWhile w) : v_(std::move(w)) {}
  YieldInstruction(QuarnEngine::WaitForEndOfFrame w) : v_(w) {}
  YieldInstruction(QuarnEngine::WaitForFixedUpdate w) : v_(w) {}
  // A null pointer of any of the pointer kinds below is the Null kind.
  YieldInstruction(std::shared_ptr<QuarnEngine::AsyncOperation> op);
  YieldInstruction(std::shared_ptr<QuarnEngine::Coroutine> handle);
  YieldInstruction(std::shared_ptr<IEnumerator> enumerator);
  YieldInstruction(const Routine& routine);

  // Converts anything a routine may yield (see Routine::promise_type::yield_value).
  template <class T>
  static YieldInstruction From(T&& value);
  // Wraps an arbitrary value as the Value kind.
  template <class T>
  static YieldInstruction FromValue(T&& value) {
    YieldInstruction y;
    y.v_.template emplace<std::any>(std::forward<T>(value));
    return y;
  }

  Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
  bool IsNull() const noexcept { return kind() == Kind::Null; }

  // The instruction of that alternative, or nullptr. T is one of the wait instruction types,
  // std::shared_ptr<AsyncOperation>, std::shared_ptr<Coroutine> or std::shared_ptr<IEnumerator>;
  // any other T reads the Value kind (std::any_cast), nullptr when it holds another type.
  template <class T>
  const T* Get() const noexcept;

  std::shared_ptr<IEnumerator> Enumerator() const noexcept;
  std::shared_ptr<QuarnEngine::AsyncOperation> AsyncOperation() const noexcept;
  std::shared_ptr<QuarnEngine::Coroutine> Coroutine() const noexcept;
  const std::any* Value() const noexcept { return std::get_if<std::any>(&v_); }

 private:
  using Storage =
      std::variant<std::monostate, QuarnEngine::WaitForSeconds, QuarnEngine::WaitForSecondsRealtime,
                   QuarnEngine::WaitUntil, QuarnEngine::WaitWhile, QuarnEngine::WaitForEndOfFrame,
                   QuarnEngine::WaitForFixedUpdate, std::shared_ptr<QuarnEngine::AsyncOperation>,
                   std::shared_ptr<QuarnEngine::Coroutine>, std::shared_ptr<IEnumerator>, std::any>;
  Storage v_;
};

// A hand-written enumerator ("IEnumerator"): framework classes implement this to be stepped by
// the scheduler or by hand without being coroutines. MoveNext() advances to the next value and
// returns false at the end; Current() is the last value produced (it stays readable after the
// end). Reset() is not supported unless an implementation says otherwise.
class IEnumerator {
 public:
  virtual ~IEnumerator() = default;
  virtual bool MoveNext() = 0;
  virtual const YieldInstruction& Current() const = 0;
  // Throws System::NotSupportedException.
  virtual void Reset();
};

// A wait defined by an object: the routine waits while keepWaiting() returns true. It is an
// enumerator (MoveNext() returns keepWaiting(), Current() is null), so yielding it nests it:
// keepWaiting() is first asked when the routine yields it, then once per frame after Update.
class CustomYieldInstruction : public IEnumerator {
 public:
  virtual bool keepWaiting() const = 0;
  bool MoveNext() override { return keepWaiting(); }
  const YieldInstruction& Current() const override;
  void Reset() override {}
};

// A frame-stepped routine. Write one as a function returning Routine that uses co_yield
// (co_yield nullptr waits one frame; see YieldInstruction for the rest) and co_return.
// Creating it runs nothing: the body starts at the first MoveNext().
//
// Copies share the same running enumerator (like a reference to an enumerator object): stepping
// one copy steps them all. The coroutine frame is freed with the last copy, which runs the
// destructors of its locals even when the routine never ended. A default Routine is empty and
// ends at its first MoveNext(). A Routine can also wrap a hand-written IEnumerator.
class Routine {
 public:
  struct promise_type;

  Routine() noexcept = default;
  Routine(std::nullptr_t) noexcept {}
  explicit Routine(std::shared_ptr<IEnumerator> enumerator);
  template <class E>
  requires Detail::PointsTo<E, IEnumerator> Routine(std::shared_ptr<E> enumerator)
      : Routine(std::shared_ptr<IEnumerator>(std::move(enumerator))) {}

  // Advances to the next yield; false once the routine has ended (and on every later call).
  // An exception thrown by the body ends the routine and is rethrown here, once. Advancing a
  // routine from inside its own step throws System::InvalidOperationException.
  bool MoveNext();
  // The last yielded instruction (Null before the first step); kept after the routine ends.
  const YieldInstruction& Current() const;
  // True when the routine has ended (or is empty). A hand-written enumerator counts as ended
  // once its MoveNext() has returned false through this Routine.
  bool IsDone() const noexcept;
  // Throws System::NotSupportedException for coroutine bodies (they cannot restart).
  void Reset();

  bool IsEmpty() const noexcept { return !enumerator_; }
  explicit operator bool() const noexcept { return static_cast<bool>(enumerator_); }
  const std::shared_ptr<IEnumerator>& Enumerator() const noexcept { return enumerator_; }
  // Identity: two Routines are equal when they step the same enumerator.
  bool operator==(const Routine& other) const noexcept { return enumerator_ == other.enumerator_; }

 private:
  struct BodyTag {};
  Routine(BodyTag, std::shared_ptr<IEnumerator> body) noexcept : enumerator_(std::move(body)) {}

  std::shared_ptr<IEnumerator> enumerator_;
  // Set when MoveNext() of a hand-written enumerator returned false (coroutine bodies know).
  std::shared_ptr<bool> ended_;
};

// The coroutine machinery behind Routine. Not for direct use.
struct Routine::promise_type {
  YieldInstruction current;
  std::exception_ptr exception;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { exception = std::current_exception(); }

  template <class T>
  std::suspend_always yield_value(T&& value) {
    current = YieldInstruction::From(std::forward<T>(value));
    return {};
  }
};

template <class T>
YieldInstruction YieldInstruction::From(T&& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, std::nullptr_t> || std::is_same_v<D, YieldInstruction> ||
                std::is_same_v<D, QuarnEngine::WaitForSeconds> ||
                std::is_same_v<D, QuarnEngine::WaitForSecondsRealtime> ||
                std::is_same_v<D, QuarnEngine::WaitUntil> ||
                std::is_same_v<D, QuarnEngine::WaitWhile> ||
                std::is_same_v<D, QuarnEngine::WaitForEndOfFrame> ||
                std::is_same_v<D, QuarnEngine::WaitForFixedUpdate> || std::is_same_v<D, Routine>) {
    return YieldInstruction(std::forward<T>(value));
  } else if constexpr (Detail::IsSharedPtr<D>::value) {
    using E = typename D::element_type;
    if constexpr (Detail::PointsTo<E, IEnumerator>) {
      return YieldInstruction(std::shared_ptr<IEnumerator>(std::forward<T>(value)));
    } else if constexpr (Detail::PointsTo<E, QuarnEngine::AsyncOperation>) {
      return YieldInstruction(std::shared_ptr<QuarnEngine::AsyncOperation>(std::forward<T>(value)));
    } else if constexpr (std::is_same_v<E, QuarnEngine::Coroutine>) {
      return YieldInstruction(std::shared_ptr<QuarnEngine::Coroutine>(std::forward<T>(value)));
    } else {
      return FromValue(std::forward<T>(value));
    }
  } else if constexpr (Detail::HasSharedPtr<D>) {
    auto shared = value.Shared();
    using E = typename decltype(shared)::element_type;
    if constexpr (Detail::PointsTo<E, IEnumerator> ||
                  Detail::PointsTo<E, QuarnEngine::AsyncOperation> ||
                  std::is_same_v<E, QuarnEngine::Coroutine>) {
      return From(std::move(shared));
    } else {
      return FromValue(std::forward<T>(value));
    }
  } else {
    return FromValue(std::forward<T>(value));
  }
}

template <class T>
const T* YieldInstruction::Get() const noexcept {
  if constexpr (std::is_same_v<T, QuarnEngine::WaitForSeconds> ||
                std::is_same_v<T, QuarnEngine::WaitForSecondsRealtime> ||
                std::is_same_v<T, QuarnEngine::WaitUntil> ||
                std::is_same_v<T, QuarnEngine::WaitWhile> ||
                std::is_same_v<T, QuarnEngine::WaitForEndOfFrame> ||
                std::is_same_v<T, QuarnEngine::WaitForFixedUpdate> ||
                std::is_same_v<T, std::shared_ptr<QuarnEngine::AsyncOperation>> ||
                std::is_same_v<T, std::shared_ptr<QuarnEngine::Coroutine>> ||
                std::is_same_v<T, std::shared_ptr<IEnumerator>>) {
    return std::get_if<T>(&v_);
  } else {
    const std::any* any = std::get_if<std::any>(&v_);
    return any ? std::any_cast<T>(any) : nullptr;
  }
}

}  // namespace QuarnEngine
