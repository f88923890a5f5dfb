// RenderSystem: the forward renderer over OpenGL 3.3: cameras (with their stacks and target
// textures), mesh renderers, the sky, the sun's shadow, fog, particles, the UI canvases, the
// immediate-mode drawing and GUI, and screenshots, drawn at the end of every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace QuarnEngine {

class Window;

// A frame read back from the screen: rows bottom first (row 0 is the bottom of the screen).
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;
  Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  // Writes the image as PNG; false (after an error log) when the file cannot be written.
  bool WritePng(const std::string& path) const;
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;    // every glDraw* of the frame
  int meshesDrawn = 0;  // mesh renderer passes drawn (after culling)
  int culled = 0;       // mesh renderers outside every camera's view
  int materialChanges = 0;
  int shadowCasters = 0;
  int uiGraphics = 0;
  int particles = 0;
};

// Main thread; one window. While attached, the frame is drawn in the engine's end-of-frame
// phase into the window's back buffer (the program swaps it): base cameras by depth, each
// followed by its overlay stack; then the screen-space overlay canvases by sort order; then GL
// drawing and the immediate-mode GUI; then screenshots asked for this frame are written.
class RenderSystem {
 public:
  // Builds the GL programs in the window's context and installs the frame hook. False (after an
  // error log) when the context lacks what the renderer needs.
  static bool Attach(Window& window);
  static void Detach();
  static bool isAttached();

  // Draws the frame now (the frame hook calls it).
  static void RenderFrame();
  // The window's current back buffer.
  static FrameImage ReadPixels();
  static const RenderStats& lastFrameStats();
};

}  // namespace QuarnEngine
