// Ease: the easing curves of the tween library and their evaluation (normalized time in,
// eased fraction out; Back and Elastic overshoot below 0 and above 1).
#pragma once

#include <functional>

namespace QuarnEngine {

enum class Ease {
  Unset = 0,  // take the library's default (Tweens::defaultEase)
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  // Flashes: the value swings between 0 and 1 `overshoot` times (rounded, at least once) and
  // ends at 1. A `period` in (0, 1] damps the earlier swings (1: the first swing is flat).
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// A caller-given curve: normalized time in [0, 1] to eased fraction.
using EaseFunction = std::function<float(float)>;

// Default settings of the overshooting eases.
inline constexpr float kDefaultEaseOvershoot = 1.70158f;
inline constexpr float kDefaultEasePeriod = 0.0f;

// Eased fraction of `t` (0..1; values outside are clamped). `overshoot` drives Back (how far it
// swings past the ends) and Flash (number of flashes); `period` drives Elastic (the length of
// one swing; 0 means 0.3, 0.45 for InOut) and Flash (damping).
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultEaseOvershoot,
                   float period = kDefaultEasePeriod);

// Name of an ease ("InOutQuad"); "Unset" for Unset.
const char* EaseName(Ease ease);

}  // namespace QuarnEngine
