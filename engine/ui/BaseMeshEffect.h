// BaseMeshEffect, Shadow and Outline: components that edit the mesh of the graphic on their
// object after it is built (drop shadow, outline copies drawn under the graphic).
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace QuarnEngine::UI {

class Graphic;

class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Enabled effects run in component order on the graphic of their object; enabling, disabling or
// changing one rebuilds that graphic's mesh.
class BaseMeshEffect : public EventSystems::UIBehaviour, public IMeshModifier {
 public:
  Graphic* graphicPtr() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  BaseMeshEffect() = default;
  BaseMeshEffect(const BaseMeshEffect& other) = default;
  void MarkGraphicDirty() const;
};

// A copy of the mesh offset by effectDistance in effectColor, drawn under the original.
class Shadow : public BaseMeshEffect {
 public:
  Shadow() = default;
  Shadow(const Shadow& other) = default;

  const Color& effectColor() const noexcept { return effectColor_; }
  void SetEffectColor(const Color& value);
  // Clamped to +-600 on each axis. Default (1, -1).
  const Vector2& effectDistance() const noexcept { return effectDistance_; }
  void SetEffectDistance(const Vector2& value);
  // Multiplies the effect's alpha by each vertex's alpha. Default true.
  bool useGraphicAlpha() const noexcept { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool value);

  void ModifyMesh(VertexHelper& vh) override;

 protected:
  // Appends a copy of stream[start..end) offset by (x, y) in the effect colour.
  void ApplyShadow(std::vector<UIVertex>& stream, const Color32& color, size_t start, size_t end,
                   float x, float y) const;

 private:
  Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 effectDistance_{1.0f, -1.0f};
  bool useGraphicAlpha_ = true;
};

// Four shadow copies at (+-x, +-y) around the mesh.
class Outline : public Shadow {
 public:
  Outline() = default;
  Outline(const Outline& other) = default;
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace QuarnEngine::UI
