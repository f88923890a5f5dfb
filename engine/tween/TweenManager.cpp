// The running tweens and their update from the frame loop.
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace QuarnEngine::Detail {

namespace {
// Tweens wait in one list and run from another: Add fills pending_, and Update moves it into
// tweens_ before its pass, so a tween added by a callback never joins the pass already running.
// updating_ counts nested Update calls, and Compact takes out killed and nested entries once it is
// back at zero. The fixed seed makes the same series of draws repeat from run to run and after
// Clear.
constexpr unsigned kRandomSeed = 0x5eed7u;
}

TweenManager& TweenManager::Instance() {
  static TweenManager manager;
  return manager;
}

TweenManager::TweenManager() : random_(kRandomSeed) {
  // The lambdas capture nothing and look up Instance() when called, so they must not run before
  // this constructor has returned.
  Engine::AddHook(FramePhase::PreLateUpdate, [] {
    Instance().Update(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime());
  });
  Engine::AddHook(FramePhase::FixedStep, [] {
    Instance().Update(UpdateType::Fixed, Time::fixedDeltaTime(), Time::fixedUnscaledDeltaTime());
  });
  Engine::AddResetHook([] { Instance().Clear(); });
}

// The queued flag covers both lists, so adding a tween twice cannot make it advance twice in one
// Update. Compact and Clear lower it again.
void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
  if (!tween || tween->queued) return;
  tween->queued = true;
  pending_.push_back(std::move(tween));
}

void TweenManager::Update(UpdateType type, double deltaTime, double unscaledDeltaTime) {
  if (!pending_.empty()) {
    if (tweens_.empty()) {
      tweens_.swap(pending_);
    } else {
      tweens_.insert(tweens_.end(), pending_.begin(), pending_.end());
      pending_.clear();
    }
  }
  ++updating_;
  // A callback may call Update again and append to tweens_. With the count fixed, 3 entries at the
  // start mean 3 visits even if a fourth arrives.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenCore* tween = tweens_[i].get();
    if (!tween->active || tween->nested || tween->updateType != type) continue;
    // Must come before Advance, because the transform tweens read and write through raw Transform
    // pointers.
    if (tween->TargetGone()) {
      tween->Kill(false);
      continue;
    }
    try {
      tween->Advance(tween->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    } catch (const std::exception& e) {
      Debug::LogException(e);
      tween->Kill(false);
    } catch (...) {
      Debug::LogError(
          "Tween: a getter or setter threw an exception that is not a std::exception; the tween "
          "was killed.");
      tween->Kill(false);
    }
  }
  --updating_;
  Compact();
}

void TweenManager::Compact() {
  if (updating_ > 0) return;
  auto gone = [](const std::shared_ptr<TweenCore>& t) { return !t->active || t->nested; };
  if (std::none_of(tweens_.begin(), tweens_.end(), gone)) return;
  std::vector<std::shared_ptr<TweenCore>> kept;
  kept.reserve(tweens_.size());
  std::vector<std::shared_ptr<TweenCore>> dropped;
  for (auto& t : tweens_) {
    if (gone(t)) {
      dropped.push_back(std::move(t));
    } else {
      kept.push_back(std::move(t));
    }
  }
  // The list is whole again before ReleaseResources, since destroying callbacks can run
  // destructors that call back into the manager.
  tweens_.swap(kept);
  for (auto& t : dropped) {
    t->queued = false;
    // Killed top-level tweens drop their callbacks now that none of them runs; nested tweens
    // are released with their sequence.
    if (!t->active && !t->nested) t->ReleaseResources();
  }
}

void TweenManager::Clear() {
  std::vector<std::shared_ptr<TweenCore>> all;
  all.swap(tweens_);
  all.insert(all.end(), pending_.begin(), pending_.end());
  pending_.clear();
  for (auto& t : all) {
    t->queued = false;
    if (t->nested) continue;
    t->active = false;
    t->playing = false;
    t->OnKilled();
    t->ReleaseResources();
  }
  defaultEase = Ease::OutQuad;
  random_.seed(kRandomSeed);
}

void TweenManager::ForEach(const std::function<void(TweenCore&)>& fn) {
  std::vector<std::shared_ptr<TweenCore>> snapshot;
  snapshot.reserve(tweens_.size() + pending_.size());
  for (auto& t : tweens_) {
    if (t->active && !t->nested) snapshot.push_back(t);
  }
  for (auto& t : pending_) {
    if (t->active && !t->nested) snapshot.push_back(t);
  }
  for (auto& t : snapshot) {
    // An earlier fn may have killed or nested this one.
    if (t->active && !t->nested) fn(*t);
  }
  Compact();
}

}  // namespace QuarnEngine::Detail
