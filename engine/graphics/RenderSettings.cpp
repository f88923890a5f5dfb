// RenderSettings and DynamicGI: the settings' state, the sky model and the ambient computation.
#include "engine/graphics/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace QuarnEngine {
namespace {

// Holds the scene-wide sky, fog, ambient, reflection and sun settings in one State, and derives
// the ambient and reflection colours from them. Setters go through Set, which stores the value,
// lets Refresh rebuild drawnAmbient and raises version. Sampling the sky for ambient light is kept
// apart: it happens at first use, on reset and in DynamicGI::UpdateEnvironment, so a new skybox
// leaves the ambient colours alone until that is called. EffectiveReflection, in contrast, samples
// its source on each call.
struct State {
  Ref<Material> skybox;
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
  AmbientMode ambientMode = AmbientMode::Skybox;
  // Also serves as the single colour of the flat mode, so SetAmbientLight changes the upper band
  // in Trilight mode.
  Color ambientSky{0.212f, 0.227f, 0.259f, 1.0f};
  Color ambientEquator{0.114f, 0.125f, 0.133f, 1.0f};
  Color ambientGround{0.047f, 0.043f, 0.035f, 1.0f};
  float ambientIntensity = 1.0f;
  Ref<Texture> customReflection;
  float reflectionIntensity = 1.0f;
  Ref<Light> sun;
  // Sky-mode ambient from the last UpdateEnvironment (before the intensity).
  RenderSettings::Ambient skyAmbient;
  // What EffectiveAmbient returns: the colours after mode and intensity are applied, rebuilt by
  // Refresh.
  RenderSettings::Ambient drawnAmbient;
  uint32_t version = 1;
};

// Alpha is set to 1 whatever came in, so the sums of samples below needn't care what their alpha
// adds up to.
Color Scaled(const Color& c, float k) {
  return Color(c.r * k, c.g * k, c.b * k, 1.0f);
}
RenderSettings::Ambient SkyAmbient(const Material* sky);
void Refresh(State& s);

State& S() {
  // Created on first use and not deleted, so the state outlives other static objects. SkyAmbient
  // and Refresh take what they need as parameters, because calling S() inside this initializer
  // would re-enter it.
  static State* state = [] {
    auto* st = new State;
    st->skyAmbient = SkyAmbient(nullptr);
    Refresh(*st);
    Engine::AddResetHook([] { RenderSettings::ResetState(); });
    return st;
  }();
  return *state;
}

void Refresh(State& s) {
  if (s.ambientMode == AmbientMode::Skybox) {
    // The intensity applies in this mode alone: a sky value of 0.4 at intensity 0.5 draws as 0.2,
    // while the other modes use their colours as set.
    s.drawnAmbient = {Scaled(s.skyAmbient.sky, s.ambientIntensity),
                      Scaled(s.skyAmbient.equator, s.ambientIntensity),
                      Scaled(s.skyAmbient.ground, s.ambientIntensity)};
  } else if (s.ambientMode == AmbientMode::Trilight) {
    s.drawnAmbient = {s.ambientSky, s.ambientEquator, s.ambientGround};
  } else {
    s.drawnAmbient = {s.ambientSky, s.ambientSky, s.ambientSky};
  }
  // Rises on each refresh, even if the new value equals the old one.
  ++s.version;
}

// `field` must be a member of the state S() returns, since that is the one refreshed. Both
// parameters must have exactly the same type for T to be deduced.
template <class T>
void Set(T& field, T value) {
  State& s = S();
  field = std::move(value);
  Refresh(s);
}

// A null material gives the fallback, which lets EvaluateSky work without a skybox.
Color PropertyOr(const Material* m, const char* name, const Color& fallback) {
  return m && m->HasProperty(name) ? m->GetColor(name) : fallback;
}

}  // namespace

Color EvaluateSky(const Material* sky, const Vector3& direction) {
  const Vector3 d = direction.normalized();
  const float exposure = sky && sky->HasFloat("_Exposure") ? sky->GetFloat("_Exposure") : 1.0f;
  if (sky) {
    auto tex = sky->GetTexture("_MainTex");
    // Any other kind of texture, or one that can't be read, falls through to the colour gradient
    // below.
    if (auto* t2d = dynamic_cast<Texture2D*>(tex.Get()); t2d && t2d->isReadable()) {
      // Longitude becomes u and height becomes v: +z gives u = 0.5, +x gives 0.75; the horizon
      // gives v = 0.5 and straight up 1.
      const float u = std::atan2(d.x, d.z) / (2.0f * Mathf::PI) + 0.5f;
      // The clamp matters because rounding can leave d.y just above 1, where asin returns NaN.
      const float v = std::asin(std::clamp(d.y, -1.0f, 1.0f)) / Mathf::PI + 0.5f;
      const Color tint = PropertyOr(sky, "_Tint", Color::white());
      return Scaled(t2d->GetPixelBilinear(u, v) * tint, exposure);
    }
  }
  const Color zenith = PropertyOr(sky, "_SkyTint", Color(0.32f, 0.52f, 0.86f, 1.0f));
  const Color horizon = PropertyOr(sky, "_HorizonColor", Color(0.82f, 0.89f, 0.96f, 1.0f));
  const Color ground = PropertyOr(sky, "_GroundColor", Color(0.40f, 0.38f, 0.36f, 1.0f));
  // The square root makes the colour change fastest near the horizon: d.y = 0.25 is already
  // halfway to the zenith. Below it the ground colour is reached in full at d.y = -0.2.
  Color c = d.y >= 0.0f ? Color::LerpUnclamped(horizon, zenith, std::sqrt(d.y))
                        : Color::LerpUnclamped(horizon, ground, std::min(1.0f, -d.y * 5.0f));
  return Scaled(c, exposure);
}

namespace {
RenderSettings::Ambient SkyAmbient(const Material* sky) {
  // Average the sky over three bands of directions.
  auto band = [sky](float y) {
    Color sum(0, 0, 0, 0);
    const int n = 16;
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(i) / n;
      // Radius that keeps the direction at unit length for this height, about 0.31 at y = 0.95; 16
      // directions around that circle are averaged.
      const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      sum = sum + EvaluateSky(sky, Vector3(r * std::cos(a), y, r * std::sin(a)));
    }
    return Scaled(sum, 1.0f / n);
  };
  // Each ambient colour is the even mix of two bands. The equator's pair lies on both sides of the
  // horizon, so some ground colour enters it.
  const Color up = Color::LerpUnclamped(band(0.95f), band(0.5f), 0.5f);
  const Color eq = Color::LerpUnclamped(band(0.15f), band(-0.1f), 0.5f);
  const Color down = Color::LerpUnclamped(band(-0.5f), band(-0.95f), 0.5f);
  // Scattered light is weaker than the sky seen directly.
  return {Scaled(up, 0.55f), Scaled(eq, 0.5f), Scaled(down, 0.4f)};
}
}  // namespace

void DynamicGI::UpdateEnvironment() {
  State& s = S();
  // Needed after changing the skybox or the colours in its material; nothing here watches the
  // material.
  s.skyAmbient = SkyAmbient(s.skybox.Get());
  Refresh(s);
}

const Ref<Material>& RenderSettings::skybox() {
  return S().skybox;
}
void RenderSettings::SetSkybox(Ref<Material> material) {
  Set(S().skybox, std::move(material));
}
bool RenderSettings::fog() {
  return S().fog;
}
void RenderSettings::SetFog(bool value) {
  Set(S().fog, value);
}
FogMode RenderSettings::fogMode() {
  return S().fogMode;
}
void RenderSettings::SetFogMode(FogMode value) {
  Set(S().fogMode, value);
}
const Color& RenderSettings::fogColor() {
  return S().fogColor;
}
void RenderSettings::SetFogColor(const Color& value) {
  Set(S().fogColor, value);
}
float RenderSettings::fogDensity() {
  return S().fogDensity;
}
void RenderSettings::SetFogDensity(float value) {
  Set(S().fogDensity, value);
}
float RenderSettings::fogStartDistance() {
  return S().fogStart;
}
void RenderSettings::SetFogStartDistance(float value) {
  Set(S().fogStart, value);
}
float RenderSettings::fogEndDistance() {
  return S().fogEnd;
}
void RenderSettings::SetFogEndDistance(float value) {
  Set(S().fogEnd, value);
}
AmbientMode RenderSettings::ambientMode() {
  return S().ambientMode;
}
void RenderSettings::SetAmbientMode(AmbientMode value) {
  Set(S().ambientMode, value);
}
const Color& RenderSettings::ambientLight() {
  return S().ambientSky;
}
void RenderSettings::SetAmbientLight(const Color& value) {
  // Writes the sky colour, which is also the top band of Trilight mode.
  Set(S().ambientSky, value);
}
const Color& RenderSettings::ambientEquatorColor() {
  return S().ambientEquator;
}
void RenderSettings::SetAmbientEquatorColor(const Color& value) {
  Set(S().ambientEquator, value);
}
const Color& RenderSettings::ambientGroundColor() {
  return S().ambientGround;
}
void RenderSettings::SetAmbientGroundColor(const Color& value) {
  Set(S().ambientGround, value);
}
float RenderSettings::ambientIntensity() {
  return S().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float value) {
  // Negative values become 0; there is no upper limit, so values above 1 brighten the sky's
  // ambient light.
  Set(S().ambientIntensity, std::max(0.0f, value));
}
const Ref<Texture>& RenderSettings::customReflection() {
  return S().customReflection;
}
void RenderSettings::SetCustomReflection(Ref<Texture> texture) {
  Set(S().customReflection, std::move(texture));
}
float RenderSettings::reflectionIntensity() {
  return S().reflectionIntensity;
}
void RenderSettings::SetReflectionIntensity(float value) {
  Set(S().reflectionIntensity, std::clamp(value, 0.0f, 1.0f));
}
const Ref<Light>& RenderSettings::sun() {
  return S().sun;
}
void RenderSettings::SetSun(Ref<Light> light) {
  Set(S().sun, std::move(light));
}

RenderSettings::Ambient RenderSettings::EffectiveAmbient() {
  return S().drawnAmbient;
}

Color RenderSettings::EffectiveReflection() {
  State& s = S();
  Color c;
  if (auto* t2d = dynamic_cast<Texture2D*>(s.customReflection.Get()); t2d && t2d->isReadable()) {
    Color sum(0, 0, 0, 0);
    const int n = 8;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Samples the centres of an 8 x 8 grid, from 0.0625 to 0.9375 on each axis, and averages
        // the 64 colours into one.
        sum = sum + t2d->GetPixelBilinear((x + 0.5f) / n, (y + 0.5f) / n);
      }
    }
    c = Scaled(sum, 1.0f / (n * n));
  } else {
    // Without a readable custom texture the sky stands in: 60 percent from just above the horizon
    // and 40 percent from straight up.
    c = Color::LerpUnclamped(EvaluateSky(s.skybox.Get(), Vector3(0, 0.1f, 1)),
                             EvaluateSky(s.skybox.Get(), Vector3(0, 1, 0)), 0.4f);
  }
  return Scaled(c, s.reflectionIntensity);
}

uint32_t RenderSettings::version() {
  return S().version;
}

void RenderSettings::ResetState() {
  State& s = S();
  // The version is carried over the reset so it keeps rising: 7 becomes 8 through the refresh
  // below. Starting again at 1 could match a number a reader already holds.
  const uint32_t version = s.version;
  s = State{};
  s.version = version;
  // A fresh State has no computed ambient colours yet; this fills them from the default sky, as
  // the skybox is now null.
  DynamicGI::UpdateEnvironment();
}

}  // namespace QuarnEngine
