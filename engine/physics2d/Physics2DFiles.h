// Physics2DFiles: registration of the 2D physics components for prefab and scene files.
#pragma once

namespace QuarnEngine {

// Registers, once per process, "Rigidbody2D", "BoxCollider2D", "CircleCollider2D",
// "CapsuleCollider2D", "PolygonCollider2D" and "EdgeCollider2D" with their fields (every
// collider: "enabled", "isTrigger", "usedByEffector", "offset", "material"; shapes: "size",
// "radius", "direction", "points"; the body's type, mass, damping, gravity scale and
// constraints), and 2D material files "<path>.physicsMaterial2D.json" ({"friction": 0.4,
// "bounciness": 0}) for Resources. Runs by itself at start-up when a 2D physics component is
// linked; returns true.
bool RegisterPhysics2DFileTypes();

}  // namespace QuarnEngine
