// Animation: the legacy clip player (clips by name, play, stop, is playing) and the
// AnimationState it keeps per clip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Component.h"

namespace QuarnEngine {

// Play state of one clip of an Animation component.
struct AnimationState {
  std::string name;
  Ref<AnimationClip> clip;
  // Seconds into the clip (grows past the length while a looping state plays).
  float time = 0.0f;
  float speed = 1.0f;
  float weight = 1.0f;
  bool enabled = false;  // playing
  // Default: the clip's own wrap mode (Once when it has none).
  WrapMode wrapMode = WrapMode::Default;

  float length() const { return clip.IsEmpty() ? 0.0f : clip->length(); }
  float normalizedTime() const {
    const float l = length();
    return l > 0.0f ? time / l : 0.0f;
  }
  void SetNormalizedTime(float value) { time = value * length(); }
};

// Plays one clip at a time (Play stops the others). A non-looping clip stops at its end (its
// time back to 0); ClampForever holds the last frame and keeps playing; Loop and PingPong go on.
// Clip events are raised by method name on the object. Main thread only.
class Animation : public Behaviour, public Detail::FrameAnimated {
 public:
  Animation() = default;
  Animation(const Animation& other);

  // The default clip (played by Play() and, with playAutomatically, when enabled).
  const Ref<AnimationClip>& clip() const noexcept { return clip_; }
  // Also adds it under its own name when missing.
  void SetClip(Ref<AnimationClip> clip);
  bool playAutomatically() const noexcept { return playAutomatically_; }
  void SetPlayAutomatically(bool value) noexcept { playAutomatically_ = value; }
  WrapMode wrapMode() const noexcept { return wrapMode_; }
  void SetWrapMode(WrapMode mode) noexcept { wrapMode_ = mode; }

  // Adds (or replaces) the clip under `name`.
  void AddClip(Ref<AnimationClip> clip, std::string name);
  void RemoveClip(std::string_view name);
  Ref<AnimationClip> GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  // Plays the default clip / the clip named `name`; false (and a warning) when there is none.
  // A clip that is already playing goes on from where it is.
  bool Play();
  bool Play(std::string_view name);
  // Stops every clip / one clip; a stopped clip's time goes back to 0.
  void Stop();
  void Stop(std::string_view name);
  // Every playing clip back to time 0.
  void Rewind();
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  // The state of a clip, or nullptr; valid until clips are added or removed.
  AnimationState* GetState(std::string_view name);
  const AnimationState* GetState(std::string_view name) const;
  AnimationState* operator[](std::string_view name) { return GetState(name); }
  std::vector<AnimationState>& states() noexcept { return states_; }
  const std::vector<AnimationState>& states() const noexcept { return states_; }

  // Advances the playing clips by `deltaTime` seconds (times each state's speed).
  void Sample(float deltaTime);

  void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  WrapMode EffectiveWrap(const AnimationState& state) const;

  Ref<AnimationClip> clip_;
  bool playAutomatically_ = true;
  WrapMode wrapMode_ = WrapMode::Default;
  std::vector<AnimationState> states_;
};

}  // namespace QuarnEngine
