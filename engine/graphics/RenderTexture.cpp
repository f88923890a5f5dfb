// RenderTexture: size and depth settings.
#include "engine/graphics/RenderTexture.h"

#include <algorithm>
#include <memory>

namespace QuarnEngine {

// Raises each requested dimension to at least 1 pixel and reports every resize as a content
// change; the sizing constructor goes through Resize too, so Create(0, 0) yields a 1 by 1 texture.
RenderTexture::RenderTexture(int width, int height, int depth) : depth_(depth) {
  Resize(width, height);
}

Ref<RenderTexture> RenderTexture::Create(int width, int height, int depth) {
  return Ref<RenderTexture>(std::make_shared<RenderTexture>(width, height, depth));
}

void RenderTexture::Resize(int width, int height) {
  SetSize(std::max(1, width), std::max(1, height));
  MarkContentChanged();
}

Ref<Object> RenderTexture::CloneObject() const {
  return Ref<Object>(std::make_shared<RenderTexture>(*this));
}

}  // namespace QuarnEngine
