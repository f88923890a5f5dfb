// The leaf node kinds of the timed-action kit: Delay, NextFrame (also DelayFrame), ExecuteFrame,
// Timer, Condition, CallBack, the builder wrapper CallBack<TNode> and Lerp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/system/Delegate.h"
#include "framework/tasks/PooledActionNode.h"

namespace TansyFrameWork {

// Clocks: "now" is Time::time() (scaled game time), or Time::realtimeSinceStartup() with the
// real-time flag. Each kind's set-up (Get / OnReset) takes a node from its pool; OnInit starts its
// clock; OnExecute reports done; OnFinish resets every field and returns it to its pool (nothing
// may use the node afterwards). Paused Delay and Timer keep the paused span out of their elapsed
// time (only the span measured by the last pass of a pause counts).

// Done when more than maxTime seconds (strictly) of unpaused time have passed; calls callBack
// once, in the completing pass.
class Delay final : public PooledActionNode<Delay> {
 public:
  Delay() = default;
  Delay(float maxTime, System::Action<> callBack, bool isRealTime = false) {
    OnReset(maxTime, std::move(callBack), isRealTime);
  }

  static std::shared_ptr<Delay> Get(float maxTime, System::Action<> callBack = nullptr,
                                    bool isRealTime = false);
  void OnReset(float maxTime, System::Action<> callBack, bool isRealTime);

  void SetIsPaused(bool value) override;
  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

  float maxTime() const noexcept { return maxTime_; }

 private:
  float Now() const;

  float maxTime_ = 0;
  float currentTime_ = 0;
  float pauseTime_ = 0;
  float pauseStartTime_ = 0;
  float pauseCurrentTime_ = 0;
  bool stop_ = false;
  System::Action<> callBack_;
  bool isRealTime_ = false;
};

// Calls callBack at its (frameCount + 1)-th unpaused pass: NextFrame at the second, DelayFrame(0)
// at the first; a negative count never completes. OnInit does not restore the count.
class NextFrame final : public PooledActionNode<NextFrame> {
 public:
  NextFrame() = default;
  NextFrame(int32_t frameCount, System::Action<> callBack) {
    OnReset(frameCount, std::move(callBack));
  }

  static std::shared_ptr<NextFrame> Get(int32_t frameCount, System::Action<> callBack = nullptr);
  void OnReset(int32_t frameCount, System::Action<> callBack);

  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

  int32_t frameCount() const noexcept { return frameCount_; }

 private:
  int32_t frameCount_ = 0;
  System::Action<> callBack_;
};

// Done (calling callBack) in the first unpaused pass in which the predicate is true; without a
// predicate it never completes.
class ExecuteFrame final : public PooledActionNode<ExecuteFrame> {
 public:
  ExecuteFrame() = default;
  ExecuteFrame(System::Func<bool> predicate, System::Action<> callBack) {
    OnReset(std::move(predicate), std::move(callBack));
  }

  static std::shared_ptr<ExecuteFrame> Get(System::Func<bool> predicate,
                                           System::Action<> callBack = nullptr);
  void OnReset(System::Func<bool> predicate, System::Action<> callBack);

  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

 private:
  System::Func<bool> predicate_;
  System::Action<> callBack_;
};

// Reports progress every unpaused pass (elapsed / MaxTime with IsConstranit, else elapsed
// seconds; not clamped), then is done (calling callBack) once more than MaxTime has passed; the
// completing pass reports progress above the end first.
class Timer final : public PooledActionNode<Timer> {
 public:
  Timer() = default;
  Timer(float maxTime, System::Action<float> callTemp, System::Action<> callBack,
        bool isConstranit = false, bool isRealTime = false) {
    OnReset(maxTime, std::move(callTemp), std::move(callBack), isConstranit, isRealTime);
  }

  static std::shared_ptr<Timer> Get(float maxTime, System::Action<float> callTemp = nullptr,
                                    System::Action<> callBack = nullptr, bool isConstranit = false,
                                    bool isRealTime = false);
  void OnReset(float maxTime, System::Action<float> callTemp, System::Action<> callBack,
               bool isConstranit, bool isRealTime);

  float MaxTime() const noexcept { return maxTime_; }
  void SetMaxTime(float value) noexcept { maxTime_ = value; }
  bool IsConstranit() const noexcept { return isConstranit_; }
  bool IsRealTime() const noexcept { return isRealTime_; }

  void SetIsPaused(bool value) override;
  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

 private:
  float Now() const;
  float Elapsed() const { return Now() - (currentTime_ + pauseTime_); }

  float maxTime_ = 0;
  bool isConstranit_ = false;
  bool isRealTime_ = false;
  float currentTime_ = 0;
  float pauseTime_ = 0;
  float pauseStartTime_ = 0;
  float pauseCurrentTime_ = 0;
  System::Action<float> callTemp_;
  System::Action<> callBack_;
};

// A child of composites and the gate of update-phase nodes: not done while paused; done without
// a predicate, else when the predicate is true. Not listed in its own queue (starting it runs
// nothing).
class Condition final : public PooledActionNode<Condition> {
 public:
  Condition() = default;
  explicit Condition(System::Func<bool> condition) { OnReset(std::move(condition)); }

  static std::shared_ptr<Condition> Get(System::Func<bool> condition);
  void OnReset(System::Func<bool> condition);

  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

 private:
  System::Func<bool> condition_;
};

// Calls callBack in its first pass (also while paused) and is done. Not listed in its own queue.
class CallBack final : public PooledActionNode<CallBack> {
 public:
  CallBack() = default;
  explicit CallBack(System::Action<> callBack) { OnReset(std::move(callBack)); }

  static std::shared_ptr<CallBack> Get(System::Action<> callBack);
  void OnReset(System::Action<> callBack);

  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

 private:
  System::Action<> callBack_;
};

// The builder wrapper of a nested composite: every OnInit calls the builder with the inner
// composite (so a repeat's next repetition fills it anew); executing it executes the inner
// composite; finishing it finishes the inner one. One pool per TNode.
template <class TNode>
class CallBackOf final : public PooledActionNode<CallBackOf<TNode>> {
  using Base = PooledActionNode<CallBackOf<TNode>>;

 public:
  using Builder = System::Action<std::shared_ptr<TNode>>;

  CallBackOf() = default;

  static std::shared_ptr<CallBackOf> Get(std::shared_ptr<TNode> inner, Builder onEvent) {
    auto node = Base::Take();
    node->OnReset(std::move(inner), std::move(onEvent));
    return node;
  }
  void OnReset(std::shared_ptr<TNode> inner, Builder onEvent) {
    this->BeginSetUp(false);
    callBack_ = std::move(inner);
    onEvent_ = std::move(onEvent);
  }

  bool OnExecute(float delta) override {
    if (!callBack_) return false;
    typename Base::RunScope scope(*this);
    const std::shared_ptr<TNode> inner = callBack_;  // a finish inside resets the member
    return inner->OnExecute(delta) || scope.Finished();
  }
  void OnInit() override {
    this->SetIsInit(true);
    this->SetIsCompleted(false);
    this->CallUser(onEvent_, callBack_);
  }
  void OnFinish() override {
    if (callBack_) callBack_->OnFinish();
    callBack_.reset();
    onEvent_ = nullptr;
    this->SetIsInit(false);
    this->SetIsCompleted(true);
    this->ReturnToPool();
  }
  QuarnEngine::Routine ToCoroutine() override;

  const std::shared_ptr<TNode>& inner() const noexcept { return callBack_; }

 private:
  std::shared_ptr<TNode> callBack_;
  Builder onEvent_;
};

// Interpolates from a to b over duration seconds of summed frame steps (unscaled with the
// real-time flag): onLerp(a) at OnInit, then onLerp at every pass; the completing pass gives the
// end value a + (b - a), then onLerpFinish.
class Lerp final : public PooledActionNode<Lerp> {
 public:
  Lerp() = default;
  Lerp(float a, float b, float duration, System::Action<float> onLerp,
       System::Action<> onLerpFinish, bool isRealTime = false) {
    Reset(a, b, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime);
  }

  static std::shared_ptr<Lerp> Get(float a, float b, float duration,
                                   System::Action<float> onLerp = nullptr,
                                   System::Action<> onLerpFinish = nullptr,
                                   bool isRealTime = false);
  void Reset(float a, float b, float duration, System::Action<float> onLerp,
             System::Action<> onLerpFinish, bool isRealTime);

  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

 private:
  float Step() const;

  float a_ = 0;
  float b_ = 0;
  float duration_ = 0;
  System::Action<float> onLerp_;
  System::Action<> onLerpFinish_;
  // Summed in double: 120 float steps of 1/60 s add up to less than 2 s in float, which would
  // stretch a two-second interpolation at 60 fps by a frame.
  double mCurrentTime_ = 0;
  bool isRealTime_ = false;
};

namespace Detail {
// The frame-stepped form shared by the kinds that wait until OnExecute (with the scaled frame
// step) reports done: OnInit when needed, the wait, then OnFinish.
QuarnEngine::Routine RunUntilDone(std::shared_ptr<IActionNode> node, bool init, bool finish);
}  // namespace Detail

template <class TNode>
QuarnEngine::Routine CallBackOf<TNode>::ToCoroutine() {
  return Detail::RunUntilDone(this->shared_from_this(), true, true);
}

}  // namespace TansyFrameWork
