// NavWorld: meshes in the world, their runtime Detour meshes with joined off-mesh links, the
// registries of agents, links and surfaces, and the frame hook that steps agents.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshSurface.h"

namespace QuarnEngine::NavInternal {

namespace {
// Keeps the navigation meshes in the world and turns the polygon data of each into a Detour mesh
// and query when needed. Adding data or changing a link that reaches a mesh only marks its
// instance dirty; Find, Live and Flush then call MakeRuntime, which joins the registered links.
// Every frame StepAgents re-joins moved links, flushes, and then steps the agents, so they run on
// current meshes. version_ rises when instances come, go or are remade.
constexpr int kQueryNodes = 4096;
}

void SourceGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c,
                                 uint8_t area) {
  // verts holds three floats per vertex, so 9 floats mean 3 vertices and the new triangle gets
  // indices 3, 4, 5. Corners are not shared between triangles.
  const int base = static_cast<int>(verts.size() / 3);
  for (const Vector3* v : {&a, &b, &c}) {
    verts.push_back(v->x);
    verts.push_back(v->y);
    verts.push_back(v->z);
    if (!hasBounds) {
      // The first point starts the box; growing a default box instead would include a place where
      // no geometry is.
      bounds = Bounds(*v, Vector3::zero());
      hasBounds = true;
    } else {
      bounds.Encapsulate(*v);
    }
  }
  tris.push_back(base);
  tris.push_back(base + 1);
  tris.push_back(base + 2);
  areas.push_back(area);
}

void MakeFilter(dtQueryFilter& filter, int areaMask, const float* costs) {
  filter.setIncludeFlags(MaskFlags(areaMask));
  filter.setExcludeFlags(0);
  // costs must hold NavMeshAreas::Count entries, one per area.
  for (int a = 0; a < NavMeshAreas::Count; ++a) filter.setAreaCost(a, costs[a]);
}

Instance::~Instance() {
  // The query refers to the mesh, so it goes first.
  if (query) dtFreeNavMeshQuery(query);
  if (mesh) dtFreeNavMesh(mesh);
}

World& World::Get() {
  static World* world = new World();  // never destroyed: components may unregister at exit
  return *world;
}

World::World() {
  // The hooks are added once, when the first Get creates the world.
  Engine::AddHook(FramePhase::PreLateUpdate, [] { World::Get().StepAgents(Time::deltaTime()); });
  Engine::AddResetHook([] { World::Get().Reset(); });
}

int World::AddInstance(const Ref<NavMeshData>& data) {
  // 0 means "not in the world" to the surfaces, which test their id against it.
  if (!data) return 0;
  auto inst = std::make_unique<Instance>();
  inst->id = nextId_++;
  inst->data = data;
  // Shares the content as it is now; a later SetContent on the data does not reach this instance.
  inst->content = data->content();
  const auto& s = data->buildSettings();
  inst->agentTypeID = s.agentTypeID;
  inst->agentRadius = s.agentRadius;
  inst->agentHeight = s.agentHeight;
  inst->agentClimb = s.agentClimb;
  inst->bounds = data->sourceBounds();
  inst->dirty = true;
  // Read before the move below, which leaves inst null.
  const int id = inst->id;
  instances_.push_back(std::move(inst));
  ++version_;
  return id;
}

void World::RemoveInstance(int id) {
  const auto before = instances_.size();
  std::erase_if(instances_, [id](const auto& i) { return i->id == id; });
  if (instances_.size() != before) ++version_;
}

void World::RemoveAll() {
  if (instances_.empty()) return;
  instances_.clear();
  ++version_;
}

// Gives null for an unknown id and also for an instance without a runtime mesh, such as one with
// no polygons. The Detour pointers inside the result last only until the instance is remade.
Instance* World::Find(int id) {
  for (auto& i : instances_) {
    if (i->id != id) continue;
    if (i->dirty) MakeRuntime(*i);
    return i->mesh ? i.get() : nullptr;
  }
  return nullptr;
}

std::vector<Instance*> World::Live() {
  Flush();
  std::vector<Instance*> live;
  for (auto& i : instances_) {
    if (i->mesh) live.push_back(i.get());
  }
  return live;
}

void World::RegisterAgent(NavMeshAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}
void World::UnregisterAgent(NavMeshAgent* agent) {
  std::erase(agents_, agent);
}

void World::RegisterSurface(NavMeshSurface* surface) {
  if (std::find(surfaces_.begin(), surfaces_.end(), surface) == surfaces_.end())
    surfaces_.push_back(surface);
}
void World::UnregisterSurface(NavMeshSurface* surface) {
  std::erase(surfaces_, surface);
}

bool World::LinkTouches(const Instance& inst, const NavMeshLink& link) const {
  if (link.agentTypeID() != inst.agentTypeID) return false;
  Bounds b = inst.bounds;
  // Radius 0.5, width 0 and climb 0.75 give a margin of 1.75, so an end slightly outside the build
  // box can still snap to the mesh. One end within reach is enough.
  const float margin = 2.0f * inst.agentRadius + 0.5f * link.width() + inst.agentClimb;
  b.Expand(2.0f * margin);
  return b.Contains(link.worldStartPoint()) || b.Contains(link.worldEndPoint());
}

void World::RegisterLink(NavMeshLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
  // Marks the meshes in reach, so the link is joined at the next flush.
  LinkChanged(link);
}

void World::UnregisterLink(NavMeshLink* link) {
  std::erase(links_, link);
  for (auto& i : instances_) {
    for (auto& l : i->links) {
      if (l == link) {
        l = nullptr;  // indices are off-mesh user ids: keep them until the mesh is made again
        i->dirty = true;
      }
    }
  }
}

void World::LinkChanged(NavMeshLink* link) {
  for (auto& i : instances_) {
    // The old membership matters as well as the reach: a link that moved away no longer touches
    // the mesh, yet that mesh must be remade to drop it.
    const bool joined = std::find(i->links.begin(), i->links.end(), link) != i->links.end();
    if (joined || LinkTouches(*i, *link)) i->dirty = true;
  }
}

void World::Flush() {
  for (auto& i : instances_) {
    if (i->dirty) MakeRuntime(*i);
  }
}

void World::MakeRuntime(Instance& inst) {
  // Cleared first, so a mesh that cannot be made is not tried again, with its error logged, every
  // frame; the next change marks it again.
  inst.dirty = false;
  if (inst.query) dtFreeNavMeshQuery(inst.query);
  if (inst.mesh) dtFreeNavMesh(inst.mesh);
  // From here each early return leaves both pointers null, and Live and Find pass over the
  // instance.
  inst.query = nullptr;
  inst.mesh = nullptr;
  inst.links.clear();
  ++inst.version;
  ++version_;
  const PolyMeshData* pm = inst.content.get();
  if (!pm || pm->npolys == 0) return;

  // Off-mesh connections of every enabled link that reaches this mesh.
  std::vector<float> conVerts, conRad;
  std::vector<uint16_t> conFlags;
  std::vector<uint8_t> conAreas, conDir;
  std::vector<uint32_t> conIds;
  for (NavMeshLink* link : links_) {
    // A link whose area is NotWalkable is left out of the mesh altogether.
    if (!link || link->area() == NavMeshAreas::NotWalkable || !LinkTouches(inst, *link)) continue;
    const int area = std::clamp(link->area(), 0, NavMeshAreas::Count - 1);
    const Vector3 a = link->worldStartPoint();
    const Vector3 b = link->worldEndPoint();
    conVerts.insert(conVerts.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
    // The snap radius of both ends: with agent radius 0.5, width 3 gives 1.5, while width 0 gives
    // 1.
    conRad.push_back(std::max(0.5f * link->width(), 2.0f * inst.agentRadius));
    conFlags.push_back(AreaFlag(area));
    conAreas.push_back(static_cast<uint8_t>(area));
    conDir.push_back(link->bidirectional() ? DT_OFFMESH_CON_BIDIR : 0);
    // The id is the link's index in inst.links, so it must be taken before the push_back.
    conIds.push_back(static_cast<uint32_t>(inst.links.size()));
    inst.links.push_back(link);
  }

  // Zeroed, so fields not set below, such as the tile position, stay 0: the whole mesh is one
  // tile.
  dtNavMeshCreateParams params{};
  params.verts = pm->verts.data();
  params.vertCount = pm->nverts;
  params.polys = pm->polys.data();
  params.polyAreas = pm->areas.data();
  params.polyFlags = pm->flags.data();
  params.polyCount = pm->npolys;
  params.nvp = pm->nvp;
  params.detailMeshes = pm->detailMeshes.data();
  params.detailVerts = pm->detailVerts.data();
  params.detailVertsCount = pm->detailVertCount;
  params.detailTris = pm->detailTris.data();
  params.detailTriCount = pm->detailTriCount;
  params.offMeshConVerts = conVerts.data();
  params.offMeshConRad = conRad.data();
  params.offMeshConFlags = conFlags.data();
  params.offMeshConAreas = conAreas.data();
  params.offMeshConDir = conDir.data();
  params.offMeshConUserID = conIds.data();
  params.offMeshConCount = static_cast<int>(conIds.size());
  params.walkableHeight = inst.agentHeight;
  params.walkableRadius = inst.agentRadius;
  params.walkableClimb = inst.agentClimb;
  std::copy(std::begin(pm->bmin), std::end(pm->bmin), params.bmin);
  std::copy(std::begin(pm->bmax), std::end(pm->bmax), params.bmax);
  params.cs = pm->cs;
  params.ch = pm->ch;
  params.buildBvTree = true;

  unsigned char* navData = nullptr;
  int navDataSize = 0;
  if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
    Debug::LogError(
        "NavMesh: could not make the runtime mesh (too many vertices?); rebuild with a larger "
        "voxel size.");
    inst.links.clear();
    return;
  }
  dtNavMesh* mesh = dtAllocNavMesh();
  // DT_TILE_FREE_DATA passes navData to the mesh once init succeeds; after a failure it is still
  // ours to free.
  if (!mesh || dtStatusFailed(mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
    dtFree(navData);
    if (mesh) dtFreeNavMesh(mesh);
    Debug::LogError("NavMesh: could not initialise the runtime mesh.");
    inst.links.clear();
    return;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
    if (query) dtFreeNavMeshQuery(query);
    // Also releases navData, which the mesh owns by now.
    dtFreeNavMesh(mesh);
    Debug::LogError("NavMesh: could not initialise the mesh query.");
    inst.links.clear();
    return;
  }
  // Stored only when both succeeded, so an instance with a mesh has a query too.
  inst.mesh = mesh;
  inst.query = query;
}

World::Nearest World::FindNearest(const Vector3& p, const Vector3& halfExtents, int agentTypeID,
                                  const dtQueryFilter& filter) {
  Nearest best;
  const float pos[3] = {p.x, p.y, p.z};
  const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  for (Instance* inst : Live()) {
    // A negative agent type accepts meshes of every type.
    if (agentTypeID >= 0 && inst->agentTypeID != agentTypeID) continue;
    dtPolyRef ref = 0;
    float pt[3];
    // The search can succeed without finding a polygon in the box; ref is then 0.
    if (dtStatusFailed(inst->query->findNearestPoly(pos, ext, &filter, &ref, pt)) || !ref) continue;
    const Vector3 found(pt[0], pt[1], pt[2]);
    const float d = Vector3::Distance(p, found);
    // The strict comparison keeps the instance added first when distances are equal.
    if (!best.instance || d < best.distance) {
      best.instance = inst;
      best.ref = ref;
      best.point = found;
      best.distance = d;
    }
  }
  return best;
}

void World::StepAgents(float deltaTime) {
  for (NavMeshLink* link : std::vector<NavMeshLink*>(links_)) {
    if (!link->autoUpdate()) continue;
    const GameObject* go = link->gameObjectPtr();
    // UpdateLink stores the new transform version, so a link at rest costs only this comparison.
    if (go && go->transformPtr()->changeVersion() != link->placementVersion()) link->UpdateLink();
  }
  // Comes after the link check, so moved links are joined before any agent steps; it runs without
  // agents too.
  Flush();
  if (agents_.empty()) return;
  const auto agents = agents_;
  for (NavMeshAgent* a : agents) {
    // The copy may still name an agent that an earlier Step unregistered, so the pointer is looked
    // up before use. Agents added meanwhile start next frame.
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end())
      continue;  // removed meanwhile
    a->Step(deltaTime);
  }
}

void World::Reset() {
  // nextId_ is not restarted, so an id kept from before the reset cannot match a new instance.
  instances_.clear();
  agents_.clear();
  links_.clear();
  surfaces_.clear();
  ++version_;
  ResetAreas();
}

}  // namespace QuarnEngine::NavInternal
