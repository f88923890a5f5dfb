// FrameHubAccess: a minimal hub of the executors' own until the framework's frame hub is wired
// in here: a kept-across-loads object "MonoHelper" whose component hosts the routines and runs
// the per-frame listeners.
#include "framework/core/FrameHubAccess.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"

namespace TansyFrameWork::FrameHub {

namespace {

std::vector<std::function<void()>>& Listeners() {
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

class Hub final : public QuarnEngine::MonoBehaviour {
protected:
    void Update() override {
        const auto listeners = Listeners();  // handlers added during the pass run next frame
        for (const auto& handler : listeners) handler();
    }
};

QuarnEngine::Ref<Hub>& Instance() {
    static QuarnEngine::Ref<Hub> hub;
    return hub;
}

QuarnEngine::Ref<Hub> Get() {
    auto& hub = Instance();
    if (!hub) {
        auto go = QuarnEngine::GameObject::Create("MonoHelper");
        QuarnEngine::Object::DontDestroyOnLoad(go);
        hub = go->AddComponent<Hub>();
    }
    return hub;
}

}  // namespace

std::shared_ptr<QuarnEngine::Coroutine> Start(QuarnEngine::Routine routine) {
    if (routine.IsEmpty()) return nullptr;
    auto hub = Get();
    if (!hub) return nullptr;
    return hub->StartCoroutine(std::move(routine));
}

void Stop(const std::shared_ptr<QuarnEngine::Coroutine>& handle) {
    if (handle) QuarnEngine::RoutineScheduler::Main().Stop(handle);
}

void AddUpdateListener(std::function<void()> handler) {
    if (handler) Listeners().push_back(std::move(handler));
    Get();
}

QuarnEngine::Ref<QuarnEngine::MonoBehaviour> HubComponent() { return Get(); }

void ReleaseToken(const std::shared_ptr<IUnRegister>& token) {
    if (token) token->UnRegisterAllEvent();
}

}  // namespace TansyFrameWork::FrameHub
