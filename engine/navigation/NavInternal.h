// NavInternal: the navigation module's private world (meshes added from data, joined off-mesh
// links, registered agents and surfaces), the built polygon data and the build entry point.
// Internal to engine/navigation; Detour types are only forward-declared here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshTypes.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace QuarnEngine {
class NavMeshAgent;
class NavMeshData;
class NavMeshLink;
class NavMeshSurface;

namespace NavInternal {

// A built polygon mesh and its detail triangles, kept so that the runtime mesh can be made
// again whenever the off-mesh links joined to it change. Polygon areas are area indices.
struct PolyMeshData {
  std::vector<uint16_t> verts;  // 3 per vertex, in cells
  std::vector<uint16_t> polys;  // 2 * nvp per polygon
  std::vector<uint8_t> areas;
  std::vector<uint16_t> flags;
  int nverts = 0;
  int npolys = 0;
  int nvp = 6;
  float bmin[3] = {};
  float bmax[3] = {};
  float cs = 0.0f;
  float ch = 0.0f;
  std::vector<uint32_t> detailMeshes;  // 4 per polygon
  std::vector<float> detailVerts;
  std::vector<uint8_t> detailTris;  // 4 per triangle
  int detailVertCount = 0;
  int detailTriCount = 0;
};

// World-space triangles with one area index each.
struct SourceGeometry {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<uint8_t> areas;
  Bounds bounds;
  bool hasBounds = false;

  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, uint8_t area);
};

// Builds polygons from `source` (clipped to `clip` when given). Null when nothing is walkable;
// errors are logged.
std::shared_ptr<const PolyMeshData> BuildPolyMesh(const SourceGeometry& source,
                                                  const NavMeshBuildSettings& settings,
                                                  const Bounds* clip);

// The filter of an area mask and per-area costs (costs[i] for area i).
void MakeFilter(dtQueryFilter& filter, int areaMask, const float* costs);
// Poly flag of an area: masks are tested on 16 bits, so areas 16..31 share the last bit.
inline uint16_t AreaFlag(int area) {
  return static_cast<uint16_t>(1u << (area < 15 ? area : 15));
}
inline uint16_t MaskFlags(int areaMask) {
  uint16_t f = 0;
  for (int a = 0; a < 32; ++a) {
    if ((static_cast<uint32_t>(areaMask) >> a) & 1u) f |= AreaFlag(a);
  }
  return f;
}

// Restores the area table (NavMesh.cpp; the world's reset calls it).
void ResetAreas();
// Default cost of every area, for filters.
const float* DefaultAreaCosts();

// One mesh in the world.
struct Instance {
  int id = 0;
  uint32_t version = 0;  // bumped whenever the runtime mesh is made again
  Ref<NavMeshData> data;
  std::shared_ptr<const PolyMeshData> content;
  int agentTypeID = 0;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.75f;
  Bounds bounds;  // build box
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::vector<NavMeshLink*> links;  // joined links; off-mesh user id = index
  bool dirty = true;

  ~Instance();
};

class World {
 public:
  static World& Get();

  int AddInstance(const Ref<NavMeshData>& data);
  void RemoveInstance(int id);
  void RemoveAll();
  // The instance, its runtime mesh made current (links joined); null when gone or empty.
  Instance* Find(int id);
  // Every instance with a current runtime mesh, in the order added.
  std::vector<Instance*> Live();
  // Increases when instances are added, removed or made again.
  uint64_t version() const noexcept { return version_; }

  void RegisterAgent(NavMeshAgent* agent);
  void UnregisterAgent(NavMeshAgent* agent);
  void RegisterLink(NavMeshLink* link);
  void UnregisterLink(NavMeshLink* link);
  void LinkChanged(NavMeshLink* link);
  void RegisterSurface(NavMeshSurface* surface);
  void UnregisterSurface(NavMeshSurface* surface);
  const std::vector<NavMeshSurface*>& surfaces() const noexcept { return surfaces_; }

  // Makes the runtime meshes of changed instances (frame step and queries call it).
  void Flush();
  // The frame step: auto-updating links, then every agent in registration order.
  void StepAgents(float deltaTime);
  void Reset();

  // Nearest polygon over the live instances of agentTypeID (-1: any) within half extents.
  struct Nearest {
    Instance* instance = nullptr;
    uint32_t ref = 0;
    Vector3 point;
    float distance = 0.0f;
  };
  Nearest FindNearest(const Vector3& p, const Vector3& halfExtents, int agentTypeID,
                      const dtQueryFilter& filter);

 private:
  World();
  void MakeRuntime(Instance& inst);
  bool LinkTouches(const Instance& inst, const NavMeshLink& link) const;

  std::vector<std::unique_ptr<Instance>> instances_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshLink*> links_;
  std::vector<NavMeshSurface*> surfaces_;
  int nextId_ = 1;
  uint64_t version_ = 1;
};

}  // namespace NavInternal
}  // namespace QuarnEngine
