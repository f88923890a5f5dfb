// PhysicsFiles: registration of the 3D physics components for prefab and scene files.
#pragma once

namespace QuarnEngine {

// Registers, once per process, "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider"
// and "MeshCollider" with their fields (every collider: "enabled", "isTrigger", "material";
// shapes: "center", "size", "radius", "height", "direction"; "sharedMesh" and "convex"; the
// body's mass, damping, kind, constraints and limits), and physic material files
// "<path>.physicMaterial.json" for Resources, so "material": {"resource": "Physics/Ice"} names
// a shared material. A mesh is named by any reference form that gives a Mesh. Runs by itself
// at start-up when a physics component is linked; returns true.
bool RegisterPhysicsFileTypes();

}  // namespace QuarnEngine
