// Mesh effects: shadow and outline copies of a graphic's triangles.
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/detail/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Graphic.h"

namespace QuarnEngine::UI {

// Returns the first live graphic in component order, or null without an object or graphic. It
// searches on each call, so there is no cached pointer to go stale when components change.
Graphic* BaseMeshEffect::graphicPtr() const {
  GameObject* go = gameObjectPtr();
  if (!go) return nullptr;
  for (const auto& c : go->components()) {
    if (auto* g = UIDetail::FastCast<Graphic>(c.get()); g && !g->IsDestroyed()) return g;
  }
  return nullptr;
}

void BaseMeshEffect::MarkGraphicDirty() const {
  if (Graphic* g = graphicPtr()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable() {
  UIBehaviour::OnEnable();
  MarkGraphicDirty();
}

// Once this effect is inactive, ModifyMesh returns at once, so the rebuilt mesh comes out without
// its copies.
void BaseMeshEffect::OnDisable() {
  MarkGraphicDirty();
}

void Shadow::SetEffectColor(const Color& value) {
  effectColor_ = value;
  MarkGraphicDirty();
}

void Shadow::SetEffectDistance(const Vector2& value) {
  // Each axis is limited separately: (700, -2) is stored as (600, -2).
  effectDistance_ =
      Vector2(Mathf::Clamp(value.x, -600.0f, 600.0f), Mathf::Clamp(value.y, -600.0f, 600.0f));
  MarkGraphicDirty();
}

void Shadow::SetUseGraphicAlpha(bool value) {
  useGraphicAlpha_ = value;
  MarkGraphicDirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& stream, const Color32& color, size_t start,
                         size_t end, float x, float y) const {
  // The range is read by index while copies are appended to the same vector, and each vertex is
  // copied out before the push_back, so growth cannot disturb the source.
  stream.reserve(stream.size() + (end - start));
  for (size_t i = start; i < end; ++i) {
    UIVertex v = stream[i];
    v.position.x += x;
    v.position.y += y;
    Color32 c = color;
    // The product is taken in int, since up to 255 * 255 would not fit a byte. Effect alpha 128 on
    // vertex alpha 128 gives 16384 / 255, truncated to 64.
    if (useGraphicAlpha_)
      c.a =
          static_cast<uint8_t>((static_cast<int>(c.a) * static_cast<int>(stream[i].color.a)) / 255);
    v.color = c;
    stream.push_back(v);
  }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!IsActive()) return;
  std::vector<UIVertex> original;
  vh.GetUIVertexStream(original);
  // Shadow first so that the graphic draws over it.
  std::vector<UIVertex> stream;
  stream = original;
  ApplyShadow(stream, Color32(effectColor_), 0, original.size(), effectDistance_.x,
              effectDistance_.y);
  // The copies sit behind the originals in stream, so the tail is taken first. Six vertices give a
  // stream of twelve, reordered as six shadow vertices and then the six originals.
  std::vector<UIVertex> ordered(stream.begin() + static_cast<std::ptrdiff_t>(original.size()),
                                stream.end());
  ordered.insert(ordered.end(), original.begin(), original.end());
  vh.Clear();
  vh.AddUIVertexTriangleStream(ordered);
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!IsActive()) return;
  std::vector<UIVertex> original;
  vh.GetUIVertexStream(original);
  const Color32 c(effectColor());
  const Vector2 d = effectDistance();
  std::vector<UIVertex> stream = original;
  const size_t n = original.size();
  // Each call copies only 0..n, the original vertices, never an earlier copy. Six vertices
  // therefore become thirty: four offset sets, then the originals on top.
  ApplyShadow(stream, c, 0, n, d.x, d.y);
  ApplyShadow(stream, c, 0, n, d.x, -d.y);
  ApplyShadow(stream, c, 0, n, -d.x, d.y);
  ApplyShadow(stream, c, 0, n, -d.x, -d.y);
  std::vector<UIVertex> ordered(stream.begin() + static_cast<std::ptrdiff_t>(n), stream.end());
  ordered.insert(ordered.end(), original.begin(), original.end());
  vh.Clear();
  vh.AddUIVertexTriangleStream(ordered);
}

}  // namespace QuarnEngine::UI
