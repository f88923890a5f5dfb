// NavMeshSurface: source collection from colliders, builds and the surface's world mesh.
#include "engine/navigation/NavMeshSurface.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Mesh.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationFiles.h"
#include "engine/physics/Collider.h"

namespace QuarnEngine {

namespace {

using NavInternal::SourceGeometry;
using PhysicsInternal::ShapeDesc;
using PhysicsInternal::ShapeKind;

// Adds a triangle whose front (clockwise seen from outside) faces away from `inside`.
void AddOutward(SourceGeometry& g, const Vector3& inside, Vector3 a, Vector3 b, Vector3 c,
                uint8_t area) {
  // The sign test needs `inside` to lie within a convex shape. With inside at the origin, a
  // (1,0,0), b (1,1,0) and c (1,0,1) give n = (1,0,0) and a positive dot, so the order stays; with
  // b and c exchanged n is (-1,0,0) and they are swapped back.
  const Vector3 n = Vector3::Cross(b - a, c - a);
  const Vector3 out = (a + b + c) / 3.0f - inside;
  if (Vector3::Dot(n, out) < 0.0f) std::swap(b, c);
  g.AddTriangle(a, b, c, area);
}

void AddBox(SourceGeometry& g, const ShapeDesc& d, uint8_t area) {
  Vector3 p[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
    const Vector3 local((i & 1) ? d.halfExtents.x : -d.halfExtents.x,
                        (i & 2) ? d.halfExtents.y : -d.halfExtents.y,
                        (i & 4) ? d.halfExtents.z : -d.halfExtents.z);
    p[i] = d.center + d.rotation * local;
  }
  // Each row walks around the rim of one face, so the two triangles below share the diagonal from
  // its first to its third corner. The winding of a row does not matter, because AddOutward
  // corrects it.
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    AddOutward(g, d.center, p[f[0]], p[f[1]], p[f[2]], area);
    AddOutward(g, d.center, p[f[0]], p[f[2]], p[f[3]], area);
  }
}

// A sphere (segment a == b) or capsule around the segment a-b, as a ring mesh.
void AddRounded(SourceGeometry& g, const Vector3& a, const Vector3& b, const Quaternion& rot,
                int axis, float r, uint8_t area) {
  constexpr int kRings = 8;      // latitude steps per half
  constexpr int kSegments = 12;  // longitude steps
  Vector3 ax = Vector3::zero();
  ax[axis] = 1.0f;
  const Vector3 up = rot * ax;
  Vector3 side = Vector3::Cross(up, Vector3::forward());
  // When the axis is parallel to forward the cross product vanishes and could not be normalized,
  // so right is used instead.
  if (side.sqrMagnitude() < 1e-6f) side = Vector3::Cross(up, Vector3::right());
  side = side.normalized();
  const Vector3 fwd = Vector3::Cross(side, up).normalized();
  const Vector3 mid = (a + b) * 0.5f;
  std::vector<std::vector<Vector3>> rings;
  for (int i = 0; i <= 2 * kRings; ++i) {
    // Runs from -90 to +90 degrees: i = 0 is the lower pole, 8 the equator and 16 the upper pole,
    // 17 rings in all.
    const float lat = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / (2.0f * kRings);
    // The equator ring (i = 8) sits at a and the next one already at b, so the band between them
    // forms the straight side of a capsule.
    const Vector3 base = i <= kRings ? a : b;  // lower cap around a, upper around b
    std::vector<Vector3> ring;
    for (int j = 0; j < kSegments; ++j) {
      const float lon = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
      const Vector3 dir =
          (side * std::cos(lon) + fwd * std::sin(lon)) * std::cos(lat) + up * std::sin(lat);
      ring.push_back(base + dir * r);
    }
    rings.push_back(std::move(ring));
  }
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int j = 0; j < kSegments; ++j) {
      // Wraps around, so the last segment (j = 11) closes against point 0.
      const int k = (j + 1) % kSegments;
      const Vector3& p00 = rings[i][static_cast<size_t>(j)];
      const Vector3& p01 = rings[i][static_cast<size_t>(k)];
      const Vector3& p10 = rings[i + 1][static_cast<size_t>(j)];
      const Vector3& p11 = rings[i + 1][static_cast<size_t>(k)];
      // At a pole the ring shrinks to a point, so one of the two triangles of each quad has no
      // area. The edge checks drop it: the first triangle at the lower pole, the second at the
      // upper.
      if ((p00 - p01).sqrMagnitude() > 1e-12f) AddOutward(g, mid, p00, p01, p11, area);
      if ((p10 - p11).sqrMagnitude() > 1e-12f) AddOutward(g, mid, p00, p11, p10, area);
    }
  }
}

void AddMesh(SourceGeometry& g, const ShapeDesc& d, uint8_t area) {
  // Needs d.mesh to be set; AddCollider checks it. Unlike the other shapes a mesh may be concave,
  // so no inner point can decide the winding and the mesh's own order is used.
  const auto& v = d.mesh->vertices();
  const auto& t = d.mesh->triangles();
  std::vector<Vector3> world(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    world[i] = d.center + d.rotation * Vector3::Scale(v[i], d.meshScale);
  // A mirrored scale turns the winding around: keep fronts facing out.
  const bool mirrored = d.meshScale.x * d.meshScale.y * d.meshScale.z < 0.0f;
  // Stops at the last complete triple; one or two leftover indices are ignored.
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3& p0 = world[static_cast<size_t>(t[i])];
    const Vector3& p1 = world[static_cast<size_t>(t[i + 1])];
    const Vector3& p2 = world[static_cast<size_t>(t[i + 2])];
    if (mirrored) {
      g.AddTriangle(p0, p2, p1, area);
    } else {
      g.AddTriangle(p0, p1, p2, area);
    }
  }
}

void AddCollider(SourceGeometry& g, const Collider& c, uint8_t area) {
  const ShapeDesc d = c.DescribeWorldShape();
  switch (d.kind) {
    case ShapeKind::Empty:
      break;
    case ShapeKind::Box:
      AddBox(g, d, area);
      break;
    case ShapeKind::Sphere:
      // Equal ends make AddRounded produce a sphere; any axis would do.
      AddRounded(g, d.center, d.center, d.rotation, 1, d.radius, area);
      break;
    case ShapeKind::Capsule: {
      const int axis = d.direction >= 0 && d.direction <= 2 ? d.direction : 1;
      Vector3 ax = Vector3::zero();
      ax[axis] = 1.0f;
      // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5, so the caps
      // reach 1 from the centre. A height below the diameter gives 0, which is a sphere.
      const float half = std::max(0.0f, d.height * 0.5f - d.radius);
      const Vector3 dir = d.rotation * ax;
      AddRounded(g, d.center - dir * half, d.center + dir * half, d.rotation, axis, d.radius, area);
      break;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::ConcaveMesh:
      if (d.mesh) AddMesh(g, d, area);
      break;
  }
}

bool HasAgent(const GameObject& go) {
  return static_cast<bool>(go.GetComponent<NavMeshAgent>());
}

}  // namespace

// Rebuilds the data during the next frame, then completes.
class NavMeshBuildOperation final : public AsyncOperation {
 public:
  NavMeshBuildOperation(Ref<NavMeshSurface> surface, Ref<NavMeshData> data)
      : surface_(std::move(surface)), data_(std::move(data)) {}

 protected:
  void Tick() override {
    if (surface_ && data_) {
      // Replaces the content inside the data object, but a world instance keeps the content
      // pointer it took when added. The data must therefore be removed and added again for the new
      // mesh to show.
      surface_->BuildInto(*data_);
      // The surface may have received other data or been disabled since the request; then its
      // world mesh is left alone.
      if (surface_->data_ == data_ && surface_->instance_.id != 0) {
        NavMesh::RemoveNavMeshData(surface_->instance_);
        surface_->instance_ = NavMesh::AddNavMeshData(data_);
      }
    }
    // Completes even when there was nothing to build, so a waiting caller is not held up.
    Complete();
  }

 private:
  Ref<NavMeshSurface> surface_;
  Ref<NavMeshData> data_;
};

// Links the file registrations into every program that uses this component.
[[maybe_unused]] const bool kFileTypes = RegisterNavigationFileTypes();

NavMeshSurface::NavMeshSurface() = default;

// instance_ is not copied: the world mesh belongs to the original, and a copy holding its id would
// remove that mesh when disabled or destroyed. The data itself is shared.
NavMeshSurface::NavMeshSurface(const NavMeshSurface& other)
    : Behaviour(other),
      settings_(other.settings_),
      collectObjects_(other.collectObjects_),
      center_(other.center_),
      size_(other.size_),
      layerMask_(other.layerMask_),
      useGeometry_(other.useGeometry_),
      defaultArea_(other.defaultArea_),
      ignoreNavMeshAgent_(other.ignoreNavMeshAgent_),
      data_(other.data_) {}

NavMeshSurface::~NavMeshSurface() {
  NavInternal::World::Get().UnregisterSurface(this);
  if (instance_.id != 0) NavMesh::RemoveNavMeshData(instance_);
}

void NavMeshSurface::BuildInto(NavMeshData& target) {
  SourceGeometry geometry;
  // Keeps the index within 0..31 so it fits the uint8_t stored with each triangle; 40 becomes 31.
  const int area = std::clamp(defaultArea_, 0, NavMeshAreas::Count - 1);
  const GameObject* self = gameObjectPtr();
  // Only the centre goes through the transform; size_ is used unchanged as world lengths.
  Bounds volume;
  if (self) volume = Bounds(self->transformPtr()->TransformPoint(center_), size_);

  auto consider = [&](const Ref<Collider>& c) {
    if (!c || !c->IsInScene() || c->isTrigger()) return;
    const GameObject* go = c->gameObjectPtr();
    // The cast makes the shift unsigned. A mask of 5 (binary 101) accepts layers 0 and 2, and -1
    // has a bit for each of the 32 layers.
    if (!go || !((static_cast<unsigned>(layerMask_) >> go->layer()) & 1u)) return;
    // Looks only at the object that carries the collider, so a collider on a child of an agent is
    // still collected.
    if (ignoreNavMeshAgent_ && HasAgent(*go)) return;
    // A collider that touches the volume is taken whole, including its triangles outside; the
    // volume is also handed to BuildPolyMesh below.
    if (collectObjects_ == CollectObjects::Volume && !volume.Intersects(c->bounds())) return;
    AddCollider(geometry, *c, static_cast<uint8_t>(area));
  };
  if (collectObjects_ == CollectObjects::Children && self) {
    for (const auto& c : self->GetComponentsInChildren<Collider>()) consider(c);
  } else {
    for (const auto& c : Object::FindObjectsOfType<Collider>()) consider(c);
  }

  // The same copy is used for the build and stored in the data, so World::AddInstance reads the
  // agent sizes the mesh was made for even if settings_ changes later.
  NavMeshBuildSettings settings = settings_;
  std::shared_ptr<const NavInternal::PolyMeshData> content;
  Bounds sourceBounds;
  if (geometry.hasBounds) {
    content = NavInternal::BuildPolyMesh(
        geometry, settings, collectObjects_ == CollectObjects::Volume ? &volume : nullptr);
    sourceBounds = geometry.bounds;
    // Cuts the box down to the overlap: geometry from -20 to 20 in a volume from -5 to 5 leaves -5
    // to 5. World::LinkTouches tests link ends against this box.
    if (collectObjects_ == CollectObjects::Volume) {
      sourceBounds.SetMinMax(Vector3::Max(sourceBounds.min(), volume.min()),
                             Vector3::Min(sourceBounds.max(), volume.max()));
    }
  }
  if (!content) {
    Debug::LogWarning("NavMeshSurface '" + (self ? self->name() : std::string()) +
                      "': no walkable geometry found; check its layer mask and collected objects.");
  }
  // Runs after a failed build too: null content replaces the old mesh, so polygonCount becomes 0
  // and no stale polygons remain.
  target.SetContent(std::move(content), settings, sourceBounds);
}

void NavMeshSurface::BuildNavMesh() {
  // A fresh object leaves the previous data untouched for others that still hold it.
  auto data = Ref<NavMeshData>(std::make_shared<NavMeshData>());
  BuildInto(*data);
  SetNavMeshData(data);
}

std::shared_ptr<AsyncOperation> NavMeshSurface::UpdateNavMesh(const Ref<NavMeshData>& data) {
  if (!data) {
    Debug::LogError(
        "NavMeshSurface.UpdateNavMesh needs navigation data; build it first with BuildNavMesh.");
    return nullptr;
  }
  auto op = std::make_shared<NavMeshBuildOperation>(RefOf(this), data);
  AsyncOperation::Track(op);
  return op;
}

void NavMeshSurface::SetNavMeshData(const Ref<NavMeshData>& data) {
  const bool wasIn = instance_.id != 0;
  if (wasIn) {
    NavMesh::RemoveNavMeshData(instance_);
    // Must be cleared before AddData, which returns early while an id is set.
    instance_ = {};
  }
  data_ = data;
  if (wasIn || isActiveAndEnabled()) AddData();
}

void NavMeshSurface::RemoveData() {
  if (instance_.id != 0) NavMesh::RemoveNavMeshData(instance_);
  instance_ = {};
  // With no data left, enabling the surface again adds nothing until new data is built or set.
  data_ = nullptr;
}

void NavMeshSurface::AddData() {
  // Makes repeated calls harmless: a second instance would overwrite the id of the first, which
  // could then no longer be removed.
  if (instance_.id != 0 || !data_) return;
  instance_ = NavMesh::AddNavMeshData(data_);
}

void NavMeshSurface::OnComponentEnable() {
  NavInternal::World::Get().RegisterSurface(this);
  AddData();
}

void NavMeshSurface::OnComponentDisable() {
  NavInternal::World::Get().UnregisterSurface(this);
  if (instance_.id != 0) NavMesh::RemoveNavMeshData(instance_);
  // data_ stays, so enabling again puts the same mesh back without a build.
  instance_ = {};
}

void NavMeshSurface::OnComponentDestroy() {
  // After an earlier disable the id is already 0 and the surface unregistered, so this does
  // nothing twice.
  OnComponentDisable();
}

std::vector<Ref<NavMeshSurface>> NavMeshSurface::activeSurfaces() {
  std::vector<Ref<NavMeshSurface>> result;
  for (NavMeshSurface* s : NavInternal::World::Get().surfaces()) result.push_back(RefOf(s));
  return result;
}

}  // namespace QuarnEngine
