// NavMeshBuilder: the voxel build of a polygon mesh from world triangles (Recast), kept as
// plain arrays for the runtime mesh.
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/navigation/NavInternal.h"

namespace QuarnEngine::NavInternal {

namespace {

// Runs the Recast pipeline over source triangles and copies the result into a PolyMeshData that
// owns its arrays. BuildPolyMesh sizes a voxel grid, marks walkable triangles, rasterises and
// filters them, then goes through regions and contours to polygons and detail triangles, each
// stage reading the output of earlier ones. The deleters tie Recast's objects to unique_ptr, so an
// early return at any stage frees what was built so far.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Only logs; the caller still has to return null itself.
void Fail(const char* step) {
  Debug::LogError(
      std::string("NavMesh build failed at ") + step +
      "; check the surface's sources and voxel size (a larger voxel needs less memory).");
}

}  // namespace

// Null means there is no mesh. It comes without a log when there is nothing to build (no
// triangles, an empty clip, no polygons) and with one when the grid is too large or a stage fails.
std::shared_ptr<const PolyMeshData> BuildPolyMesh(const SourceGeometry& source,
                                                  const NavMeshBuildSettings& s,
                                                  const Bounds* clip) {
  if (source.tris.empty()) return nullptr;
  const float radius = std::max(0.0f, s.agentRadius);
  // Three voxels per agent radius unless overridden, and never below 0.01, so a zero radius cannot
  // give a zero cell size.
  const float cs =
      s.overrideVoxelSize ? std::max(0.01f, s.voxelSize) : std::max(0.01f, radius / 3.0f);
  const float ch = cs * 0.5f;

  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.9f);
  // Height and radius round up while climb rounds down, so voxel rounding never admits an agent
  // where it does not fit. With cs 0.25 and ch 0.125, height 2 gives 16 cells, radius 0.5 gives 2,
  // and climb 0.4 gives 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(std::max(s.agentHeight, ch) / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(std::max(0.0f, s.agentClimb) / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(radius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  // Converts a world area into cells: 2 square units at cs 0.25 make 32.
  cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (cs * cs));
  cfg.mergeRegionArea = 400;
  // Six is also the most vertices Detour accepts per polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6.0f * cs;
  cfg.detailSampleMaxError = ch;

  Bounds b = source.bounds;
  if (clip) {
    const Vector3 lo = Vector3::Max(b.min(), clip->min());
    const Vector3 hi = Vector3::Min(b.max(), clip->max());
    if (lo.x >= hi.x || lo.z >= hi.z) return nullptr;
    // Only x and z decide whether the clip is empty; if the heights do not overlap, the top is
    // raised to the bottom and the box becomes flat.
    b.SetMinMax(lo, Vector3(hi.x, std::max(hi.y, lo.y), hi.z));
  }
  // Room above the highest floor for the agent's height.
  const Vector3 lo = b.min();
  const Vector3 hi = b.max() + Vector3(0.0f, s.agentHeight, 0.0f);
  cfg.bmin[0] = lo.x;
  cfg.bmin[1] = lo.y;
  cfg.bmin[2] = lo.z;
  cfg.bmax[0] = hi.x;
  cfg.bmax[1] = hi.y;
  cfg.bmax[2] = hi.z;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) return nullptr;
  // One column per voxel: keep a runaway source box (a stray far-away collider) from taking
  // gigabytes.
  constexpr long long kMaxColumns = 25'000'000;
  // Widened before multiplying, because 60000 x 60000 columns would overflow an int. The limit
  // equals a grid of 5000 x 5000.
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxColumns) {
    Debug::LogError(
        "NavMesh build refused: the sources span " + std::to_string(cfg.width) + " x " +
        std::to_string(cfg.height) +
        " voxels; narrow the surface's layer mask or volume, or set a larger voxel size.");
    return nullptr;
  }

  // Recast's own logging and timers are off, so failures are reported through Fail.
  rcContext ctx(false);
  const int nverts = static_cast<int>(source.verts.size() / 3);
  const int ntris = static_cast<int>(source.tris.size() / 3);

  // Recast areas are 1 + the area index; "Not Walkable" and steep triangles get the null area.
  const float walkableThr = std::cos(cfg.walkableSlopeAngle / 180.0f * static_cast<float>(M_PI));
  std::vector<unsigned char> triAreas(static_cast<size_t>(ntris), RC_NULL_AREA);
  for (int t = 0; t < ntris; ++t) {
    const float* v0 = &source.verts[static_cast<size_t>(source.tris[3 * t]) * 3];
    const float* v1 = &source.verts[static_cast<size_t>(source.tris[3 * t + 1]) * 3];
    const float* v2 = &source.verts[static_cast<size_t>(source.tris[3 * t + 2]) * 3];
    const float e0[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
    const float e1[3] = {v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]};
    // Cross product of two edges. Its sign follows the winding, so triangles facing down get a
    // negative y and never count as walkable.
    const float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                        e0[0] * e1[1] - e0[1] * e1[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const int area = source.areas[static_cast<size_t>(t)];
    // The length test comes first so that degenerate triangles are not divided by zero. At a 45
    // degree limit, n[1] / len must exceed about 0.707.
    if (len > 0.0f && n[1] / len > walkableThr && area != NavMeshAreas::NotWalkable &&
        area < NavMeshAreas::Count) {
      // The shift by one is needed because Recast's null area is 0, which would make area index 0
      // unwalkable.
      triAreas[static_cast<size_t>(t)] = static_cast<unsigned char>(area + 1);
    }
  }

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    Fail("the height field");
    return nullptr;
  }
  if (!rcRasterizeTriangles(&ctx, source.verts.data(), nverts, source.tris.data(), triAreas.data(),
                            ntris, *solid, cfg.walkableClimb)) {
    Fail("rasterising");
    return nullptr;
  }
  // Runs before the other two filters: it makes low obstacles such as kerbs walkable again, and
  // the ledge and headroom filters must then judge those spans too.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    Fail("the compact height field");
    return nullptr;
  }
  // The compact field replaces the solid one, so releasing it here lowers peak memory for the
  // later stages.
  solid.reset();
  // Order matters: erosion pulls the walkable area back from walls by the agent's radius, and the
  // regions are grown from the distance field of what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Fail("regions");
    return nullptr;
  }
  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    Fail("contours");
    return nullptr;
  }
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    Fail("polygons");
    return nullptr;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  // Samples surface heights from the compact field, so chf has to live until this point.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh)) {
    Fail("detail triangles");
    return nullptr;
  }
  if (pmesh->npolys == 0) return nullptr;
  // Vertex indices are 16 bits wide and 0xffff marks an unused polygon slot, so it cannot number a
  // vertex.
  if (pmesh->nverts >= 0xffff) {
    Fail("vertex count (more than 65534 vertices)");
    return nullptr;
  }

  auto out = std::make_shared<PolyMeshData>();
  out->nverts = pmesh->nverts;
  out->npolys = pmesh->npolys;
  out->nvp = pmesh->nvp;
  out->verts.assign(pmesh->verts, pmesh->verts + 3 * pmesh->nverts);
  // Each polygon takes 2 * nvp entries: its vertex indices, then the neighbour data for its edges.
  out->polys.assign(pmesh->polys, pmesh->polys + 2 * pmesh->nvp * pmesh->npolys);
  out->areas.resize(static_cast<size_t>(pmesh->npolys));
  out->flags.resize(static_cast<size_t>(pmesh->npolys));
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Undoes the shift by one from the triangle marking, so area 1 in Recast becomes index 0
    // again.
    const int area = std::max(0, static_cast<int>(pmesh->areas[i]) - 1);
    out->areas[static_cast<size_t>(i)] = static_cast<uint8_t>(area);
    out->flags[static_cast<size_t>(i)] = AreaFlag(area);
  }
  std::copy(pmesh->bmin, pmesh->bmin + 3, out->bmin);
  std::copy(pmesh->bmax, pmesh->bmax + 3, out->bmax);
  out->cs = pmesh->cs;
  out->ch = pmesh->ch;
  // Four values per polygon: first vertex, vertex count, first triangle and triangle count.
  out->detailMeshes.assign(dmesh->meshes, dmesh->meshes + 4 * dmesh->nmeshes);
  out->detailVerts.assign(dmesh->verts, dmesh->verts + 3 * dmesh->nverts);
  out->detailTris.assign(dmesh->tris, dmesh->tris + 4 * dmesh->ntris);
  // A flat triangle rasterises into the voxel layer above it, so the mesh would float one voxel
  // height over the floor: lower it by that layer (flat floors then come out exact; elsewhere the
  // error stays within one voxel height).
  out->bmin[1] -= out->ch;
  out->bmax[1] -= out->ch;
  // Detail vertices hold world heights and must be lowered one by one, starting at the y of the
  // first; the polygon vertices are cell offsets from bmin and moved along with it.
  for (size_t i = 1; i < out->detailVerts.size(); i += 3) out->detailVerts[i] -= out->ch;
  out->detailVertCount = dmesh->nverts;
  out->detailTriCount = dmesh->ntris;
  return out;
}

}  // namespace QuarnEngine::NavInternal
