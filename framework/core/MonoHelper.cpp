// MonoHelper: the hub's lock-free handler lists, its engine-driven steps and routine hosting.
#include "framework/core/MonoHelper.h"

#include <utility>

namespace TansyFrameWork {

namespace Detail {

void HubHandlerList::Add(MonoHelperHandler handler) {
    std::shared_ptr<const List> seen = list_.load(std::memory_order_acquire);
    for (;;) {
        auto next = std::make_shared<List>();
        if (seen) {
            next->reserve(seen->size() + 1);
            next->insert(next->end(), seen->begin(), seen->end());
        }
        next->push_back(handler);
        std::shared_ptr<const List> install = std::move(next);
        if (list_.compare_exchange_weak(seen, install, std::memory_order_acq_rel, std::memory_order_acquire)) return;
        // `seen` now holds the list another add or remove installed meanwhile: build again.
    }
}

void HubHandlerList::Remove(const MonoHelperHandler& handler) {
    std::shared_ptr<const List> seen = list_.load(std::memory_order_acquire);
    for (;;) {
        if (!seen) return;
        size_t at = seen->size();
        for (size_t i = seen->size(); i-- > 0;) {
            if ((*seen)[i] == handler) {
                at = i;
                break;
            }
        }
        if (at == seen->size()) return;
        std::shared_ptr<const List> install;
        if (seen->size() > 1) {
            auto next = std::make_shared<List>();
            next->reserve(seen->size() - 1);
            next->insert(next->end(), seen->begin(), seen->begin() + static_cast<std::ptrdiff_t>(at));
            next->insert(next->end(), seen->begin() + static_cast<std::ptrdiff_t>(at) + 1, seen->end());
            install = std::move(next);
        }
        if (list_.compare_exchange_weak(seen, install, std::memory_order_acq_rel, std::memory_order_acquire)) return;
    }
}

void HubHandlerList::Invoke(const QuarnEngine::Ref<MonoHelper>& hub) const {
    std::shared_ptr<const List> list = Read();
    if (!list) return;
    for (const MonoHelperHandler& handler : *list) {
        if (handler) handler(hub);
    }
}

}  // namespace Detail

namespace {

// The hub to add to: the live one, else Instance (which creates it on the main thread).
QuarnEngine::Ref<MonoHelper> Hub() {
    QuarnEngine::Ref<MonoHelper> hub = MonoHelper::Current();
    if (hub.IsEmpty() || !hub) hub = MonoHelper::Instance();
    return hub;
}

}  // namespace

void MonoHelper::Update_AddListener(MonoHelperHandler onUpdateEvent) { Hub()->onUpdateEvent.Add(std::move(onUpdateEvent)); }
void MonoHelper::Update_RemoveListener(const MonoHelperHandler& onUpdateEvent) { Hub()->onUpdateEvent.Remove(onUpdateEvent); }
void MonoHelper::FixedUpdate_AddListener(MonoHelperHandler onFixedUpdateEvent) {
    Hub()->onFixedUpdateEvent.Add(std::move(onFixedUpdateEvent));
}
void MonoHelper::FixedUpdate_RemoveListener(const MonoHelperHandler& onFixedUpdateEvent) {
    Hub()->onFixedUpdateEvent.Remove(onFixedUpdateEvent);
}
void MonoHelper::LateUpdate_AddListener(MonoHelperHandler onLateUpdateEvent) {
    Hub()->onLateUpdateEvent.Add(std::move(onLateUpdateEvent));
}
void MonoHelper::LateUpdate_RemoveListener(const MonoHelperHandler& onLateUpdateEvent) {
    Hub()->onLateUpdateEvent.Remove(onLateUpdateEvent);
}
void MonoHelper::Destroy_AddListener(MonoHelperHandler onDestroyEvent) { Hub()->onDestroyEvent.Add(std::move(onDestroyEvent)); }
void MonoHelper::Destroy_RemoveListener(const MonoHelperHandler& onDestroyEvent) { Hub()->onDestroyEvent.Remove(onDestroyEvent); }
void MonoHelper::ApplicationQuit_AddListener(MonoHelperHandler onEvent) { Hub()->onApplicationQuitEvent.Add(std::move(onEvent)); }
void MonoHelper::ApplicationQuit_RemoveListener(const MonoHelperHandler& onEvent) {
    Hub()->onApplicationQuitEvent.Remove(onEvent);
}

std::shared_ptr<QuarnEngine::Coroutine> MonoHelper::Start(QuarnEngine::Routine enumerator) {
    QuarnEngine::Ref<MonoHelper> hub = Instance();
    if (!enumerator || !hub || !hub->gameObject()) return nullptr;
    return hub->StartCoroutine(std::move(enumerator));
}

void MonoHelper::Stop(const std::shared_ptr<QuarnEngine::Coroutine>& handle) {
    QuarnEngine::Ref<MonoHelper> hub = Instance();
    if (!handle || !hub || !hub->gameObject()) return;
    hub->StopCoroutine(handle);
}

void MonoHelper::Update() { onUpdateEvent.Invoke(QuarnEngine::RefOf(this)); }
void MonoHelper::FixedUpdate() { onFixedUpdateEvent.Invoke(QuarnEngine::RefOf(this)); }
void MonoHelper::LateUpdate() { onLateUpdateEvent.Invoke(QuarnEngine::RefOf(this)); }

void MonoHelper::OnApplicationQuit() {
    onApplicationQuitEvent.Invoke(QuarnEngine::Ref<MonoHelper>());
    onApplicationQuitEvent.Clear();
}

void MonoHelper::OnDestroy() {
    SingletonMono<MonoHelper>::OnDestroy();
    onUpdateEvent.Clear();
    onFixedUpdateEvent.Clear();
    onLateUpdateEvent.Clear();
    // A throwing destruction handler leaves the destruction list as it was.
    onDestroyEvent.Invoke(QuarnEngine::RefOf(this));
    onDestroyEvent.Clear();
}

}  // namespace TansyFrameWork
