// The picture tests' shared steps: a portrait offscreen window with the renderer drawing into it,
// the pictures' one folder, and the frame written to a PNG with a measure of how much of it is
// not sky.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace PictureKit {

// An offscreen window of `width` × `height` with the renderer attached, or null (with `error`)
// where none can be opened; the caller detaches the renderer before dropping it.
inline std::unique_ptr<QuarnEngine::Window> OpenOffscreen(std::string& error, int width = 540,
                                                          int height = 960) {
  QuarnEngine::WindowOptions options;
  options.width = width;
  options.height = height;
  options.offscreen = true;
  options.vsync = false;
  auto window = QuarnEngine::Window::Open(options, &error);
  if (window && !QuarnEngine::RenderSystem::Attach(*window)) {
    error = "the renderer could not attach";
    window.reset();
  }
  return window;
}

// The file for the picture `name` of a kind ("screens", "race", …) in the build's one folder of
// pictures, build/pictures/<kind>/<name>.png; the kind's folder is made.
inline std::string Path(const std::string& kind, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(QUARN_PICTURES_DIR) / kind;
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

// Writes the last frame to `file` (its folder made) and returns the share of the lower half's
// pixels (every fifth column) that differ from the sky at the top middle of the picture.
inline double WriteAndMeasure(const std::string& file) {
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  const std::filesystem::path path(file);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  frame.WritePng(file);
  if (frame.width == 0 || frame.height == 0) return 0.0;
  const auto sky = frame.At(frame.width / 2, frame.height - 1);
  size_t ground = 0, total = 0;
  for (int y = 0; y < frame.height / 2; ++y)
    for (int x = 0; x < frame.width; x += 5) {
      const auto p = frame.At(x, y);
      ++total;
      ground += std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 40;
    }
  return static_cast<double>(ground) / static_cast<double>(total);
}

}  // namespace PictureKit
