// NavigationFiles: registration of the navigation components for prefab and scene files.
#pragma once

namespace QuarnEngine {

// Registers, once per process, "NavMeshSurface" (agentTypeID, collectObjects, center, size,
// layerMask, useGeometry, defaultArea, ignoreNavMeshAgent, and "buildSettings": an object of
// the NavMeshBuildSettings members), "NavMeshAgent" (movement, size, update and area fields)
// and "NavMeshLink" (agentTypeID, startPoint, endPoint, width, costModifier, bidirectional,
// area, autoUpdate). Runs by itself at start-up when a navigation component is linked; returns
// true.
bool RegisterNavigationFileTypes();

}  // namespace QuarnEngine
