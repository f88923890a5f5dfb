// The composite node kinds Sequence, Parallel and Repeat of the timed-action kit, with the
// fluent extension functions that fill them (ActionSequenceExtension, ParallelExtension,
// RepeatExtension, LerpExtension).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/system/Delegate.h"
#include "framework/tasks/LeafActionNodes.h"
#include "framework/tasks/PooledActionNode.h"

namespace TansyFrameWork {

// Declares three nodes that are themselves built from nodes: one steps its children in order, one
// steps them together, one restarts a single child. Control enters through OnInit, then OnExecute
// with the elapsed delta on each pass until it returns true, then OnFinish; ToCoroutine offers the
// same node as a Routine. Children arrive through the add and set methods, the member fluent
// forms, or the static extension structs, which take the interface types instead. The three
// classes refer to each other through the builder aliases, so their names must be declared before
// any of the definitions.
class Sequence;
class Parallel;
class Repeat;

// Builders of nested composites: called with the inner composite each time its wrapper
// (CallBackOf) is initialised.
using SequenceBuilder = System::Action<std::shared_ptr<Sequence>>;
using ParallelBuilder = System::Action<std::shared_ptr<Parallel>>;
using RepeatBuilder = System::Action<std::shared_ptr<Repeat>>;

// Runs its children one after the other: at most one child completes per pass (it is finished
// at once); the next starts at the next pass; done at the pass after the last child completed.
// Not done while paused. Finishing it drops the children not yet run.
class Sequence final : public PooledActionNode<Sequence>, public ISequence {
 public:
  Sequence() = default;

  static std::shared_ptr<Sequence> Get();
  // Takes no argument in Sequence and Parallel but a count in Repeat, so the three classes have no
  // common reset signature. It is not marked override, so the compiler will not report a mismatch
  // if the parameters change.
  void OnReset();

  // Returns the interface type, so a chain that goes through this call can no longer use the
  // member fluent forms below. Continue it with ActionSequenceExtension, or keep the original
  // Sequence pointer.
  std::shared_ptr<ISequence> AddSequence(ActionNodePtr node) override;
  // With three children that each need one pass, passes 1, 2 and 3 complete one child each and
  // pass 4 returns true. A caller therefore sees one pass more than the children need.
  bool OnExecute(float delta) override;
  void OnInit() override;
  // Leaves the queue empty, so a finished sequence has to be given its children again before it
  // can do any work.
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

  // Gives a reference to the live queue, not a copy. Adding children or running a pass changes it,
  // so don't keep iterators across either.
  const std::deque<ActionNodePtr>& sequenes() const noexcept { return sequenes_; }

  // Fluent forms of ActionSequenceExtension.
  std::shared_ptr<Sequence> Delay(float currentTime, System::Action<> onDelayFinish = nullptr,
                                  bool isRealTime = false);
  std::shared_ptr<Sequence> DelayFrame(int32_t frameCount,
                                       System::Action<> onFrameFinish = nullptr);
  std::shared_ptr<Sequence> NextFrame(System::Action<> onFrameFinish = nullptr);
  // The two trailing flags are both bool and are matched by position: a lone true after the two
  // callbacks sets isConstraint, not isRealTime. In Delay the single flag is isRealTime, so
  // arguments can't be copied from one call to the other.
  std::shared_ptr<Sequence> StartTimer(float maxTime, System::Action<float> callTemp = nullptr,
                                       System::Action<> callBack = nullptr,
                                       bool isConstraint = false, bool isRealTime = false);
  std::shared_ptr<Sequence> ExecuteFrame(System::Func<bool> predicate,
                                         System::Action<> callBack = nullptr);
  std::shared_ptr<Sequence> CallBack(System::Action<> callBack);
  std::shared_ptr<Sequence> Condition(System::Func<bool> condition);
  // The trailing underscore is required, because a member function named exactly like its class
  // would be read as a constructor. The builder can run after this call has returned and more than
  // once, so whatever it captures must outlive the call.
  std::shared_ptr<Sequence> Sequence_(SequenceBuilder sequenceEvent);
  // This member hides the class name Parallel inside Sequence, as the next one hides Repeat.
  // Signatures in this scope use the namespace-level builder aliases and so never need the hidden
  // names.
  std::shared_ptr<Sequence> Parallel(ParallelBuilder parallelEvent);
  // count has no default, unlike in Repeat::Get, so an endless repeat must be asked for with -1.
  // Such a child never completes, and children queued after it never start.
  std::shared_ptr<Sequence> Repeat(int32_t count, RepeatBuilder repeatEvent);
  // Takes a Routine that already exists, whereas the builder forms take a function that is called
  // on each initialisation.
  std::shared_ptr<Sequence> Coroutine(QuarnEngine::Routine enumerator);
  // The three leading floats are told apart only by position: Lerp(0, 10, 2) means a = 0, b = 10
  // and duration = 2. Lerp01 has no a and b, so its first float is the duration.
  std::shared_ptr<Sequence> Lerp(float a, float b, float duration,
                                 System::Action<float> onLerp = nullptr,
                                 System::Action<> onLerpFinish = nullptr, bool isRealTime = false);
  std::shared_ptr<Sequence> Lerp01(float duration, System::Action<float> onLerp = nullptr,
                                   System::Action<> onLerpFinish = nullptr,
                                   bool isRealTime = false);

 private:
  // One pass of the first child; true when that pass finished this sequence.
  bool StepHead(float delta);

  // Children in run order: new ones join at the back and StepHead works on the front, which is why
  // this is a deque rather than a vector.
  std::deque<ActionNodePtr> sequenes_;
};

// Runs its children side by side; a child that completes is dropped (not finished); done at the
// pass after the last child completed; an empty parallel is done at once, even while paused.
class Parallel final : public PooledActionNode<Parallel>, public IParallel {
 public:
  Parallel() = default;

  static std::shared_ptr<Parallel> Get();
  void OnReset();

  std::shared_ptr<IParallel> AddParallel(ActionNodePtr node) override;
  // With one child that needs one pass and another that needs three, the first is dropped at pass
  // 1, the second at pass 3, and pass 4 returns true. The slowest child sets the length.
  bool OnExecute(float delta) override;
  void OnInit() override;
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

  // Refers to the live list, which shrinks as children complete. A later add can also reallocate
  // it, so don't hold references or iterators across a pass or an add.
  const std::vector<ActionNodePtr>& parallelConditions() const noexcept {
    return parallelConditions_;
  }

  std::shared_ptr<Parallel> Delay(float currentTime, System::Action<> callBack = nullptr,
                                  bool isRealTime = false);
  std::shared_ptr<Parallel> DelayFrame(int32_t frameCount,
                                       System::Action<> onFrameFinish = nullptr);
  // Has no callback parameter, unlike NextFrame in Sequence and Repeat. DelayFrame is the
  // frame-based form of this class that accepts one.
  std::shared_ptr<Parallel> NextFrame();
  std::shared_ptr<Parallel> StartTimer(float maxTime, System::Action<float> callTemp = nullptr,
                                       System::Action<> callBack = nullptr,
                                       bool isConstraint = false, bool isRealTime = false);
  std::shared_ptr<Parallel> ExecuteFrame(System::Func<bool> predicate,
                                         System::Action<> callBack = nullptr);
  std::shared_ptr<Parallel> CallBack(System::Action<> callBack);
  std::shared_ptr<Parallel> Condition(System::Func<bool> condition);
  std::shared_ptr<Parallel> Sequence(SequenceBuilder sequenceEvent);
  // Carries the underscore for the reason Sequence_ does: the plain name would declare a
  // constructor. Sequence needs none in this class.
  std::shared_ptr<Parallel> Parallel_(ParallelBuilder parallelEvent);
  // An endless count keeps the whole parallel from ever being done, although its other children
  // still run and are dropped as they complete.
  std::shared_ptr<Parallel> Repeat(int32_t count, RepeatBuilder repeatEvent);
  std::shared_ptr<Parallel> Coroutine(QuarnEngine::Routine enumerator);
  std::shared_ptr<Parallel> Lerp(float a, float b, float duration,
                                 System::Action<float> onLerp = nullptr,
                                 System::Action<> onLerpFinish = nullptr, bool isRealTime = false);
  std::shared_ptr<Parallel> Lerp01(float duration, System::Action<float> onLerp = nullptr,
                                   System::Action<> onLerpFinish = nullptr,
                                   bool isRealTime = false);

 private:
  // One pass over the children; true when that pass finished this parallel.
  bool Pass(float delta);

  // Holds only the children still to complete, so its size is not the number that were added.
  std::vector<ActionNodePtr> parallelConditions_;
  std::vector<ActionNodePtr> realeaseParallel_;
};

// Runs its one child CurrentCount times (-1: for ever; below -1 it never ends), re-initialising
// it (not finishing it) between repetitions; done at the pass after the last completion. Without
// a child its first pass throws "ActionNode丢失，...". Finishing it drops the child unfinished.
class Repeat final : public PooledActionNode<Repeat>, public IRepeat {
 public:
  // Leaves the count at 0 from the field initialiser, not at the -1 that Get uses by default.
  // OnReset must supply the real count before the node is used.
  Repeat() = default;
  // The field initialisers run before this body, so the count set by OnReset replaces the 0. Being
  // explicit, it stops a plain integer from turning into a Repeat unnoticed.
  explicit Repeat(int32_t count) { OnReset(count); }

  // The endless default belongs to this function alone; OnReset and the constructor need the count
  // spelled out.
  static std::shared_ptr<Repeat> Get(int32_t count = -1);
  void OnReset(int32_t count);

  int32_t CurrentCount() const override { return currentCount_; }
  ActionNodePtr ActionNode() const override { return child_; }
  // Only overwrites the pointer: the previous child gets no OnFinish and the new one no OnInit
  // from here. Passing null leaves the repeat without a child, the state in which its first pass
  // throws.
  void SetActionNode(ActionNodePtr node) override { child_ = std::move(node); }

  bool OnExecute(float delta) override;
  void OnInit() override;
  // Since the child is gone afterwards, set one again before reusing the node, or the next first
  // pass throws.
  void OnFinish() override;
  QuarnEngine::Routine ToCoroutine() override;

  // Fluent forms of RepeatExtension / LerpExtension: set the child (replacing one).
  std::shared_ptr<Repeat> Delay(float currentTime, System::Action<> callBack = nullptr,
                                bool isRealTime = false);
  // Chaining replaces instead of adding: Delay(1) followed by DelayFrame(5) repeats only the
  // five-frame wait. To repeat several steps, put them in one Sequence or Parallel builder.
  std::shared_ptr<Repeat> DelayFrame(int32_t frameCount, System::Action<> callBack = nullptr);
  std::shared_ptr<Repeat> NextFrame(System::Action<> callBack = nullptr);
  std::shared_ptr<Repeat> StartTimer(float maxTime, System::Action<float> callTemp = nullptr,
                                     System::Action<> callBack = nullptr, bool isConstraint = false,
                                     bool isRealTime = false);
  std::shared_ptr<Repeat> ExecuteFrame(System::Func<bool> predicate,
                                       System::Action<> callBack = nullptr);
  // The builder is called again whenever the child is re-initialised, so a count of 3 means two
  // further calls between the repetitions. This class has no CallBack or Condition form; nest
  // those in a builder, or pass a node to SetActionNode.
  std::shared_ptr<Repeat> Sequence(SequenceBuilder sequenceEvent);
  std::shared_ptr<Repeat> Parallel(ParallelBuilder parallelEvent);
  std::shared_ptr<Repeat> Coroutine(QuarnEngine::Routine enumerator);
  std::shared_ptr<Repeat> Lerp(float a, float b, float duration,
                               System::Action<float> onLerp = nullptr,
                               System::Action<> onLerpFinish = nullptr, bool isRealTime = false);
  std::shared_ptr<Repeat> Lerp01(float duration, System::Action<float> onLerp = nullptr,
                                 System::Action<> onLerpFinish = nullptr, bool isRealTime = false);

 private:
  ActionNodePtr child_;
  int32_t currentCount_ = 0;
};

// The extension functions in their receiver-first form (each appends a child made from its
// arguments and returns the receiver; repeat forms set the child and return the repeat).
struct ActionSequenceExtension {
  // A receiver of type Sequence converts to the interface pointer, and the result stays ISequence,
  // so further steps must go through these functions again rather than the member forms.
  static std::shared_ptr<ISequence> Delay(const std::shared_ptr<ISequence>& s, float currentTime,
                                          System::Action<> onDelayFinish = nullptr,
                                          bool isRealTime = false);
  static std::shared_ptr<ISequence> DelayFrame(const std::shared_ptr<ISequence>& s,
                                               int32_t frameCount,
                                               System::Action<> onFrameFinish = nullptr);
  static std::shared_ptr<ISequence> NextFrame(const std::shared_ptr<ISequence>& s,
                                              System::Action<> onFrameFinish = nullptr);
  static std::shared_ptr<ISequence> StartTimer(const std::shared_ptr<ISequence>& s, float maxTime,
                                               System::Action<float> callTemp = nullptr,
                                               System::Action<> callBack = nullptr,
                                               bool isConstraint = false, bool isRealTime = false);
  static std::shared_ptr<ISequence> ExecuteFrame(const std::shared_ptr<ISequence>& s,
                                                 System::Func<bool> predicate,
                                                 System::Action<> callBack = nullptr);
  static std::shared_ptr<ISequence> CallBack(const std::shared_ptr<ISequence>& s,
                                             System::Action<> callBack);
  static std::shared_ptr<ISequence> Condition(const std::shared_ptr<ISequence>& s,
                                              System::Func<bool> condition);
  // Needs no underscore because the struct has another name, but it does hide the class Sequence
  // in this scope, so the parameter is typed through the alias.
  static std::shared_ptr<ISequence> Sequence(const std::shared_ptr<ISequence>& s,
                                             SequenceBuilder sequenceEvent);
  static std::shared_ptr<ISequence> Parallel(const std::shared_ptr<ISequence>& s,
                                             ParallelBuilder parallelEvent);
  static std::shared_ptr<ISequence> Repeat(const std::shared_ptr<ISequence>& s, int32_t Count,
                                           RepeatBuilder repeatEvent);
  static std::shared_ptr<ISequence> Coroutine(const std::shared_ptr<ISequence>& s,
                                              QuarnEngine::Routine enumerator);
};

// Mirrors the fluent members of Parallel for callers that hold only an IParallel; the Lerp forms
// are in LerpExtension.
struct ParallelExtension {
  static std::shared_ptr<IParallel> Delay(const std::shared_ptr<IParallel>& p, float currentTime,
                                          System::Action<> callBack = nullptr,
                                          bool isRealTime = false);
  static std::shared_ptr<IParallel> DelayFrame(const std::shared_ptr<IParallel>& p,
                                               int32_t frameCount,
                                               System::Action<> onFrameFinish = nullptr);
  static std::shared_ptr<IParallel> NextFrame(const std::shared_ptr<IParallel>& p);
  static std::shared_ptr<IParallel> StartTimer(const std::shared_ptr<IParallel>& p, float maxTime,
                                               System::Action<float> callTemp = nullptr,
                                               System::Action<> callBack = nullptr,
                                               bool isConstraint = false, bool isRealTime = false);
  static std::shared_ptr<IParallel> ExecuteFrame(const std::shared_ptr<IParallel>& p,
                                                 System::Func<bool> predicate,
                                                 System::Action<> callBack = nullptr);
  static std::shared_ptr<IParallel> CallBack(const std::shared_ptr<IParallel>& p,
                                             System::Action<> callBack);
  static std::shared_ptr<IParallel> Condition(const std::shared_ptr<IParallel>& p,
                                              System::Func<bool> condition);
  static std::shared_ptr<IParallel> Sequence(const std::shared_ptr<IParallel>& p,
                                             SequenceBuilder sequenceEvent);
  static std::shared_ptr<IParallel> Parallel(const std::shared_ptr<IParallel>& p,
                                             ParallelBuilder parallelEvent);
  static std::shared_ptr<IParallel> Repeat(const std::shared_ptr<IParallel>& p, int32_t count,
                                           RepeatBuilder repeatEvent);
  static std::shared_ptr<IParallel> Coroutine(const std::shared_ptr<IParallel>& p,
                                              QuarnEngine::Routine enumerator);
};

// Every function returns the general ActionNodePtr, not an IRepeat, so a call ends the typed
// chain. Keep the IRepeat pointer if the repeat is needed afterwards.
struct RepeatExtension {
  static ActionNodePtr Delay(const std::shared_ptr<IRepeat>& r, float currentTime,
                             System::Action<> callBack = nullptr, bool isRealTime = false);
  static ActionNodePtr DelayFrame(const std::shared_ptr<IRepeat>& r, int32_t frameCount,
                                  System::Action<> callBack = nullptr);
  static ActionNodePtr NextFrame(const std::shared_ptr<IRepeat>& r,
                                 System::Action<> callBack = nullptr);
  static ActionNodePtr StartTimer(const std::shared_ptr<IRepeat>& r, float maxTime,
                                  System::Action<float> callTemp = nullptr,
                                  System::Action<> callBack = nullptr, bool isConstraint = false,
                                  bool isRealTime = false);
  static ActionNodePtr ExecuteFrame(const std::shared_ptr<IRepeat>& r, System::Func<bool> predicate,
                                    System::Action<> callBack = nullptr);
  static ActionNodePtr Sequence(const std::shared_ptr<IRepeat>& r, SequenceBuilder sequenceEvent);
  static ActionNodePtr Parallel(const std::shared_ptr<IRepeat>& r, ParallelBuilder parallelEvent);
  static ActionNodePtr Coroutine(const std::shared_ptr<IRepeat>& r,
                                 QuarnEngine::Routine enumerator);
};

// One set of overloads serves all three interfaces, and the type of the first argument selects the
// one used. A bare nullptr receiver fits all of them equally and does not compile.
struct LerpExtension {
  // Returns IRepeat, unlike the RepeatExtension functions, so the result can be passed on as a
  // repeat. A second call still replaces the child set by the first.
  static std::shared_ptr<IRepeat> Lerp(const std::shared_ptr<IRepeat>& r, float a, float b,
                                       float duration, System::Action<float> onLerp = nullptr,
                                       System::Action<> onLerpFinish = nullptr,
                                       bool isRealTime = false);
  static std::shared_ptr<IRepeat> Lerp01(const std::shared_ptr<IRepeat>& r, float duration,
                                         System::Action<float> onLerp = nullptr,
                                         System::Action<> onLerpFinish = nullptr,
                                         bool isRealTime = false);
  static std::shared_ptr<ISequence> Lerp(const std::shared_ptr<ISequence>& s, float a, float b,
                                         float duration, System::Action<float> onLerp = nullptr,
                                         System::Action<> onLerpFinish = nullptr,
                                         bool isRealTime = false);
  static std::shared_ptr<ISequence> Lerp01(const std::shared_ptr<ISequence>& s, float duration,
                                           System::Action<float> onLerp = nullptr,
                                           System::Action<> onLerpFinish = nullptr,
                                           bool isRealTime = false);
  static std::shared_ptr<IParallel> Lerp(const std::shared_ptr<IParallel>& p, float a, float b,
                                         float duration, System::Action<float> onLerp = nullptr,
                                         System::Action<> onLerpFinish = nullptr,
                                         bool isRealTime = false);
  static std::shared_ptr<IParallel> Lerp01(const std::shared_ptr<IParallel>& p, float duration,
                                           System::Action<float> onLerp = nullptr,
                                           System::Action<> onLerpFinish = nullptr,
                                           bool isRealTime = false);
};

}  // namespace TansyFrameWork
