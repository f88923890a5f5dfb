// RenderRegistration: file types of the drawing components and the material file reader.
#include "engine/render/RenderRegistration.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PrimitiveMeshes.h"
#include "engine/graphics/VirtualCamera.h"

namespace QuarnEngine {

void SceneRenderSettings::Awake() {
  Apply();
}

void SceneRenderSettings::Apply() const {
  RenderSettings::SetSkybox(skybox);
  RenderSettings::SetFog(fog);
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
  DynamicGI::UpdateEnvironment();
}

namespace Render {
namespace {

using json = nlohmann::json;

template <class C, class V>
ComponentField Setter(std::string name, void (C::*set)(V)) {
  using T = std::remove_cvref_t<V>;
  return CustomField<C>(std::move(name), [set](C& target, const json& value) {
    T v{};
    if constexpr (std::is_enum_v<T>) {
      std::int64_t n = 0;
      FieldIO::Read(value, n);
      v = static_cast<T>(n);
    } else {
      FieldIO::Read(value, v);
    }
    (target.*set)(v);
  });
}

// A renderer's "materials": an array of references (or one reference).
ComponentField MaterialsField() {
  ComponentField field;
  field.name = "materials";
  field.set = [](Component& target, const json& value, ReferenceResolver& refs) {
    auto* renderer = &static_cast<Renderer&>(target);
    const json list = value.is_array() ? value : json::array({value});
    auto slots = std::make_shared<std::vector<Ref<Material>>>(list.size());
    renderer->SetSharedMaterials(*slots);
    for (size_t i = 0; i < list.size(); ++i) {
      refs.Defer(list[i], [renderer, slots, i](Object* object) {
        auto* material = dynamic_cast<Material*>(object);
        if (object && !material) return false;
        (*slots)[i] = material ? RefOf(material) : Ref<Material>();
        renderer->SetSharedMaterials(*slots);
        return true;
      });
    }
  };
  return field;
}

ComponentField MeshField() {
  ComponentField field;
  field.name = "mesh";
  field.set = [](Component& target, const json& value, ReferenceResolver& refs) {
    auto* filter = &static_cast<MeshFilter&>(target);
    if (value.is_string()) {
      if (auto mesh = PrimitiveMeshes::Get(value.get<std::string>())) {
        filter->SetSharedMesh(mesh);
        return;
      }
    }
    refs.Defer(value, [filter](Object* object) {
      auto* mesh = dynamic_cast<Mesh*>(object);
      if (object && !mesh) return false;
      filter->SetSharedMesh(mesh ? RefOf(mesh) : Ref<Mesh>());
      return true;
    });
  };
  return field;
}

ComponentField ShadowsField() {
  return CustomField<Renderer>("castShadows", [](Renderer& r, const json& v) {
    bool b = true;
    FieldIO::Read(v, b);
    r.SetCastShadows(b);
  });
}

Ref<Object> LoadMaterial(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("Material file \"" + path + "\" is not a JSON object; fix its syntax.");
    return Ref<Object>();
  }
  auto material = Material::Create(doc.value("shader", std::string("Standard")));
  material->SetName(name);
  static const json kEmpty = json::object();
  auto section = [&doc](const char* key) -> const json& {
    auto it = doc.find(key);
    return it != doc.end() && it->is_object() ? *it : kEmpty;
  };
  try {
    if (doc.contains("renderQueue")) material->SetRenderQueue(doc["renderQueue"].get<int>());
    for (const auto& [key, v] : section("colors").items()) {
      Color c;
      FieldIO::Read(v, c);
      material->SetColor(key, c);
    }
    for (const auto& [key, v] : section("floats").items()) {
      material->SetFloat(key, v.get<float>());
    }
    for (const auto& [key, v] : section("vectors").items()) {
      Vector4 vec;
      FieldIO::Read(v, vec);
      material->SetVector(key, vec);
    }
    for (const auto& [key, v] : section("textures").items()) {
      if (!v.is_string()) continue;
      auto texture = Resources::Load<Texture2D>(v.get<std::string>());
      if (!texture) {
        Debug::LogWarning("Material \"" + name + "\": no texture \"" + v.get<std::string>() +
                          "\" for " + key + "; the material's colour is drawn.");
      }
      material->SetTexture(key, texture);
    }
  } catch (const std::exception& e) {
    Debug::LogError("Material file \"" + path + "\" has a bad value: " + e.what());
  }
  return material;
}

}  // namespace

bool RegisterFileTypes() {
  static const bool done = [] {
    ComponentRegistry::Register<Light>(
        "Light", Setter("type", &Light::SetType), Setter("color", &Light::SetColor),
        Setter("intensity", &Light::SetIntensity), Setter("shadows", &Light::SetShadows),
        Setter("shadowStrength", &Light::SetShadowStrength), Setter("range", &Light::SetRange),
        Setter("cullingMask", &Light::SetCullingMask));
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
    ComponentRegistry::Register<MeshFilter>("MeshFilter", MeshField());
    ComponentRegistry::Register<MeshRenderer>(
        "MeshRenderer", MaterialsField(), ShadowsField(),
        Setter("receiveShadows", &Renderer::SetReceiveShadows));
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer", MaterialsField(),
                                                     ShadowsField());
    ComponentRegistry::Register<VirtualCamera>(
        "VirtualCamera", Field("Follow", &VirtualCamera::Follow),
        Field("LookAt", &VirtualCamera::LookAt), Field("Priority", &VirtualCamera::Priority),
        CustomField<VirtualCamera>("fieldOfView", [](VirtualCamera& v, const json& value) {
          FieldIO::Read(value, v.m_Lens.FieldOfView);
        }));
    ComponentRegistry::Register<CameraTransposer>(
        "CameraTransposer", Field("followOffset", &CameraTransposer::m_FollowOffset),
        Field("xDamping", &CameraTransposer::m_XDamping),
        Field("yDamping", &CameraTransposer::m_YDamping),
        Field("zDamping", &CameraTransposer::m_ZDamping),
        Field("bindingMode", &CameraTransposer::m_BindingMode));
    ComponentRegistry::Register<CameraBrain>("CameraBrain");
    Resources::RegisterLoader(typeid(Material), {".mat"}, LoadMaterial);
    return true;
  }();
  return done;
}

}  // namespace Render
}  // namespace QuarnEngine
