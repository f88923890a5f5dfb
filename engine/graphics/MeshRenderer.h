// MeshFilter (the mesh of an object), MeshRenderer (draws it with the renderer's materials, one
// per sub-mesh) and SkinnedMeshRenderer (a mesh deformed by bone transforms).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

namespace QuarnEngine {

// Holds the mesh a MeshRenderer on the same object draws. Plain data; main thread.
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter& other) = default;

  // The shared mesh asset (changes show on every object using it).
  const Ref<Mesh>& sharedMesh() const noexcept { return sharedMesh_; }
  void SetSharedMesh(Ref<Mesh> mesh);
  // This object's own copy of the mesh, made on first use and named "<name> Instance".
  Ref<Mesh> mesh();
  void SetMesh(Ref<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }

 private:
  Ref<Mesh> sharedMesh_;
  bool ownsMesh_ = false;
};

// Draws the object's MeshFilter mesh: sub-mesh i with sharedMaterials()[i] (the last material
// for the remaining sub-meshes). Data for the render module; main thread.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other) = default;
  ~MeshRenderer() override;

  // The mesh's bounds in world space (a point at the position without a mesh).
  Bounds bounds() const override;
  // The object's MeshFilter (null when none), looked up again only after the object's components
  // changed: the renderer asks for it every frame.
  const MeshFilter* meshFilterPtr() const;
  DrawnMesh drawnMeshInternal() const override;

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  bool registered_ = false;
  mutable const MeshFilter* filter_ = nullptr;
  mutable uint64_t filterVersion_ = 0;  // the object's componentsVersion() filter_ was found at
};

// A mesh deformed by bones. Bones and root bone are transforms of the same hierarchy; a copy
// made by Instantiate points at the copy's transforms.
class SkinnedMeshRenderer : public Renderer {
 public:
  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other) = default;
  ~SkinnedMeshRenderer() override;

  const Ref<Mesh>& sharedMesh() const noexcept { return sharedMesh_; }
  void SetSharedMesh(Ref<Mesh> mesh) { sharedMesh_ = std::move(mesh); }
  const std::vector<Ref<Transform>>& bones() const noexcept { return bones_; }
  void SetBones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }
  const Ref<Transform>& rootBone() const noexcept { return rootBone_; }
  void SetRootBone(Ref<Transform> bone) { rootBone_ = std::move(bone); }
  // Refresh the bounds while off screen (kept for the render module).
  bool updateWhenOffscreen() const noexcept { return updateWhenOffscreen_; }
  void SetUpdateWhenOffscreen(bool value) noexcept { updateWhenOffscreen_ = value; }

  Bounds bounds() const override;
  // The mesh at the root bone (the renderer's own transform without one).
  DrawnMesh drawnMeshInternal() const override;

 protected:
  void RemapReferences(const CloneMap& map) override;
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  Ref<Mesh> sharedMesh_;
  std::vector<Ref<Transform>> bones_;
  Ref<Transform> rootBone_;
  bool updateWhenOffscreen_ = false;
  bool registered_ = false;
};

}  // namespace QuarnEngine
