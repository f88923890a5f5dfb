// CoroutineToken and CoroutineTokenSource: state changes with the cancel walk, the pooled
// sources bound to scene objects, the delayed cancel and the static per-frame actions.
#include "framework/tasks/CoroutineToken.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "framework/core/FrameHubAccess.h"
#include "framework/core/GlobalObjectPools.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "framework/tasks/CoroutineTool.h"
#include "framework/tasks/YieldTaskExtension.h"

namespace TansyFrameWork {

// ======================================================================== CoroutineToken

CoroutineToken::CoroutineToken() : stateChanged_(std::make_shared<EasyEvent<TokenStates>>()) {}

CoroutineToken::~CoroutineToken() = default;

void CoroutineToken::SetStates(TokenStates value) {
  if (value == states_) return;
  if (value == TokenStates::Cancel) {
    states_ = TokenStates::Cancel;
    Invoke();
  } else {
    states_ = value;
  }
  stateChanged_->SendEvent(states_);
}

void CoroutineToken::Register(System::Action<> action) {
  if (std::find(actions_.begin(), actions_.end(), action) != actions_.end()) return;
  actions_.push_back(std::move(action));
}

void CoroutineToken::Remove(const System::Action<>& action) {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  if (it != actions_.end()) actions_.erase(it);
}

void CoroutineToken::Dispose() {
  actions_.clear();
  states_ = TokenStates::Cancel;
}

void CoroutineToken::Invoke() {
  if (actions_.empty()) return;
  // The walk runs over the set as it was; actions removed meanwhile are skipped.
  const std::vector<System::Action<>> walk = actions_;
  for (const auto& action : walk) {
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) continue;
    if (action) action();
  }
}

// ======================================================================== CoroutineTokenSource

class CoroutineTokenSource::CoroutineTokenGenerator final : public Pools::IPoolGenerator {
 public:
  const System::Type& Type() const override { return System::TypeOf<CoroutineTokenSource>(); }
  std::shared_ptr<Pools::IGlobalSign> Create() override {
    return std::shared_ptr<CoroutineTokenSource>(new CoroutineTokenSource());
  }
};

namespace {

struct SourceStatics {
  std::vector<System::Action<>> tasks;
  int32_t hookedHub = 0;
};

SourceStatics& Statics() {
  static SourceStatics statics;
  return statics;
}

}  // namespace

CoroutineTokenSource::CoroutineTokenSource() = default;
CoroutineTokenSource::~CoroutineTokenSource() = default;

void CoroutineTokenSource::EnsurePool() {
  // Registered once per set of pools (ClearAllPools drops it; the next use registers it again).
  if (Pools::GlobalObjectPools::GetPoolInfo<CoroutineTokenSource>().type != nullptr) return;
  Pools::GlobalObjectPools::SetGlobalPoolsBySize<CoroutineTokenSource>(
      1000, std::make_shared<CoroutineTokenGenerator>());
}

std::shared_ptr<CoroutineTokenSource> CoroutineTokenSource::Create(
    const QuarnEngine::Component& component) {
  auto trigger = OnGameObjectTrigger::GetOrAdd(component);
  InstallFrameHook();
  EnsurePool();
  auto source = Pools::GlobalObjectPools::GlobalAllocation<CoroutineTokenSource>();
  if (trigger) {
    // The object's destruction cancels this use of the source only: a source returned to its
    // pool and handed out again is not cancelled by an object it was bound to before.
    std::weak_ptr<CoroutineTokenSource> weak = source;
    const uint64_t use = source->useGeneration_;
    trigger->onFinishEvents().Add(System::Action<>([weak, use] {
      if (auto s = weak.lock(); s && s->useGeneration_ == use) s->Cancel();
    }));
    source->trigger_ = trigger.Get();
  }
  return source;
}

void CoroutineTokenSource::Init() {
  mToken_ = Pools::GlobalObjectPools::GlobalAllocation<CoroutineToken>();
  isCanceled_ = false;
  isDelayCanceled_ = false;
  Running();
}

void CoroutineTokenSource::Release() {
  trigger_ = nullptr;
  ++useGeneration_;
  ++delayGeneration_;  // a pending CancelAfter of the last use is withdrawn
  if (mToken_ && Pools::GlobalObjectPools::GlobalRelease(mToken_)) mToken_ = nullptr;
}

void CoroutineTokenSource::Running() {
  if (!mToken_ || mToken_->IsRunning()) return;
  mToken_->SetStates(TokenStates::Running);
  isCanceled_ = false;
  isDelayCanceled_ = false;
  ++delayGeneration_;  // the token runs again: a pending delayed cancel must not stop it
}

void CoroutineTokenSource::Pause() {
  if (mToken_ && mToken_->States() != TokenStates::Cancel) mToken_->SetStates(TokenStates::Paused);
}

void CoroutineTokenSource::Cancel() {
  isCanceled_ = true;
  if (mToken_) mToken_->SetStates(TokenStates::Cancel);
}

bool CoroutineTokenSource::IsCoroutineCompleted() const {
  return !mToken_ || mToken_->States() == TokenStates::Cancel;
}

YieldTask<> CoroutineTokenSource::DelayedCancel(std::weak_ptr<CoroutineTokenSource> weak,
                                                float seconds, uint64_t generation) {
  co_await YieldTaskExtension::GetAwaiter(CoroutineTool::WaitForSeconds(seconds));
  auto source = weak.lock();
  if (source && source->delayGeneration_ == generation) source->Cancel();
}

void CoroutineTokenSource::CancelAfter(float seconds) {
  if (isDelayCanceled_) return;
  isCanceled_ = true;
  isDelayCanceled_ = true;
  const uint64_t generation = ++delayGeneration_;
  // Fire and forget: the wait's completion keeps the coroutine alive until it resumes.
  YieldTaskExtension::Forget(DelayedCancel(weak_from_this(), seconds, generation));
}

void CoroutineTokenSource::Register(System::Action<> action) {
  auto& tasks = Statics().tasks;
  if (std::find(tasks.begin(), tasks.end(), action) == tasks.end())
    tasks.push_back(std::move(action));
  InstallFrameHook();
}

void CoroutineTokenSource::Remove(const System::Action<>& action) {
  auto& tasks = Statics().tasks;
  auto it = std::find(tasks.begin(), tasks.end(), action);
  if (it != tasks.end()) tasks.erase(it);
}

void CoroutineTokenSource::InstallFrameHook() {
  // Once per hub: a fresh engine makes a new hub with empty handler lists.
  const int32_t hub = FrameHub::HubIdentity();
  if (hub == 0 || Statics().hookedHub == hub) return;
  Statics().hookedHub = hub;
  FrameHub::AddUpdateListener([] {
    const std::vector<System::Action<>> walk = Statics().tasks;
    for (const auto& action : walk) {
      if (action) action();
    }
  });
}

}  // namespace TansyFrameWork
