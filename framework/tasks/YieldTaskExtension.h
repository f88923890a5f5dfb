// YieldTaskExtension: adapters that turn what a frame-stepped routine can wait on (a routine, a
// started routine's handle, an engine wait instruction, an async operation or bundle load,
// anything with isDone()) into a task, the task layer's assertion and main-thread dispatch, and
// Forget.
#pragma once

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/assets/ResourceRequest.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Routine.h"
#include "engine/core/WaitInstructions.h"
#include "engine/system/Exceptions.h"
#include "framework/tasks/CoroutineRunner.h"
#include "framework/tasks/YieldTask.h"

namespace TansyFrameWork {

class IYieldExtension;

// The engine's operations, and among them the two bundle loads, known by their members so that
// the task layer needs no bundle headers: a bundle-file load offers its loaded bundle, an asset
// load from a loaded bundle its first asset and all of them.
template <class Op>
concept EngineOperationType = std::derived_from<Op, QuarnEngine::AsyncOperation>;
template <class Op>
concept BundleFileLoadType = EngineOperationType<Op> && requires(const Op& op) {
  op.assetBundle();
};
template <class Op>
concept BundleAssetLoadType = EngineOperationType<Op> && requires(const Op& op) {
  op.asset();
  op.allAssets();
};
template <BundleFileLoadType Op>
using LoadedBundleOf = std::remove_cvref_t<decltype(std::declval<const Op&>().assetBundle())>;
template <BundleAssetLoadType Op>
using LoadedAssetOf = std::remove_cvref_t<decltype(std::declval<const Op&>().asset())>;

// Every adapter makes a new task without token and starts, through RunOnQuarnScheduler (at once
// on the main thread, else posted there), a completion routine on the frame hub that
//   1. yields the awaited thing (the scheduler holds it until that is done),
//   2. when the task has a token by then, waits until the token is Running (checked once a frame),
//   3. completes the task (payload forms read their payload now).
// Its handle is the task's Coroutine(), which the binders stop. No adapter completes its task
// with an exception: a failure inside the awaited thing belongs to the scheduler's log.
class YieldTaskExtension {
 public:
  // The task layer's assertion: throws System::Exception("Assert hit in QuarnAsync package!").
  static void Assert(const void* notifyCompletion, bool condition);
  static void RunOnQuarnScheduler(std::function<void()> action);
  // Through RunOnQuarnScheduler, stores the handle in the task's Coroutine().
  static void SetRunOnQuarnScheduler(const std::shared_ptr<ICoroutineCompletion>& task,
                                     RoutineHandle handle);

  // The common form: completes with nothing once the routine yielding `instruction` resumes.
  static YieldTask<> GetAwaiterReturnVoid(QuarnEngine::YieldInstruction instruction);
  static YieldTask<> GetAwaiter(QuarnEngine::Routine routine);
  // Completes once the started routine of that handle has ended (or was stopped).
  static YieldTask<> GetAwaiter(const RoutineHandle& handle);
  static YieldTask<> GetAwaiter(const QuarnEngine::WaitForSeconds& instruction);
  static YieldTask<> GetAwaiter(const QuarnEngine::WaitForSecondsRealtime& instruction);
  static YieldTask<> GetAwaiter(const QuarnEngine::WaitUntil& instruction);
  static YieldTask<> GetAwaiter(const QuarnEngine::WaitWhile& instruction);
  static YieldTask<> GetAwaiter(const QuarnEngine::WaitForEndOfFrame& instruction);
  static YieldTask<> GetAwaiter(const QuarnEngine::WaitForFixedUpdate& instruction);
  // Completes once the pausable wrapper has stopped running.
  static YieldTask<> GetAwaiter(const std::shared_ptr<IYieldExtension>& wrapper);

  // Completes with the operation itself once it is done.
  template <EngineOperationType Op>
  static YieldTask<std::shared_ptr<Op>> GetAwaiter(const std::shared_ptr<Op>& operation) {
    return GetAwaiterReturnSelf<Op>(operation);
  }
  template <EngineOperationType Op>
  static YieldTask<std::shared_ptr<Op>> GetAwaiterReturnSelf(const std::shared_ptr<Op>& operation) {
    return GetAwaiterReturnPayload<std::shared_ptr<Op>>(OperationWait(operation),
                                                        [operation] { return operation; });
  }
  // The payload forms below read their payload after any wait for the token; a missing
  // operation fails inside the completion routine and its task never completes.
  // Completes with the loaded asset of a resource request.
  static YieldTask<QuarnEngine::Ref<QuarnEngine::Object>> GetAwaiter(
      const std::shared_ptr<QuarnEngine::ResourceRequest>& request) {
    return GetAwaiterReturnByResourcesRequest(request);
  }
  static YieldTask<QuarnEngine::Ref<QuarnEngine::Object>> GetAwaiterReturnByResourcesRequest(
      const std::shared_ptr<QuarnEngine::ResourceRequest>& request) {
    return OperationPayload<QuarnEngine::Ref<QuarnEngine::Object>>(
        request, "the resource request is missing",
        [](const QuarnEngine::ResourceRequest& r) { return r.asset(); });
  }
  // Completes with the bundle of a bundle-file load.
  template <BundleFileLoadType Op>
  static YieldTask<LoadedBundleOf<Op>> GetAwaiter(const std::shared_ptr<Op>& operation) {
    return GetAwaiterReturnByAssetBundleCreateRequest(operation);
  }
  template <BundleFileLoadType Op>
  static YieldTask<LoadedBundleOf<Op>> GetAwaiterReturnByAssetBundleCreateRequest(
      const std::shared_ptr<Op>& operation) {
    return OperationPayload<LoadedBundleOf<Op>>(operation, "the bundle-file load is missing",
                                                [](const Op& op) { return op.assetBundle(); });
  }
  // Completes with the (first) asset of an asset load from a loaded bundle.
  template <BundleAssetLoadType Op>
  static YieldTask<LoadedAssetOf<Op>> GetAwaiter(const std::shared_ptr<Op>& operation) {
    return GetAwaiterReturnByAssetBundleRequest(operation);
  }
  template <BundleAssetLoadType Op>
  static YieldTask<LoadedAssetOf<Op>> GetAwaiterReturnByAssetBundleRequest(
      const std::shared_ptr<Op>& operation) {
    return OperationPayload<LoadedAssetOf<Op>>(operation, "the bundle asset load is missing",
                                               [](const Op& op) { return op.asset(); });
  }

  // Anything else with isDone() (a web request, a download): the completion routine waits
  // until isDone() is true, then completes with the object itself. A missing object is
  // yielded as null (one frame) and completes with nothing.
  template <class R>
  requires(!std::derived_from<R, QuarnEngine::AsyncOperation>) && requires(const R& r) {
    { r.isDone() } -> std::convertible_to<bool>;
  }
  static YieldTask<std::shared_ptr<R>> GetAwaiter(const std::shared_ptr<R>& request) {
    QuarnEngine::YieldInstruction wait =
        request ? QuarnEngine::YieldInstruction(QuarnEngine::WaitUntil(
                      [request] { return static_cast<bool>(request->isDone()); }))
                : QuarnEngine::YieldInstruction(nullptr);
    return GetAwaiterReturnPayload<std::shared_ptr<R>>(std::move(wait),
                                                       [request] { return request; });
  }

  // A routine whose last yielded value (a Value kind holding T) is the result: the
  // nested-routine runner completes the task with it, or with an exception raised at any depth.
  template <class T>
  static YieldTask<T> GetAwaiter(QuarnEngine::Routine routine) {
    YieldTask<T> task;
    RunOnQuarnScheduler([routine = std::move(routine), task]() mutable {
      CoroutineRunner<T> runner(std::move(routine), task);
      task.SetCoroutine(StartOnHub(runner.Run()));
    });
    return task;
  }
  // A hand-written enumerator held by value (K): a copy of it runs as the routine above, so the
  // caller's value is left as it was.
  template <class K, class T>
  requires std::derived_from<K, QuarnEngine::IEnumerator> && std::copy_constructible<K>
  static YieldTask<T> GetAwaiter(const K& enumerator) {
    return GetAwaiter<T>(QuarnEngine::Routine(std::make_shared<K>(enumerator)));
  }

  // The payload form behind the typed adapters: yields `instruction`, honours the token, then
  // completes with payload().
  template <class V>
  static YieldTask<V> GetAwaiterReturnPayload(QuarnEngine::YieldInstruction instruction,
                                              std::function<V()> payload) {
    YieldTask<V> task;
    auto completion = task.core();
    RunOnQuarnScheduler([instruction = std::move(instruction), payload = std::move(payload),
                         completion]() mutable {
      completion->SetCoroutine(
          StartOnHub(PayloadRoutine<V>(std::move(instruction), std::move(payload), completion)));
    });
    return task;
  }

  // Forget: nothing at all (the thing is neither started, stopped nor observed).
  template <class T>
  static void Forget(const YieldTask<T>&) {}
  static void Forget(const QuarnEngine::Routine&) {}
  static void Forget(const std::shared_ptr<QuarnEngine::AsyncOperation>&) {}
  static void Forget(const QuarnEngine::YieldInstruction&) {}

  // Starts a routine on the frame hub (MonoHelper); empty when the hub is gone.
  static RoutineHandle StartOnHub(QuarnEngine::Routine routine);
  // A routine that ends once the task's token (if any) is Running.
  static QuarnEngine::Routine WaitForRunningToken(std::shared_ptr<ICoroutineCompletion> task);

 private:
  static QuarnEngine::YieldInstruction OperationWait(
      std::shared_ptr<QuarnEngine::AsyncOperation> operation) {
    return QuarnEngine::YieldInstruction(std::move(operation));
  }
  // Waits for the operation, then completes with read(operation); a missing operation throws
  // `missing` inside the completion routine.
  template <class V, class Op, class Read>
  static YieldTask<V> OperationPayload(const std::shared_ptr<Op>& operation, const char* missing,
                                       Read read) {
    return GetAwaiterReturnPayload<V>(OperationWait(operation), [operation, missing, read]() -> V {
      if (!operation) throw System::NullReferenceException(missing);
      return read(*operation);
    });
  }
  template <class V>
  static QuarnEngine::Routine PayloadRoutine(QuarnEngine::YieldInstruction instruction,
                                             std::function<V()> payload,
                                             std::shared_ptr<Detail::YieldTaskCore<V>> task) {
    co_yield instruction;
    if (task->Token()) co_yield WaitForRunningToken(task);
    task->Complete(nullptr, payload());
  }
};

}  // namespace TansyFrameWork
