// Renderer: materials (shared and own copies) and enabled state.
#include "engine/graphics/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace QuarnEngine {

// Keeps a renderer's material slots and property blocks, with ownsMaterial_ running parallel to
// materials_ to record which slots hold a private copy. Shared setters clear those flags, and
// material() and materials() copy a slot on first access and set its flag. A copied renderer
// starts with every flag false, because it refers to the same materials as its source and must
// copy them before editing.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      enabled_(other.enabled_),
      materials_(other.materials_),
      ownsMaterial_(other.materials_.size(), false),
      sortingLayerName_(other.sortingLayerName_),
      sortingOrder_(other.sortingOrder_),
      hasBlock_(other.hasBlock_),
      block_(other.block_),
      slotBlocks_(other.slotBlocks_),
      renderingLayerMask_(other.renderingLayerMask_),
      castShadows_(other.castShadows_),
      receiveShadows_(other.receiveShadows_) {}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  hasBlock_ = !block.isEmpty();
  block_ = hasBlock_ ? block : MaterialPropertyBlock();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
  if (block.isEmpty())
    slotBlocks_.erase(materialIndex);
  else
    slotBlocks_[materialIndex] = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
  block = hasBlock_ ? block_ : MaterialPropertyBlock();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const {
  auto it = slotBlocks_.find(materialIndex);
  block = it == slotBlocks_.end() ? MaterialPropertyBlock() : it->second;
}

// The slot's block replaces the renderer's block entirely; the two are not merged. The pointer
// refers to this renderer's own storage, so removing that slot's block leaves it dangling.
const MaterialPropertyBlock* Renderer::propertyBlockFor(int slot) const {
  if (auto it = slotBlocks_.find(slot); it != slotBlocks_.end()) return &it->second;
  return hasBlock_ ? &block_ : nullptr;
}

void Renderer::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  RefreshEnabledState();
}

Ref<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? Ref<Material>() : materials_.front();
}

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    ownsMaterial_.push_back(false);
  } else {
    materials_[0] = std::move(material);
    // Clearing the flag makes the next material() call copy the new material instead of handing
    // out the shared one.
    ownsMaterial_[0] = false;
  }
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> materials) {
  materials_ = std::move(materials);
  ownsMaterial_.assign(materials_.size(), false);
}

Ref<Material> Renderer::material() {
  if (materials_.empty()) return Ref<Material>();
  if (!ownsMaterial_[0] && materials_[0]) {
    auto copy = Material::Create(materials_[0]);
    copy->SetName(materials_[0]->name() + " (Instance)");
    materials_[0] = copy;
    ownsMaterial_[0] = true;
  }
  return materials_[0];
}

std::vector<Ref<Material>> Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    // Slots already owned keep their copy, so repeated calls return the same materials; null slots
    // stay null.
    if (ownsMaterial_[i] || !materials_[i]) continue;
    auto copy = Material::Create(materials_[i]);
    copy->SetName(materials_[i]->name() + " (Instance)");
    materials_[i] = copy;
    ownsMaterial_[i] = true;
  }
  return materials_;
}

// A zero-size box at the transform's position, or at the origin when there is no game object or
// transform.
Bounds Renderer::bounds() const {
  const Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
  return Bounds(t ? t->position() : Vector3::zero(), Vector3::zero());
}

}  // namespace QuarnEngine
