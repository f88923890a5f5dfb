// SkyboxManager: the sky-theme materials and preview textures preloaded by the label
// "SkyTexture", found by theme id without loading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/async/QuarnTask.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Type.h"
#include "framework/core/Singleton.h"

namespace Game {

struct SkyboxData {
  std::string name;                                  // the theme's TbSkyBox Name
  int32_t id = 0;                                    // the theme's TbSkyBox Id
  QuarnEngine::Ref<QuarnEngine::Texture> texture;    // the preview picture
  QuarnEngine::Ref<QuarnEngine::Material> material;  // the sky material
};

// Main thread.
class SkyboxManager : public TansyFrameWork::Singleton<SkyboxManager> {
  SYSTEM_TYPE(SkyboxManager, "Game.SkyboxManager", .NonPublicConstructor())
  SkyboxManager() = default;

 public:
  // Loads the label "SkyTexture": a material is matched to the first theme row of that Name, a
  // texture to the first of that TextureName; names containing "Probe" and other kinds are
  // ignored; a later match replaces an earlier one. A failed label fails the task.
  QuarnEngine::QuarnTask<> InitResources();
  // The theme's data, or null (no log).
  std::shared_ptr<SkyboxData> GetSkyboxData(int32_t skyboxId) const;

  std::unordered_map<int32_t, std::shared_ptr<SkyboxData>> allSkyboxData;

 private:
  void Add(const QuarnEngine::Ref<QuarnEngine::Object>& asset);
};

}  // namespace Game
