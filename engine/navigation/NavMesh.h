// NavMesh: queries over every navigation mesh in the world (nearest point, paths), the area
// table (names and default costs) and adding or removing mesh data by hand.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshTypes.h"

namespace QuarnEngine {

class NavMeshData;

// A mesh added to the world; 0 is "none".
struct NavMeshDataInstance {
  int id = 0;
  bool valid() const;
  void Remove();
};

// Main thread only. The world holds the meshes of enabled surfaces and of data added here;
// queries look at all of them and answer from the mesh nearest to the source point. Engine::Reset
// empties the world and restores the area table.
class NavMesh {
 public:
  static constexpr int AllAreas = NavMeshAreas::AllAreas;

  // The nearest point on a mesh within maxDistance of sourcePosition whose area is in areaMask.
  // False (hit.hit false, hit.position at infinity) when there is none.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask);
  // A path from the mesh point nearest `sourcePosition` to the one nearest `targetPosition`,
  // over areas in areaMask, with the default area costs. True when a complete or partial path
  // exists (partial: the target is not reachable; the path ends as near to it as possible);
  // false, with status PathInvalid, when the source or target is not near any mesh.
  static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition,
                            int areaMask, NavMeshPath& path);

  // ---- Areas ----
  // The index of a named area, -1 for an unknown name.
  static int GetAreaFromName(std::string_view areaName);
  // Names an area (3..31; the built-in names of 0..2 stay). Out-of-range indices throw
  // System::ArgumentOutOfRangeException.
  static void SetAreaName(int areaIndex, std::string name);
  static const std::string& GetAreaName(int areaIndex);
  // Default traversal cost per metre of an area (1 unless set; "Jump" 2). Agents may override it.
  // Costs below 1 are raised to 1 (a path search needs costs of at least the distance).
  static float GetAreaCost(int areaIndex);
  static void SetAreaCost(int areaIndex, float cost);

  // ---- Data ----
  static NavMeshDataInstance AddNavMeshData(const Ref<NavMeshData>& data);
  static void RemoveNavMeshData(NavMeshDataInstance instance);
  // Removes every mesh (surfaces keep their data and add it again when re-enabled).
  static void RemoveAllNavMeshData();
};

}  // namespace QuarnEngine
