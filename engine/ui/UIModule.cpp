// UIModule: object lists, the canvas update (scalers, root placement, fades, layout, draw
// order), colour fades and hook installation.
#include "engine/ui/UIModule.h"

#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/InputModule.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/MouseMessages.h"
#include "engine/ui/UIRegistration.h"

namespace QuarnEngine::UIInternal {

// Keeps the process-wide lists of UI objects and does the UI's work of each frame on them.
// EnsureInstalled adds an Input hook for mouse messages and a Render hook for UpdateCanvases,
// which scales and places canvases, advances fades, rebuilds layout and then numbers the graphics
// in draw order. That last pass also fingerprints what a pointer cast depends on and moves a
// version on when the result differs. ResetAll empties the lists and runs the callbacks that other
// parts have added.
#define QUARN_UI_LIST(Name, Type)          \
  PtrList<Type>& Name() {                  \
    static auto* list = new PtrList<Type>; \
    return *list;                          \
  }
// The lists are created on first use and never deleted, so objects destroyed during process exit
// can still reach them.
QUARN_UI_LIST(Canvases, Canvas)
QUARN_UI_LIST(CanvasScalers, UI::CanvasScaler)
QUARN_UI_LIST(Graphics, UI::Graphic)
QUARN_UI_LIST(Selectables, UI::Selectable)
QUARN_UI_LIST(LayoutGroups, UI::LayoutGroup)
QUARN_UI_LIST(Raycasters, EventSystems::BaseRaycaster)
QUARN_UI_LIST(EventSystems, EventSystems::EventSystem)
#undef QUARN_UI_LIST

std::unordered_map<const GameObject*, UI::Graphic*>& GraphicObjects() {
  static auto* map = new std::unordered_map<const GameObject*, UI::Graphic*>;
  return *map;
}

namespace {

// One running colour blend. The graphic is not owned and AdvanceFades uses it unchecked, so
// CancelFade must run before a graphic goes away.
struct Fade {
  UI::Graphic* graphic = nullptr;
  Color from;
  Color to;
  float duration = 0.0f;
  float elapsed = 0.0f;
  bool ignoreTimeScale = true;
};

std::vector<Fade>& Fades() {
  static auto* fades = new std::vector<Fade>;
  return *fades;
}

std::vector<std::function<void()>>& ResetCallbacks() {
  static auto* callbacks = new std::vector<std::function<void()>>;
  return *callbacks;
}

// Depth-first draw order of the graphics under each root canvas, and each graphic's canvas.
struct RaycastState {
  uint64_t version = 1;
  uint64_t fingerprint = 0;  // of the last canvas update
};

RaycastState& RaycastStateData() {
  static RaycastState state;
  return state;
}

// Folds `value` into a running fingerprint.
template <class T>
void Fold(uint64_t& h, const T& value) {
  uint64_t bits = 0;
  // Takes at most the first eight bytes of a value. The multiplication in the next step makes the
  // result depend on order, so two graphics changing places changes the fingerprint.
  std::memcpy(&bits, &value, sizeof(T) < sizeof(bits) ? sizeof(T) : sizeof(bits));
  h = (h ^ bits) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
}

void FoldCamera(uint64_t& h, const Camera* camera) {
  Fold(h, camera);
  if (!camera) return;
  if (const GameObject* go = camera->gameObjectPtr()) Fold(h, go->transformPtr()->changeVersion());
  Fold(h, camera->orthographic());
  Fold(h, camera->orthographicSize());
  Fold(h, camera->fieldOfView());
  Fold(h, camera->nearClipPlane());
  Fold(h, camera->farClipPlane());
  const Rect pixels = camera->pixelRect();
  Fold(h, pixels.x());
  Fold(h, pixels.y());
  Fold(h, pixels.width());
  Fold(h, pixels.height());
}

// Graphics that the walk does not reach, such as those under an inactive object, keep depth -1 and
// no canvas.
void AssignDepths() {
  uint64_t fingerprint = RectTransform::rectEpoch();
  auto& objects = GraphicObjects();
  for (UI::Graphic* g : Graphics().items()) {
    g->SetDepthInternal(-1);
    g->SetCachedCanvasInternal(nullptr);
  }
  if (objects.empty()) {
    MarkRaycastStateChanged();  // cheap: nothing to hit, no cast to save
    return;
  }
  std::unordered_map<const GameObject*, Canvas*> canvases;
  for (Canvas* c : Canvases().items()) {
    if (!c->IsDestroyed() && c->enabled() && c->gameObjectPtr())
      canvases.emplace(c->gameObjectPtr(), c);
  }
  // Runs on across root canvases, so no two graphics share a depth.
  int depth = 0;
  struct Entry {
    const Transform* t;
    Canvas* canvas;
  };
  std::vector<Entry> stack;
  for (Canvas* canvas : Canvases().items()) {
    if (canvas->IsDestroyed() || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    const GameObject* root = canvas->gameObjectPtr();
    if (!root) continue;
    Fold(fingerprint, canvas);
    Fold(fingerprint, canvas->renderMode());
    Fold(fingerprint, canvas->sortingOrder());
    FoldCamera(fingerprint, canvas->eventCameraPtr());
    stack.clear();
    stack.push_back(Entry{root->transformPtr(), canvas});
    while (!stack.empty()) {
      const Entry e = stack.back();
      stack.pop_back();
      const GameObject* go = e.t->gameObjectPtr();
      if (!go || !go->activeInHierarchy()) continue;
      Canvas* nearest = e.canvas;
      if (auto c = canvases.find(go); c != canvases.end()) nearest = c->second;
      if (auto it = objects.find(go); it != objects.end()) {
        UI::Graphic* g = it->second;
        Fold(fingerprint, g);
        Fold(fingerprint, depth);
        Fold(fingerprint, nearest);
        Fold(fingerprint, g->raycastTarget());
        Fold(fingerprint, e.t->changeVersion());
        g->SetDepthInternal(depth++);
        g->SetCachedCanvasInternal(nearest);
      }
      // Pushed in reverse so that the first child is popped first: for children A and B, A and
      // everything below it are numbered before B.
      const auto& children = e.t->childObjects();
      for (auto c = children.rbegin(); c != children.rend(); ++c)
        stack.push_back(Entry{(*c)->transformPtr(), nearest});
    }
  }
  RaycastState& state = RaycastStateData();
  if (fingerprint != state.fingerprint) {
    state.fingerprint = fingerprint;
    ++state.version;
  }
}

}  // namespace

uint64_t RaycastStateVersion() {
  return RaycastStateData().version;
}

void MarkRaycastStateChanged() {
  ++RaycastStateData().version;
}

// Replaces a running fade of the graphic and starts from the colour now shown. Channels that are
// not used keep their value: alpha only, from (1, 1, 1, 0.5) to target (0, 0, 0, 1), ends at (1,
// 1, 1, 1).
void StartFade(UI::Graphic* graphic, const Color& target, float duration, bool ignoreTimeScale,
               bool useAlpha, bool useRGB) {
  if (!graphic || (!useAlpha && !useRGB)) return;
  CancelFade(graphic);
  Color to = target;
  const Color from = graphic->GetRendererColor();
  if (!useRGB) {
    to.r = from.r;
    to.g = from.g;
    to.b = from.b;
  }
  if (!useAlpha) to.a = from.a;
  // Only positive durations get queued, so AdvanceFades can divide by them.
  if (duration <= 0.0f || !graphic->isActiveAndEnabled()) {
    graphic->SetRendererColor(to);
    return;
  }
  EnsureInstalled();
  Fades().push_back(Fade{graphic, from, to, duration, 0.0f, ignoreTimeScale});
}

void CancelFade(const UI::Graphic* graphic) {
  auto& fades = Fades();
  fades.erase(std::remove_if(fades.begin(), fades.end(),
                             [&](const Fade& f) { return f.graphic == graphic; }),
              fades.end());
}

void AdvanceFades() {
  auto& fades = Fades();
  if (fades.empty()) return;
  std::vector<Fade> running;
  // The list is moved aside first, so a fade started while colours are being set does not grow the
  // vector under the loop.
  running.swap(fades);
  std::vector<Fade> kept;
  for (Fade& f : running) {
    f.elapsed += f.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // 0.05 s of a 0.2 s fade gives 0.25. Past the end it clamps to 1, so the target is applied
    // once before the fade is dropped.
    const float t = Mathf::Clamp01(f.elapsed / f.duration);
    f.graphic->SetRendererColor(Color::Lerp(f.from, f.to, t));
    if (t < 1.0f) kept.push_back(f);
  }
  // Fades started by the handlers above stay after the ones kept.
  kept.insert(kept.end(), fades.begin(), fades.end());
  fades.swap(kept);
}

// The order matters: layout works with scaled and placed canvases, and AssignDepths comes last to
// see the final rectangles. The loops run over snapshots and check Contains, because a call may
// remove objects from the lists.
void UpdateCanvases() {
  for (UI::CanvasScaler* s : CanvasScalers().snapshot()) {
    if (CanvasScalers().Contains(s) && s->IsActive()) s->Handle();
  }
  for (Canvas* c : Canvases().snapshot()) {
    if (Canvases().Contains(c)) c->UpdateRootPlacement();
  }
  AdvanceFades();
  for (UI::LayoutGroup* g : LayoutGroups().snapshot()) {
    if (LayoutGroups().Contains(g) && g->IsActive() && g->ChildrenChangedSinceLayout())
      g->SetDirty();
  }
  UI::LayoutRebuilder::RebuildPending();
  // Recorded after the rebuild, so the next frame compares against the state that the rebuild
  // left.
  for (UI::LayoutGroup* g : LayoutGroups().items()) g->RecordLayoutState();
  AssignDepths();
}

void AddResetCallback(std::function<void()> callback) {
  ResetCallbacks().push_back(std::move(callback));
}

// The callbacks themselves stay registered and run again at the next reset.
void ResetAll() {
  Canvases().Clear();
  CanvasScalers().Clear();
  Graphics().Clear();
  Selectables().Clear();
  LayoutGroups().Clear();
  Raycasters().Clear();
  EventSystems().Clear();
  GraphicObjects().clear();
  Fades().clear();
  UI::LayoutRebuilder::Reset();
  ResetMouseMessages();
  for (auto& callback : ResetCallbacks()) callback();
}

void EnsureInstalled() {
  static const bool installed = [] {
    UI::RegisterFileTypes();
    // The input module's hook first, so pointer messages see this frame's input.
    InputInternal::EnsureInstalled();
    Engine::AddHook(FramePhase::Input, [] { ProcessMouseMessages(); });
    Engine::AddHook(FramePhase::Render, [] { UpdateCanvases(); });
    Engine::AddResetHook([] { ResetAll(); });
    return true;
  }();
  (void)installed;
}

namespace {
// An enabled camera installs the UI's hooks too, so pointer messages over colliders work in a
// scene without any UI object.
const bool kInstalledWithCameras = [] {
  GraphicsInternal::AddCameraEnabledCallback([] { EnsureInstalled(); });
  return true;
}();
}  // namespace

}  // namespace QuarnEngine::UIInternal
