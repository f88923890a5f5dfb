// Small value types of the navigation module: query results (NavMeshHit), path status, off-mesh
// link data and the surface build settings, with the built-in area indices.
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

class NavMeshLink;

// Areas: 0 "Walkable", 1 "Not Walkable" (never part of a mesh), 2 "Jump"; 3..31 are named by the
// project (NavMesh::SetAreaName). Area masks hold one bit per area.
struct NavMeshAreas {
  static constexpr int Walkable = 0;
  static constexpr int NotWalkable = 1;
  static constexpr int Jump = 2;
  static constexpr int Count = 32;
  static constexpr int AllAreas = -1;
};

// A point found on a navigation mesh.
struct NavMeshHit {
  Vector3 position;
  Vector3 normal;  // world up (meshes are walked upright)
  float distance = 0.0f;
  int mask = 0;  // the area mask bit of the polygon found (1 << area)
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

enum class OffMeshLinkType { LinkTypeManual = 0, LinkTypeDropDown = 1, LinkTypeJumpAcross = 2 };

// The off-mesh link an agent stands on (NavMeshAgent::currentOffMeshLinkData).
struct OffMeshLinkData {
  bool valid = false;
  bool activated = false;
  OffMeshLinkType linkType = OffMeshLinkType::LinkTypeManual;
  Vector3 startPos;
  Vector3 endPos;
  // The link component the connection came from (null when it is gone).
  Ref<NavMeshLink> owner;
};

// Which objects a surface takes geometry from.
enum class CollectObjects { All = 0, Volume = 1, Children = 2 };
// Which geometry of those objects: this engine has no renderer meshes to read while headless, so
// both choices read the physics colliders (box, sphere, capsule and mesh colliders).
enum class NavMeshCollectGeometry { RenderMeshes = 0, PhysicsColliders = 1 };

// The agent a mesh is built for, and the voxel size of the build.
struct NavMeshBuildSettings {
  int agentTypeID = 0;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.75f;  // highest step the agent walks up
  float agentSlope = 45.0f;  // steepest walkable slope, degrees
  // With overrideVoxelSize false the voxel is agentRadius / 3.
  bool overrideVoxelSize = false;
  float voxelSize = 0.1666667f;
  // Islands smaller than this (square metres) are dropped.
  float minRegionArea = 2.0f;
};

}  // namespace QuarnEngine
