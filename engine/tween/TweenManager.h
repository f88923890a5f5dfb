// TweenManager: the tween library's process-wide state: the running tweens, their update from
// the frame loop, the default ease and the random source of shakes.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTypes.h"

namespace QuarnEngine::Detail {

// One per process, made on first use; it hooks itself into the frame loop then (tween phase,
// physics step, engine reset). Main thread only.
class TweenManager {
 public:
  static TweenManager& Instance();

  // Queues a new tween; it is first advanced by the next Update of its type.
  void Add(std::shared_ptr<TweenCore> tween);
  void Update(UpdateType type, double deltaTime, double unscaledDeltaTime);
  // Drops everything without callbacks; defaults back.
  void Clear();
  // Calls fn for every live top-level tween (queued ones included), over a snapshot.
  void ForEach(const std::function<void(TweenCore&)>& fn);

  Ease defaultEase = Ease::OutQuad;
  std::mt19937& random() { return random_; }

 private:
  TweenManager();
  void Compact();

  std::vector<std::shared_ptr<TweenCore>> tweens_;
  std::vector<std::shared_ptr<TweenCore>> pending_;
  std::mt19937 random_;
  int updating_ = 0;
};

}  // namespace QuarnEngine::Detail
