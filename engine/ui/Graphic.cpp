// Graphic: dirty tracking and mesh building, renderer colour, filters along the parents.
#include "engine/ui/Graphic.h"
#include "engine/ui/detail/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/raycast/ICanvasRaycastFilter.h"

namespace QuarnEngine::UI {

// Keeps a drawable's mesh, material version and layout requests up to date with as little work as
// possible. Setters only raise a flag or a counter; GetMesh later compares the flag and the
// current rectangle, then runs PopulateMesh and the mesh modifiers if either changed. The renderer
// colour stays out of the mesh and enters in GetDrawColor. OnEnable puts the graphic in the shared
// registries and OnDisable takes it out. A copy takes the look but not registration, depth or
// mesh, so it starts dirty and unregistered.
Graphic::Graphic(const Graphic& other)
    : UIBehaviour(other),
      color_(other.color_),
      raycastTarget_(other.raycastTarget_),
      maskable_(other.maskable_),
      material_(other.material_),
      rendererColor_(other.rendererColor_) {}

// Covers destruction while still registered; after OnDisable the flag is false and the search is
// skipped. The map is searched by value, so the game object pointer is not needed here.
Graphic::~Graphic() {
  if (registered_) {
    UIInternal::Graphics().Remove(this);
    auto& objects = UIInternal::GraphicObjects();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      if (it->second == this) {
        objects.erase(it);
        break;
      }
    }
  }
  // Outside the registered_ test because CrossFadeColor can also be called on a graphic that is
  // not enabled.
  UIInternal::CancelFade(this);
}

void Graphic::SetColor(const Color& value) {
  if (color_ == value) return;
  color_ = value;
  SetVerticesDirty();
}

void Graphic::SetMaskable(bool value) {
  if (maskable_ == value) return;
  maskable_ = value;
  SetMaterialDirty();
}

// The Ref is made once and never deleted, so the returned reference stays valid even during static
// destruction.
const Ref<Material>& Graphic::defaultGraphicMaterial() {
  static const Ref<Material>* material = [] {
    auto m = Material::Create("UI/Default");
    m->SetName("Default UI Material");
    return new Ref<Material>(m);
  }();
  return *material;
}

Ref<Material> Graphic::material() const {
  return material_ ? material_ : defaultMaterial();
}

void Graphic::SetMaterial(Ref<Material> value) {
  if (material_ == value) return;
  material_ = std::move(value);
  SetMaterialDirty();
}

Ref<Texture> Graphic::mainTexture() const {
  return Texture2D::whiteTexture();
}

// Walks from the graphic's own object upwards and skips disabled or destroyed canvases, so the
// result can lie above a disabled one. Null when no canvas is found. Nothing is cached: each call
// repeats the walk.
Canvas* Graphic::canvasPtr() const {
  for (Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr; t;
       t = t->parentPtr()) {
    GameObject* go = t->gameObjectPtr();
    if (!go) break;
    for (const auto& c : go->components()) {
      if (auto* canvas = UIDetail::FastCast<Canvas>(c.get());
          canvas && !canvas->IsDestroyed() && canvas->enabled()) {
        return canvas;
      }
    }
  }
  return nullptr;
}

Ref<Canvas> Graphic::canvas() const {
  return RefOf(canvasPtr());
}

// No dirty call is needed, since PopulateMesh writes only color_ into the vertices. A fade can
// therefore run each frame without a mesh rebuild.
void Graphic::SetRendererColor(const Color& value) {
  rendererColor_ = value;
}

void Graphic::SetRendererAlpha(float value) {
  rendererColor_.a = value;
}

// The alphas multiply: 0.5 in color_, 0.5 in the renderer colour and 0.5 from the groups give
// 0.125.
Color Graphic::GetDrawColor() const {
  Color c = color_ * rendererColor_;
  c.a *=
      CanvasGroup::GetEffectiveAlpha(gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr);
  return c;
}

bool Graphic::Raycast(const Vector2& screenPoint, Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return false;
  // Set by the first enabled group that ignores its parents. Later groups are then skipped, while
  // filters that are not groups are still asked all the way up.
  bool ignoreParentGroups = false;
  for (Transform* t = gameObjectPtr()->transformPtr(); t;) {
    GameObject* go = t->gameObjectPtr();
    if (!go) break;
    bool continueTraversal = true;
    for (const auto& c : go->components()) {
      if (c->IsDestroyed()) continue;
      if (auto* canvas = UIDetail::FastCast<Canvas>(c.get());
          canvas && canvas->enabled() && canvas->overrideSorting()) {
        // Ends the walk only after this object, so its remaining components can still reject the
        // point.
        continueTraversal = false;
      }
      auto* filter = UIDetail::FastCast<ICanvasRaycastFilter>(c.get());
      if (!filter) continue;
      bool valid = true;
      if (auto* group = UIDetail::FastCast<CanvasGroup>(c.get())) {
        if (!group->enabled()) continue;
        if (!ignoreParentGroups && group->ignoreParentGroups()) {
          ignoreParentGroups = true;
          // The group that cuts off its parents still has its own say.
          valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
        } else if (!ignoreParentGroups) {
          valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
        }
      } else {
        valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
      }
      if (!valid) return false;
    }
    t = continueTraversal ? t->parentPtr() : nullptr;
  }
  return true;
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
  verticesDirty_ = true;
}

// A counter that is never reset here, so a reader can detect a change by comparing it with the
// value it last saw.
void Graphic::SetMaterialDirty() {
  ++materialVersion_;
}

// Requests from an inactive graphic are dropped; OnEnable asks again through SetAllDirty.
void Graphic::SetLayoutDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransformPtr());
}

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransformPtr();
  return rt ? rt->rect() : Rect();
}

const VertexHelper& Graphic::GetMesh() {
  const Rect r = GetPixelAdjustedRect();
  // Comparing the rectangle catches a resize for which nobody called SetVerticesDirty, such as a
  // width going from 100 to 120.
  if (verticesDirty_ || !(r == meshRect_)) {
    meshRect_ = r;
    mesh_.Clear();
    PopulateMesh(mesh_);
    ApplyMeshModifiers(mesh_);
    // Cleared last, so a dirty call made while the mesh is being built does not cause another
    // rebuild.
    verticesDirty_ = false;
    ++meshVersion_;
  }
  return mesh_;
}

void Graphic::PopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const Color32 c(color_);
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0.0f), c, Vector2(0.0f, 0.0f));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0.0f), c, Vector2(0.0f, 1.0f));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0.0f), c, Vector2(1.0f, 1.0f));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0.0f), c, Vector2(1.0f, 0.0f));
  // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way. The indices
  // count from 0, which relies on the Clear above.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

// Modifiers run in component order, each working on the result of the one before. Disabled
// behaviours are skipped.
void Graphic::ApplyMeshModifiers(VertexHelper& vh) {
  GameObject* go = gameObjectPtr();
  if (!go) return;
  for (const auto& c : go->components()) {
    auto* modifier = UIDetail::FastCast<IMeshModifier>(c.get());
    if (!modifier || c->IsDestroyed()) continue;
    if (auto* b = UIDetail::FastCast<Behaviour>(c.get()); b && !b->isActiveAndEnabled()) continue;
    modifier->ModifyMesh(vh);
  }
}

void Graphic::CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale,
                             bool useAlpha, bool useRGB) {
  UIInternal::StartFade(this, targetColor, duration, ignoreTimeScale, useAlpha, useRGB);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // The white is ignored because useRGB is false.
  CrossFadeColor(Color(1.0f, 1.0f, 1.0f, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::Awake() {
  UIBehaviour::Awake();
  EnsureRectTransform();
}

void Graphic::OnEnable() {
  UIBehaviour::OnEnable();
  UIInternal::Graphics().Add(this);
  // One entry per game object: a graphic enabled later on the same object replaces the earlier
  // one.
  UIInternal::GraphicObjects()[gameObjectPtr()] = this;
  registered_ = true;
  SetAllDirty();
}

void Graphic::OnDisable() {
  UIInternal::Graphics().Remove(this);
  auto& objects = UIInternal::GraphicObjects();
  // The entry may by now belong to another graphic on this object, which must stay registered.
  if (auto it = objects.find(gameObjectPtr()); it != objects.end() && it->second == this)
    objects.erase(it);
  registered_ = false;
  depth_ = -1;
  cachedCanvas_ = nullptr;
  UIInternal::CancelFade(this);
  if (gameObjectPtr()) {
    // Calls the rebuilder directly because SetLayoutDirty does nothing for an inactive graphic,
    // and the layout above must still close the gap.
    if (RectTransform* rt = rectTransformPtr()) LayoutRebuilder::MarkLayoutForRebuild(rt);
  }
}

void Graphic::OnDestroy() {}

void Graphic::OnTransformParentChanged() {
  SetAllDirty();
}

}  // namespace QuarnEngine::UI
