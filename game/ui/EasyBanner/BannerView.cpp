/*
 * Holds the banner's settings and passes each frame on to the bound tween callback while a page is
 * running. The setters ignore unusable values and store magnitudes, which keeps spacing, duration
 * and loop step above zero for the code that reads them.
 */
#include "game/ui/EasyBanner/BannerView.h"

#include <cmath>
#include <limits>

namespace EasyBanner {

using QuarnEngine::AnimationCurve;
using QuarnEngine::Keyframe;
using QuarnEngine::WrapMode;

void BannerView::SetLoopStep(float value) {
  if (std::fabs(value) < std::numeric_limits<float>::denorm_min()) return;
  _loopStep = std::fabs(value);
}

void BannerView::SetItemOffset(int value) {
  if (value == 0) return;
  _ttemOffset = std::abs(value);
}

void BannerView::SetLerpDuration(float value) {
  if (std::fabs(value) < 0.01f) return;
  _lerpDuration = std::fabs(value);
}

void BannerView::SetHighLightCenter(bool value) {
  if (value == _highLightCenter) return;
  _highLightCenter = value;
  // Runs after the new value is stored, because the bound refresh reads it back.
  if (HighLighAction) HighLighAction();
}

void BannerView::SetTweenViewToTarget(std::function<void()> act,
                                      std::function<void()> highLighAction) {
  _tweenViewToTarget = std::move(act);
  HighLighAction = std::move(highLighAction);
}

AnimationCurve BannerView::DefaultScaleCurve() {
  // Scale goes from 0.5 at time 0 to 1 at time 0.5, then mirrors back to 0.5 at time 1.
  AnimationCurve curve{Keyframe(0, 0.5f, 0, 1), Keyframe(0.5f, 1, 0, 0)};
  curve.SetPreWrapMode(WrapMode::PingPong);
  curve.SetPostWrapMode(WrapMode::PingPong);
  return curve;
}

AnimationCurve BannerView::DefaultPositionCurve() {
  AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // Paging never wraps the offset value, so the curve has to repeat outside 0 to 1.
  curve.SetPreWrapMode(WrapMode::Loop);
  curve.SetPostWrapMode(WrapMode::Loop);
  return curve;
}

void BannerView::Awake() {
  // Curves that already have keys are kept.
  if (ScaleCurve.length() == 0) ScaleCurve = DefaultScaleCurve();
  if (PositionCurve.length() == 0) PositionCurve = DefaultPositionCurve();
}

void BannerView::Update() {
  // The callback is empty before a manager binds and after it is destroyed.
  if (EnableLerpTween && _tweenViewToTarget) _tweenViewToTarget();
}

}  // namespace EasyBanner
