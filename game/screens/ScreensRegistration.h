// File names of the screens for prefab and scene files.
#pragma once

namespace Game::Screens {

// Registers, once per process, every screen component under its type name ("MenuView",
// "TipsView", …) with the fields the UI root prefab sets, and the view manager's own types.
// Returns true.
bool RegisterFileTypes();

}  // namespace Game::Screens
