// Helpers of the task-layer tests: a probe routine on the frame hub that records the frame in
// which it continues after yielding a wait.
#pragma once

#include <memory>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "framework/core/MonoHelper.h"

namespace TansyFrameWork::Testing {

struct WaitProbe {
  int startFrame = -1;
  int resumedFrame = -1;
  bool resumed() const { return resumedFrame >= 0; }
  // Frames between the start and the resumption.
  int frames() const { return resumedFrame - startFrame; }
};

inline QuarnEngine::Routine ProbeRoutine(QuarnEngine::Routine wait,
                                         std::shared_ptr<WaitProbe> probe) {
  probe->startFrame = QuarnEngine::Time::frameCount();
  co_yield wait;
  probe->resumedFrame = QuarnEngine::Time::frameCount();
}

// Starts the probe on the hub (its first step runs at once).
inline std::shared_ptr<WaitProbe> StartProbe(QuarnEngine::Routine wait) {
  auto probe = std::make_shared<WaitProbe>();
  MonoHelper::Start(ProbeRoutine(std::move(wait), probe));
  return probe;
}

}  // namespace TansyFrameWork::Testing
