// Sky themes and level skins: the theme switch, the race sky, the re-skinning walk over the
// live levels and the naming rule of a material's skin variant.
#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/addressables/Addressables.h"
#include "engine/core/Debug.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/data/AddressableMgr.h"
#include "game/data/ResourcesManager.h"
#include "game/flow/GameManager.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

using QuarnEngine::Debug;

namespace {

// The last occurrence of "Skin" in `name`, ignoring case, or npos.
size_t LastSkinIndex(const std::string& name) {
  // Lowering changes byte for byte, so an index found in the copy fits `name` too. The unsigned
  // char matters: std::tolower is undefined for the negative values that non-ASCII bytes can have
  // as plain char.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The last match wins, so an earlier "Skin" stays in the base: "SkinnyWall_Skin03" gives 11, not
  // 0.
  return lower.rfind("skin");
}

// Takes the address by value: callers pass temporaries, and the coroutine needs its own copy for
// as long as the load runs.
template <class T>
QuarnEngine::QuarnTask<Ref<T>> LoadKept(std::string address) {
  auto handle = QuarnEngine::Addressables::LoadAssetAsync<T>(address);
  Ref<T> asset = co_await handle;
  co_return asset;
}

void ApplySky(const Ref<QuarnEngine::Material>& sky, const Ref<QuarnEngine::Texture>& reflection,
              const QuarnEngine::Color& fog) {
  using QuarnEngine::RenderSettings;
  RenderSettings::SetSkybox(sky);
  RenderSettings::SetCustomReflection(reflection);
  RenderSettings::SetFogColor(fog);
  RenderSettings::SetAmbientIntensity(RenderSettings::ambientIntensity());
  // Comes last because it recomputes the environment lighting from the sky set above.
  QuarnEngine::DynamicGI::UpdateEnvironment();
}

}  // namespace

// Ids outside the list, negative ones included, get the first colour, so `skyBoxColors` must hold
// at least one entry.
QuarnEngine::Color GameManager::FogColorOf(int32_t themeId) const {
  if (themeId >= 0 && themeId < static_cast<int32_t>(skyBoxColors.size()))
    return skyBoxColors[static_cast<size_t>(themeId)];
  return skyBoxColors[0];
}

// The live levels are re-skinned first; the sky follows once both of its assets are loaded, so
// skybox, reflection and fog change in one step.
GameManager::Task GameManager::ChangeSkybox(int32_t skyboxId) {
  auto& themes = Archive::Default().RuntimeSkyBoxes;
  if (themes.empty()) {
    Debug::LogWarning("no sky themes to switch to");
    co_return;
  }
  // Out-of-range ids go to the nearest theme: with five themes, -1 gives index 0 and 9 gives index
  // 4.
  const auto index =
      static_cast<size_t>(std::clamp(skyboxId, 0, static_cast<int32_t>(themes.size()) - 1));
  // A copy, since it is read again after the co_awaits, when the list may have changed.
  const RuntimeSkyBox entry = themes[index];
  // Skins count from 1 and theme ids from 0: id 2 selects the "Skin03" materials and
  // ReflectionProbe-3, but fog colour 2. Set before ApplySkins, which reads it.
  currentSkinId = entry.Id + 1;
  {
    auto pending = ApplySkins();
    co_await pending;
  }
  auto skyLoad = LoadKept<QuarnEngine::Material>("SkyBox/" + entry.Name.value_or("") + ".mat");
  Ref<QuarnEngine::Material> sky = co_await skyLoad;
  auto reflectionLoad =
      LoadKept<QuarnEngine::Texture>(fmt::format("SkyBox/ReflectionProbe-{0}.exr", entry.Id + 1));
  Ref<QuarnEngine::Texture> reflection = co_await reflectionLoad;
  ApplySky(sky, reflection, FogColorOf(entry.Id));
}

void GameManager::OnEvent_UpdateSkybox(std::optional<E::UpdateSkybox> value) {
  if (!value) return;
  Run(ChangeSkybox(value->skyboxId));
}

// Leaves `currentSkinId` and the level materials alone; only the sky changes, with a fixed fog
// colour of its own.
GameManager::Task GameManager::ChangeRacesSkybox() {
  auto skyLoad = LoadKept<QuarnEngine::Material>("SkyBox/Skybox_Races.mat");
  Ref<QuarnEngine::Material> sky = co_await skyLoad;
  auto reflectionLoad = LoadKept<QuarnEngine::Texture>("SkyBox/ReflectionProbe-Races.hdr");
  Ref<QuarnEngine::Texture> reflection = co_await reflectionLoad;
  ApplySky(sky, reflection, QuarnEngine::Color(0.3647f, 0.7882f, 0.996f, 1));
}

GameManager::Task GameManager::ApplySkins() {
  {
    auto pending = ApplySkinForLevel(lastLevel, currentSkinId);
    co_await pending;
  }
  {
    auto pending = ApplySkinForLevel(currLevel, currentSkinId);
    co_await pending;
  }
  {
    auto pending = ApplySkinForLevel(nextLevel, currentSkinId);
    co_await pending;
  }
}

GameManager::Task GameManager::ApplySkinForLevel(Ref<GameObject> level, int32_t skinIndex) {
  if (!level) co_return;
  // rfind from position 0 tests the prefix only. In a bonus level just the door frame is
  // re-skinned.
  if (level->name().rfind("LevelBonus_", 0) == 0) {
    {
      auto pending = ApplySkilForGate_Bouns(level, skinIndex);
      co_await pending;
    }
    co_return;
  }
  auto t = level->transform();
  {
    auto pending = ApplySkinForRoot(t, "PointRoot", skinIndex);
    co_await pending;
  }
  {
    auto pending = ApplySkinForRoot(t, "MainRoot", skinIndex);
    co_await pending;
  }
  {
    auto pending = ApplySkinForRoot(t, "ObstacleRoot", skinIndex);
    co_await pending;
  }
  {
    auto pending = ApplySkinForGate(t, skinIndex);
    co_await pending;
  }
}

void GameManager::ReSkinRenderer(QuarnEngine::Renderer& renderer, int32_t skinIndex) {
  // Slots without a variant keep their material, so the number and order of slots stay the same.
  std::vector<Ref<QuarnEngine::Material>> materials = renderer.sharedMaterials();
  for (auto& slot : materials)
    if (auto variant = GetSkinMaterialFromAddressable(slot, skinIndex)) slot = variant;
  renderer.SetSharedMaterials(std::move(materials));
}

GameManager::Task GameManager::ApplySkinForRoot(Ref<Transform> levelRoot_, std::string rootName,
                                                int32_t skinIndex) {
  if (!levelRoot_) co_return;
  Ref<Transform> root;
  // Only direct children are compared and the first match wins; a level without this root is
  // skipped silently.
  for (int i = 0; i < levelRoot_->childCount(); ++i)
    if (auto child = levelRoot_->GetChild(i); child->name() == rootName) {
      root = child;
      break;
    }
  if (!root) co_return;
  // Passing true takes in inactive objects, so parts shown later already have the right skin.
  for (auto& renderer : root->GetComponentsInChildren<QuarnEngine::Renderer>(true))
    if (renderer) ReSkinRenderer(*renderer, skinIndex);
}

// Walks down PointRoot/Marker_Start/LevelFlag/Gate; the first missing step is logged and ends the
// walk. "Stop:Marker_Start" also stands for a missing LevelFlag.
GameManager::Task GameManager::ApplySkinForGate(Ref<Transform> levelRoot_, int32_t skinIndex) {
  if (!levelRoot_) co_return;
  Ref<Transform> pointRoot;
  for (int i = 0; i < levelRoot_->childCount(); ++i)
    if (auto child = levelRoot_->GetChild(i); child->name() == "PointRoot") {
      pointRoot = child;
      break;
    }
  if (!pointRoot) {
    Debug::Log("Stop:PointRoot");
    co_return;
  }
  auto flag = pointRoot->Find("Marker_Start/LevelFlag");
  if (!flag) {
    Debug::Log("Stop:Marker_Start");
    co_return;
  }
  auto gate = flag->Find("Gate");
  if (!gate) {
    Debug::Log("Stop:Gate");
    co_return;
  }
  for (auto& renderer : gate->GetComponentsInChildren<QuarnEngine::Renderer>(true))
    if (renderer) ReSkinRenderer(*renderer, skinIndex);
}

GameManager::Task GameManager::ApplySkilForGate_Bouns(Ref<GameObject> level, int32_t skinIndex) {
  if (!level) co_return;
  auto pointRoot = TansyFrameWork::GameObjectExtension::Find(level, "PointRoot");
  if (!pointRoot) {
    Debug::Log("Stop:PointRoot");
    co_return;
  }
  auto flag = pointRoot->Find("Marker_Start/LevelFlag");
  if (!flag) {
    Debug::Log("Stop:Marker_Start");
    co_return;
  }
  auto frame = flag->Find("DoorFrame");
  if (!frame) co_return;
  if (auto renderer = frame->GetComponent<QuarnEngine::MeshRenderer>())
    ReSkinRenderer(*renderer, skinIndex);
}

// Null tells ReSkinRenderer to keep the present material: it is returned for no material, for a
// name without "skin" and for a variant that isn't found.
Ref<QuarnEngine::Material> GameManager::GetSkinMaterialFromAddressable(
    const Ref<QuarnEngine::Material>& originMat, int32_t skinIndex) {
  if (!originMat) return nullptr;
  std::string name = originMat->name();
  if (auto cut = name.find(" (Instance)"); cut != std::string::npos) name.resize(cut);
  const size_t k = LastSkinIndex(name);
  if (k == std::string::npos) return nullptr;
  const std::string base = name.substr(0, k);
  // For "Wall_skin02 (Instance)" and index 3, "skin" is found at 5, the base is "Wall_" and the
  // variant "Wall_Skin03". The old number is cut off, so a material already re-skinned can be
  // re-skinned again.
  const std::string variant = fmt::format("{0}Skin{1:02}", base, skinIndex);
  if (auto material = ResourcesManager::Instance()->GetMaterial(variant)) return material;
  // The path serves the message only; the lookup above used the bare variant name.
  Debug::LogWarning(
      "关卡皮肤材质未找到，Key: " +
      fmt::format("SceneSkin/Skin{0:02}/{1}Skin{2:02}.mat", skinIndex, base, skinIndex));
  return nullptr;
}

}  // namespace Game
