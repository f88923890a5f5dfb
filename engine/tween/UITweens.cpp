// Tweens of UI graphics (colour, alpha, image fill amount), canvas-group alpha, sprite-renderer
// colour and alpha, and material properties by name.
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/tween/TargetTween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace QuarnEngine {

namespace {

using Detail::CheckTweenTarget;
using Detail::MakeTargetTween;

// Alpha of an object with a colour getter and setter: r, g and b are read back at every step.
template <class Target, class Get, class Set>
Tween AlphaTween(const Ref<Target>& target, Get get, Set set, float endAlpha, float duration) {
  // The tweened value is the alpha alone, so the interpolation never holds r, g or b. If a red
  // graphic is fading and other code turns it green halfway, the next step reads green and writes
  // green with the new alpha.
  return MakeTargetTween<float>(
      target, [get](Target& t) { return get(t).a; },
      [get, set](Target& t, const float& alpha) {
        // The setter takes a whole colour, so the current one is fetched and only its alpha
        // replaced.
        Color c = get(t);
        c.a = alpha;
        set(t, c);
      },
      endAlpha, duration);
}

// These plain functions serve twice: ColorTo hands them straight to MakeTargetTween, and Fade
// hands them to AlphaTween, which narrows them to the alpha.
Color GraphicColor(UI::Graphic& g) {
  return g.color();
}
void SetGraphicColor(UI::Graphic& g, const Color& c) {
  g.SetColor(c);
}
Color RendererColor(SpriteRenderer& r) {
  return r.color();
}
void SetRendererColor(SpriteRenderer& r, const Color& c) {
  r.SetColor(c);
}

}  // namespace

// ---- Graphics ----

Tween Tweens::ColorTo(const Ref<UI::Graphic>& graphic, const Color& end, float duration) {
  // A target that fails the check yields an empty Tween, before any tween is built.
  if (!CheckTweenTarget(graphic, "graphic")) return Tween();
  return MakeTargetTween<Color>(graphic, GraphicColor, SetGraphicColor, end, duration);
}

Tween Tweens::Fade(const Ref<UI::Graphic>& graphic, float endAlpha, float duration) {
  if (!CheckTweenTarget(graphic, "graphic")) return Tween();
  // Run beside a ColorTo on the same graphic, this keeps the r, g and b which that tween writes.
  // Both write alpha, though, so the one that steps later in a frame decides it.
  return AlphaTween(graphic, GraphicColor, SetGraphicColor, endAlpha, duration);
}

Tween Tweens::FillAmount(const Ref<UI::Image>& image, float end, float duration) {
  if (!CheckTweenTarget(image, "image")) return Tween();
  // The end value is passed on as given; limiting is left to the image's setter, which every step
  // goes through.
  return MakeTargetTween<float>(
      image, [](UI::Image& i) { return i.fillAmount(); },
      [](UI::Image& i, const float& v) { i.SetFillAmount(v); }, end, duration);
}

// ---- Canvas groups ----

Tween Tweens::Fade(const Ref<CanvasGroup>& group, float endAlpha, float duration) {
  if (!CheckTweenTarget(group, "canvas group")) return Tween();
  return MakeTargetTween<float>(
      group, [](CanvasGroup& g) { return g.alpha(); },
      [](CanvasGroup& g, const float& v) { g.SetAlpha(v); }, endAlpha, duration);
}

// ---- Sprite renderers ----

Tween Tweens::ColorTo(const Ref<SpriteRenderer>& renderer, const Color& end, float duration) {
  if (!CheckTweenTarget(renderer, "sprite renderer")) return Tween();
  return MakeTargetTween<Color>(renderer, RendererColor, SetRendererColor, end, duration);
}

Tween Tweens::Fade(const Ref<SpriteRenderer>& renderer, float endAlpha, float duration) {
  if (!CheckTweenTarget(renderer, "sprite renderer")) return Tween();
  return AlphaTween(renderer, RendererColor, SetRendererColor, endAlpha, duration);
}

// ---- Materials ----

Tween Tweens::Float(const Ref<Material>& material, std::string_view property, float end,
                    float duration) {
  if (!CheckTweenTarget(material, "material")) return Tween();
  // Each lambda owns a string copy of the name, because the tween outlives this call and the
  // characters behind the string_view may be gone by its first step.
  return MakeTargetTween<float>(
      material, [name = std::string(property)](Material& m) { return m.GetFloat(name); },
      [name = std::string(property)](Material& m, const float& v) { m.SetFloat(name, v); }, end,
      duration);
}

Tween Tweens::ColorTo(const Ref<Material>& material, std::string_view property, const Color& end,
                      float duration) {
  if (!CheckTweenTarget(material, "material")) return Tween();
  return MakeTargetTween<Color>(
      material, [name = std::string(property)](Material& m) { return m.GetColor(name); },
      [name = std::string(property)](Material& m, const Color& c) { m.SetColor(name, c); }, end,
      duration);
}

Tween Tweens::ColorTo(const Ref<Material>& material, const Color& end, float duration) {
  // The named overload does the target check, so none is needed here.
  return ColorTo(material, Material::kColor, end, duration);
}

}  // namespace QuarnEngine
