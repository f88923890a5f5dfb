// Light: a light source in the scene (the renderer draws with one directional light and its
// shadow), with colour, intensity and shadow settings.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace QuarnEngine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// A directional light shines along its transform's forward. The renderer uses the brightest
// enabled directional light on an active object (RenderSettings::sun() when set). Main thread.
class Light : public Behaviour {
 public:
  Light() = default;
  Light(const Light& other);
  ~Light() override;

  LightType type() const noexcept { return type_; }
  void SetType(LightType value) noexcept { type_ = value; }
  const Color& color() const noexcept { return color_; }
  void SetColor(const Color& value) noexcept { color_ = value; }
  float intensity() const noexcept { return intensity_; }
  void SetIntensity(float value) noexcept { intensity_ = value < 0.0f ? 0.0f : value; }
  LightShadows shadows() const noexcept { return shadows_; }
  void SetShadows(LightShadows value) noexcept { shadows_ = value; }
  // 0 (no darkening) to 1 (full shadow). Default 1.
  float shadowStrength() const noexcept { return shadowStrength_; }
  void SetShadowStrength(float value) noexcept;
  float range() const noexcept { return range_; }
  void SetRange(float value) noexcept { range_ = value; }
  int32_t cullingMask() const noexcept { return cullingMask_; }
  void SetCullingMask(int32_t value) noexcept { cullingMask_ = value; }

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  LightType type_ = LightType::Directional;
  Color color_ = Color::white();
  float intensity_ = 1.0f;
  LightShadows shadows_ = LightShadows::None;
  float shadowStrength_ = 1.0f;
  float range_ = 10.0f;
  int32_t cullingMask_ = -1;
  bool registered_ = false;
};

}  // namespace QuarnEngine
