// File names of the side games' components for prefab and scene files.
#pragma once

namespace Game::Modes {

// Registers, once per process, the drop-ball board, its pig, ball and peg under their type
// names with the fields their templates set. Returns true.
bool RegisterFileTypes();

}  // namespace Game::Modes
