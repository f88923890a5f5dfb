// FrameHubAccess: the few frame-hub and event-registry services the executors, the global pools
// and the task layer call, in one place (routines on the hub, per-frame listeners, releasing a
// destroy-bound token through the event registry).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/events/IUnRegister.h"

namespace TansyFrameWork::FrameHub {

// Starts a routine on the frame hub (first step at once); empty when the hub is gone.
std::shared_ptr<QuarnEngine::Coroutine> Start(QuarnEngine::Routine routine);
// Stops a routine started on the hub; an empty or finished handle is ignored.
void Stop(const std::shared_ptr<QuarnEngine::Coroutine>& handle);
// Calls `handler` on every frame update of the hub, after the handlers added before it.
void AddUpdateListener(std::function<void()> handler);
// The hub's own component (global timed actions run on its object); makes the hub on first use.
QuarnEngine::Ref<QuarnEngine::MonoBehaviour> HubComponent();
// The current hub's instance id (a new hub after an engine reset has a new one); 0 without hub.
int32_t HubIdentity();
// Releases a token through the event registry (which ends with UnRegisterAllEvent()).
void ReleaseToken(const std::shared_ptr<IUnRegister>& token);

}  // namespace TansyFrameWork::FrameHub
