// SceneListener: the scene-scoped singleton component whose destruction marks the unloading of
// the scene it lives in (tokens tied to a scene's life are bound to it).
#pragma once

#include "engine/system/Type.h"
#include "framework/core/SingletonMono.h"

namespace TansyFrameWork {

// The first Instance request in a scene makes a listener object in the then active scene; it is
// not kept across loads, so it is destroyed when that scene unloads, which releases the
// singleton; the next request makes a new listener in the scene then current. Main thread.
class SceneListener final : public SingletonMono<SceneListener> {
  SYSTEM_TYPE(SceneListener, "TansyFrameWork.SceneListener")

 public:
  SceneListener() { IsDonDestroyLoad = false; }

  void Awake() override {
    IsDonDestroyLoad = false;
    SingletonMono<SceneListener>::Awake();
  }
};

}  // namespace TansyFrameWork
