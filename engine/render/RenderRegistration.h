// RenderRegistration: the scene components of drawing (lights, render settings, mesh filters and
// renderers, the camera rig) for prefab and scene files, and material files (".mat").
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

// Registers, once per process, "Light", "RenderSettings", "MeshFilter", "MeshRenderer",
// "SkinnedMeshRenderer", "VirtualCamera", "CameraTransposer" and "CameraBrain" for files, and a
// reader of material files (".mat": {"shader", "renderQueue", "colors", "floats", "vectors",
// "textures"} by property name) unless another module already reads them. A MeshFilter's "mesh"
// is a built-in shape's name ("Sphere", "Cube", …) or a reference. Returns true.
bool RegisterFileTypes();

}  // namespace Render
}  // namespace QuarnEngine
