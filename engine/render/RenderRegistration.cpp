// RenderRegistration: file types of lights, render settings and the camera rig.
#include "engine/render/RenderRegistration.h"

#include <nlohmann/json.hpp>

#include "engine/addressables/Addressables.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/graphics/VirtualCamera.h"

namespace QuarnEngine {

// Makes lights, scene render settings and the virtual camera rig loadable from scene and prefab
// files by tying file field names to component members. RegisterFileTypes fills the
// ComponentRegistry, after which a loaded SceneRenderSettings carries the file's values or its
// member defaults. When the component wakes, Awake calls Apply, which copies those values into the
// global RenderSettings that the renderer reads. The settings are global, so the component that
// applied last decides for the whole frame. Registration has to come before the first file that
// names these types.
void SceneRenderSettings::Awake() {
  Apply();
}

// Copies every value, defaults included, so nothing of an earlier scene's settings survives in
// these properties. Nothing watches the members: after changing one in code, call Apply again.
void SceneRenderSettings::Apply() const {
  RenderSettings::SetSkybox(skybox);
  RenderSettings::SetFog(fog);
  // The files keep the mode as a plain int and the cast checks no range, so the number must be one
  // of FogMode's values.
  RenderSettings::SetFogMode(static_cast<FogMode>(fogMode));
  RenderSettings::SetFogColor(fogColor);
  RenderSettings::SetFogDensity(fogDensity);
  RenderSettings::SetFogStartDistance(fogStartDistance);
  RenderSettings::SetFogEndDistance(fogEndDistance);
  RenderSettings::SetAmbientMode(static_cast<AmbientMode>(ambientMode));
  RenderSettings::SetAmbientSkyColor(ambientSkyColor);
  RenderSettings::SetAmbientEquatorColor(ambientEquatorColor);
  RenderSettings::SetAmbientGroundColor(ambientGroundColor);
  RenderSettings::SetAmbientIntensity(ambientIntensity);
  RenderSettings::SetCustomReflection(customReflection);
  RenderSettings::SetReflectionIntensity(reflectionIntensity);
  RenderSettings::SetSun(sun);
  // Runs last because the environment is worked out from the settings above; called earlier it
  // would still see the previous skybox and ambient values.
  DynamicGI::UpdateEnvironment();
}

namespace Render {

using json = nlohmann::json;

bool RegisterFileTypes() {
  // A function-local static is initialised once, even with several threads calling, so repeated
  // calls register nothing twice and just return the stored true.
  static const bool done = [] {
    ComponentRegistry::Register<Light>(
        "Light", SetterField("type", &Light::SetType), SetterField("color", &Light::SetColor),
        SetterField("intensity", &Light::SetIntensity), SetterField("shadows", &Light::SetShadows),
        SetterField("shadowStrength", &Light::SetShadowStrength),
        SetterField("range", &Light::SetRange), SetterField("cullingMask", &Light::SetCullingMask));
    ComponentRegistry::Register<SceneRenderSettings>(
        "RenderSettings", Field("skybox", &SceneRenderSettings::skybox),
        Field("fog", &SceneRenderSettings::fog), Field("fogMode", &SceneRenderSettings::fogMode),
        Field("fogColor", &SceneRenderSettings::fogColor),
        Field("fogDensity", &SceneRenderSettings::fogDensity),
        Field("fogStartDistance", &SceneRenderSettings::fogStartDistance),
        Field("fogEndDistance", &SceneRenderSettings::fogEndDistance),
        Field("ambientMode", &SceneRenderSettings::ambientMode),
        Field("ambientSkyColor", &SceneRenderSettings::ambientSkyColor),
        Field("ambientEquatorColor", &SceneRenderSettings::ambientEquatorColor),
        Field("ambientGroundColor", &SceneRenderSettings::ambientGroundColor),
        Field("ambientIntensity", &SceneRenderSettings::ambientIntensity),
        Field("customReflection", &SceneRenderSettings::customReflection),
        Field("reflectionIntensity", &SceneRenderSettings::reflectionIntensity),
        Field("sun", &SceneRenderSettings::sun));
    ComponentRegistry::Register<VirtualCamera>(
        "VirtualCamera", Field("Follow", &VirtualCamera::Follow),
        Field("LookAt", &VirtualCamera::LookAt), Field("Priority", &VirtualCamera::Priority),
        CustomField<VirtualCamera>("fieldOfView", [](VirtualCamera& v, const json& value) {
          // The lens is a nested struct, which a plain member pointer cannot reach, so this field
          // reads its value by hand.
          FieldIO::Read(value, v.m_Lens.FieldOfView);
        }));
    ComponentRegistry::Register<CameraTransposer>(
        "CameraTransposer", Field("followOffset", &CameraTransposer::m_FollowOffset),
        Field("xDamping", &CameraTransposer::m_XDamping),
        Field("yDamping", &CameraTransposer::m_YDamping),
        Field("zDamping", &CameraTransposer::m_ZDamping),
        Field("bindingMode", &CameraTransposer::m_BindingMode));
    ComponentRegistry::Register<CameraBrain>("CameraBrain");
    // Mesh filters, renderers and material files come with the asset kinds.
    Addressables::Initialize();
    return true;
  }();
  return done;
}

}  // namespace Render
}  // namespace QuarnEngine
