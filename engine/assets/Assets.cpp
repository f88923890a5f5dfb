// Assets::Initialize.
#include "engine/assets/Assets.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"

#include "engine/assets/PrefabLoader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/FileSystem.h"

namespace QuarnEngine {

void Assets::Initialize(const std::string& contentRoot) {
  // Registered reference fields follow the copies made by Instantiate; the remapper outlives
  // engine resets, so it is added once per process.
  static const bool remapperAdded = [] {
    Object::AddInstantiateRemapper([](Component& copy, const CloneMap& map) {
      ComponentRegistry::RemapReferences(copy, map);
    });
    return true;
  }();
  (void)remapperAdded;
  Resources::SetContentRoot(contentRoot);
  PrefabLoader::ClearCache();
  SceneManager::SetSceneBuilder([](Scene& scene) { return SceneLoader::Build(scene); });
  if (System::IO::File::Exists(System::IO::Path::Combine(contentRoot, "Scenes/BuildSettings.json")))
    SceneLoader::ReadBuildSettings();
}

}  // namespace QuarnEngine
