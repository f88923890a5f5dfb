// File names of the screens for prefab and scene files.
#pragma once

namespace Game::Screens {

// Registers, once per process, every screen component under its type name ("MenuView",
// "TipsView", …) with the fields the UI root prefab sets, and the view manager's own types.
// Returns true.
bool RegisterFileTypes();

// Makes the view manager the game flow's way to the screens (GameViews); RegisterFileTypes
// does it too.
void UseViewManagerForGameViews();

}  // namespace Game::Screens
