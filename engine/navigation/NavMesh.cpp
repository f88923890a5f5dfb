// NavMesh: world queries over the runtime meshes and the area table.
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {

// Answers nearest-point and path queries by handing them to the navigation world and to Detour,
// and keeps the table of area names and default costs. Each query first builds a filter from the
// area mask and that table, then asks the world for the nearest polygon, which also decides the
// mesh that answers. Adding and removing mesh data is forwarded to the world, with an integer id
// as the handle. The table is shared by the whole process, so a changed cost affects later queries
// until ResetAreas restores the defaults.
struct AreaTable {
  std::array<std::string, NavMeshAreas::Count> names;
  std::array<float, NavMeshAreas::Count> costs;
  AreaTable() {
    names.fill("");
    names[0] = "Walkable";
    names[1] = "Not Walkable";
    names[2] = "Jump";
    costs.fill(1.0f);
    costs[2] = 2.0f;
  }
};

AreaTable& Areas() {
  // Created on first use and never deleted, so it remains usable while other static objects are
  // being destroyed.
  static AreaTable* table = new AreaTable();
  return *table;
}

// Must run before an index is cast to size_t, where a negative value would turn into a huge one.
void CheckArea(int areaIndex) {
  if (areaIndex < 0 || areaIndex >= NavMeshAreas::Count) {
    throw System::ArgumentOutOfRangeException(
        "areaIndex", "Area index must be 0..31, was " + std::to_string(areaIndex) + ".");
  }
}

// Bounds both the polygon corridor and the corner list of a path, which are stack arrays in
// CalculatePath.
constexpr int kMaxPathPolys = 512;

}  // namespace

namespace NavInternal {
void ResetAreas() {
  // Assigns into the existing table, so pointers from DefaultAreaCosts stay valid and see the
  // restored costs.
  Areas() = AreaTable();
}
const float* DefaultAreaCosts() {
  return Areas().costs.data();
}
}  // namespace NavInternal

bool NavMeshDataInstance::valid() const {
  // 0 marks an empty handle, so the world is not asked. Otherwise Find decides, and it may also
  // rebuild the runtime mesh.
  if (id == 0) return false;
  return NavInternal::World::Get().Find(id) != nullptr;
}

void NavMeshDataInstance::Remove() {
  NavMesh::RemoveNavMeshData(*this);
  // Clearing the id makes a second Remove do nothing; the call above works on a copy and cannot
  // clear it.
  id = 0;
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
  hit = NavMeshHit{};
  hit.position = Vector3(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
  hit.distance = Mathf::Infinity;
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f)) return false;
  dtQueryFilter filter;
  NavInternal::MakeFilter(filter, areaMask, NavInternal::DefaultAreaCosts());
  // An infinite radius is replaced by a large finite one to keep the search box finite.
  const float r = std::isinf(maxDistance) ? 1.0e6f : maxDistance;
  auto best = NavInternal::World::Get().FindNearest(sourcePosition, Vector3(r, r, r), -1, filter);
  // The search volume is a box, whose corners lie beyond the radius: with maxDistance 1, a point
  // offset by (0.9, 0, 0.9) is about 1.27 away and is rejected.
  if (!best.instance || best.distance > maxDistance) return false;
  const dtPoly* poly = nullptr;
  const dtMeshTile* tile = nullptr;
  best.instance->mesh->getTileAndPolyByRef(best.ref, &tile, &poly);
  hit.position = best.point;
  hit.normal = Vector3::up();
  hit.distance = best.distance;
  hit.mask = poly ? (1 << poly->getArea()) : 0;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition,
                            int areaMask, NavMeshPath& path) {
  // Set first, so each early return leaves the path empty and invalid.
  path.Set({}, NavMeshPathStatus::PathInvalid);
  dtQueryFilter filter;
  NavInternal::MakeFilter(filter, areaMask, NavInternal::DefaultAreaCosts());
  auto& world = NavInternal::World::Get();
  auto start = world.FindNearest(sourcePosition, Vector3(1.0f, 2.0f, 1.0f), -1, filter);
  if (!start.instance) return false;
  // The target is looked up through the start mesh's own query, so both polygon references belong
  // to one mesh and a path never crosses between instances.
  dtNavMeshQuery* q = start.instance->query;
  const float ext[3] = {5.0f, 5.0f, 5.0f};
  const float tp[3] = {targetPosition.x, targetPosition.y, targetPosition.z};
  dtPolyRef endRef = 0;
  float endPt[3];
  if (dtStatusFailed(q->findNearestPoly(tp, ext, &filter, &endRef, endPt)) || !endRef) return false;
  const float sp[3] = {start.point.x, start.point.y, start.point.z};
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus st =
      q->findPath(start.ref, endRef, sp, endPt, &filter, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  float endOnPath[3] = {endPt[0], endPt[1], endPt[2]};
  // Detour returns the corridor to the closest polygon it reached when the target is out of reach,
  // so the last polygon tells a complete path from a partial one.
  const bool complete = polys[npolys - 1] == endRef;
  // A partial path must end inside its last polygon, so the target point is moved to the closest
  // point there.
  if (!complete) q->closestPointOnPoly(polys[npolys - 1], endPt, endOnPath, nullptr);
  float straight[kMaxPathPolys * 3];
  int ncorners = 0;
  // Turns the polygon corridor into corner points, three floats each.
  q->findStraightPath(sp, endOnPath, polys, npolys, straight, nullptr, nullptr, &ncorners,
                      kMaxPathPolys);
  std::vector<Vector3> corners;
  for (int i = 0; i < ncorners; ++i)
    corners.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
  path.Set(std::move(corners),
           complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial);
  return true;
}

int NavMesh::GetAreaFromName(std::string_view areaName) {
  const auto& names = Areas().names;
  for (int i = 0; i < NavMeshAreas::Count; ++i) {
    // Unnamed areas are skipped, so an empty name yields -1; if two areas share a name, the lower
    // index wins.
    if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == areaName)
      return i;
  }
  return -1;
}

void NavMesh::SetAreaName(int areaIndex, std::string name) {
  CheckArea(areaIndex);
  if (areaIndex <= NavMeshAreas::Jump) return;  // built-in names stay
  Areas().names[static_cast<size_t>(areaIndex)] = std::move(name);
}

// The reference points into the table, so a later SetAreaName or ResetAreas changes what it shows.
const std::string& NavMesh::GetAreaName(int areaIndex) {
  CheckArea(areaIndex);
  return Areas().names[static_cast<size_t>(areaIndex)];
}

float NavMesh::GetAreaCost(int areaIndex) {
  CheckArea(areaIndex);
  return Areas().costs[static_cast<size_t>(areaIndex)];
}

void NavMesh::SetAreaCost(int areaIndex, float cost) {
  CheckArea(areaIndex);
  // 0.25 is stored as 1, while 3 is kept.
  Areas().costs[static_cast<size_t>(areaIndex)] = cost < 1.0f ? 1.0f : cost;
}

NavMeshDataInstance NavMesh::AddNavMeshData(const Ref<NavMeshData>& data) {
  return NavMeshDataInstance{NavInternal::World::Get().AddInstance(data)};
}

// Takes the handle by value, so the caller's id stays set; NavMeshDataInstance::Remove clears its
// own.
void NavMesh::RemoveNavMeshData(NavMeshDataInstance instance) {
  if (instance.id != 0) NavInternal::World::Get().RemoveInstance(instance.id);
}

void NavMesh::RemoveAllNavMeshData() {
  NavInternal::World::Get().RemoveAll();
}

}  // namespace QuarnEngine
