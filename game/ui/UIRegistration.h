// File names of the view manager's components for prefab and scene files.
#pragma once

namespace Game::UI {

// Registers "UIManager", "CanvasAdapted", "AspectAdapted", "CameraAdapted" and "FrameAnim" with
// their fields, once per process. Returns true.
bool RegisterFileTypes();

}  // namespace Game::UI
