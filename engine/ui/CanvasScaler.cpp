// CanvasScaler: the scale factor by mode.
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/detail/FastCast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"

namespace QuarnEngine::UI {

// Derives a root canvas's scale factor and reference pixels per unit from the chosen mode and
// writes both to the canvas on the same object. Handle does the work: enabling runs it, and so
// does each setter while the component is active. Enabling also adds the scaler to a shared list,
// which disabling or destruction must leave because it holds raw pointers. A copy takes the
// settings but not the registered flag, so it joins the list only through its own OnEnable.
CanvasScaler::CanvasScaler(const CanvasScaler& other)
    : UIBehaviour(other),
      scaleMode_(other.scaleMode_),
      scaleFactor_(other.scaleFactor_),
      referencePixelsPerUnit_(other.referencePixelsPerUnit_),
      referenceResolution_(other.referenceResolution_),
      matchMode_(other.matchMode_),
      match_(other.match_),
      physicalUnit_(other.physicalUnit_),
      fallbackScreenDPI_(other.fallbackScreenDPI_),
      defaultSpriteDPI_(other.defaultSpriteDPI_),
      dynamicPixelsPerUnit_(other.dynamicPixelsPerUnit_) {}

CanvasScaler::~CanvasScaler() {
  // OnDisable clears the flag, so this removal only acts for a scaler destroyed while still
  // listed.
  if (registered_) UIInternal::CanvasScalers().Remove(this);
}

void CanvasScaler::OnEnable() {
  UIBehaviour::OnEnable();
  UIInternal::CanvasScalers().Add(this);
  registered_ = true;
  Handle();
}

void CanvasScaler::OnDisable() {
  UIInternal::CanvasScalers().Remove(this);
  registered_ = false;
  if (Canvas* canvas = canvasPtr()) {
    // Puts back the defaults a Canvas starts with, so no scaling from this component lingers.
    canvas->SetScaleFactor(1.0f);
    canvas->SetReferencePixelsPerUnit(100.0f);
  }
}

Canvas* CanvasScaler::canvasPtr() const {
  GameObject* go = gameObjectPtr();
  if (!go) return nullptr;
  for (const auto& c : go->components()) {
    if (auto* canvas = UIDetail::FastCast<Canvas>(c.get()); canvas && !canvas->IsDestroyed())
      return canvas;
  }
  return nullptr;
}

// Each generated setter stores the value unclamped. While inactive nothing is applied; the Handle
// call in OnEnable picks the value up later.
#define QUARN_SCALER_SETTER(Name, member, Type) \
  void CanvasScaler::Set##Name(Type value) {    \
    member = value;                             \
    if (IsActive()) Handle();                   \
  }
QUARN_SCALER_SETTER(UiScaleMode, scaleMode_, ScaleMode)
QUARN_SCALER_SETTER(ReferenceResolution, referenceResolution_, const Vector2&)
QUARN_SCALER_SETTER(ScreenMatchMode, matchMode_, ScreenMatchMode)
QUARN_SCALER_SETTER(PhysicalUnit, physicalUnit_, Unit)
QUARN_SCALER_SETTER(FallbackScreenDPI, fallbackScreenDPI_, float)
QUARN_SCALER_SETTER(DefaultSpriteDPI, defaultSpriteDPI_, float)
QUARN_SCALER_SETTER(DynamicPixelsPerUnit, dynamicPixelsPerUnit_, float)
QUARN_SCALER_SETTER(ReferencePixelsPerUnit, referencePixelsPerUnit_, float)
#undef QUARN_SCALER_SETTER

void CanvasScaler::SetScaleFactor(float value) {
  // The floor of 0.01 keeps the constant factor positive, since Canvas ignores values at or below
  // 0.
  scaleFactor_ = std::max(0.01f, value);
  if (IsActive()) Handle();
}

void CanvasScaler::SetMatchWidthOrHeight(float value) {
  match_ = Mathf::Clamp01(value);
  if (IsActive()) Handle();
}

void CanvasScaler::Handle() {
  Canvas* canvas = canvasPtr();
  if (!canvas || !canvas->isRootCanvas()) return;
  if (canvas->renderMode() == RenderMode::WorldSpace) {
    canvas->SetScaleFactor(dynamicPixelsPerUnit_);
    canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit_);
    return;
  }
  float factor = 1.0f;
  float ppu = referencePixelsPerUnit_;
  switch (scaleMode_) {
    case ScaleMode::ConstantPixelSize:
      factor = scaleFactor_;
      break;
    case ScaleMode::ScaleWithScreenSize: {
      const Rect area = canvas->pixelRect();
      const float sw = area.width();
      const float sh = area.height();
      const float rw = referenceResolution_.x > 0.0f ? referenceResolution_.x : 1.0f;
      // A reference side that is not positive becomes 1, which avoids dividing by zero below.
      const float rh = referenceResolution_.y > 0.0f ? referenceResolution_.y : 1.0f;
      switch (matchMode_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blending in log space makes doubling and halving cancel out. A 1600 x 300 area against
          // 800 x 600 gives logs 1 and -1; match 0.5 blends them to 0, so the factor is 1, where a
          // plain average of 2 and 0.5 would give 1.25.
          const float logWidth = std::log2(sw / rw);
          const float logHeight = std::log2(sh / rh);
          const float weighted = Mathf::Lerp(logWidth, logHeight, match_);
          factor = std::pow(2.0f, weighted);
          break;
        }
        case ScreenMatchMode::Expand:
          // The smaller ratio keeps the canvas at least as large as the reference on both axes:
          // 1600 x 600 against 800 x 600 gives 1.
          factor = std::min(sw / rw, sh / rh);
          break;
        case ScreenMatchMode::Shrink:
          // The larger ratio keeps it no larger than the reference: the same screen gives 2, so
          // 800 x 300 units.
          factor = std::max(sw / rw, sh / rh);
          break;
      }
      break;
    }
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = Screen::dpi();
      // Written as a negated test so that NaN also takes the fallback.
      if (!(dpi > 0.0f)) dpi = fallbackScreenDPI_;
      float target = 1.0f;
      switch (physicalUnit_) {
        case Unit::Centimeters:
          target = 2.54f;
          break;
        case Unit::Millimeters:
          target = 25.4f;
          break;
        case Unit::Inches:
          target = 1.0f;
          break;
        case Unit::Points:
          target = 72.0f;
          break;
        case Unit::Picas:
          target = 6.0f;
          break;
      }
      // Target is the number of units per inch. At 96 dpi in points the factor is 96 / 72, about
      // 1.33, and with the default settings ppu becomes 100 * 72 / 96 = 75.
      factor = dpi / target;
      ppu = referencePixelsPerUnit_ * target / defaultSpriteDPI_;
      break;
    }
  }
  // A zero-sized area can give a factor of 0; such results, infinities and NaN leave the canvas's
  // previous factor in place, while ppu is still written.
  if (factor > 0.0f && std::isfinite(factor)) canvas->SetScaleFactor(factor);
  canvas->SetReferencePixelsPerUnit(ppu);
}

}  // namespace QuarnEngine::UI
