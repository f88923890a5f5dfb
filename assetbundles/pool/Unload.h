// Unload: a component that hands its own object back to the pooled object loader a set time
// after each activation, then raises onUnload.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/QuarnEvent.h"

namespace KilnABManager {

class Unload : public QuarnEngine::MonoBehaviour {
 public:
  // Seconds after activation ("持续时间").
  float duration = 1;
  // Counts unscaled time ("忽略时间缩放").
  bool ingoreTimeScale = false;
  float timer = 0;
  // Raised after the hand-back ("被回收时触发").
  QuarnEngine::QuarnEvent<> onUnload;

  void OnEnable() override;
  void Update() override;
  // Hands the object back to the loader, then raises onUnload.
  void Close();

  // Registers the component under "Unload" for prefab and scene files (idempotent).
  static void Register();
};

}  // namespace KilnABManager
