// The legacy Animation component: clip states, play and stop, time and events.
#include "engine/animation/Animation.h"

#include <cmath>

#include "engine/animation/AnimationFiles.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace QuarnEngine {

namespace {
// Content files can name this type (see AnimationFiles.h).
const bool kFilesRegistered = Detail::RegisterAnimationFiles();
}  // namespace

// Keeps a list of named clip states and advances the enabled ones every frame, raising clip events
// as their time moves. Enabling the component registers it with AnimationSystem and may start the
// default clip; FrameUpdate then feeds Sample, which moves each state's time, lets the clip raise
// its events, and finally stops or clamps the state. The enabled flag and time in states_ are the
// whole play state, so Play, Stop and Rewind only edit those two fields. Event handlers run in the
// middle of Sample and may change states_, which is why it looks the state up again afterwards.
Animation::Animation(const Animation& other)
    : Behaviour(other),
      Detail::FrameAnimated(),
      clip_(other.clip_),
      playAutomatically_(other.playAutomatically_),
      wrapMode_(other.wrapMode_),
      states_(other.states_) {
  // Copied states keep their clip, speed, weight and wrap mode but start stopped at 0; playback of
  // the copy begins through its own enable or a Play call.
  for (auto& s : states_) {
    s.enabled = false;
    s.time = 0.0f;
  }
}

void Animation::SetClip(Ref<AnimationClip> clip) {
  clip_ = std::move(clip);
  // A state already stored under the clip's name is left as it is. A null clip only clears the
  // default and removes no state.
  if (clip_ && !GetState(clip_->name())) AddClip(clip_, clip_->name());
}

void Animation::AddClip(Ref<AnimationClip> clip, std::string stateName) {
  if (clip.IsEmpty()) {
    Debug::LogWarning("Animation.AddClip: the clip is null; nothing was added.");
    return;
  }
  // Replacing in place keeps enabled, speed and wrap mode, so a playing state goes on with the new
  // clip from 0. Looking the name up first also keeps AddClip from creating duplicates.
  if (AnimationState* existing = GetState(stateName)) {
    existing->clip = std::move(clip);
    existing->time = 0.0f;
    return;
  }
  AnimationState state;
  state.name = std::move(stateName);
  state.clip = std::move(clip);
  states_.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view stateName) {
  std::erase_if(states_, [&](const AnimationState& s) { return s.name == stateName; });
}

Ref<AnimationClip> Animation::GetClip(std::string_view stateName) const {
  const AnimationState* state = GetState(stateName);
  return state ? state->clip : Ref<AnimationClip>();
}

AnimationState* Animation::GetState(std::string_view stateName) {
  for (auto& s : states_) {
    if (s.name == stateName) return &s;
  }
  return nullptr;
}

const AnimationState* Animation::GetState(std::string_view stateName) const {
  return const_cast<Animation*>(this)->GetState(stateName);
}

bool Animation::Play() {
  if (clip_.IsEmpty()) {
    Debug::LogWarning("Animation on '" +
                      (gameObjectPtr() ? gameObjectPtr()->name() : std::string()) +
                      "': there is no default clip to play; set one or play a clip by name.");
    return false;
  }
  // RemoveClip leaves clip_ alone, so the default clip may have lost its state; adding it back
  // lets the lookup by name succeed.
  if (!GetState(clip_->name())) AddClip(clip_, clip_->name());
  return Play(clip_->name());
}

bool Animation::Play(std::string_view stateName) {
  AnimationState* state = GetState(stateName);
  if (!state) {
    Debug::LogWarning("The animation state " + std::string(stateName) +
                      " could not be played because it couldn't "
                      "be found! Add the clip to the Animation component first.");
    return false;
  }
  // The chosen state's own time is not touched: one playing at 0.4 continues from 0.4, while a
  // stopped or finished one was already put back to 0 and starts over.
  for (auto& s : states_) {
    if (&s != state && s.enabled) {
      s.enabled = false;
      s.time = 0.0f;
    }
  }
  state->enabled = true;
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) {
    s.enabled = false;
    s.time = 0.0f;
  }
}

void Animation::Stop(std::string_view stateName) {
  if (AnimationState* s = GetState(stateName)) {
    s->enabled = false;
    s->time = 0.0f;
  }
}

void Animation::Rewind() {
  for (auto& s : states_) {
    if (s.enabled) s.time = 0.0f;
  }
}

bool Animation::isPlaying() const {
  for (const auto& s : states_) {
    if (s.enabled) return true;
  }
  return false;
}

bool Animation::IsPlaying(std::string_view stateName) const {
  const AnimationState* s = GetState(stateName);
  return s && s->enabled;
}

// The first setting that isn't Default wins: state, component, clip, then the clip's looping flag.
// A looping clip on a component set to Once therefore still stops at its end. The result is never
// Default.
WrapMode Animation::EffectiveWrap(const AnimationState& state) const {
  if (state.wrapMode != WrapMode::Default) return state.wrapMode;
  if (wrapMode_ != WrapMode::Default) return wrapMode_;
  if (!state.clip.IsEmpty()) {
    if (state.clip->wrapMode() != WrapMode::Default) return state.clip->wrapMode();
    if (state.clip->isLooping()) return WrapMode::Loop;
  }
  return WrapMode::Once;
}

void Animation::Sample(float deltaTime) {
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (!s.enabled || s.clip.IsEmpty()) continue;
    const float length = s.clip->length();
    const float before = s.time;
    // This handle keeps the clip usable during the event call even if a handler removes or
    // replaces the state's clip.
    const Ref<AnimationClip> clip = s.clip;
    const WrapMode wrap = EffectiveWrap(s);
    s.time += deltaTime * s.speed;
    // A negative speed moves time backwards and raises no events. An event at exactly 0 is
    // included only on the step that leaves 0, so a step of zero seconds doesn't raise it early.
    if (s.time >= before) {
      clip->RaiseEventsBetween(*this, before, s.time,
                               wrap == WrapMode::Loop || wrap == WrapMode::PingPong,
                               before == 0.0f && s.time > 0.0f);
    }
    if (IsDestroyed() || i >= states_.size()) return;  // a handler changed the component
    // Indexed anew because a handler that adds a clip can reallocate states_ and leave `s`
    // dangling.
    AnimationState& after = states_[i];
    if ((wrap == WrapMode::Once || wrap == WrapMode::Default) && after.time >= length) {
      after.enabled = false;
      after.time = 0.0f;
    } else if (wrap == WrapMode::ClampForever && after.time > length) {
      after.time = length;
    }
  }
}

void Animation::FrameUpdate(float deltaTime, float unscaledDeltaTime) {
  (void)unscaledDeltaTime;
  if (!isActiveAndEnabled()) return;
  Sample(deltaTime);
}

void Animation::OnComponentEnable() {
  AnimationSystem::Register(*this, *this);
  if (playAutomatically_ && clip_) Play();
}

void Animation::OnComponentDisable() {
  AnimationSystem::Unregister(*this);
  // Stopping also rewinds, so enabling again with playAutomatically starts the default clip from
  // 0.
  Stop();
}

void Animation::OnComponentDestroy() {
  AnimationSystem::Unregister(*this);
}

}  // namespace QuarnEngine
