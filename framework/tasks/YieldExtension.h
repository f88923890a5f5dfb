// IYieldExtension, YieldExtensionCore and YieldExtension: the pooled pausable routine wrapper
// (pause, resume, cancel, end callbacks, object binding, awaiting) and the task/routine
// conversions ToSingleTask and ToCoroutine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/WaitInstructions.h"
#include "engine/system/Delegate.h"
#include "framework/core/SimpleObjectPools.h"
#include "framework/tasks/CoroutineTool.h"
#include "framework/tasks/YieldTask.h"

namespace TansyFrameWork {

class IYieldExtension {
 public:
  virtual ~IYieldExtension() = default;
  // The last value the wrapped routine yielded.
  virtual const QuarnEngine::YieldInstruction& Current() const = 0;
  virtual void SetCurrent(QuarnEngine::YieldInstruction value) = 0;
  virtual bool IsPause() const = 0;
  virtual bool IsRunning() const = 0;
  // A wait instruction that holds while the current run goes on (each run has its own).
  virtual QuarnEngine::WaitUntil Request() const = 0;
  // The driving routine of the current run on the frame hub.
  virtual RoutineHandle Root() const = 0;
  virtual void OnPause() = 0;
  virtual void OnResume() = 0;
  virtual void Cancel() = 0;
};

// One run: Init starts a driving routine on the frame hub that, while the run goes on, holds a
// frame while paused, else advances the wrapped routine once and yields its value to the
// scheduler (nested routines and instructions act as if the wrapped routine ran on the hub);
// when the wrapped routine ends (or is absent) the run is cancelled.
// Cancel ends the run once: runs the end callbacks in order, stops the driving routine, ends the
// run's Request, and returns the wrapper to its pool (10 made up front, at most 200 kept).
// A wrapped routine that throws ends the run the same way (the exception then reaches the
// scheduler's log), so awaiting code never hangs.
// Runs are told apart by a run number: a Request, an object binding or a driving routine of an
// earlier run never acts on a later run of the same pooled wrapper. Main thread only.
class YieldExtensionCore final : public IYieldExtension,
                                 public std::enable_shared_from_this<YieldExtensionCore> {
 public:
  using Pool = Pools::SimpleObjectPools<std::shared_ptr<YieldExtensionCore>>;

  YieldExtensionCore();
  ~YieldExtensionCore() override;

  // A pooled wrapper running `routine`. Throws System::Exception("IYieldExtension cannot be
  // used in Editor!") when the application is not playing.
  static std::shared_ptr<YieldExtensionCore> Get(QuarnEngine::Routine routine);
  static Pool& simpleObjectPools();

  void Init(QuarnEngine::Routine routine);
  // Adds an end callback of the current run; on a wrapper whose run is over it runs at once.
  std::shared_ptr<YieldExtensionCore> ExecuteAsync(System::Action<> callback);

  const QuarnEngine::YieldInstruction& Current() const override { return current_; }
  void SetCurrent(QuarnEngine::YieldInstruction value) override { current_ = std::move(value); }
  bool IsPause() const override { return isPause_; }
  bool IsRunning() const override { return isRunning_; }
  QuarnEngine::WaitUntil Request() const override;
  RoutineHandle Root() const override { return root_; }
  void OnPause() override { isPause_ = true; }
  void OnResume() override { isPause_ = false; }
  void Cancel() override;

  bool IsRelease() const noexcept { return isRelease_; }
  uint64_t RunId() const noexcept { return run_; }
  // Ties the current run to the object: its destruction cancels the run.
  void BindDestroy(const QuarnEngine::Component& component);

 private:
  static QuarnEngine::Routine Drive(std::shared_ptr<YieldExtensionCore> self, uint64_t run);

  QuarnEngine::Routine enumerator_;
  QuarnEngine::YieldInstruction current_;
  bool isPause_ = false;
  bool isRunning_ = false;
  bool isRelease_ = true;
  std::vector<System::Action<>> queueEvent_;
  std::shared_ptr<bool> runEnded_;
  RoutineHandle root_;
  uint64_t run_ = 0;
};

class YieldExtension {
 public:
  static std::shared_ptr<IYieldExtension> Start(QuarnEngine::Routine routine);
  // Adds an end callback; the wrapper must be a YieldExtensionCore (else
  // System::InvalidCastException). Returns the wrapper.
  static std::shared_ptr<IYieldExtension> Request(const std::shared_ptr<IYieldExtension>& wrapper,
                                                  System::Action<> callback);
  // Ties the wrapper's run to the component's object (a missing component is an error).
  static std::shared_ptr<IYieldExtension> CancelWaitGameObjectDestroy(
      const std::shared_ptr<IYieldExtension>& wrapper, const QuarnEngine::Component* component);
  static YieldTask<> ToSingleTask(const std::shared_ptr<IYieldExtension>& wrapper);
  static YieldTask<> ToSingleTask(QuarnEngine::Routine routine);
  // A routine that ends once the task is done (checked once a frame; at once for a done task).
  template <class T>
  static QuarnEngine::Routine ToCoroutine(YieldTask<T> task) {
    return CoroutineTool::WaitUntil([task] { return task.IsCompleted(); });
  }
};

}  // namespace TansyFrameWork
