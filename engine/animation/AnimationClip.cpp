// AnimationClip data and the raising of its events on the animated object.
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationFiles.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageTable.h"

namespace QuarnEngine {

namespace {
// Content files can name this type (see AnimationFiles.h).
const bool kFilesRegistered = Detail::RegisterAnimationFiles();
}  // namespace

// Holds a clip's timing data and turns a step of playback time into messages on the animated
// object. RaiseEventsBetween takes time since the state began and splits it into spans within one
// clip length, RaiseEvents picks the events in each span, and Raise sends each one to the owner's
// object. All of this relies on events_ staying sorted by time, which both AddEvent and SetEvents
// maintain.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : Object(std::move(name)), length_(length > 0.0f ? length : 0.0f), loop_(loop) {}

Ref<AnimationClip> AnimationClip::Create(std::string name, float length, bool loop) {
  return Ref<AnimationClip>(std::make_shared<AnimationClip>(std::move(name), length, loop));
}

Ref<Object> AnimationClip::CloneObject() const {
  // The constructor covers only name, length and looping; the remaining fields must be copied by
  // hand, and so must a field added later.
  auto copy = std::make_shared<AnimationClip>(name(), length_, loop_);
  copy->frameRate_ = frameRate_;
  copy->wrapMode_ = wrapMode_;
  copy->events_ = events_;
  return Ref<Object>(std::move(copy));
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // upper_bound places a new event after those with the same time, so equal times fire in the
  // order they were added.
  auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, std::move(event));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  events_ = std::move(events);
}

namespace {

void Raise(const Component& owner, const AnimationClip& clip, const AnimationEvent& event) {
  GameObject* go = owner.gameObjectPtr();
  // Checked for every event, so once a handler destroys the owner, the remaining events of the
  // same step are dropped.
  if (!go || owner.IsDestroyed()) return;
  bool receiver = false;
  for (const auto& component : go->components()) {
    if (component && !component->IsDestroyed() &&
        MessageTable::HasHandler(*component, event.functionName)) {
      receiver = true;
      break;
    }
  }
  if (!receiver) {
    Debug::LogError(
        "AnimationEvent '" + event.functionName + "' on animation '" + clip.name() +
        "' on object '" + go->name() +
        "' has no receiver! Register a message of that name on a behaviour of the object.");
    return;
  }
  go->SendMessage(event.functionName, event.stringParameter,
                  SendMessageOptions::DontRequireReceiver);
}

}  // namespace

void AnimationClip::RaiseEvents(const Component& owner, float from, float to,
                                bool includeFrom) const {
  if (events_.empty()) return;
  // Copy: a receiver may edit the clip's events.
  const std::vector<AnimationEvent> events = events_;
  for (const auto& e : events) {
    // Leaving `from` out by default stops an event on a step boundary from firing twice: steps
    // 0..0.5 and 0.5..1 raise an event at 0.5 only in the first.
    const bool after = includeFrom ? e.time >= from : e.time > from;
    if (after && e.time <= to) Raise(owner, *this, e);
  }
}

void AnimationClip::RaiseEventsBetween(const Component& owner, double from, double to, bool loop,
                                       bool includeFrom) const {
  if (events_.empty() || to < from) return;
  const double len = length_;
  if (!loop || !(len > 0.0)) {
    // Without looping, time past the end is cut to the length, so a step starting beyond it raises
    // nothing. Zero-length clips also come here, which keeps the divisions below away from zero.
    const double end = std::min<double>(to, len);
    if (from > end || (from == end && !includeFrom)) return;
    RaiseEvents(owner, static_cast<float>(from), static_cast<float>(end), includeFrom);
    return;
  }
  double cycle = std::floor(from / len);
  const double lastCycle = std::floor(to / len);
  // At most a few cycles per step: a long frame over a very short clip raises each event a
  // bounded number of times.
  int guard = 0;
  for (; cycle <= lastCycle && guard < 16; cycle += 1.0, ++guard) {
    const double base = cycle * len;
    // Each pass covers the part of the step inside one cycle, shifted to clip time. With length 1,
    // a step from 0.75 to 1.25 gives 0.75..1 in cycle 0 and then 0..0.25 in cycle 1.
    const double a = std::max(from, base) - base;
    const double b = std::min(to, base + len) - base;
    const bool first = base <= from;
    // A later cycle starts at its time 0 inclusively: that is where the last step left off.
    RaiseEvents(owner, static_cast<float>(a), static_cast<float>(b), first ? includeFrom : true);
  }
}

}  // namespace QuarnEngine
