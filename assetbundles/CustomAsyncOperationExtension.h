// CustomAsyncOperationExtension: awaiting the asset-bundle manager's requests as tasks, and
// binding those tasks to a token or to a component's scene object; the task run helpers for
// requests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "assetbundles/AssetBundleManager.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/tasks/CoroutineTool.h"
#include "framework/tasks/YieldTask.h"
#include "framework/tasks/YieldTaskExtension.h"
#include "framework/tasks/YieldTaskRun.h"

namespace KilnABManager {

// Every adapter makes a new task and starts its completion routine on the frame hub at once, on
// the calling thread (the main thread): yield the request, wait for a running token when the
// task has one by then, complete with the payload read at that moment. Tasks never complete with
// an exception; a failed request completes its task normally (look at its error).
class CustomAsyncOperationExtension {
 public:
  template <class V>
  static TansyFrameWork::YieldTask<V> Await(std::shared_ptr<AsyncRequest> request,
                                            std::function<V()> payload) {
    TansyFrameWork::YieldTask<V> task;
    auto completion = task.core();
    auto handle = TansyFrameWork::YieldTaskExtension::StartOnHub(
        Complete<V>(std::move(request), std::move(payload), completion));
    TansyFrameWork::YieldTaskExtension::SetRunOnQuarnScheduler(completion, handle);
    return task;
  }

  // Requests that complete with themselves (scene, readying, check and extract requests, and
  // any other request class).
  template <class R>
  static TansyFrameWork::YieldTask<std::shared_ptr<R>> GetAwaiter(
      const std::shared_ptr<R>& request) requires std::is_base_of_v<AsyncRequest, R> {
    return Await<std::shared_ptr<R>>(request, [request] { return request; });
  }
  static TansyFrameWork::YieldTask<QuarnEngine::Ref<QuarnEngine::Object>> GetAwaiter(
      const std::shared_ptr<LoadAssetRequest>& request) {
    return Await<QuarnEngine::Ref<QuarnEngine::Object>>(request,
                                                        [request] { return request->asset; });
  }
  template <class T>
  static TansyFrameWork::YieldTask<QuarnEngine::Ref<T>> GetAwaiter(
      const std::shared_ptr<LoadAssetRequestT<T>>& request) {
    return Await<QuarnEngine::Ref<T>>(request, [request] { return request->typedAsset(); });
  }
  static TansyFrameWork::YieldTask<QuarnEngine::Ref<QuarnEngine::Object>> GetAwaiter(
      const std::shared_ptr<LoadSubAssetRequest>& request) {
    return Await<QuarnEngine::Ref<QuarnEngine::Object>>(request,
                                                        [request] { return request->asset; });
  }
  static TansyFrameWork::YieldTask<std::vector<QuarnEngine::Ref<QuarnEngine::Object>>> GetAwaiter(
      const std::shared_ptr<LoadAssetsRequest>& request) {
    return Await<std::vector<QuarnEngine::Ref<QuarnEngine::Object>>>(request, [request] {
      return request->assets ? *request->assets
                             : std::vector<QuarnEngine::Ref<QuarnEngine::Object>>{};
    });
  }
  template <class T>
  static TansyFrameWork::YieldTask<std::vector<QuarnEngine::Ref<T>>> GetAwaiter(
      const std::shared_ptr<LoadAssetsRequestT<T>>& request) {
    return Await<std::vector<QuarnEngine::Ref<T>>>(request,
                                                   [request] { return request->typedAssets(); });
  }
  static TansyFrameWork::YieldTask<QuarnEngine::Ref<AssetBundle>> GetAwaiter(
      const std::shared_ptr<LoadAssetBundleRequest>& request) {
    return Await<QuarnEngine::Ref<AssetBundle>>(request,
                                                [request] { return request->assetBundle; });
  }

  // The payload forms bound to a token (Token) or to a component's object (its destruction
  // stops the completion routine; the request goes on).
  template <class R>
  static auto Token(const std::shared_ptr<R>& request,
                    const std::shared_ptr<TansyFrameWork::CoroutineToken>& token) {
    return TansyFrameWork::CoroutineTool::Token(GetAwaiter(request), token);
  }
  template <class R, class C>
  static auto CancelWaitGameObjectDestroy(const std::shared_ptr<R>& request,
                                          const QuarnEngine::Ref<C>& component) {
    return TansyFrameWork::CoroutineTool::CancelWaitGameObjectDestroy(GetAwaiter(request),
                                                                      component);
  }

 private:
  template <class V>
  static QuarnEngine::Routine Complete(
      std::shared_ptr<AsyncRequest> request, std::function<V()> payload,
      std::shared_ptr<TansyFrameWork::Detail::YieldTaskCore<V>> task) {
    co_yield request;
    if (task->Token()) co_yield TansyFrameWork::YieldTaskExtension::WaitForRunningToken(task);
    task->Complete(nullptr, payload());
  }
};

// The task run helpers, with the forms for requests: each calls the factory at once and hands
// its request to the matching adapter above.
struct YieldTaskRun : TansyFrameWork::YieldTaskRun {
  using TansyFrameWork::YieldTaskRun::Run;
  template <class F>
  requires std::is_base_of_v<AsyncRequest, typename std::invoke_result_t<F>::element_type>
  static auto Run(F&& factory) { return CustomAsyncOperationExtension::GetAwaiter(factory()); }
};

}  // namespace KilnABManager
