// YieldTaskRun: starting a piece of asynchronous work from a factory and getting the task that
// completes when it ends (the factory runs at once; what it returns goes to the matching
// adapter of YieldTaskExtension). The asset-bundle manager adds the forms for its requests.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "framework/core/IActionNode.h"
#include "framework/tasks/CoroutineTool.h"
#include "framework/tasks/YieldTask.h"
#include "framework/tasks/YieldTaskExtension.h"

namespace TansyFrameWork {

struct YieldTaskRun {
  // A task factory: its task, unchanged (no adapter, no routine).
  template <class T>
  static YieldTask<T> Run(const std::function<YieldTask<T>()>& factory) {
    return factory();
  }
  // A routine factory: completes when the routine ends.
  static YieldTask<> Run(const std::function<QuarnEngine::Routine()>& factory) {
    return YieldTaskExtension::GetAwaiter(factory());
  }
  // A routine factory whose routine produces values of T: completes with its last value, or
  // with an exception raised at any depth.
  template <class T>
  static YieldTask<T> Run(const std::function<QuarnEngine::Routine()>& factory) {
    return YieldTaskExtension::GetAwaiter<T>(factory());
  }
  // A factory of a hand-written enumerator of T values held by value (K): a copy of it runs.
  template <class K, class T>
  static YieldTask<T> Run(const std::function<K()>& factory) {
    return YieldTaskExtension::GetAwaiter<K, T>(factory());
  }
  // A wait instruction or an engine operation: completes with the operation, or with what it
  // loaded for a resource load (the asset), a bundle-file load (the bundle) and an asset load
  // from a loaded bundle (the asset).
  template <class F>
  requires requires(F f) {
    YieldTaskExtension::GetAwaiter(f());
  } &&(!std::is_void_v<std::invoke_result_t<F>>)static auto Run(F&& factory) {
    return YieldTaskExtension::GetAwaiter(factory());
  }
  // An action: runs one frame after the call; the task completes after it.
  static YieldTask<> Run(std::function<void()> action) {
    return YieldTaskExtension::GetAwaiter(AfterFrame(std::move(action)));
  }
  // A timed action: completes when the node's own routine ends.
  static YieldTask<> Run(const std::function<std::shared_ptr<IActionNode>()>& factory) {
    auto node = factory();
    return YieldTaskExtension::GetAwaiter(node ? node->ToCoroutine() : QuarnEngine::Routine());
  }
  // The factory runs at the routine's first step; the task completes with its value.
  template <class T>
  static YieldTask<T> RunByObject(std::function<T()> factory) {
    return YieldTaskExtension::GetAwaiter<T>(ValueOf<T>(std::move(factory)));
  }
  // A new callable that calls the given one.
  static std::function<void()> Action(std::function<void()> action) {
    return [action = std::move(action)] {
      if (action) action();
    };
  }
  static System::Action<> QuarnAction(System::Action<> action) {
    return System::Action<>([action = std::move(action)] {
      if (action) action();
    });
  }

 private:
  static QuarnEngine::Routine AfterFrame(std::function<void()> action) {
    co_yield CoroutineTool::WaitForFrame();
    if (action) action();
  }
  template <class T>
  static QuarnEngine::Routine ValueOf(std::function<T()> factory) {
    T value = factory();
    co_yield QuarnEngine::YieldInstruction::FromValue(std::move(value));
  }
};

}  // namespace TansyFrameWork
