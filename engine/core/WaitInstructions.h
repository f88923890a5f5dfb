// Wait instructions a routine can yield: scaled and real-time seconds, predicate waits, the end of
// the frame and the next physics step. They are plain values; the scheduler interprets them.
#pragma once

#include <functional>
#include <utility>

namespace QuarnEngine {

// Holds the routine until the scaled game time accumulated since the yield reaches `seconds`
// (checked after Update each frame). Time scale 0 stands it still; 0 or less waits one frame.
class WaitForSeconds {
 public:
  explicit WaitForSeconds(float seconds) noexcept : seconds_(seconds) {}
  float seconds() const noexcept { return seconds_; }

 private:
  float seconds_;
};

// Like WaitForSeconds, with unscaled time: the time scale does not affect it.
class WaitForSecondsRealtime {
 public:
  explicit WaitForSecondsRealtime(float seconds) noexcept : seconds_(seconds) {}
  float seconds() const noexcept { return seconds_; }
  void SetWaitTime(float seconds) noexcept { seconds_ = seconds; }

 private:
  float seconds_;
};

// Holds the routine until the predicate returns true. The predicate is evaluated when the
// routine yields and then once per frame after Update. A missing predicate fails with
// System::NullReferenceException at its first evaluation (inside the scheduler's step).
class WaitUntil {
 public:
  explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  // True while the routine must keep waiting.
  bool keepWaiting() const;
  const std::function<bool()>& predicate() const noexcept { return predicate_; }

 private:
  std::function<bool()> predicate_;
};

// Holds the routine while the predicate returns true (same evaluation rules as WaitUntil).
class WaitWhile {
 public:
  explicit WaitWhile(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() const;
  const std::function<bool()>& predicate() const noexcept { return predicate_; }

 private:
  std::function<bool()> predicate_;
};

// Resumes the routine at the end of the current frame, after rendering.
class WaitForEndOfFrame {};

// Resumes the routine after the next physics step (inside the fixed-step loop).
class WaitForFixedUpdate {};

}  // namespace QuarnEngine
