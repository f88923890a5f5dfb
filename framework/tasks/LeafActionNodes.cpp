// The leaf node kinds: set-up, passes, pause bookkeeping, finishing and frame-stepped forms.
#include "framework/tasks/LeafActionNodes.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "framework/tasks/CoroutineTool.h"

namespace TansyFrameWork {

namespace {
// Runs the leaf nodes of the timed-action kit, either pass by pass or as a coroutine. Get takes a
// node from its kind's pool and OnReset stores the parameters; OnInit then sets the flags and, for
// Delay and Timer, the start time. OnExecute is called once per pass until it returns true, and
// OnFinish clears the delegates and gives the node back. ToCoroutine either waits through
// CoroutineTool or repeats OnExecute through RunUntilDone. User delegates run through CallUser or
// AskUser, where true means the node was finished during the call and its fields are already
// reset.
float ClockNow(bool realTime) {
  return realTime ? QuarnEngine::Time::realtimeSinceStartup() : QuarnEngine::Time::time();
}
}  // namespace

namespace Detail {
QuarnEngine::Routine RunUntilDone(std::shared_ptr<IActionNode> node, bool init, bool finish) {
  // Taken before OnInit, so that a finish inside a callback run by OnInit is noticed too.
  // Finishing changes the generation, and from then on the same object may be serving another user
  // of the pool.
  const uint32_t generation = node->Generation();
  if (init && !node->IsInit()) node->OnInit();
  // A node its own code finished meanwhile is done, and not finished twice.
  auto done = [node, generation] {
    return node->Generation() != generation || node->OnExecute(QuarnEngine::Time::deltaTime());
  };  // named: see YieldTask.h
  co_yield CoroutineTool::WaitUntil(done);
  // A changed generation means OnFinish has already run; a second call could reset a node that has
  // since been taken again.
  if (finish && node->Generation() == generation) node->OnFinish();
}
}  // namespace Detail

// ------------------------------------------------------------------------ Delay

std::shared_ptr<Delay> Delay::Get(float maxTime, System::Action<> callBack, bool isRealTime) {
  auto node = Take();
  node->OnReset(maxTime, std::move(callBack), isRealTime);
  return node;
}

void Delay::OnReset(float maxTime, System::Action<> callBack, bool isRealTime) {
  BeginSetUp(true);
  maxTime_ = maxTime;
  callBack_ = std::move(callBack);
  isRealTime_ = isRealTime;
}

float Delay::Now() const {
  return ClockNow(isRealTime_);
}

// Pausing records the moment; resuming adds the span measured by the last paused pass to
// pauseTime_, which OnExecute then adds to the start time. With start 10, maxTime 2, a pause at 11
// and a last paused pass at 14, pauseTime_ becomes 3 and the delay completes in the first pass
// after 15 instead of after 12.
void Delay::SetIsPaused(bool value) {
  if (value)
    pauseStartTime_ = Now();
  else
    pauseTime_ += pauseCurrentTime_;
  ActionNode::SetIsPaused(value);
}

bool Delay::OnExecute(float) {
  if (IsPaused()) {
    pauseCurrentTime_ = Now() - pauseStartTime_;
    return false;
  }
  if (Now() - (currentTime_ + pauseTime_) <= maxTime_) return false;
  if (stop_) return false;  // a delay completes once per start
  // Set before the callback, so that a nested OnExecute from user code cannot call it again.
  stop_ = true;
  CallUser(callBack_);
  return true;
}

void Delay::OnInit() {
  SetIsInit(true);
  currentTime_ = Now();
  SetIsCompleted(false);
  stop_ = false;
}

// ReturnToPool stays last: once released, the node can be handed out again, and a later reset
// would wipe the new user's values.
void Delay::OnFinish() {
  SetIsInit(false);
  SetIsCompleted(true);
  currentTime_ = pauseTime_ = pauseStartTime_ = pauseCurrentTime_ = 0;
  stop_ = false;
  callBack_ = nullptr;
  ReturnToPool();
}

QuarnEngine::Routine Delay::ToCoroutine() {
  // The node is passed as a parameter, not captured: parameters are copied into the coroutine
  // frame and keep the node alive across the wait, while captures would die with the temporary
  // lambda.
  return [](std::shared_ptr<Delay> self) -> QuarnEngine::Routine {
    if (!self->IsInit()) self->OnInit();
    if (self->isRealTime_)
      co_yield CoroutineTool::WaitForSecondsRealtime(self->maxTime_);
    else
      co_yield CoroutineTool::WaitForSeconds(self->maxTime_);
    // The callback comes before OnFinish because OnFinish clears callBack_. If the callback
    // finished the node itself, finishing again is skipped.
    if (!self->CallUser(self->callBack_)) self->OnFinish();
  }(Self());
}

// ------------------------------------------------------------------------ NextFrame

std::shared_ptr<NextFrame> NextFrame::Get(int32_t frameCount, System::Action<> callBack) {
  auto node = Take();
  node->OnReset(frameCount, std::move(callBack));
  return node;
}

void NextFrame::OnReset(int32_t frameCount, System::Action<> callBack) {
  BeginSetUp(true);
  frameCount_ = frameCount;
  callBack_ = std::move(callBack);
}

// The count is tested before it is lowered, so a count of 2 gives two passes that return false (2
// to 1, 1 to 0) and the callback in the third.
bool NextFrame::OnExecute(float) {
  if (IsPaused()) return false;
  if (frameCount_ < 0) return false;  // never completes (and never wraps around)
  if (frameCount_ != 0) {
    --frameCount_;
    return false;
  }
  CallUser(callBack_);
  return true;
}

void NextFrame::OnInit() {
  SetIsInit(true);
  SetIsCompleted(false);
}

void NextFrame::OnFinish() {
  SetIsInit(false);
  SetIsCompleted(true);
  frameCount_ = 0;
  callBack_ = nullptr;
  ReturnToPool();
}

QuarnEngine::Routine NextFrame::ToCoroutine() {
  return [](std::shared_ptr<NextFrame> self) -> QuarnEngine::Routine {
    if (!self->IsInit()) self->OnInit();
    co_yield CoroutineTool::WaitForFrames(self->frameCount_);
    if (!self->CallUser(self->callBack_)) self->OnFinish();
  }(Self());
}

// ------------------------------------------------------------------------ ExecuteFrame

std::shared_ptr<ExecuteFrame> ExecuteFrame::Get(System::Func<bool> predicate,
                                                System::Action<> callBack) {
  auto node = Take();
  node->OnReset(std::move(predicate), std::move(callBack));
  return node;
}

void ExecuteFrame::OnReset(System::Func<bool> predicate, System::Action<> callBack) {
  BeginSetUp(true);
  predicate_ = std::move(predicate);
  callBack_ = std::move(callBack);
}

bool ExecuteFrame::OnExecute(float) {
  if (IsPaused()) return false;
  if (!predicate_) return false;
  bool holds = false;
  // The predicate itself finished the node, so callBack_ is already cleared; report done without
  // calling it.
  if (AskUser(predicate_, holds)) return true;
  if (!holds) return false;
  CallUser(callBack_);
  return true;
}

void ExecuteFrame::OnInit() {
  SetIsCompleted(false);
  SetIsInit(true);
}

void ExecuteFrame::OnFinish() {
  SetIsCompleted(true);
  predicate_ = nullptr;
  callBack_ = nullptr;
  SetIsInit(false);
  ReturnToPool();
}

QuarnEngine::Routine ExecuteFrame::ToCoroutine() {
  return [](std::shared_ptr<ExecuteFrame> self) -> QuarnEngine::Routine {
    if (!self->IsInit()) self->OnInit();
    // The wait holds its own copy, so it stays callable even if OnFinish clears predicate_
    // meanwhile.
    System::Func<bool> predicate = self->predicate_;
    std::function<bool()> until;
    // Without a predicate, until stays empty; wrapping an empty delegate would instead give a
    // function that looks callable.
    if (predicate) until = [predicate] { return predicate(); };
    co_yield CoroutineTool::WaitUntil(until);
    if (!self->CallUser(self->callBack_)) self->OnFinish();
  }(Self());
}

// ------------------------------------------------------------------------ Timer

std::shared_ptr<Timer> Timer::Get(float maxTime, System::Action<float> callTemp,
                                  System::Action<> callBack, bool isConstranit, bool isRealTime) {
  auto node = Take();
  node->OnReset(maxTime, std::move(callTemp), std::move(callBack), isConstranit, isRealTime);
  return node;
}

void Timer::OnReset(float maxTime, System::Action<float> callTemp, System::Action<> callBack,
                    bool isConstranit, bool isRealTime) {
  BeginSetUp(true);
  maxTime_ = maxTime;
  callTemp_ = std::move(callTemp);
  callBack_ = std::move(callBack);
  isConstranit_ = isConstranit;
  isRealTime_ = isRealTime;
}

float Timer::Now() const {
  return ClockNow(isRealTime_);
}

void Timer::SetIsPaused(bool value) {
  if (value)
    pauseStartTime_ = Now();
  else
    pauseTime_ += pauseCurrentTime_;
  ActionNode::SetIsPaused(value);
}

bool Timer::OnExecute(float) {
  if (IsPaused()) {
    pauseCurrentTime_ = Now() - pauseStartTime_;
    return false;
  }
  // Progress goes out before the end test, so with maxTime 2 and 2.1 seconds elapsed a constrained
  // timer reports 1.05 and then calls callBack_. If callTemp_ finished the node, the times and
  // callBack_ are reset, so the test below must not run.
  if (CallUser(callTemp_, isConstranit_ ? Elapsed() / maxTime_ : Elapsed())) return true;
  if (Elapsed() <= maxTime_) return false;
  CallUser(callBack_);
  return true;
}

void Timer::OnInit() {
  SetIsInit(true);
  currentTime_ = Now();
  SetIsCompleted(false);
}

void Timer::OnFinish() {
  SetIsCompleted(true);
  currentTime_ = pauseTime_ = pauseStartTime_ = pauseCurrentTime_ = 0;
  callTemp_ = nullptr;
  callBack_ = nullptr;
  SetIsInit(false);
  isConstranit_ = false;
  isRealTime_ = false;
  ReturnToPool();
}

QuarnEngine::Routine Timer::ToCoroutine() {
  return [](std::shared_ptr<Timer> self) -> QuarnEngine::Routine {
    if (!self->IsInit()) self->OnInit();
    for (;;) {
      const float elapsed = self->Now() - self->currentTime_;
      // Here the end test comes before the report and includes equality, unlike in OnExecute: the
      // values reported stay below maxTime_, and a maxTime_ of 0 completes at once without
      // reaching the division.
      if (elapsed >= self->maxTime_) {
        if (!self->CallUser(self->callBack_)) self->OnFinish();
        co_return;
      }
      if (self->CallUser(self->callTemp_, self->isConstranit_ ? elapsed / self->maxTime_ : elapsed))
        co_return;
      co_yield CoroutineTool::WaitForFrame();
    }
  }(Self());
}

// ------------------------------------------------------------------------ Condition

std::shared_ptr<Condition> Condition::Get(System::Func<bool> condition) {
  auto node = Take();
  node->OnReset(std::move(condition));
  return node;
}

void Condition::OnReset(System::Func<bool> condition) {
  BeginSetUp(false);
  condition_ = std::move(condition);
}

bool Condition::OnExecute(float) {
  if (IsPaused()) return false;
  if (!condition_) return true;
  bool holds = false;
  // True either when the predicate finished the node or when it holds; holds starts as false, so
  // it is valid in both cases.
  return AskUser(condition_, holds) || holds;
}

void Condition::OnInit() {
  SetIsCompleted(false);
  SetIsInit(true);
}

void Condition::OnFinish() {
  SetIsCompleted(true);
  condition_ = nullptr;
  SetIsInit(false);
  ReturnToPool();
}

QuarnEngine::Routine Condition::ToCoroutine() {
  return [](std::shared_ptr<Condition> self) -> QuarnEngine::Routine {
    if (!self->IsInit()) self->OnInit();
    if (!self->condition_) co_return;
    // Copied because OnFinish clears condition_, while the wait may still call the predicate.
    System::Func<bool> condition = self->condition_;
    auto holds = [condition] { return condition(); };
    co_yield CoroutineTool::WaitUntil(holds);
    self->OnFinish();
  }(Self());
}

// ------------------------------------------------------------------------ CallBack

std::shared_ptr<CallBack> CallBack::Get(System::Action<> callBack) {
  auto node = Take();
  node->OnReset(std::move(callBack));
  return node;
}

void CallBack::OnReset(System::Action<> callBack) {
  BeginSetUp(false);
  callBack_ = std::move(callBack);
}

bool CallBack::OnExecute(float) {
  CallUser(callBack_);
  return true;
}

void CallBack::OnInit() {
  SetIsInit(true);
  SetIsCompleted(false);
}

void CallBack::OnFinish() {
  SetIsCompleted(true);
  callBack_ = nullptr;
  SetIsInit(false);
  ReturnToPool();
}

QuarnEngine::Routine CallBack::ToCoroutine() {
  return Detail::RunUntilDone(shared_from_this(), true, true);
}

// ------------------------------------------------------------------------ Lerp

std::shared_ptr<Lerp> Lerp::Get(float a, float b, float duration, System::Action<float> onLerp,
                                System::Action<> onLerpFinish, bool isRealTime) {
  auto node = Take();
  node->Reset(a, b, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime);
  return node;
}

void Lerp::Reset(float a, float b, float duration, System::Action<float> onLerp,
                 System::Action<> onLerpFinish, bool isRealTime) {
  BeginSetUp(true);
  a_ = a;
  b_ = b;
  duration_ = duration;
  onLerp_ = std::move(onLerp);
  onLerpFinish_ = std::move(onLerpFinish);
  isRealTime_ = isRealTime;
  mCurrentTime_ = 0;
}

float Lerp::Step() const {
  return isRealTime_ ? QuarnEngine::Time::unscaledDeltaTime() : QuarnEngine::Time::deltaTime();
}

bool Lerp::OnExecute(float) {
  // A paused pass adds no step, so Lerp needs none of the pause fields that Delay and Timer keep.
  if (IsPaused()) return false;
  mCurrentTime_ += Step();
  // For a = 10, b = 20 and duration 2, a sum of 0.5 gives t = 0.25 and reports 12.5. A duration of
  // 0 fails this test at the first pass, so it is never divided by.
  if (mCurrentTime_ < duration_) {
    const float t = std::clamp(static_cast<float>(mCurrentTime_ / duration_), 0.0f, 1.0f);
    return CallUser(onLerp_, a_ + (b_ - a_) * t);
  }
  // If onLerp_ finished the node, onLerpFinish_ has been cleared with it, so the pass ends here.
  if (CallUser(onLerp_, a_ + (b_ - a_))) return true;
  CallUser(onLerpFinish_);
  return true;
}

void Lerp::OnInit() {
  mCurrentTime_ = 0;
  // When onLerp_ finishes the node during this first report, return at once: setting the flags
  // below would mark a node already given back as initialised and not completed.
  if (CallUser(onLerp_, a_)) return;
  SetIsInit(true);
  SetIsCompleted(false);
}

void Lerp::OnFinish() {
  a_ = b_ = duration_ = 0;
  mCurrentTime_ = 0;
  onLerp_ = nullptr;
  onLerpFinish_ = nullptr;
  isRealTime_ = false;
  SetIsInit(false);
  SetIsCompleted(true);
  ReturnToPool();
}

QuarnEngine::Routine Lerp::ToCoroutine() {
  return Detail::RunUntilDone(shared_from_this(), false, false);
}

}  // namespace TansyFrameWork
