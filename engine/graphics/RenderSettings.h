// RenderSettings and DynamicGI: the scene's sky material, fog, ambient light and reflection, and
// the recomputation of the ambient light from the sky.
#pragma once

#include "engine/core/Ref.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
// Skybox: ambient from the sky material (as of the last DynamicGI::UpdateEnvironment);
// Trilight: sky, equator and ground colours; Flat: ambientLight everywhere.
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };

// Process-wide scene settings, reset to their defaults by Engine::Reset; a scene sets them
// through its "RenderSettings" component. Main thread.
//
// Sky materials ("Skybox/…" shaders) are described by properties: "_SkyTint" (zenith),
// "_HorizonColor", "_GroundColor", "_Exposure" (default 1) and an optional panoramic texture
// "_MainTex" (longitude/latitude layout) tinted by "_Tint". The render module draws the same sky.
class RenderSettings {
 public:
  static const Ref<Material>& skybox();
  static void SetSkybox(Ref<Material> material);

  static bool fog();
  static void SetFog(bool value);
  static FogMode fogMode();
  static void SetFogMode(FogMode value);
  static const Color& fogColor();
  static void SetFogColor(const Color& value);
  static float fogDensity();
  static void SetFogDensity(float value);
  static float fogStartDistance();
  static void SetFogStartDistance(float value);
  static float fogEndDistance();
  static void SetFogEndDistance(float value);

  static AmbientMode ambientMode();
  static void SetAmbientMode(AmbientMode value);
  // ambientLight is the flat colour and the sky colour of the trilight.
  static const Color& ambientLight();
  static void SetAmbientLight(const Color& value);
  static const Color& ambientSkyColor() { return ambientLight(); }
  static void SetAmbientSkyColor(const Color& value) { SetAmbientLight(value); }
  static const Color& ambientEquatorColor();
  static void SetAmbientEquatorColor(const Color& value);
  static const Color& ambientGroundColor();
  static void SetAmbientGroundColor(const Color& value);
  // Multiplier of the sky's ambient (Skybox mode). Setting it, even to its present value,
  // refreshes the ambient light drawn.
  static float ambientIntensity();
  static void SetAmbientIntensity(float value);

  // The reflection shiny surfaces show: a texture (its average colour is used) or, without
  // one, the sky's colours.
  static const Ref<Texture>& customReflection();
  static void SetCustomReflection(Ref<Texture> texture);
  static float reflectionIntensity();
  static void SetReflectionIntensity(float value);

  // The light treated as the sun (null: the brightest directional light).
  static const Ref<Light>& sun();
  static void SetSun(Ref<Light> light);

  // ---- What the render module draws with ----
  // The ambient colour for a surface facing `up` (y component of the normal: 1 up, -1 down).
  struct Ambient {
    Color sky, equator, ground;
  };
  static Ambient EffectiveAmbient();
  // The average reflection colour (customReflection's mean, else the sky's horizon mixed
  // with its zenith), times reflectionIntensity.
  static Color EffectiveReflection();
  // Increases on every change (caches follow it).
  static uint32_t version();

  static void ResetState();
};

// Colour of a sky material in a world direction (what the sky shader draws; a null material
// gives the default sky).
Color EvaluateSky(const Material* sky, const Vector3& direction);

class DynamicGI {
 public:
  // Recomputes the Skybox-mode ambient from the current sky material (sampled over the sphere).
  static void UpdateEnvironment();
};

}  // namespace QuarnEngine
