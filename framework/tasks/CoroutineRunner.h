// CoroutineRunner<T>: completes a YieldTask<T> from a routine by advancing it and every routine
// nested in it itself (an explicit stack), so that an exception at any depth reaches the task.
#pragma once

#include <any>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"
#include "framework/tasks/YieldTask.h"

namespace TansyFrameWork {

// A routine that knows the object it belongs to (what the owner trace names). Coroutine bodies
// carry no owner; hand-written enumerators may implement this.
class IRoutineOwner {
 public:
  virtual ~IRoutineOwner() = default;
  // The owner's type, or nullptr when the routine has no owner.
  virtual const System::Type* OwnerType() const = 0;
};

// The exception a runner completes its task with when the failing stack names owners: a plain
// System::Exception with the trace as its message and the raised exception as its inner one.
class CoroutineTraceException : public System::Exception {
 public:
  CoroutineTraceException(std::string message, std::exception_ptr inner)
      : System::Exception(std::move(message)), inner_(std::move(inner)) {}
  const std::exception_ptr& InnerException() const noexcept { return inner_; }

 private:
  std::exception_ptr inner_;
};

namespace Detail {
std::vector<const System::Type*> GenerateObjectTrace(
    const std::vector<QuarnEngine::Routine>& stack);
std::string GenerateObjectTraceMessage(const std::vector<const System::Type*>& types);
}  // namespace Detail

// The driving routine advances the routine on top of its stack at every advance:
// - an exception completes the task with it (wrapped in a CoroutineTraceException when the
//   stack names owners) and the default of T, and ends;
// - a routine that ended is popped; with the stack empty the task completes with the ended
//   routine's last value converted to T (a Value holding T, or the instruction itself for
//   T = YieldInstruction); otherwise its parent is advanced at once, in the same step, unless
//   the parent was already advanced in this frame (as the engine's scheduler does: a parent
//   moves at most once a frame, so a nested one-frame wait costs its frame): then the runner
//   waits for the next frame first;
// - a yielded enumerator is pushed and advanced at once;
// - any other value is yielded to the scheduler.
// A final value that cannot be converted fails inside the driving routine (the scheduler logs
// it) and the task stays pending. Main thread only.
template <class T>
class CoroutineRunner {
 public:
  CoroutineRunner(QuarnEngine::Routine routine, YieldTask<T> awaiter)
      : _processStack(std::make_shared<std::vector<QuarnEngine::Routine>>()),
        _awaiter(std::move(awaiter)) {
    _processStack->push_back(std::move(routine));
  }

  QuarnEngine::Routine Run() { return Drive(_processStack, _awaiter); }

  static std::vector<const System::Type*> GenerateObjectTrace(
      const std::vector<QuarnEngine::Routine>& stack) {
    return Detail::GenerateObjectTrace(stack);
  }
  static std::string GenerateObjectTraceMessage(const std::vector<const System::Type*>& types) {
    return Detail::GenerateObjectTraceMessage(types);
  }

 private:
  static T Convert(const QuarnEngine::YieldInstruction& value) {
    if constexpr (std::is_same_v<T, QuarnEngine::YieldInstruction>) {
      return value;
    } else {
      const std::any* any = value.Value();
      if (any == nullptr)
        throw System::InvalidCastException("the routine's last value is not of the task's type");
      return std::any_cast<T>(*any);
    }
  }

  static QuarnEngine::Routine Drive(std::shared_ptr<std::vector<QuarnEngine::Routine>> stack,
                                    YieldTask<T> task) {
    // The frame in which each level of the stack was last advanced.
    std::vector<long long> advancedIn(stack->size(), -1);
    for (;;) {
      QuarnEngine::Routine top = stack->back();
      advancedIn.back() = QuarnEngine::Time::frameCount();
      bool more = false;
      std::exception_ptr raised;
      try {
        more = top.MoveNext();
      } catch (...) {
        raised = std::current_exception();
      }
      if (raised) {
        auto trace = Detail::GenerateObjectTrace(*stack);
        if (trace.empty()) {
          task.Complete(raised, T{});
        } else {
          task.Complete(std::make_exception_ptr(CoroutineTraceException(
                            Detail::GenerateObjectTraceMessage(trace), raised)),
                        T{});
        }
        co_return;
      }
      if (!more) {
        stack->pop_back();
        advancedIn.pop_back();
        if (stack->empty()) {
          task.Complete(nullptr, Convert(top.Current()));
          co_return;
        }
        if (advancedIn.back() == QuarnEngine::Time::frameCount())
          co_yield QuarnEngine::YieldInstruction();
        continue;
      }
      const QuarnEngine::YieldInstruction current = top.Current();
      if (current.kind() == QuarnEngine::YieldInstruction::Kind::Enumerator) {
        stack->push_back(QuarnEngine::Routine(current.Enumerator()));
        advancedIn.push_back(-1);
        continue;
      }
      co_yield current;
    }
  }

  std::shared_ptr<std::vector<QuarnEngine::Routine>> _processStack;
  YieldTask<T> _awaiter;
};

}  // namespace TansyFrameWork
