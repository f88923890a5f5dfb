// RoutineScheduler: stepping, parking and resuming started routines (see the header for the
// scheduling rules).
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {

// Handle ids are unique across every scheduler of the process.
std::atomic<std::uint64_t> g_nextId{1};

RoutineClock EngineClock() {
  return RoutineClock{
      [] { return static_cast<long long>(Time::frameCount()); },
      [] { return Time::timeAsDouble(); },
      [] { return Time::realtimeSinceStartupAsDouble(); },
  };
}

}  // namespace

// Visits the routines running when the walk begins (routines started during the walk wait for
// the next one). Removals are deferred until the outermost walk ends, so indices stay valid.
template <class F>
void RoutineScheduler::Walk(F&& visit) {
  ++iterating_;
  const std::size_t n = running_.size();
  for (std::size_t i = 0; i < n && i < running_.size(); ++i) {
    std::shared_ptr<Coroutine> c = running_[i];
    if (c->done_ || c->stepping_) continue;
    visit(c);
  }
  --iterating_;
  Compact();
}

RoutineScheduler& RoutineScheduler::Main() {
  static RoutineScheduler scheduler;
  return scheduler;
}

RoutineScheduler::RoutineScheduler() : clock_(EngineClock()) {}

RoutineScheduler::~RoutineScheduler() {
  // Mark handles done so code holding them after shutdown sees finished routines.
  for (auto& c : running_) c->done_ = true;
}

void RoutineScheduler::SetClock(RoutineClock clock) {
  clock_ = std::move(clock);
}
void RoutineScheduler::UseEngineClock() {
  clock_ = EngineClock();
}

long long RoutineScheduler::Frame() const {
  return clock_.frameCount();
}

std::shared_ptr<Coroutine> RoutineScheduler::Start(Routine routine, const MonoBehaviour* owner) {
  std::shared_ptr<Coroutine> c(new Coroutine(g_nextId.fetch_add(1), owner, this));
  if (routine.IsEmpty()) {
    c->done_ = true;
    return c;
  }
  c->stack_.push_back(Coroutine::Level{std::move(routine), Frame()});
  running_.push_back(c);
  Advance(c);
  return c;
}

void RoutineScheduler::Advance(const std::shared_ptr<Coroutine>& c) {
  if (c->done_ || c->stepping_ || c->stack_.empty()) return;
  const long long frame = Frame();
  c->stepping_ = true;
  c->wait_ = Coroutine::Wait::None;
  c->instruction_ = YieldInstruction();
  bool ended = false;
  try {
    for (;;) {
      // Copy: the level's Routine keeps the enumerator alive even if the stack changes.
      Routine top = c->stack_.back().routine;
      c->stack_.back().lastFrame = frame;
      const bool more = top.MoveNext();
      if (c->done_) break;  // stopped during its own step
      if (!more) {
        c->stack_.pop_back();
        if (c->stack_.empty()) {
          ended = true;
          break;
        }
        // A parent is advanced at most once per frame.
        if (c->stack_.back().lastFrame == frame) {
          c->wait_ = Coroutine::Wait::NextFrame;
          break;
        }
        continue;
      }
      // Copy: a hand-written enumerator may change its current value later.
      const YieldInstruction y = top.Current();
      if (Park(*c, y, frame)) break;
    }
  } catch (const std::exception& e) {
    ended = true;
    Debug::LogException(e);
  } catch (...) {
    ended = true;
    Debug::LogException(std::current_exception());
  }
  c->stepping_ = false;
  if (c->done_) {
    // Stopped during the step: the frames could not be freed while they were running.
    Remove(*c);
  } else if (ended) {
    Finish(c);
  }
}

// Records what the top routine waits for. Returns false when the yield pushed a nested
// enumerator that must be advanced at once.
bool RoutineScheduler::Park(Coroutine& c, const YieldInstruction& y, long long frame) {
  using Kind = YieldInstruction::Kind;
  using Wait = Coroutine::Wait;
  switch (y.kind()) {
    case Kind::Null:
    case Kind::Value:
      c.wait_ = Wait::NextFrame;
      return true;
    case Kind::WaitForSeconds:
      c.wait_ = Wait::Seconds;
      c.since_ = clock_.time();
      c.seconds_ = y.Get<WaitForSeconds>()->seconds();
      return true;
    case Kind::WaitForSecondsRealtime:
      c.wait_ = Wait::Realtime;
      c.since_ = clock_.realtime();
      c.seconds_ = y.Get<WaitForSecondsRealtime>()->seconds();
      return true;
    case Kind::WaitUntil:
    case Kind::WaitWhile: {
      const bool keep = y.kind() == Kind::WaitUntil ? y.Get<WaitUntil>()->keepWaiting()
                                                    : y.Get<WaitWhile>()->keepWaiting();
      c.wait_ = keep ? Wait::Until : Wait::NextFrame;
      if (keep) c.instruction_ = y;
      return true;
    }
    case Kind::WaitForEndOfFrame:
      c.wait_ = Wait::EndOfFrame;
      c.pass_ = endPasses_;
      return true;
    case Kind::WaitForFixedUpdate:
      c.wait_ = Wait::FixedUpdate;
      c.pass_ = fixedSteps_;
      return true;
    case Kind::AsyncOperation:
      c.wait_ = y.AsyncOperation()->isDone() ? Wait::NextFrame : Wait::Async;
      if (c.wait_ == Wait::Async) c.instruction_ = y;
      return true;
    case Kind::Coroutine:
      c.wait_ = y.Coroutine()->IsDone() ? Wait::NextFrame : Wait::Handle;
      if (c.wait_ == Wait::Handle) c.instruction_ = y;
      return true;
    case Kind::Enumerator: {
      auto e = y.Enumerator();
      for (const auto& level : c.stack_) {
        if (level.routine.Enumerator() == e) {
          throw System::InvalidOperationException(
              "A routine cannot wait for itself or for a routine that is waiting for it.");
        }
      }
      c.stack_.push_back(Coroutine::Level{Routine(std::move(e)), frame});
      return false;
    }
  }
  c.wait_ = Wait::NextFrame;
  return true;
}

bool RoutineScheduler::Ready(const Coroutine& c, long long frame) const {
  using Wait = Coroutine::Wait;
  if (c.stack_.empty() || c.stack_.back().lastFrame >= frame) return false;
  switch (c.wait_) {
    case Wait::NextFrame:
      return true;
    case Wait::Seconds:
      return clock_.time() - c.since_ >= c.seconds_;
    case Wait::Realtime:
      return clock_.realtime() - c.since_ >= c.seconds_;
    case Wait::Until:
      if (const auto* w = c.instruction_.Get<WaitUntil>()) return !w->keepWaiting();
      return !c.instruction_.Get<WaitWhile>()->keepWaiting();
    case Wait::Async:
      return c.instruction_.AsyncOperation()->isDone();
    case Wait::Handle:
      return c.instruction_.Coroutine()->IsDone();
    case Wait::None:
    case Wait::EndOfFrame:
    case Wait::FixedUpdate:
      return false;
  }
  return false;
}

void RoutineScheduler::Finish(const std::shared_ptr<Coroutine>& c) {
  c->done_ = true;
  Remove(*c);
  ResumeWaitersOf(*c);
}

void RoutineScheduler::ResumeWaitersOf(const Coroutine& ended) {
  const long long frame = Frame();
  Walk([&](const std::shared_ptr<Coroutine>& w) {
    if (w->wait_ != Coroutine::Wait::Handle || w->instruction_.Coroutine().get() != &ended) return;
    if (!w->stack_.empty() && w->stack_.back().lastFrame < frame) {
      Advance(w);
    } else {
      w->wait_ = Coroutine::Wait::NextFrame;
      w->instruction_ = YieldInstruction();
    }
  });
}

// Frees the routine's frames (outside its step) and drops it from the running list.
void RoutineScheduler::Remove(Coroutine& c) {
  if (c.stepping_) return;  // Advance calls Remove again once the step has returned
  c.wait_ = Coroutine::Wait::None;
  // Move out first: destructors of the routine's locals may call back into the scheduler.
  auto stack = std::move(c.stack_);
  c.stack_.clear();
  YieldInstruction instruction = std::move(c.instruction_);
  c.instruction_ = YieldInstruction();
  needsCompact_ = true;
  Compact();
  stack.clear();
}

void RoutineScheduler::Compact() {
  if (iterating_ > 0 || !needsCompact_) return;
  needsCompact_ = false;
  std::erase_if(running_, [](const std::shared_ptr<Coroutine>& c) { return c->done_; });
}

void RoutineScheduler::Stop(const std::shared_ptr<Coroutine>& coroutine) {
  if (!coroutine || coroutine->done_ || coroutine->scheduler_ != this) return;
  coroutine->done_ = true;
  Remove(*coroutine);
  ResumeWaitersOf(*coroutine);
}

void RoutineScheduler::StopAll(const MonoBehaviour* owner) {
  if (!owner) return;
  std::vector<std::shared_ptr<Coroutine>> owned;
  for (const auto& c : running_) {
    if (!c->done_ && c->owner_ == owner) owned.push_back(c);
  }
  for (const auto& c : owned) Stop(c);
}

void RoutineScheduler::RunFixedStep() {
  ++fixedSteps_;
  Walk([&](const std::shared_ptr<Coroutine>& c) {
    if (c->wait_ == Coroutine::Wait::FixedUpdate && c->pass_ < fixedSteps_) Advance(c);
  });
}

void RoutineScheduler::RunUpdate() {
  const long long frame = Frame();
  Walk([&](const std::shared_ptr<Coroutine>& c) {
    bool ready = false;
    try {
      ready = Ready(*c, frame);
    } catch (const std::exception& e) {
      Debug::LogException(e);
      Finish(c);
      return;
    } catch (...) {
      Debug::LogException(std::current_exception());
      Finish(c);
      return;
    }
    if (ready) Advance(c);
  });
}

void RoutineScheduler::RunEndOfFrame() {
  ++endPasses_;
  Walk([&](const std::shared_ptr<Coroutine>& c) {
    if (c->wait_ == Coroutine::Wait::EndOfFrame && c->pass_ < endPasses_) Advance(c);
  });
}

void RoutineScheduler::Reset() {
  // Destructors of dropped routines' locals may start new routines; drop those too (bounded,
  // so a destructor that always starts another cannot hang the reset).
  for (int round = 0; round < 8 && !running_.empty(); ++round) {
    std::vector<std::shared_ptr<Coroutine>> all;
    all.swap(running_);
    needsCompact_ = false;
    for (auto& c : all) c->done_ = true;
    for (auto& c : all) Remove(*c);
  }
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const auto& c) { return !c->done_; }));
}

std::size_t RoutineScheduler::RunningCount(const MonoBehaviour* owner) const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(),
                    [&](const auto& c) { return !c->done_ && c->owner_ == owner; }));
}

}  // namespace QuarnEngine
