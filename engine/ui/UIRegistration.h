// UIRegistration: the UI's component types and fields for prefab and scene files, and its
// resource kinds (textures, sprites, fonts) for Resources::Load.
#pragma once

namespace QuarnEngine::UI {

// Registers, once per process, the UI components under their class names ("Image", "Button",
// "RectTransform", "TextWidget", …) with their fields, and the loaders of Texture2D and Sprite
// (".png", ".jpg", ".jpeg", ".tga", ".bmp"; a sprite covers its whole image) and Font (".ttf",
// ".otf"). Runs by itself at start-up when the UI module is linked; programs may call it before
// loading files to be explicit. Returns true.
bool RegisterFileTypes();

}  // namespace QuarnEngine::UI
