// Registration of the play components under their type names, so that prefab and scene files can
// name them and set their public settings.
#pragma once

namespace Game {

// Registers every ball, pickup, trap, ground and prop component (once; later calls do nothing).
// Returns true.
bool RegisterPlayComponents();

}  // namespace Game
