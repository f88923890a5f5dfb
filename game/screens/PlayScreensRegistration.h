// File names of the level, race and safe-box screens for prefab and scene files.
#pragma once

namespace Game::Screens {

// Registers the level, race and safe-box screens under their type names with the fields the UI
// root prefab sets. Called by RegisterFileTypes.
void RegisterPlayScreens();

}  // namespace Game::Screens
