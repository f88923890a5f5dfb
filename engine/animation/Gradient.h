// Gradient: a colour over 0..1 made of colour keys and alpha keys, blended or stepped.
#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace QuarnEngine {

struct GradientColorKey {
  Color color;
  float time = 0.0f;
  constexpr GradientColorKey() = default;
  constexpr GradientColorKey(const Color& color_, float time_) : color(color_), time(time_) {}
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
  constexpr GradientAlphaKey() = default;
  constexpr GradientAlphaKey(float alpha_, float time_) : alpha(alpha_), time(time_) {}
};

enum class GradientMode {
  Blend,  // linear between neighbouring keys
  Fixed,  // the value of the first key at or after the time (steps)
};

// A value type. A new gradient is opaque white (keys at 0 and 1). Colour and alpha are
// evaluated independently from their own keys; times outside 0..1 clamp.
class Gradient {
 public:
  Gradient();

  Color Evaluate(float time) const;

  // Keys are sorted by time; an empty list leaves the old keys of that kind.
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const noexcept { return colorKeys_; }
  void SetColorKeys(std::vector<GradientColorKey> keys);
  const std::vector<GradientAlphaKey>& alphaKeys() const noexcept { return alphaKeys_; }
  void SetAlphaKeys(std::vector<GradientAlphaKey> keys);

  GradientMode mode() const noexcept { return mode_; }
  void SetMode(GradientMode mode) noexcept { mode_ = mode; }

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
  GradientMode mode_ = GradientMode::Blend;
};

}  // namespace QuarnEngine
