// RenderRegistration: the scene components of drawing (lights, render settings, the camera rig)
// for prefab and scene files.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"

namespace QuarnEngine {

// A scene's render settings as a component ("RenderSettings" in files): when it wakes it applies
// its values to RenderSettings and recomputes the ambient light from the sky.
class SceneRenderSettings : public MonoBehaviour {
 public:
  SceneRenderSettings() = default;
  SceneRenderSettings(const SceneRenderSettings& other) = default;

  Ref<Material> skybox;
  bool fog = false;
  int fogMode = static_cast<int>(FogMode::ExponentialSquared);
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  int ambientMode = static_cast<int>(AmbientMode::Skybox);
  Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
  Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
  Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
  float ambientIntensity = 1.0f;
  Ref<Texture> customReflection;
  float reflectionIntensity = 1.0f;
  Ref<Light> sun;

  void Awake() override;
  void Apply() const;
};

namespace Render {

// Registers, once per process, "Light", "RenderSettings", "VirtualCamera", "CameraTransposer"
// and "CameraBrain" for files, and makes sure the asset kinds (mesh filters, mesh renderers,
// material files) are registered. Returns true.
bool RegisterFileTypes();

}  // namespace Render
}  // namespace QuarnEngine
