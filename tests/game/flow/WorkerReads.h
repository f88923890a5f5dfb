// Loads as a headless run of the program loads them: every file is read on the worker threads,
// and the fixture steps a frame only once the reads asked for so far are done. By default the
// main thread also reads queued files for up to 4 ms of real time a frame, so on a busy machine
// a load (and all that follows it: a start-up, a race's course) lands a frame earlier or later
// from run to run.
#pragma once

#include "engine/addressables/Addressables.h"

namespace Game::Testing {

// Holds the read budget at zero for its lifetime (a fixture member), then gives back the one
// it found for the tests after.
class WorkerReads {
 public:
  WorkerReads() : before_(QuarnEngine::Addressables::FrameReadBudget()) {
    QuarnEngine::Addressables::SetFrameReadBudget(0.0);
  }
  ~WorkerReads() { QuarnEngine::Addressables::SetFrameReadBudget(before_); }
  WorkerReads(const WorkerReads&) = delete;
  WorkerReads& operator=(const WorkerReads&) = delete;

 private:
  double before_;
};

}  // namespace Game::Testing
