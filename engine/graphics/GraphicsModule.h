// GraphicsModule: the process-wide list of enabled cameras and the callbacks run when a camera
// is enabled (modules above, such as the UI's pointer messages, install their frame hooks from
// there) (internal to the engine).
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace QuarnEngine {
class Camera;
class Light;
class Renderer;
}  // namespace QuarnEngine

namespace QuarnEngine::GraphicsInternal {

// An ordered list of live objects that register themselves while enabled and leave in their
// OnDisable / destructor. Engine::Reset clears the lists (objects are dropped then without
// callbacks). Main thread only; never destroyed, so destructors that run at exit are safe.
template <class T>
class PtrList {
 public:
  void Add(T* item) {
    if (!Contains(item)) items_.push_back(item);
  }
  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
  }
  void MoveToFront(T* item) {
    Remove(item);
    items_.insert(items_.begin(), item);
  }
  bool Contains(const T* item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
  }
  const std::vector<T*>& items() const noexcept { return items_; }
  // A copy for walks during which items may leave.
  std::vector<T*> snapshot() const { return items_; }
  bool empty() const noexcept { return items_.empty(); }
  void Clear() { items_.clear(); }

 private:
  std::vector<T*> items_;
};

// The enabled cameras, in the order they were enabled.
PtrList<Camera>& Cameras();

// The enabled mesh and skinned mesh renderers on active objects, and the enabled lights, in
// enabling order.
PtrList<Renderer>& MeshRenderers();
PtrList<Light>& Lights();

// Runs `callback` every time a camera is enabled (before it joins the list). Process-wide; kept
// across Engine::Reset.
void AddCameraEnabledCallback(std::function<void()> callback);

// Called by Camera::OnComponentEnable: installs the reset hook once and runs the callbacks.
void NotifyCameraEnabled();

}  // namespace QuarnEngine::GraphicsInternal
