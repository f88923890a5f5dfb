// UIModule: the UI module's frame hooks (canvas update, pointer messages over colliders), its
// reset hook and the process-wide lists of live UI objects (internal to engine/ui).
#pragma once

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/graphics/GraphicsModule.h"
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

using GraphicsInternal::Cameras;
using GraphicsInternal::PtrList;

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

// Advances whenever something that decides what a pointer ray hits may have changed: the
// graphics under root canvases (which, their draw order, placement, rectangle, ray-cast target
// flag), any RectTransform's rectangle, the root canvases (mode, order, event camera and its
// view), canvas groups and masks. The canvas update checks the graphics and canvases once a
// frame; the others call MarkRaycastStateChanged. The input module casts a pointer that did
// not move again only when this moved on.
uint64_t RaycastStateVersion();
void MarkRaycastStateChanged();

// Reset callbacks of parts that keep their own state (layout rebuild queue, mouse messages).
void AddResetCallback(std::function<void()> callback);

}  // namespace QuarnEngine::UIInternal
