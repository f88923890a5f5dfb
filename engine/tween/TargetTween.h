// Internal helpers of the tween factories for engine-object targets (bodies, rect transforms, UI
// graphics, materials): the null check with its warning and the getter/setter tween bound to the
// target. Not for game code: use the factories of Tweens.h.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/Tweens.h"

namespace QuarnEngine::Detail {

// Negative durations count as zero (the tween is at its end on its first step).
inline double TweenLength(float duration) {
  return duration > 0.0f ? static_cast<double>(duration) : 0.0;
}

// True for a live target; otherwise warns, naming `what`, and the factory makes no tween.
template <class T>
bool CheckTweenTarget(const Ref<T>& target, const char* what) {
  if (target) return true;
  Debug::LogWarning(std::string("Tweens: the ") + what +
                    " is null or destroyed; no tween was made.");
  return false;
}

// A value tween of `target` read by get(target) when it starts and written by set(target, v).
// The tween's target is the object, so Tweens::Kill(object) (or its GameObject for a component)
// stops it, and it dies without completing once the object is destroyed. The accessors hold a
// raw pointer: the tween core never calls them once the target is gone (it checks first).
template <class V, class Target, class Get, class Set>
Tween MakeTargetTween(const Ref<Target>& target, Get get, Set set, const V& end, float duration,
                      bool snapping = false) {
  Target* raw = target.Get();
  auto core = std::make_shared<ValueTweener<V>>([raw, get] { return get(*raw); },
                                                [raw, set](const V& v) { set(*raw, v); }, end,
                                                TweenLength(duration), snapping);
  core->SetTargetObject(raw);
  return Tweens::Register(std::move(core));
}

}  // namespace QuarnEngine::Detail
