// File names of the side games' components for prefab and scene files.
#pragma once

namespace Game::Modes {

// Registers, once per process, the drop-ball board, its pig, ball and peg, the race checkpoint
// and the race computer ball under their type names with the fields their templates set, and
// installs the race flow's hooks (computer ball controllers, the test-track switch). Returns
// true.
bool RegisterFileTypes();

}  // namespace Game::Modes
