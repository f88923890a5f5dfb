// RawImage: texture, uv rectangle and its quad.
#include "engine/ui/RawImage.h"

#include <cmath>

namespace QuarnEngine::UI {

// Keeps the texture and uv rectangle and turns them into a four-vertex quad. Both setters return
// early on an equal value; a new uv rectangle dirties the vertices alone, a new texture the
// material too.
void RawImage::SetTexture(Ref<Texture> value) {
  if (texture_ == value) return;
  texture_ = std::move(value);
  SetVerticesDirty();
  SetMaterialDirty();
}

void RawImage::SetUvRect(const Rect& value) {
  if (uvRect_ == value) return;
  uvRect_ = value;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransformPtr();
  if (!texture_ || !rt) return;
  const float w = std::round(static_cast<float>(texture_->width()) * uvRect_.width());
  const float h = std::round(static_cast<float>(texture_->height()) * uvRect_.height());
  // Collapsing the anchors makes sizeDelta the full size instead of an addition to the parent's
  // span. A 256-pixel-wide texture with uv width 0.5 gives 128.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(Vector2(w, h));
}

Ref<Texture> RawImage::mainTexture() const {
  if (texture_) return texture_;
  if (hasAssignedMaterial()) {
    // The material's texture comes second, plain white last.
    if (auto t = material()->mainTexture()) return t;
  }
  return Texture2D::whiteTexture();
}

void RawImage::PopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const Color32 c(color());
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0.0f), c, Vector2(uvRect_.xMin(), uvRect_.yMin()));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0.0f), c, Vector2(uvRect_.xMin(), uvRect_.yMax()));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0.0f), c, Vector2(uvRect_.xMax(), uvRect_.yMax()));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0.0f), c, Vector2(uvRect_.xMax(), uvRect_.yMin()));
  // Both triangles share the diagonal from vertex 0 to 2.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

}  // namespace QuarnEngine::UI
