// AnimationSystem: the per-frame driver of the animation module: every enabled Animator,
// Animation, SkeletalAnimation and ParticleSystem advances once per frame in the tween and
// animation phase (after Update and routines).
#pragma once

#include <memory>
#include <vector>

namespace QuarnEngine {

class Object;

namespace Detail {

// A component the animation system advances each frame while it is enabled and active.
class FrameAnimated {
 public:
  virtual ~FrameAnimated() = default;
  // One frame: `deltaTime` scaled, `unscaledDeltaTime` not.
  virtual void FrameUpdate(float deltaTime, float unscaledDeltaTime) = 0;
};

}  // namespace Detail

// Main thread only. Components register themselves when enabled and leave when disabled or
// destroyed; an entry whose object is gone is skipped and dropped.
class AnimationSystem {
 public:
  static void Register(const Object& owner, Detail::FrameAnimated& animated);
  static void Unregister(const Detail::FrameAnimated& animated);
  // One frame for every registered component, in registration order, over a snapshot
  // (components enabled during the pass start next frame). The frame loop calls it.
  static void Update(float deltaTime, float unscaledDeltaTime);
  static size_t RegisteredCount();
  // Forgets every registration (engine reset).
  static void Clear();
};

}  // namespace QuarnEngine
