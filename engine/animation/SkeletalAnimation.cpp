// SkeletalAnimation: tracks of named animations advanced over time.
#include "engine/animation/SkeletalAnimation.h"

#include <cmath>

#include "engine/animation/AnimationFiles.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace QuarnEngine {

namespace {
// Content files can name this type (see AnimationFiles.h).
const bool kFilesRegistered = Detail::RegisterAnimationFiles();
}  // namespace

// An unknown length gives the raw track time. With a length of 1 and a track time of 2.5, a
// looping entry returns 0.5 and a non-looping one stays at 1.
float SkeletalTrackEntry::AnimationTime() const {
  if (!(duration > 0.0f)) return trackTime;
  if (loop) return std::fmod(trackTime, duration);
  return trackTime < duration ? trackTime : duration;
}

// Tracks are not copied, because their entries are shared pointers and both components would then
// advance the same ones. startedOnce_ stays false, so the copy plays its own starting animation
// when first enabled.
SkeletalAnimation::SkeletalAnimation(const SkeletalAnimation& other)
    : Behaviour(other),
      Detail::FrameAnimated(),
      durations_(other.durations_),
      timeScale_(other.timeScale_),
      startingAnimation_(other.startingAnimation_),
      startingLoop_(other.startingLoop_) {}

void SkeletalAnimation::SetAnimationDuration(std::string animationName, float seconds) {
  // Zero, negative and NaN lengths are all stored as 0, meaning unknown; such an animation never
  // completes. The first declaration also ends HasAnimation's acceptance of every name.
  durations_[std::move(animationName)] = seconds > 0.0f ? seconds : 0.0f;
}

bool SkeletalAnimation::HasAnimation(std::string_view animationName) const {
  return durations_.empty() || durations_.find(animationName) != durations_.end();
}

// Names come out in the map's sorted order. The list is empty when nothing is declared, even
// though HasAnimation then accepts any name.
std::vector<std::string> SkeletalAnimation::AnimationNames() const {
  std::vector<std::string> names;
  for (const auto& [n, d] : durations_) names.push_back(n);
  return names;
}

std::shared_ptr<SkeletalTrackEntry> SkeletalAnimation::SetAnimation(int track,
                                                                    std::string_view animationName,
                                                                    bool loop) {
  if (!HasAnimation(animationName)) {
    Debug::LogError("SkeletalAnimation on '" +
                    (gameObjectPtr() ? gameObjectPtr()->name() : std::string()) +
                    "': animation not found: " + std::string(animationName) +
                    "; declare it with SetAnimationDuration or check the name.");
    return nullptr;
  }
  // A fresh entry is made even if the same animation is already playing. Callers still holding the
  // old entry keep a valid object, but Update no longer advances it.
  auto entry = std::make_shared<SkeletalTrackEntry>();
  entry->animation = std::string(animationName);
  entry->loop = loop;
  auto it = durations_.find(animationName);
  // The length is copied here, so a later SetAnimationDuration does not affect an entry already
  // playing.
  entry->duration = it == durations_.end() ? 0.0f : it->second;
  tracks_[track] = entry;
  return entry;
}

// A finished non-looping entry stays on its track and is still returned; check IsComplete to tell.
// The entry is shared, so changing its timeScale affects the next Update.
std::shared_ptr<SkeletalTrackEntry> SkeletalAnimation::GetCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second;
}

void SkeletalAnimation::ClearTrack(int track) {
  tracks_.erase(track);
}

void SkeletalAnimation::ClearTracks() {
  tracks_.clear();
}

// Read only at the first enable; setting it afterwards starts nothing.
void SkeletalAnimation::SetStartingAnimation(std::string animationName, bool loop) {
  startingAnimation_ = std::move(animationName);
  startingLoop_ = loop;
}

void SkeletalAnimation::Update(float deltaTime) {
  for (auto& [track, entry] : tracks_) {
    if (entry->IsComplete()) continue;
    // Both factors multiply: a 0.1 s step at component speed 2 and entry speed 0.5 adds 0.1 s. For
    // looping entries the sum keeps growing, and AnimationTime wraps it.
    entry->trackTime += deltaTime * timeScale_ * entry->timeScale;
    if (!entry->loop && entry->duration > 0.0f && entry->trackTime > entry->duration) {
      // Clamping to the exact length makes IsComplete true: 0.9 plus 0.25 on a 1 s animation ends
      // at 1.
      entry->trackTime = entry->duration;
    }
  }
}

void SkeletalAnimation::FrameUpdate(float deltaTime, float unscaledDeltaTime) {
  (void)unscaledDeltaTime;
  if (!isActiveAndEnabled()) return;
  Update(deltaTime);
}

void SkeletalAnimation::OnComponentEnable() {
  AnimationSystem::Register(*this, *this);
  if (!startedOnce_) {
    startedOnce_ = true;
    // A track set before the first enable takes precedence over the starting animation.
    if (!startingAnimation_.empty() && tracks_.empty())
      SetAnimation(0, startingAnimation_, startingLoop_);
  }
}

// Tracks are kept, so enabling again continues from the same track times.
void SkeletalAnimation::OnComponentDisable() {
  AnimationSystem::Unregister(*this);
}

void SkeletalAnimation::OnComponentDestroy() {
  AnimationSystem::Unregister(*this);
}

}  // namespace QuarnEngine
