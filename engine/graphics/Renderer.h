// Renderer: base of the components that draw something in the 3D/2D scene (sprite renderers
// here; mesh renderers in the render module): enabled flag, materials, sorting, bounds.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialPropertyBlock.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"

namespace QuarnEngine {

class Mesh;
class Transform;

// Data for the render module; headless nothing is drawn and isVisible() stays false. Main
// thread.
class Renderer : public Component {
 public:
  bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool value);

  // The first shared material (null when none).
  Ref<Material> sharedMaterial() const;
  void SetSharedMaterial(Ref<Material> material);
  const std::vector<Ref<Material>>& sharedMaterials() const noexcept { return materials_; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials);
  // This renderer's own copy of its first material: the first call copies the shared one so
  // that edits affect this renderer only.
  Ref<Material> material();
  void SetMaterial(Ref<Material> material) { SetSharedMaterial(std::move(material)); }
  // Own copies of every material (made on first use, as material() does).
  std::vector<Ref<Material>> materials();

  const std::string& sortingLayerName() const noexcept { return sortingLayerName_; }
  void SetSortingLayerName(std::string value) { sortingLayerName_ = std::move(value); }
  int sortingOrder() const noexcept { return sortingOrder_; }
  void SetSortingOrder(int value) noexcept { sortingOrder_ = value; }
  // Set by the render module for the frame's cameras; false headless.
  bool isVisible() const noexcept { return isVisible_; }
  void SetIsVisibleInternal(bool value) noexcept { isVisible_ = value; }
  // Property blocks: one for the whole renderer, or one per material slot (which then wins for
  // that slot). The renderer keeps a copy; an empty block removes it.
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
  // Copies the renderer's block (or the slot's) into `block`; empty when none is set.
  void GetPropertyBlock(MaterialPropertyBlock& block) const;
  void GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const;
  bool HasPropertyBlock() const noexcept { return hasBlock_ || !slotBlocks_.empty(); }
  // The block drawn with the material in `slot` (its own, else the renderer's), or null.
  const MaterialPropertyBlock* propertyBlockFor(int slot) const;

  // Casting and receiving of the sun's shadow. Default on.
  bool castShadows() const noexcept { return castShadows_; }
  void SetCastShadows(bool value) noexcept { castShadows_ = value; }
  bool receiveShadows() const noexcept { return receiveShadows_; }
  void SetReceiveShadows(bool value) noexcept { receiveShadows_ = value; }
  // Render layers this renderer draws on (a bit mask; 1 = the default layer).
  uint32_t renderingLayerMask() const noexcept { return renderingLayerMask_; }
  void SetRenderingLayerMask(uint32_t mask) noexcept { renderingLayerMask_ = mask; }

  // World-space bounds (the base: a point at the transform's position).
  virtual Bounds bounds() const;

  // ---- For the render module ----
  // The mesh drawn (null: none) and the transform that places it.
  struct DrawnMesh {
    const Mesh* mesh = nullptr;
    const Transform* transform = nullptr;
  };
  virtual DrawnMesh drawnMeshInternal() const { return {}; }
  // The drawn mesh's world bounds and normal matrix, kept between frames by the render module:
  // they hold while `transformVersion` is the placing transform's changeVersion() and
  // `localBounds` the mesh's bounds (0: never worked out).
  struct PlacementCache {
    uint64_t transformVersion = 0;
    Bounds localBounds;
    Bounds worldBounds;
    Matrix4x4 normalMatrix;
  };
  PlacementCache& placementCacheInternal() const noexcept { return placement_; }

 protected:
  Renderer() = default;
  Renderer(const Renderer& other);
  bool IsEnabledForLifecycle() const override { return enabled_; }

 private:
  bool enabled_ = true;
  std::vector<Ref<Material>> materials_;
  std::vector<bool> ownsMaterial_;
  std::string sortingLayerName_ = "Default";
  int sortingOrder_ = 0;
  bool isVisible_ = false;
  bool hasBlock_ = false;
  MaterialPropertyBlock block_;
  std::map<int, MaterialPropertyBlock> slotBlocks_;
  uint32_t renderingLayerMask_ = 1;
  bool castShadows_ = true;
  bool receiveShadows_ = true;
  mutable PlacementCache placement_;
};

}  // namespace QuarnEngine
