// MeshFilter, MeshRenderer and SkinnedMeshRenderer: mesh copies, world bounds, bone remapping.
#include "engine/graphics/MeshRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsModule.h"

namespace QuarnEngine {

namespace {

// The world box around a local box: its centre carried over and its half sizes through the
// absolute values of the matrix (the same box as around the eight carried corners, in one pass).
Bounds WorldBounds(const Transform* t, const Bounds& local) {
  // Without a transform the local box is returned unchanged.
  if (!t) return local;
  const Matrix4x4& m = t->localToWorldMatrix();
  const Vector3 c = m.MultiplyPoint3x4(local.center()), e = local.extents();
  // Absolute values stop the terms from cancelling, so the box stays large enough under rotation.
  // A quarter turn about z takes half sizes (1, 2, 3) to (2, 1, 3).
  const Vector3 half(std::fabs(m.m00) * e.x + std::fabs(m.m01) * e.y + std::fabs(m.m02) * e.z,
                     std::fabs(m.m10) * e.x + std::fabs(m.m11) * e.y + std::fabs(m.m12) * e.z,
                     std::fabs(m.m20) * e.x + std::fabs(m.m21) * e.y + std::fabs(m.m22) * e.z);
  return Bounds(c, half * 2.0f);
}

const Transform* TransformOf(const Component& c) {
  const GameObject* go = c.gameObjectPtr();
  return go ? go->transformPtr() : nullptr;
}

}  // namespace

void MeshFilter::SetSharedMesh(Ref<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  // Even after mesh() has made a copy, a newly set mesh counts as shared, so the next mesh() call
  // copies it first.
  ownsMesh_ = false;
}

Ref<Mesh> MeshFilter::mesh() {
  // Later calls return the copy made here, and a filter without a mesh returns null.
  if (!ownsMesh_ && sharedMesh_) {
    auto copy = std::make_shared<Mesh>(*sharedMesh_);
    copy->SetName(sharedMesh_->name() + " Instance");
    sharedMesh_ = Ref<Mesh>(std::move(copy));
    ownsMesh_ = true;
  }
  return sharedMesh_;
}

const MeshFilter* MeshRenderer::meshFilterPtr() const {
  const GameObject* go = gameObjectPtr();
  if (!go) return nullptr;
  // A null result is cached too, so an object without a filter isn't searched again until its
  // version changes. This relies on componentsVersion() changing whenever a filter comes or goes.
  if (filterVersion_ != go->componentsVersion()) {
    filter_ = go->GetComponent<MeshFilter>().Get();
    filterVersion_ = go->componentsVersion();
  }
  return filter_;
}

Renderer::DrawnMesh MeshRenderer::drawnMeshInternal() const {
  const MeshFilter* filter = meshFilterPtr();
  // Reads sharedMesh() rather than mesh(), so drawing doesn't create a private copy.
  return {filter ? filter->sharedMesh().Get() : nullptr, TransformOf(*this)};
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = meshFilterPtr();
  if (!filter || !filter->sharedMesh()) return Renderer::bounds();
  return WorldBounds(TransformOf(*this), filter->sharedMesh()->bounds());
}

Renderer::DrawnMesh SkinnedMeshRenderer::drawnMeshInternal() const {
  return {sharedMesh_.Get(), rootBone_ ? rootBone_.Get() : TransformOf(*this)};
}

Bounds SkinnedMeshRenderer::bounds() const {
  if (!sharedMesh_) return Renderer::bounds();
  // The same transform choice as in drawnMeshInternal, so the box sits where the mesh is drawn.
  // The box comes from the stored mesh; the positions in bones_ don't enter into it.
  const Transform* root = rootBone_ ? rootBone_.Get() : TransformOf(*this);
  return WorldBounds(root, sharedMesh_->bounds());
}

// ---- The render list: mesh-drawing renderers while enabled on active objects ----

namespace {
// The flag keeps a repeated enable from adding the renderer twice.
void Join(Renderer* r, bool& registered) {
  if (!registered) GraphicsInternal::MeshRenderers().Add(r);
  registered = true;
}
// Disable, destroy and the destructor all come here; the first removes the renderer and the later
// ones do nothing.
void Leave(Renderer* r, bool& registered) {
  if (registered) GraphicsInternal::MeshRenderers().Remove(r);
  registered = false;
}
}  // namespace

MeshRenderer::~MeshRenderer() {
  // Last chance to take this pointer off the render list before the object is gone.
  Leave(this, registered_);
}
void MeshRenderer::OnComponentEnable() {
  Join(this, registered_);
}
void MeshRenderer::OnComponentDisable() {
  Leave(this, registered_);
}
void MeshRenderer::OnComponentDestroy() {
  Leave(this, registered_);
}
SkinnedMeshRenderer::~SkinnedMeshRenderer() {
  Leave(this, registered_);
}
void SkinnedMeshRenderer::OnComponentEnable() {
  Join(this, registered_);
}
void SkinnedMeshRenderer::OnComponentDisable() {
  Leave(this, registered_);
}
void SkinnedMeshRenderer::OnComponentDestroy() {
  Leave(this, registered_);
}

void SkinnedMeshRenderer::RemapReferences(const CloneMap& map) {
  // sharedMesh_ is left out: it is an asset, not part of the copied hierarchy.
  map.Remap(bones_);
  map.Remap(rootBone_);
}

}  // namespace QuarnEngine
