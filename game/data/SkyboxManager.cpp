// Matching the "SkyTexture" assets to the theme rows.
#include "game/data/SkyboxManager.h"

#include "engine/addressables/Addressables.h"
#include "game/data/Tables.h"

namespace Game {

using QuarnEngine::Material;
using QuarnEngine::Object;
using QuarnEngine::Ref;
using QuarnEngine::Texture;

// Pairs loaded sky materials and textures with theme rows and keeps the result by theme id. The
// load hands its assets to Add, which files them under the matching row; GetSkyboxData then only
// reads the map. The configuration tables must be loaded before this runs.
QuarnEngine::QuarnTask<> SkyboxManager::InitResources() {
  auto sky = QuarnEngine::Addressables::LoadAssetsAsync<Object>(
      "SkyTexture", [this](const Ref<Object>& asset) { Add(asset); });
  co_await sky;
}

void SkyboxManager::Add(const Ref<Object>& asset) {
  if (!asset || asset->name().find("Probe") != std::string::npos) return;
  const auto material = QuarnEngine::RefCast<Material>(asset);
  const auto texture = QuarnEngine::RefCast<Texture>(asset);
  if (!material && !texture) return;
  for (const auto& row : TableManager::Instance().TbSkyBox().DataList()) {
    // Materials match on Name and textures on TextureName. An asset goes to the first matching row
    // only, and one without a match is ignored.
    if ((material ? row->Name : row->TextureName) != asset->name()) continue;
    auto& data = allSkyboxData[row->Id];
    // Whichever half arrives first creates the entry, so material and texture may come in either
    // order, and an entry can hold just one of them.
    if (!data) {
      data = std::make_shared<SkyboxData>();
      data->id = row->Id;
      data->name = row->Name;
    }
    if (material)
      data->material = material;
    else
      data->texture = texture;
    return;
  }
}

std::shared_ptr<SkyboxData> SkyboxManager::GetSkyboxData(int32_t skyboxId) const {
  const auto it = allSkyboxData.find(skyboxId);
  return it == allSkyboxData.end() ? nullptr : it->second;
}

}  // namespace Game
