// AnimationClip: a named clip asset with its length, looping and the events it raises by
// method name on the animated object; AnimationEvent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace QuarnEngine {

class Component;

// An event at `time` seconds into a clip: the animated object gets the message
// `functionName` (SendMessage, see engine/core/MessageTable.h) with `stringParameter`.
struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

// A clip as data: the engine animates timing and events (what the clip moves is drawn by the
// render module). Shared by handle; main thread.
class AnimationClip : public Object {
 public:
  explicit AnimationClip(std::string name = "New Animation", float length = 1.0f,
                         bool loop = false);

  static Ref<AnimationClip> Create(std::string name, float length, bool loop = false);

  // Seconds; never negative.
  float length() const noexcept { return length_; }
  void SetLength(float seconds) noexcept { length_ = seconds > 0.0f ? seconds : 0.0f; }
  float frameRate() const noexcept { return frameRate_; }
  void SetFrameRate(float fps) noexcept { frameRate_ = fps > 0.0f ? fps : frameRate_; }
  // The clip's own looping (the animator loops a state when its clip loops).
  bool isLooping() const noexcept { return loop_; }
  void SetLooping(bool loop) noexcept { loop_ = loop; }
  // Wrap mode the legacy Animation component uses for this clip when its state has Default.
  WrapMode wrapMode() const noexcept { return wrapMode_; }
  void SetWrapMode(WrapMode mode) noexcept { wrapMode_ = mode; }

  // Events sorted by time (stable for equal times).
  const std::vector<AnimationEvent>& events() const noexcept { return events_; }
  void AddEvent(AnimationEvent event);
  void SetEvents(std::vector<AnimationEvent> events);

  // Raises on `owner`'s object the events whose time lies in (from, to] (with includeFrom also
  // at `from`), times in clip seconds 0..length. A message without receiver logs an error.
  void RaiseEvents(const Component& owner, float from, float to, bool includeFrom) const;
  // Raises the events passed when a state's clip time moves from `from` to `to` (seconds since
  // the state began, to >= from), looping the clip `loop` times as needed.
  void RaiseEventsBetween(const Component& owner, double from, double to, bool loop,
                          bool includeFrom) const;

 protected:
  Ref<Object> CloneObject() const override;

 private:
  float length_;
  float frameRate_ = 60.0f;
  bool loop_;
  WrapMode wrapMode_ = WrapMode::Default;
  std::vector<AnimationEvent> events_;
};

}  // namespace QuarnEngine
