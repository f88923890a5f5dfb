// Graphic: base of the drawable UI components (images, texts): colour, material, ray-cast
// target, the mesh it draws, colour cross-fades and the test whether a screen point may hit it.
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace QuarnEngine {
class Camera;
class Canvas;
}  // namespace QuarnEngine

namespace QuarnEngine::UI {

// A graphic belongs to the nearest enabled Canvas above it (or on its own object). It draws in
// the canvas's depth-first order: later siblings over earlier ones, children over parents, and
// it is a ray-cast target for the canvas's GraphicRaycaster while raycastTarget is set.
//
// The drawn colour is color() times the renderer colour (what CrossFadeColor animates, so that
// button tints never change color()) times the alpha of the canvas groups above.
// The mesh (GetMesh) is rebuilt on demand after a change of colour, size, sprite or text.
// Main thread.
class Graphic : public EventSystems::UIBehaviour {
 public:
  ~Graphic() override;

  const Color& color() const noexcept { return color_; }
  virtual void SetColor(const Color& value);
  bool raycastTarget() const noexcept { return raycastTarget_; }
  void SetRaycastTarget(bool value) noexcept { raycastTarget_ = value; }
  // Whether masks above clip this graphic. Default true.
  bool maskable() const noexcept { return maskable_; }
  void SetMaskable(bool value);

  // The material drawn with: the assigned one, else defaultMaterial(). The assigned material is
  // shared (as assets are): SetFloat on it shows wherever it is used.
  Ref<Material> material() const;
  void SetMaterial(Ref<Material> value);
  // True when a material was assigned (not the default).
  bool hasAssignedMaterial() const noexcept { return static_cast<bool>(material_); }
  // The shared "Default UI Material" (made on first use).
  static const Ref<Material>& defaultGraphicMaterial();
  virtual Ref<Material> defaultMaterial() const { return defaultGraphicMaterial(); }
  // The texture drawn (white for plain graphics).
  virtual Ref<Texture> mainTexture() const;

  Canvas* canvasPtr() const;
  Ref<Canvas> canvas() const;
  // Draw order within the root canvas (0 first); -1 until the first canvas update after the
  // graphic was enabled or while it is not drawn. Higher depths draw on top.
  int depth() const noexcept { return depth_; }

  // ---- Renderer colour and fades ----
  const Color& GetRendererColor() const noexcept { return rendererColor_; }
  void SetRendererColor(const Color& value);
  float GetRendererAlpha() const noexcept { return rendererColor_.a; }
  void SetRendererAlpha(float value);
  // Fades the renderer colour to `targetColor` over `duration` seconds (scaled time unless
  // ignoreTimeScale), only the alpha and/or only the colour channels; duration <= 0 is at once.
  // A new fade replaces the running one. Advanced by the canvas update.
  void CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                      bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // color() * renderer colour * canvas group alpha: what the render module draws with.
  Color GetDrawColor() const;

  // ---- Hit test ----
  // True when a pointer at `screenPoint` may hit this graphic as far as the filters on it and
  // above it allow (canvas groups that do not block ray casts, masks the point lies outside).
  // The rectangle of the graphic itself is tested by the ray caster.
  virtual bool Raycast(const Vector2& screenPoint, Camera* eventCamera) const;

  // ---- Rebuilds ----
  void SetAllDirty();
  virtual void SetVerticesDirty();
  virtual void SetMaterialDirty();
  // Asks the layout above to rebuild at the next canvas update.
  virtual void SetLayoutDirty();
  bool verticesDirty() const noexcept { return verticesDirty_; }
  // The mesh in the graphic's local space (rebuilt first when needed).
  const VertexHelper& GetMesh();
  // Increases every time the mesh is rebuilt.
  uint32_t meshVersion() const noexcept { return meshVersion_; }
  uint32_t materialVersion() const noexcept { return materialVersion_; }
  // The rectangle drawn, in local space.
  Rect GetPixelAdjustedRect() const;

  // ---- Engine use ----
  void SetDepthInternal(int depth) noexcept { depth_ = depth; }
  // The canvas found by the last canvas update (ray casters compare it with theirs).
  Canvas* cachedCanvas() const noexcept { return cachedCanvas_; }
  void SetCachedCanvasInternal(Canvas* canvas) noexcept { cachedCanvas_ = canvas; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;

 protected:
  Graphic() = default;
  Graphic(const Graphic& other);

  // Fills the mesh; the default is one quad over the rectangle in color().
  virtual void PopulateMesh(VertexHelper& vh);

 private:
  void ApplyMeshModifiers(VertexHelper& vh);

  Color color_ = Color::white();
  bool raycastTarget_ = true;
  bool maskable_ = true;
  Ref<Material> material_;
  Color rendererColor_ = Color::white();
  int depth_ = -1;
  Canvas* cachedCanvas_ = nullptr;
  bool registered_ = false;
  bool verticesDirty_ = true;
  Rect meshRect_;
  VertexHelper mesh_;
  uint32_t meshVersion_ = 0;
  uint32_t materialVersion_ = 1;
};

}  // namespace QuarnEngine::UI
