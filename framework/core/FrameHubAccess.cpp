// FrameHubAccess: forwards to the frame hub MonoHelper and to the event registry.
#include "framework/core/FrameHubAccess.h"

#include "framework/core/EventManager.h"
#include "framework/core/MonoHelper.h"

namespace TansyFrameWork::FrameHub {

std::shared_ptr<QuarnEngine::Coroutine> Start(QuarnEngine::Routine routine) {
  return MonoHelper::Start(std::move(routine));
}

void Stop(const std::shared_ptr<QuarnEngine::Coroutine>& handle) {
  MonoHelper::Stop(handle);
}

void AddUpdateListener(std::function<void()> handler) {
  // An empty function is dropped here, because the wrapper built below would otherwise throw
  // std::bad_function_call at the frame update that runs it.
  if (!handler) return;
  MonoHelper::Update_AddListener(MonoHelperHandler(
      [handler = std::move(handler)](const QuarnEngine::Ref<MonoHelper>&) { handler(); }));
}

QuarnEngine::Ref<QuarnEngine::MonoBehaviour> HubComponent() {
  return MonoHelper::Instance();
}

int32_t HubIdentity() {
  auto hub = MonoHelper::Instance();
  // The hub is looked up on each call and nothing is cached, so a caller that kept an earlier id
  // can compare the two to notice a replaced hub.
  return hub ? hub->GetInstanceID() : 0;
}

void ReleaseToken(const std::shared_ptr<IUnRegister>& token) {
  if (token) EventManager::RemoveEvent(token);
}

}  // namespace TansyFrameWork::FrameHub
