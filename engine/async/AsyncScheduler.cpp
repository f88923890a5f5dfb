// AsyncScheduler: the per-timing wait lists, their polls and cancellation.
#include "engine/async/AsyncScheduler.h"

#include <utility>
#include <vector>

#include "engine/async/QuarnTask.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace QuarnEngine::Detail {

namespace {

struct Lists {
  std::vector<AsyncWaiter> waiting[3];
  std::vector<std::shared_ptr<TaskStateBase>> cancelLater;
  bool hooked = false;
};

// Never destroyed: frames still waiting at exit are left alone rather than destroyed after the
// engine's own statics.
Lists& L() {
  static Lists* lists = new Lists();
  return *lists;
}

void EnsureHooks() {
  auto& l = L();
  if (l.hooked) return;
  l.hooked = true;
  Engine::AddHook(FramePhase::PreLateUpdate, [] { AsyncScheduler::Poll(AsyncTiming::Update); });
  Engine::AddHook(FramePhase::AfterFixedStep,
                  [] { AsyncScheduler::Poll(AsyncTiming::FixedUpdate); });
  Engine::AddHook(FramePhase::EndOfFrame, [] { AsyncScheduler::Poll(AsyncTiming::EndOfFrame); });
  Engine::AddResetHook([] { AsyncScheduler::Reset(); });
}

void CancelWaiter(AsyncWaiter& w) {
  // A task is canceled (its frame destroyed); another coroutine type is just never resumed.
  if (w.owner) {
    auto owner = std::move(w.owner);
    owner->Cancel();
  }
  w.handle = {};
}

}  // namespace

int64_t AsyncScheduler::CurrentFrame() {
  return Time::frameCount();
}

void AsyncScheduler::Add(AsyncWaiter waiter) {
  EnsureHooks();
  L().waiting[static_cast<int>(waiter.timing)].push_back(std::move(waiter));
}

void AsyncScheduler::CancelLater(std::shared_ptr<TaskStateBase> owner) {
  EnsureHooks();
  if (owner) L().cancelLater.push_back(std::move(owner));
}

void AsyncScheduler::Poll(AsyncTiming timing) {
  auto& l = L();
  if (!l.cancelLater.empty()) {
    auto due = std::move(l.cancelLater);
    l.cancelLater.clear();
    for (auto& owner : due) owner->Cancel();
  }
  if (timing == AsyncTiming::Update) PollDestroyedObjectTokens();

  auto& list = l.waiting[static_cast<int>(timing)];
  if (list.empty()) return;
  AsyncPollInfo info;
  info.frame = CurrentFrame();
  if (timing == AsyncTiming::FixedUpdate) {
    info.deltaTime = Time::fixedDeltaTime();
    info.unscaledDeltaTime = Time::fixedUnscaledDeltaTime();
  } else {
    info.deltaTime = Time::deltaTime();
    info.unscaledDeltaTime = Time::unscaledDeltaTime();
  }

  // Waits added while this poll resumes tasks go to the fresh list and wait for the next poll.
  std::vector<AsyncWaiter> current = std::move(list);
  list.clear();
  std::vector<AsyncWaiter> kept;
  kept.reserve(current.size());
  for (size_t i = 0; i < current.size(); ++i) {
    AsyncWaiter& w = current[i];
    if (!w.handle) continue;
    if (w.token.IsCancellationRequested()) {
      CancelWaiter(w);
      continue;
    }
    bool ready = false;
    try {
      ready = w.ready ? w.ready(info) : true;
    } catch (...) {
      if (w.onError) w.onError(std::current_exception());
      ready = true;
    }
    if (!ready) {
      kept.push_back(std::move(w));
      continue;
    }
    // Hold the task while it runs: its last other reference may go during the step.
    std::shared_ptr<TaskStateBase> owner = std::move(w.owner);
    std::coroutine_handle<> handle = w.handle;
    w.handle = {};
    try {
      handle.resume();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogError("An awaiting coroutine threw an exception that is not a std::exception.");
    }
  }
  // Still-waiting entries keep their order, ahead of the ones added meanwhile.
  if (!kept.empty()) {
    auto& now = l.waiting[static_cast<int>(timing)];
    kept.insert(kept.end(), std::make_move_iterator(now.begin()),
                std::make_move_iterator(now.end()));
    now = std::move(kept);
  }
}

size_t AsyncScheduler::PendingCount() {
  auto& l = L();
  size_t n = 0;
  for (auto& list : l.waiting) {
    for (auto& w : list) {
      if (w.handle) ++n;
    }
  }
  return n;
}

void AsyncScheduler::Reset() {
  auto& l = L();
  // Cancellation may add waits (destructors of frames) or cancel more tasks: repeat until quiet.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (auto& list : l.waiting) {
      auto current = std::move(list);
      list.clear();
      for (auto& w : current) {
        if (!w.handle) continue;
        any = true;
        CancelWaiter(w);
      }
    }
    auto due = std::move(l.cancelLater);
    l.cancelLater.clear();
    for (auto& owner : due) {
      any = true;
      owner->Cancel();
    }
    if (!any) break;
  }
  ResetDestroyedObjectTokens();
}

}  // namespace QuarnEngine::Detail
