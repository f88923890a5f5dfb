// UIModule: the UI module's frame hooks (canvas update, pointer messages over colliders), its
// reset hook and the process-wide lists of live UI objects (internal to engine/ui).
#pragma once

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"

namespace QuarnEngine {
class GameObject;
class Camera;
class Canvas;
class CanvasGroup;
class RectTransform;
namespace UI {
class Graphic;
class Selectable;
class LayoutGroup;
class CanvasScaler;
class ToggleGroup;
}  // namespace UI
namespace EventSystems {
class BaseRaycaster;
class EventSystem;
}  // namespace EventSystems
}  // namespace QuarnEngine

namespace QuarnEngine::UIInternal {

// An ordered list of live objects that register themselves while enabled and leave in their
// OnDisable / destructor. Engine::Reset clears every list (objects are dropped then without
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

PtrList<Camera>& Cameras();
PtrList<Canvas>& Canvases();
PtrList<UI::CanvasScaler>& CanvasScalers();
PtrList<UI::Graphic>& Graphics();
PtrList<UI::Selectable>& Selectables();
PtrList<UI::LayoutGroup>& LayoutGroups();
PtrList<EventSystems::BaseRaycaster>& Raycasters();
PtrList<EventSystems::EventSystem>& EventSystems();
// The enabled graphic of each object (an object has at most one graphic that is drawn).
std::unordered_map<const GameObject*, UI::Graphic*>& GraphicObjects();

// Installs, once per process, the Render-phase canvas update, the Input-phase pointer messages
// over colliders and the reset hook. Every UI object calls it when it is enabled.
void EnsureInstalled();

// The canvas update (Canvas::ForceUpdateCanvases): scalers, root canvas placement, colour fades,
// layout rebuilds.
void UpdateCanvases();

// Called by Engine::Reset through the reset hook; also clears module state of the event system.
void ResetAll();

// Colour fades of graphics (Graphic::CrossFadeColor): advanced by the canvas update.
void StartFade(UI::Graphic* graphic, const Color& target, float duration, bool ignoreTimeScale,
               bool useAlpha, bool useRGB);
void AdvanceFades();
void CancelFade(const UI::Graphic* graphic);

// Reset callbacks of parts that keep their own state (layout rebuild queue, mouse messages).
void AddResetCallback(std::function<void()> callback);

}  // namespace QuarnEngine::UIInternal
