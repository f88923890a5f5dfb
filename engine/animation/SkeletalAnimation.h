// SkeletalAnimation: the stand-in for the skeletal-animation runtime: tracks that play named
// animations (looped or once) over time, so game code can start, query and clear them headless.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Component.h"

namespace QuarnEngine {

// One animation playing on a track.
struct SkeletalTrackEntry {
  std::string animation;
  bool loop = false;
  // Seconds since it started (times the time scales).
  float trackTime = 0.0f;
  // Length of one pass; 0 when the skeleton data does not say.
  float duration = 0.0f;
  float timeScale = 1.0f;

  // A non-looping entry with a known length that has played to its end.
  bool IsComplete() const { return !loop && duration > 0.0f && trackTime >= duration; }
  // Seconds into the current pass.
  float AnimationTime() const;
};

// The skeleton's animations are declared with their lengths (SetAnimationDuration, usually from
// content); with none declared every name is accepted with an unknown length. Main thread.
class SkeletalAnimation : public Behaviour, public Detail::FrameAnimated {
 public:
  SkeletalAnimation() = default;
  SkeletalAnimation(const SkeletalAnimation& other);

  void SetAnimationDuration(std::string name, float seconds);
  bool HasAnimation(std::string_view name) const;
  std::vector<std::string> AnimationNames() const;

  // Replaces what `track` plays with `animation` from its start. An undeclared name (when some
  // are declared) logs an error and returns null, leaving the track as it was.
  std::shared_ptr<SkeletalTrackEntry> SetAnimation(int track, std::string_view animation,
                                                   bool loop);
  // The entry playing on `track`, or null.
  std::shared_ptr<SkeletalTrackEntry> GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();

  // Speed factor of every track.
  float timeScale() const noexcept { return timeScale_; }
  void SetTimeScale(float scale) noexcept { timeScale_ = scale; }
  // The animation started (looping) when the component is first enabled; empty for none.
  const std::string& startingAnimation() const noexcept { return startingAnimation_; }
  void SetStartingAnimation(std::string name, bool loop = true);

  void Update(float deltaTime);
  void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  std::map<std::string, float, std::less<>> durations_;
  std::map<int, std::shared_ptr<SkeletalTrackEntry>> tracks_;
  float timeScale_ = 1.0f;
  std::string startingAnimation_;
  bool startingLoop_ = true;
  bool startedOnce_ = false;
};

}  // namespace QuarnEngine
