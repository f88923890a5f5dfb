// The composite node kinds (sequence, parallel, repeat) and their extension functions.
#include "framework/tasks/CompositeActionNodes.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/system/Exceptions.h"
#include "framework/tasks/ActionExtension.h"
#include "framework/tasks/CoroutineTool.h"

namespace TansyFrameWork {

namespace TF = ::TansyFrameWork;

// ======================================================================== Sequence

std::shared_ptr<Sequence> Sequence::Get() {
  // The pool may hand out a node that has run before, so it is reset before the caller sees it.
  auto node = Take();
  node->OnReset();
  return node;
}

void Sequence::OnReset() {
  BeginSetUp(true);
  // OnFinish empties the list as well, but a holder of an old pointer can still add steps to a
  // finished node; clearing here keeps them out of the new sequence.
  sequenes_.clear();
}

// Steps are added at the back and taken from the front, so they run in the order added. Adding
// during a run works too, because StepHead looks at the list afresh on each call.
std::shared_ptr<ISequence> Sequence::AddSequence(ActionNodePtr node) {
  sequenes_.push_back(std::move(node));
  // The aliasing constructor shares ownership with shared_from_this() while pointing at the
  // ISequence part. A shared_ptr built from the bare this would start a second owner count and
  // delete the node twice.
  return std::shared_ptr<ISequence>(shared_from_this(), static_cast<ISequence*>(this));
}

bool Sequence::OnExecute(float delta) {
  // The pause wins over the empty test, so a paused sequence does not report that it is done, even
  // with no steps left.
  if (IsPaused()) return false;
  if (sequenes_.empty()) return true;
  return StepHead(delta);
}

// Gives the front step one pass and removes it when it is done; the next step waits for the next
// call. The sequence itself ends one pass after its last step: with three steps that each need one
// pass, passes 1 to 3 run them, and in pass 4 OnExecute finds the list empty and returns true.
bool Sequence::StepHead(float delta) {
  RunScope scope(*this);
  // A strong copy, because a callback inside the step may clear the list, and the step must live
  // until its calls here return.
  ActionNodePtr head = sequenes_.front();
  if (!head->IsInit()) {
    head->OnInit();
    // The step's init can finish this sequence. The list is cleared by then, so the step must not
    // be executed any more.
    if (scope.Finished()) return true;
  }
  if (head->OnExecute(delta)) {
    // The front is compared again because the pass may have emptied the list, and popping blindly
    // would then remove nothing valid or the wrong step. The pop comes before OnFinish because
    // composite kinds go back to their pool there, and a listed node could then be in use
    // elsewhere.
    if (!sequenes_.empty() && sequenes_.front() == head) sequenes_.pop_front();
    head->OnFinish();
  }
  // Reports only a finish caused from inside the step. Having run out of steps is noticed by the
  // caller on the next pass.
  return scope.Finished();
}

// Leaves the steps alone: StepHead initializes each one when it reaches the front, so a step's own
// start falls in the pass in which its turn comes.
void Sequence::OnInit() {
  SetIsInit(true);
  SetIsCompleted(false);
}

void Sequence::OnFinish() {
  SetIsInit(false);
  SetIsCompleted(true);
  sequenes_.clear();
  // Must stay last: once back in the pool the node can be taken again, and a later write would
  // damage the next user's set-up.
  ReturnToPool();
}

// Drives the sequence without an executor: init if needed, one StepHead per frame, and OnFinish
// once the list is empty. The node is passed as a parameter so that the coroutine frame keeps it
// alive between frames.
QuarnEngine::Routine Sequence::ToCoroutine() {
  return [](std::shared_ptr<TF::Sequence> self) -> QuarnEngine::Routine {
    if (!self->IsInit()) self->OnInit();
    for (;;) {
      // Tested at the top of the loop, so a sequence without steps finishes without waiting a
      // frame.
      if (self->sequenes_.empty()) {
        self->OnFinish();
        co_return;
      }
      // True means that the sequence was already finished from inside a step, so the routine
      // leaves without calling OnFinish a second time.
      if (self->StepHead(QuarnEngine::Time::deltaTime())) co_return;
      co_yield CoroutineTool::WaitForFrame();
    }
  }(Self());
}

// ======================================================================== Parallel

std::shared_ptr<Parallel> Parallel::Get() {
  auto node = Take();
  node->OnReset();
  return node;
}

void Parallel::OnReset() {
  BeginSetUp(true);
  parallelConditions_.clear();
  realeaseParallel_.clear();
}

// Children share each pass, so the order of adding decides only who goes first within a pass, not
// who waits for whom.
std::shared_ptr<IParallel> Parallel::AddParallel(ActionNodePtr node) {
  parallelConditions_.push_back(std::move(node));
  return std::shared_ptr<IParallel>(shared_from_this(), static_cast<IParallel*>(this));
}

// Gives each listed child one pass, then removes those that are done. It returns true only when
// the parallel was finished from inside a child; an emptied list is seen by the next OnExecute.
// Children that need one and three passes therefore make the parallel report done in pass 4.
bool Parallel::Pass(float delta) {
  RunScope scope(*this);
  auto& children = parallelConditions_;
  // Index and size() are read anew in each round because a callback may add children during the
  // loop. Such a child still runs in this pass, and no iterator is held that the insertion could
  // invalidate.
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Keeps the child alive if its own callback finishes the parallel and so clears the list.
    ActionNodePtr child = children[i];
    if (!child->IsInit()) child->OnInit();
    if (scope.Finished()) return true;
    const bool done = child->OnExecute(delta);
    // Comes before the push below: after a finish from inside, both lists have been cleared, and a
    // late entry would stay behind in a pooled node.
    if (scope.Finished()) return true;
    // Only noted here. Erasing now would move the next child into position i, and the ++i would
    // then skip its pass.
    if (done) realeaseParallel_.push_back(child);
  }
  for (const auto& done : realeaseParallel_) {
    // Removes one entry for each report of being done, so a child listed twice loses both entries
    // only if it reported twice. An entry that is already gone is skipped.
    auto it = std::find(children.begin(), children.end(), done);
    if (it != children.end()) children.erase(it);
  }
  realeaseParallel_.clear();
  return false;
}

bool Parallel::OnExecute(float delta) {
  // Tested before the pause, the reverse of Sequence, so a parallel paused after its last child
  // ended still completes.
  if (parallelConditions_.empty()) return true;
  if (IsPaused()) return false;
  return Pass(delta);
}

void Parallel::OnInit() {
  SetIsInit(true);
  SetIsCompleted(false);
}

void Parallel::OnFinish() {
  SetIsCompleted(true);
  SetIsInit(false);
  parallelConditions_.clear();
  realeaseParallel_.clear();
  ReturnToPool();
}

// The same loop as in Sequence::ToCoroutine, with Pass in place of StepHead. Calling Pass directly
// leaves the empty test to this loop, where it has to lead to OnFinish.
QuarnEngine::Routine Parallel::ToCoroutine() {
  return [](std::shared_ptr<TF::Parallel> self) -> QuarnEngine::Routine {
    if (!self->IsInit()) self->OnInit();
    for (;;) {
      if (self->parallelConditions_.empty()) {
        // Reached when the children ran out by themselves; a finish from inside a child leaves
        // through the Pass result below instead.
        self->OnFinish();
        co_return;
      }
      if (self->Pass(QuarnEngine::Time::deltaTime())) co_return;
      co_yield CoroutineTool::WaitForFrame();
    }
  }(Self());
}

// ======================================================================== Repeat

std::shared_ptr<Repeat> Repeat::Get(int32_t count) {
  auto node = Take();
  node->OnReset(count);
  return node;
}

// currentCount_ holds the rounds still to run. The value -1 means no limit and is left unchanged
// by OnExecute, while 0 means used up.
void Repeat::OnReset(int32_t count) {
  BeginSetUp(true);
  currentCount_ = count;
  child_.reset();
}

// Starts the child together with the repeat, so a missing child shows up at the first init instead
// of in the middle of a run.
void Repeat::OnInit() {
  if (!child_) {
    throw System::Exception(
        "ActionNode丢失，请检查调用ActionKit.Repeat是否有继续链式调用Action "
        "API！例如ActionKit.Repeat().Delay() //ToDo");
  }
  {
    RunScope scope(*this);
    // A copy, because OnFinish resets child_ and may be called from within the child's init.
    const ActionNodePtr child = child_;
    child->OnInit();
    // Leaves before the flags are set: if the child's init finished this repeat, it is already
    // back in the pool and must not be marked as running.
    if (scope.Finished()) return;
  }
  SetIsInit(true);
  SetIsCompleted(false);
}

// Runs one pass of the child and counts a round whenever the child is done. With a count of 2 and
// a child that needs one pass, pass 1 lowers the count to 1 and restarts the child, pass 2 lowers
// it to 0, and pass 3 returns true at the zero test.
bool Repeat::OnExecute(float delta) {
  if (!IsInit()) {
    RunScope scope(*this);
    OnInit();
    // OnInit returns without a word when the child has finished this repeat, so this outer scope
    // is what makes it visible here.
    if (scope.Finished()) return true;
  }
  if (!child_) return true;
  if (currentCount_ == 0) return true;
  RunScope scope(*this);
  ActionNodePtr child = child_;
  const bool done = child->OnExecute(delta);
  // Must precede the counting below, since after a finish from inside the count belongs to a node
  // that has been given back.
  if (scope.Finished()) return true;
  if (!done) return false;
  if (currentCount_ != -1) --currentCount_;
  // Restarted only if another round follows. OnInit is used without OnFinish because OnFinish
  // would empty a composite child and return it to its pool while child_ still points to it.
  if (currentCount_ == -1 || currentCount_ >= 1) child->OnInit();
  return scope.Finished();
}

void Repeat::OnFinish() {
  SetIsInit(false);
  // Together with the cleared init flag this leaves nothing of the old run: 0 is the value that
  // OnExecute reads as used up.
  currentCount_ = 0;
  SetIsCompleted(true);
  child_.reset();
  ReturnToPool();
}

// A repeat has no list of its own to watch, so a shared helper replaces the hand-written loop of
// the other two kinds.
QuarnEngine::Routine Repeat::ToCoroutine() {
  return Detail::RunUntilDone(shared_from_this(), true, true);
}

// ======================================================================== extension functions

namespace {

// A Sequence uses up its steps as it runs, so one filled in advance would be empty in the second
// round of a Repeat. The wrapper therefore receives an empty sequence along with the builder.
ActionNodePtr MakeSequenceChild(SequenceBuilder builder) {
  return CallBackOf<TF::Sequence>::Get(TF::Sequence::Get(), std::move(builder));
}
ActionNodePtr MakeParallelChild(ParallelBuilder builder) {
  return CallBackOf<TF::Parallel>::Get(TF::Parallel::Get(), std::move(builder));
}
// The count goes to the inner Repeat and its child is left to the builder; a builder that sets
// none makes Repeat::OnInit throw.
ActionNodePtr MakeRepeatChild(int32_t count, RepeatBuilder builder) {
  return CallBackOf<TF::Repeat>::Get(TF::Repeat::Get(count), std::move(builder));
}

}  // namespace

// The functions of this group share one shape: obtain a configured node, append it with
// AddSequence and return the interface pointer for further chaining. Nothing runs at this point.
// The pointer s is used without a test, so it must not be null.
std::shared_ptr<ISequence> ActionSequenceExtension::Delay(const std::shared_ptr<ISequence>& s,
                                                          float currentTime,
                                                          System::Action<> onDelayFinish,
                                                          bool isRealTime) {
  return s->AddSequence(TF::Delay::Get(currentTime, std::move(onDelayFinish), isRealTime));
}
std::shared_ptr<ISequence> ActionSequenceExtension::DelayFrame(const std::shared_ptr<ISequence>& s,
                                                               int32_t frameCount,
                                                               System::Action<> onFrameFinish) {
  return s->AddSequence(TF::NextFrame::Get(frameCount, std::move(onFrameFinish)));
}
std::shared_ptr<ISequence> ActionSequenceExtension::NextFrame(const std::shared_ptr<ISequence>& s,
                                                              System::Action<> onFrameFinish) {
  return s->AddSequence(TF::NextFrame::Get(1, std::move(onFrameFinish)));
}
std::shared_ptr<ISequence> ActionSequenceExtension::StartTimer(const std::shared_ptr<ISequence>& s,
                                                               float maxTime,
                                                               System::Action<float> callTemp,
                                                               System::Action<> callBack,
                                                               bool isConstraint, bool isRealTime) {
  return s->AddSequence(
      TF::Timer::Get(maxTime, std::move(callTemp), std::move(callBack), isConstraint, isRealTime));
}
std::shared_ptr<ISequence> ActionSequenceExtension::ExecuteFrame(
    const std::shared_ptr<ISequence>& s, System::Func<bool> predicate, System::Action<> callBack) {
  return s->AddSequence(TF::ExecuteFrame::Get(std::move(predicate), std::move(callBack)));
}
// ActionExtension::ToAction builds on this step: it starts its routine when the sequence gets its
// first pass, not while the chain is being built.
std::shared_ptr<ISequence> ActionSequenceExtension::CallBack(const std::shared_ptr<ISequence>& s,
                                                             System::Action<> callBack) {
  return s->AddSequence(TF::CallBack::Get(std::move(callBack)));
}
// Uses the node kind that ActionUpdateCondition::Where puts on update nodes, so a change to that
// kind reaches both places.
std::shared_ptr<ISequence> ActionSequenceExtension::Condition(const std::shared_ptr<ISequence>& s,
                                                              System::Func<bool> condition) {
  return s->AddSequence(TF::Condition::Get(std::move(condition)));
}
// The nested sequence counts as a single step of s, so later steps wait until its wrapper reports
// that it is done.
std::shared_ptr<ISequence> ActionSequenceExtension::Sequence(const std::shared_ptr<ISequence>& s,
                                                             SequenceBuilder sequenceEvent) {
  return s->AddSequence(MakeSequenceChild(std::move(sequenceEvent)));
}
std::shared_ptr<ISequence> ActionSequenceExtension::Parallel(const std::shared_ptr<ISequence>& s,
                                                             ParallelBuilder parallelEvent) {
  return s->AddSequence(MakeParallelChild(std::move(parallelEvent)));
}
// With a Count of -1 the repeat does not run out by itself, and steps added after it are not
// reached as long as it goes on.
std::shared_ptr<ISequence> ActionSequenceExtension::Repeat(const std::shared_ptr<ISequence>& s,
                                                           int32_t Count,
                                                           RepeatBuilder repeatEvent) {
  return s->AddSequence(MakeRepeatChild(Count, std::move(repeatEvent)));
}
// No callback is passed on; work that should follow the routine belongs in the next step.
std::shared_ptr<ISequence> ActionSequenceExtension::Coroutine(const std::shared_ptr<ISequence>& s,
                                                              QuarnEngine::Routine enumerator) {
  return s->AddSequence(ActionExtension::ToAction(std::move(enumerator)));
}

// Counterpart of the sequence group, ending in AddParallel. Here a delay does not hold back the
// calls chained after it; it only keeps the parallel open until it has elapsed.
std::shared_ptr<IParallel> ParallelExtension::Delay(const std::shared_ptr<IParallel>& p,
                                                    float currentTime, System::Action<> callBack,
                                                    bool isRealTime) {
  return p->AddParallel(TF::Delay::Get(currentTime, std::move(callBack), isRealTime));
}
std::shared_ptr<IParallel> ParallelExtension::DelayFrame(const std::shared_ptr<IParallel>& p,
                                                         int32_t frameCount,
                                                         System::Action<> onFrameFinish) {
  return p->AddParallel(TF::NextFrame::Get(frameCount, std::move(onFrameFinish)));
}
// Takes no callback, unlike the sequence and repeat forms. DelayFrame with a count of 1 creates
// the same node and accepts one.
std::shared_ptr<IParallel> ParallelExtension::NextFrame(const std::shared_ptr<IParallel>& p) {
  return p->AddParallel(TF::NextFrame::Get(1, nullptr));
}
std::shared_ptr<IParallel> ParallelExtension::StartTimer(const std::shared_ptr<IParallel>& p,
                                                         float maxTime,
                                                         System::Action<float> callTemp,
                                                         System::Action<> callBack,
                                                         bool isConstraint, bool isRealTime) {
  return p->AddParallel(
      TF::Timer::Get(maxTime, std::move(callTemp), std::move(callBack), isConstraint, isRealTime));
}
std::shared_ptr<IParallel> ParallelExtension::ExecuteFrame(const std::shared_ptr<IParallel>& p,
                                                           System::Func<bool> predicate,
                                                           System::Action<> callBack) {
  return p->AddParallel(TF::ExecuteFrame::Get(std::move(predicate), std::move(callBack)));
}
std::shared_ptr<IParallel> ParallelExtension::CallBack(const std::shared_ptr<IParallel>& p,
                                                       System::Action<> callBack) {
  return p->AddParallel(TF::CallBack::Get(std::move(callBack)));
}
std::shared_ptr<IParallel> ParallelExtension::Condition(const std::shared_ptr<IParallel>& p,
                                                        System::Func<bool> condition) {
  return p->AddParallel(TF::Condition::Get(std::move(condition)));
}
std::shared_ptr<IParallel> ParallelExtension::Sequence(const std::shared_ptr<IParallel>& p,
                                                       SequenceBuilder sequenceEvent) {
  return p->AddParallel(MakeSequenceChild(std::move(sequenceEvent)));
}
std::shared_ptr<IParallel> ParallelExtension::Parallel(const std::shared_ptr<IParallel>& p,
                                                       ParallelBuilder parallelEvent) {
  return p->AddParallel(MakeParallelChild(std::move(parallelEvent)));
}
// A count of -1 keeps this child in the list, so the parallel does not run empty and does not
// complete by itself.
std::shared_ptr<IParallel> ParallelExtension::Repeat(const std::shared_ptr<IParallel>& p,
                                                     int32_t count, RepeatBuilder repeatEvent) {
  return p->AddParallel(MakeRepeatChild(count, std::move(repeatEvent)));
}
// Each call gets its own end flag from ToAction, so several routines in one parallel are waited
// for independently.
std::shared_ptr<IParallel> ParallelExtension::Coroutine(const std::shared_ptr<IParallel>& p,
                                                        QuarnEngine::Routine enumerator) {
  return p->AddParallel(ActionExtension::ToAction(std::move(enumerator)));
}

namespace {
// A repeat has a single child slot, so the child is set, not appended. The return value is the
// repeat, not the child: starting the child alone would bypass the counting of rounds.
ActionNodePtr SetChild(const std::shared_ptr<IRepeat>& r, ActionNodePtr child) {
  r->SetActionNode(std::move(child));
  return r;
}
}  // namespace

// The functions of this group return a plain node, so a chain through IRepeat ends after one
// child. The members of Repeat below keep the concrete type.
ActionNodePtr RepeatExtension::Delay(const std::shared_ptr<IRepeat>& r, float currentTime,
                                     System::Action<> callBack, bool isRealTime) {
  return SetChild(r, TF::Delay::Get(currentTime, std::move(callBack), isRealTime));
}
ActionNodePtr RepeatExtension::DelayFrame(const std::shared_ptr<IRepeat>& r, int32_t frameCount,
                                          System::Action<> callBack) {
  return SetChild(r, TF::NextFrame::Get(frameCount, std::move(callBack)));
}
ActionNodePtr RepeatExtension::NextFrame(const std::shared_ptr<IRepeat>& r,
                                         System::Action<> callBack) {
  return SetChild(r, TF::NextFrame::Get(1, std::move(callBack)));
}
ActionNodePtr RepeatExtension::StartTimer(const std::shared_ptr<IRepeat>& r, float maxTime,
                                          System::Action<float> callTemp, System::Action<> callBack,
                                          bool isConstraint, bool isRealTime) {
  return SetChild(r, TF::Timer::Get(maxTime, std::move(callTemp), std::move(callBack), isConstraint,
                                    isRealTime));
}
ActionNodePtr RepeatExtension::ExecuteFrame(const std::shared_ptr<IRepeat>& r,
                                            System::Func<bool> predicate,
                                            System::Action<> callBack) {
  return SetChild(r, TF::ExecuteFrame::Get(std::move(predicate), std::move(callBack)));
}
// The way to repeat several steps: the single child is a wrapper that stands for the whole
// sequence.
ActionNodePtr RepeatExtension::Sequence(const std::shared_ptr<IRepeat>& r,
                                        SequenceBuilder sequenceEvent) {
  return SetChild(r, MakeSequenceChild(std::move(sequenceEvent)));
}
ActionNodePtr RepeatExtension::Parallel(const std::shared_ptr<IRepeat>& r,
                                        ParallelBuilder parallelEvent) {
  return SetChild(r, MakeParallelChild(std::move(parallelEvent)));
}
ActionNodePtr RepeatExtension::Coroutine(const std::shared_ptr<IRepeat>& r,
                                         QuarnEngine::Routine enumerator) {
  return SetChild(r, ActionExtension::ToAction(std::move(enumerator)));
}

// One name for three containers, chosen by the interface pointer passed in. This form returns the
// IRepeat itself, where the RepeatExtension functions return a plain node.
std::shared_ptr<IRepeat> LerpExtension::Lerp(const std::shared_ptr<IRepeat>& r, float a, float b,
                                             float duration, System::Action<float> onLerp,
                                             System::Action<> onLerpFinish, bool isRealTime) {
  r->SetActionNode(
      TF::Lerp::Get(a, b, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime));
  return r;
}
std::shared_ptr<IRepeat> LerpExtension::Lerp01(const std::shared_ptr<IRepeat>& r, float duration,
                                               System::Action<float> onLerp,
                                               System::Action<> onLerpFinish, bool isRealTime) {
  // The type of r selects the overload again, so the repeat form above does the work.
  return Lerp(r, 0.0f, 1.0f, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime);
}
std::shared_ptr<ISequence> LerpExtension::Lerp(const std::shared_ptr<ISequence>& s, float a,
                                               float b, float duration,
                                               System::Action<float> onLerp,
                                               System::Action<> onLerpFinish, bool isRealTime) {
  return s->AddSequence(
      TF::Lerp::Get(a, b, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime));
}
std::shared_ptr<ISequence> LerpExtension::Lerp01(const std::shared_ptr<ISequence>& s,
                                                 float duration, System::Action<float> onLerp,
                                                 System::Action<> onLerpFinish, bool isRealTime) {
  return Lerp(s, 0.0f, 1.0f, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime);
}
std::shared_ptr<IParallel> LerpExtension::Lerp(const std::shared_ptr<IParallel>& p, float a,
                                               float b, float duration,
                                               System::Action<float> onLerp,
                                               System::Action<> onLerpFinish, bool isRealTime) {
  return p->AddParallel(
      TF::Lerp::Get(a, b, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime));
}
std::shared_ptr<IParallel> LerpExtension::Lerp01(const std::shared_ptr<IParallel>& p,
                                                 float duration, System::Action<float> onLerp,
                                                 System::Action<> onLerpFinish, bool isRealTime) {
  return Lerp(p, 0.0f, 1.0f, duration, std::move(onLerp), std::move(onLerpFinish), isRealTime);
}

// ======================================================================== fluent members

#define TF_SELF_SEQ std::shared_ptr<TF::Sequence>(shared_from_this(), this)
// The fluent members add their node through the extension functions but drop the interface pointer
// those return. Returning Self() keeps the concrete type, so a chain can go on with members that
// the interface does not offer.
std::shared_ptr<Sequence> Sequence::Delay(float t, System::Action<> cb, bool rt) {
  ActionSequenceExtension::Delay(TF_SELF_SEQ, t, std::move(cb), rt);
  return Self();
}
std::shared_ptr<Sequence> Sequence::DelayFrame(int32_t n, System::Action<> cb) {
  ActionSequenceExtension::DelayFrame(TF_SELF_SEQ, n, std::move(cb));
  return Self();
}
std::shared_ptr<Sequence> Sequence::NextFrame(System::Action<> cb) {
  ActionSequenceExtension::NextFrame(TF_SELF_SEQ, std::move(cb));
  return Self();
}
std::shared_ptr<Sequence> Sequence::StartTimer(float m, System::Action<float> ct,
                                               System::Action<> cb, bool c, bool rt) {
  ActionSequenceExtension::StartTimer(TF_SELF_SEQ, m, std::move(ct), std::move(cb), c, rt);
  return Self();
}
std::shared_ptr<Sequence> Sequence::ExecuteFrame(System::Func<bool> p, System::Action<> cb) {
  ActionSequenceExtension::ExecuteFrame(TF_SELF_SEQ, std::move(p), std::move(cb));
  return Self();
}
std::shared_ptr<Sequence> Sequence::CallBack(System::Action<> cb) {
  ActionSequenceExtension::CallBack(TF_SELF_SEQ, std::move(cb));
  return Self();
}
std::shared_ptr<Sequence> Sequence::Condition(System::Func<bool> c) {
  ActionSequenceExtension::Condition(TF_SELF_SEQ, std::move(c));
  return Self();
}
// Carries the underscore because C++ does not allow a member function with the name of its own
// class.
std::shared_ptr<Sequence> Sequence::Sequence_(SequenceBuilder b) {
  ActionSequenceExtension::Sequence(TF_SELF_SEQ, std::move(b));
  return Self();
}
std::shared_ptr<Sequence> Sequence::Parallel(ParallelBuilder b) {
  ActionSequenceExtension::Parallel(TF_SELF_SEQ, std::move(b));
  return Self();
}
std::shared_ptr<Sequence> Sequence::Repeat(int32_t n, RepeatBuilder b) {
  ActionSequenceExtension::Repeat(TF_SELF_SEQ, n, std::move(b));
  return Self();
}
// ToAction returns a sequence itself, so the routine becomes one nested step made of a start and a
// poll.
std::shared_ptr<Sequence> Sequence::Coroutine(QuarnEngine::Routine e) {
  ActionSequenceExtension::Coroutine(TF_SELF_SEQ, std::move(e));
  return Self();
}
std::shared_ptr<Sequence> Sequence::Lerp(float a, float b, float d, System::Action<float> l,
                                         System::Action<> f, bool rt) {
  // The conversion to the interface names the wanted overload, as LerpExtension::Lerp exists for
  // all three containers.
  LerpExtension::Lerp(std::shared_ptr<ISequence>(TF_SELF_SEQ), a, b, d, std::move(l), std::move(f),
                      rt);
  return Self();
}
std::shared_ptr<Sequence> Sequence::Lerp01(float d, System::Action<float> l, System::Action<> f,
                                           bool rt) {
  // Goes through the member Lerp, whose result is already Self().
  return Lerp(0.0f, 1.0f, d, std::move(l), std::move(f), rt);
}
#undef TF_SELF_SEQ

// Works only inside members, as it expands to this. It is defined for this block alone, and the
// sequence and repeat blocks have one for their own type.
#define TF_SELF_PAR std::shared_ptr<TF::Parallel>(shared_from_this(), this)
std::shared_ptr<Parallel> Parallel::Delay(float t, System::Action<> cb, bool rt) {
  ParallelExtension::Delay(TF_SELF_PAR, t, std::move(cb), rt);
  return Self();
}
std::shared_ptr<Parallel> Parallel::DelayFrame(int32_t n, System::Action<> cb) {
  ParallelExtension::DelayFrame(TF_SELF_PAR, n, std::move(cb));
  return Self();
}
std::shared_ptr<Parallel> Parallel::NextFrame() {
  ParallelExtension::NextFrame(TF_SELF_PAR);
  return Self();
}
std::shared_ptr<Parallel> Parallel::StartTimer(float m, System::Action<float> ct,
                                               System::Action<> cb, bool c, bool rt) {
  ParallelExtension::StartTimer(TF_SELF_PAR, m, std::move(ct), std::move(cb), c, rt);
  return Self();
}
std::shared_ptr<Parallel> Parallel::ExecuteFrame(System::Func<bool> p, System::Action<> cb) {
  ParallelExtension::ExecuteFrame(TF_SELF_PAR, std::move(p), std::move(cb));
  return Self();
}
std::shared_ptr<Parallel> Parallel::CallBack(System::Action<> cb) {
  ParallelExtension::CallBack(TF_SELF_PAR, std::move(cb));
  return Self();
}
std::shared_ptr<Parallel> Parallel::Condition(System::Func<bool> c) {
  ParallelExtension::Condition(TF_SELF_PAR, std::move(c));
  return Self();
}
std::shared_ptr<Parallel> Parallel::Sequence(SequenceBuilder b) {
  ParallelExtension::Sequence(TF_SELF_PAR, std::move(b));
  return Self();
}
// Underscore for the same reason as in Sequence_: the plain name is taken by the class.
std::shared_ptr<Parallel> Parallel::Parallel_(ParallelBuilder b) {
  ParallelExtension::Parallel(TF_SELF_PAR, std::move(b));
  return Self();
}
std::shared_ptr<Parallel> Parallel::Repeat(int32_t n, RepeatBuilder b) {
  ParallelExtension::Repeat(TF_SELF_PAR, n, std::move(b));
  return Self();
}
std::shared_ptr<Parallel> Parallel::Coroutine(QuarnEngine::Routine e) {
  ParallelExtension::Coroutine(TF_SELF_PAR, std::move(e));
  return Self();
}
std::shared_ptr<Parallel> Parallel::Lerp(float a, float b, float d, System::Action<float> l,
                                         System::Action<> f, bool rt) {
  LerpExtension::Lerp(std::shared_ptr<IParallel>(TF_SELF_PAR), a, b, d, std::move(l), std::move(f),
                      rt);
  return Self();
}
std::shared_ptr<Parallel> Parallel::Lerp01(float d, System::Action<float> l, System::Action<> f,
                                           bool rt) {
  return Lerp(0.0f, 1.0f, d, std::move(l), std::move(f), rt);
}
#undef TF_SELF_PAR

#define TF_SELF_REP std::shared_ptr<TF::Repeat>(shared_from_this(), this)
// One Delay node serves every round. With a count of 3 it is initialized once by OnInit and twice
// more by OnExecute, as the count falls to 2 and then to 1.
std::shared_ptr<Repeat> Repeat::Delay(float t, System::Action<> cb, bool rt) {
  RepeatExtension::Delay(TF_SELF_REP, t, std::move(cb), rt);
  return Self();
}
std::shared_ptr<Repeat> Repeat::DelayFrame(int32_t n, System::Action<> cb) {
  RepeatExtension::DelayFrame(TF_SELF_REP, n, std::move(cb));
  return Self();
}
std::shared_ptr<Repeat> Repeat::NextFrame(System::Action<> cb) {
  RepeatExtension::NextFrame(TF_SELF_REP, std::move(cb));
  return Self();
}
std::shared_ptr<Repeat> Repeat::StartTimer(float m, System::Action<float> ct, System::Action<> cb,
                                           bool c, bool rt) {
  RepeatExtension::StartTimer(TF_SELF_REP, m, std::move(ct), std::move(cb), c, rt);
  return Self();
}
std::shared_ptr<Repeat> Repeat::ExecuteFrame(System::Func<bool> p, System::Action<> cb) {
  RepeatExtension::ExecuteFrame(TF_SELF_REP, std::move(p), std::move(cb));
  return Self();
}
std::shared_ptr<Repeat> Repeat::Sequence(SequenceBuilder b) {
  RepeatExtension::Sequence(TF_SELF_REP, std::move(b));
  return Self();
}
std::shared_ptr<Repeat> Repeat::Parallel(ParallelBuilder b) {
  RepeatExtension::Parallel(TF_SELF_REP, std::move(b));
  return Self();
}
std::shared_ptr<Repeat> Repeat::Coroutine(QuarnEngine::Routine e) {
  RepeatExtension::Coroutine(TF_SELF_REP, std::move(e));
  return Self();
}
std::shared_ptr<Repeat> Repeat::Lerp(float a, float b, float d, System::Action<float> l,
                                     System::Action<> f, bool rt) {
  LerpExtension::Lerp(std::shared_ptr<IRepeat>(TF_SELF_REP), a, b, d, std::move(l), std::move(f),
                      rt);
  return Self();
}
std::shared_ptr<Repeat> Repeat::Lerp01(float d, System::Action<float> l, System::Action<> f,
                                       bool rt) {
  return Lerp(0.0f, 1.0f, d, std::move(l), std::move(f), rt);
}
#undef TF_SELF_REP

}  // namespace TansyFrameWork
