// A scene object replaced by a copy of a template at creation.
#include "game/flow/ScenePrefab.h"

#include "engine/addressables/Addressables.h"
#include "engine/core/Debug.h"

namespace Game {

void ScenePrefab::Awake() {
  // An empty address is no error: the object stays as it is and nothing is logged.
  if (address.empty()) return;
  try {
    auto handle = QuarnEngine::Addressables::InstantiateAsync(address);
    auto copy = handle.WaitForCompletion();
    if (!copy) {
      QuarnEngine::Debug::LogError("ScenePrefab: no template " + address);
      return;
    }
    // Each path is tried by itself, so one that the copy lacks doesn't keep the later ones from
    // being shown.
    for (const auto& path : show) {
      if (auto child = copy->transform()->Find(path))
        child->gameObject()->SetActive(true);
      else
        QuarnEngine::Debug::LogError("ScenePrefab: " + address + " has no " + path);
    }
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogError("ScenePrefab " + address + ": " + e.what());
  }
}

}  // namespace Game
