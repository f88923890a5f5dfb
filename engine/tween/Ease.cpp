// Evaluation of the tween library's easing curves.
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace QuarnEngine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;

// Four arcs of one parabola, each shifted and raised. Since n equals d squared, the first reaches
// n / d² = 1 at t = 1/d (about 0.364). The later arcs dip to 0.75, 0.9375 and 0.984375 and climb
// back to 1 where the next begins, so changing one constant alone breaks the joins.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic ease-in with amplitude 1 and the given period.
float InElastic(float t, float period) {
  // The ends are returned exactly. With a period of 0.3 the formula would give about -0.0005 at t
  // = 0.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // A quarter-period shift puts the sine at -1 when u is 0, so the curve arrives at 1 whatever the
  // period.
  const float s = period / 4.0f;
  const float u = t - 1.0f;
  return -(std::pow(2.0f, 10.0f * u) * std::sin((u - s) * kTwoPi / period));
}

float OutElastic(float t, float period) {
  // Ease-out is the ease-in turned by half a turn: time runs backwards and the result is taken
  // from 1.
  return 1.0f - InElastic(1.0f - t, period);
}

float FlashCurve(float t, float overshoot, float period) {
  // The half taken off the count makes the sine end on a peak. The default overshoot 1.70158
  // rounds to 2, giving 1 at t = 1/3, 0 at 2/3 and 1 at the end.
  const float count = std::max(1.0f, std::round(overshoot));
  float value = std::fabs(std::sin(kPi * t * (count - 0.5f)));
  if (period > 0.0f) {
    // The factor climbs from 1 - damp to 1. With period 0.5 the peak at t = 1/3 becomes about
    // 0.67. The cap at 1 keeps the factor from going negative early on.
    const float damp = std::min(period, 1.0f);
    value *= (1.0f - damp) + damp * t;
  }
  return value;
}

float InFlash(float t, float o, float p) {
  // Peaks follow the line t while the low points stay at 0.
  return FlashCurve(t, o, p) * t;
}
float OutFlash(float t, float o, float p) {
  // Here the low points follow the line t and the peaks stay at 1.
  return FlashCurve(t, o, p) * (1.0f - t) + t;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot, float period) {
  // Clamping comes first because the cases below rely on t being in 0..1; the Circ curves would
  // otherwise take the root of a negative number.
  if (!(t > 0.0f)) t = 0.0f;  // also catches NaN
  if (t > 1.0f) t = 1.0f;
  switch (ease) {
    // Tween::SetEase replaces Unset before storing it, so an Unset that does arrive here is simply
    // linear.
    case Ease::Unset:
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The InOut curves join two mirrored halves at 0.5. Here t = 0.25 gives 0.125 and t = 0.75
      // gives 0.875. The leading factor (2, 4, 8, 16 by power) is what brings the first half to
      // 0.5 at the middle.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 16.0f * u * u * u * u * u;
    }
    case Ease::InExpo:
      // The power alone would start at 2^-10, about 0.001, instead of 0.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                      : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      return 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
    case Ease::InElastic:
      // The default period is 0, which would be a division by zero in InElastic, so it is replaced
      // here.
      return InElastic(t, period > 0.0f ? period : 0.3f);
    case Ease::OutElastic:
      return OutElastic(t, period > 0.0f ? period : 0.3f);
    case Ease::InOutElastic: {
      const float p = period > 0.0f ? period : 0.45f;
      return t < 0.5f ? 0.5f * InElastic(2.0f * t, p)
                      : 0.5f + 0.5f * OutElastic(2.0f * t - 1.0f, p);
    }
    case Ease::InBack:
      // Negative while t is below overshoot / (overshoot + 1). The default dips to about -0.1 near
      // t = 0.42 and still ends at 1.
      return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, so the overshoot is enlarged to make up for it: 1.70158
      // becomes about 2.595, and the dip is again about -0.1.
      const float s = overshoot * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * (u * u * ((s + 1.0f) * u - s));
      }
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                      : 0.5f + 0.5f * OutBounce(2.0f * t - 1.0f);
    case Ease::Flash:
      return FlashCurve(t, overshoot, period);
    case Ease::InFlash:
      return InFlash(t, overshoot, period);
    case Ease::OutFlash:
      return OutFlash(t, overshoot, period);
    case Ease::InOutFlash:
      // Each half runs the full number of flashes, squeezed into half the time and half the
      // height.
      return t < 0.5f ? 0.5f * InFlash(2.0f * t, overshoot, period)
                      : 0.5f + 0.5f * OutFlash(2.0f * t - 1.0f, overshoot, period);
  }
  // Reached only for a value outside the enum, which then behaves as linear.
  return t;
}

const char* EaseName(Ease ease) {
  // Indexed by the enum's value, so the order must match Ease in Ease.h; a curve added in one
  // place only shifts the names after it.
  static const char* const names[] = {
      "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
      "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
      "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
      "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
      "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
      "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
  };
  // The unsigned cast turns a negative value into a huge one, so one comparison rejects both ends
  // of the range.
  const auto index = static_cast<unsigned>(ease);
  return index < sizeof(names) / sizeof(names[0]) ? names[index] : "Unset";
}

}  // namespace QuarnEngine
