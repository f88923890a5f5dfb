// ForceMode: how Rigidbody::AddForce / AddTorque interpret their vector.
#pragma once

namespace QuarnEngine {

// Force: continuous, mass-dependent (N; spread over one physics step).
// Acceleration: continuous, mass-independent (m/s²; spread over one physics step).
// Impulse: instant, mass-dependent (N·s).  VelocityChange: instant, mass-independent (m/s).
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

}  // namespace QuarnEngine
