// GraphicsModule: the camera list, its reset hook and the camera-enabled callbacks.
#include "engine/graphics/GraphicsModule.h"

#include "engine/core/Engine.h"

namespace QuarnEngine::GraphicsInternal {
namespace {

// Holds the process-wide lists of cameras, renderers and lights, each created on first use and not
// destroyed. Reset hooks empty the lists, while the camera-enabled callbacks stay registered.
std::vector<std::function<void()>>& EnabledCallbacks() {
  static auto* callbacks = new std::vector<std::function<void()>>;
  return *callbacks;
}

}  // namespace

PtrList<Camera>& Cameras() {
  static auto* list = new PtrList<Camera>;
  return *list;
}

namespace {
// The static makes the hook install once, whichever of the two lists is used first; the hook
// clears both.
void InstallListReset() {
  static const bool installed = [] {
    Engine::AddResetHook([] {
      MeshRenderers().Clear();
      Lights().Clear();
    });
    return true;
  }();
  (void)installed;
}
}  // namespace

PtrList<Renderer>& MeshRenderers() {
  static auto* list = new PtrList<Renderer>;
  InstallListReset();
  return *list;
}

PtrList<Light>& Lights() {
  static auto* list = new PtrList<Light>;
  InstallListReset();
  return *list;
}

void AddCameraEnabledCallback(std::function<void()> callback) {
  EnabledCallbacks().push_back(std::move(callback));
}

void NotifyCameraEnabled() {
  static const bool installed = [] {
    Engine::AddResetHook([] { Cameras().Clear(); });
    return true;
  }();
  (void)installed;
  // Callbacks run in the order they were added. They must not add another, because growing the
  // vector would invalidate this loop.
  for (auto& callback : EnabledCallbacks()) callback();
}

}  // namespace QuarnEngine::GraphicsInternal
