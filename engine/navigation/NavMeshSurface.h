// NavMeshSurface: builds a navigation mesh at run time from the colliders of chosen layers (in
// the whole scene, a volume or below its object) and keeps it in the world while enabled.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshTypes.h"

namespace QuarnEngine {

// Sources: enabled, non-trigger colliders of active objects on a layer in layerMask, taken from
// every loaded scene (All), those whose bounds touch the volume centre/size around the object
// (Volume), or the object and its descendants (Children). Objects carrying a NavMeshAgent are
// skipped while ignoreNavMeshAgent is set (agents must not build obstacles under themselves).
// Every triangle gets the surface's defaultArea; triangles steeper than agentSlope are not
// walkable but still block. Building is synchronous (a few milliseconds for a course).
// Main thread only.
class NavMeshSurface : public Behaviour {
 public:
  NavMeshSurface();
  NavMeshSurface(const NavMeshSurface& other);
  ~NavMeshSurface() override;

  int agentTypeID() const noexcept { return settings_.agentTypeID; }
  void SetAgentTypeID(int value) { settings_.agentTypeID = value; }
  // Agent radius, height, step height (climb), slope and voxel size of the build.
  const NavMeshBuildSettings& buildSettings() const noexcept { return settings_; }
  NavMeshBuildSettings GetBuildSettings() const { return settings_; }
  void SetBuildSettings(const NavMeshBuildSettings& settings) { settings_ = settings; }

  CollectObjects collectObjects() const noexcept { return collectObjects_; }
  void SetCollectObjects(CollectObjects value) { collectObjects_ = value; }
  // Volume box in the surface object's space (axis-aligned, its rotation is not applied).
  const Vector3& center() const noexcept { return center_; }
  void SetCenter(const Vector3& value) { center_ = value; }
  const Vector3& size() const noexcept { return size_; }
  void SetSize(const Vector3& value) { size_ = value; }
  int layerMask() const noexcept { return layerMask_; }
  void SetLayerMask(int value) { layerMask_ = value; }
  NavMeshCollectGeometry useGeometry() const noexcept { return useGeometry_; }
  void SetUseGeometry(NavMeshCollectGeometry value) { useGeometry_ = value; }
  int defaultArea() const noexcept { return defaultArea_; }
  void SetDefaultArea(int value) { defaultArea_ = value; }
  bool ignoreNavMeshAgent() const noexcept { return ignoreNavMeshAgent_; }
  void SetIgnoreNavMeshAgent(bool value) { ignoreNavMeshAgent_ = value; }

  // The built data; null before the first build and after RemoveData.
  const Ref<NavMeshData>& navMeshData() const noexcept { return data_; }
  // Uses other data (for example built by another surface); added at once while enabled.
  void SetNavMeshData(const Ref<NavMeshData>& data);

  // Builds new data from the current sources and puts it in the world in place of the old one
  // (while enabled). Agents on the old mesh are placed on the new one where they stand; the
  // off-mesh links in the world are joined to it.
  void BuildNavMesh();
  // Rebuilds `data` from the current sources during the next frame; the returned operation
  // completes then. When `data` is this surface's data its world mesh is replaced as well.
  // Null data gives null (and logs an error).
  std::shared_ptr<AsyncOperation> UpdateNavMesh(const Ref<NavMeshData>& data);
  // Takes the mesh out of the world and forgets the data.
  void RemoveData();
  // Puts the data in the world (done by enabling); nothing without data or when already in.
  void AddData();

  // Enabled surfaces in the order they were enabled.
  static std::vector<Ref<NavMeshSurface>> activeSurfaces();

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  friend class NavMeshBuildOperation;
  // Collects and builds into `target` (replacing its content).
  void BuildInto(NavMeshData& target);

  NavMeshBuildSettings settings_;
  CollectObjects collectObjects_ = CollectObjects::All;
  Vector3 center_ = Vector3(0.0f, 2.0f, 0.0f);
  Vector3 size_ = Vector3(10.0f, 10.0f, 10.0f);
  int layerMask_ = -1;
  NavMeshCollectGeometry useGeometry_ = NavMeshCollectGeometry::PhysicsColliders;
  int defaultArea_ = NavMeshAreas::Walkable;
  bool ignoreNavMeshAgent_ = true;
  Ref<NavMeshData> data_;
  NavMeshDataInstance instance_;
};

}  // namespace QuarnEngine
