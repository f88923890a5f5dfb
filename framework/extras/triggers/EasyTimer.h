// MonoAPIExtension::EasyTimer: the fire-and-forget timer of the trigger extensions (the rest of
// MonoAPIExtension stands with the triggers in framework/utilities); it waits through the task
// layer, which lies above them.
#pragma once

#include <functional>
#include <memory>

#include "engine/system/Delegate.h"
#include "framework/tasks/CoroutineToken.h"

namespace TansyFrameWork::MonoAPIExtension {

// Adds the frame's duration (unscaled when isRealTime) each frame and hands timeTemp the
// elapsed time (divided by `time` when isConstraint) until it exceeds `time`; then timeTemp
// once more with the same value, then callBack. A cancelled token ends the wait without either.
// `user` is not used. Main thread.
template <class U>
void EasyTimer(const U& user, float time, System::Action<float> timeTemp = {},
               System::Action<> callBack = {}, bool isConstraint = true, bool isRealTime = false,
               std::shared_ptr<CoroutineToken> token = nullptr);

void EasyTimerCore(float time, System::Action<float> timeTemp, System::Action<> callBack,
                   bool isConstraint, bool isRealTime, std::shared_ptr<CoroutineToken> token);

template <class U>
void EasyTimer(const U&, float time, System::Action<float> timeTemp, System::Action<> callBack,
               bool isConstraint, bool isRealTime, std::shared_ptr<CoroutineToken> token) {
  EasyTimerCore(time, std::move(timeTemp), std::move(callBack), isConstraint, isRealTime,
                std::move(token));
}

}  // namespace TansyFrameWork::MonoAPIExtension
