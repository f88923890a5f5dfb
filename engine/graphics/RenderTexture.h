// RenderTexture: a texture that cameras draw into (a camera's target texture); raw images and
// materials show it like any texture.
#pragma once

#include "engine/core/Ref.h"
#include "engine/graphics/Texture.h"

namespace QuarnEngine {

// Width and height in pixels (at least 1), with a depth buffer of `depth` bits (0, 16 or 24).
// The pixels live on the graphics card: headless it stays empty. Main thread.
class RenderTexture : public Texture {
 public:
  RenderTexture() = default;
  RenderTexture(int width, int height, int depth = 24);
  RenderTexture(const RenderTexture& other) = default;

  static Ref<RenderTexture> Create(int width, int height, int depth = 24);

  int depth() const noexcept { return depth_; }
  // Changes the size; the render module makes new storage at its next use.
  void Resize(int width, int height);

 protected:
  Ref<Object> CloneObject() const override;

 private:
  int depth_ = 24;
};

}  // namespace QuarnEngine
