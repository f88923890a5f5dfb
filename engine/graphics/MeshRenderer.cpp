// MeshFilter, MeshRenderer and SkinnedMeshRenderer: mesh copies, world bounds, bone remapping.
#include "engine/graphics/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsModule.h"

namespace QuarnEngine {

namespace {

// The eight corners of a local box carried into world space.
Bounds WorldBounds(const Transform* t, const Bounds& local) {
  if (!t) return local;
  const Vector3 mn = local.min(), mx = local.max();
  Bounds out(t->TransformPoint(mn), Vector3::zero());
  for (int i = 1; i < 8; ++i) {
    const Vector3 corner(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
    out.Encapsulate(t->TransformPoint(corner));
  }
  return out;
}

const Transform* TransformOf(const Component& c) {
  const GameObject* go = c.gameObjectPtr();
  return go ? go->transformPtr() : nullptr;
}

}  // namespace

void MeshFilter::SetSharedMesh(Ref<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  ownsMesh_ = false;
}

Ref<Mesh> MeshFilter::mesh() {
  if (!ownsMesh_ && sharedMesh_) {
    auto copy = std::make_shared<Mesh>(*sharedMesh_);
    copy->SetName(sharedMesh_->name() + " Instance");
    sharedMesh_ = Ref<Mesh>(std::move(copy));
    ownsMesh_ = true;
  }
  return sharedMesh_;
}

Bounds MeshRenderer::bounds() const {
  const GameObject* go = gameObjectPtr();
  Ref<MeshFilter> filter = go ? go->GetComponent<MeshFilter>() : Ref<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return Renderer::bounds();
  return WorldBounds(TransformOf(*this), filter->sharedMesh()->bounds());
}

Bounds SkinnedMeshRenderer::bounds() const {
  if (!sharedMesh_) return Renderer::bounds();
  const Transform* root = rootBone_ ? rootBone_.Get() : TransformOf(*this);
  return WorldBounds(root, sharedMesh_->bounds());
}

// ---- The render list: mesh-drawing renderers while enabled on active objects ----

namespace {
void Join(Renderer* r, bool& registered) {
  if (!registered) GraphicsInternal::MeshRenderers().Add(r);
  registered = true;
}
void Leave(Renderer* r, bool& registered) {
  if (registered) GraphicsInternal::MeshRenderers().Remove(r);
  registered = false;
}
}  // namespace

MeshRenderer::~MeshRenderer() {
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
  map.Remap(bones_);
  map.Remap(rootBone_);
}

}  // namespace QuarnEngine
