// SceneObject: the record of a loaded or unloaded bundle scene (name, the scene's code, the game
// time the record was made), filed in its bundle's asset cache while the scene is loaded.
#pragma once

#include <string>

#include "engine/system/Type.h"

namespace KilnABManager {

struct SceneObject {
  SYSTEM_TYPE(SceneObject, "KilnABManager.SceneObject")
 public:
  SceneObject() = default;
  // Stamps `time` with the current game time.
  SceneObject(std::string name, int hashCode);

  std::string name;
  int hashCode = 0;
  float time = 0;

  int GetHashCode() const { return hashCode; }
  friend bool operator==(const SceneObject&, const SceneObject&) = default;
};

}  // namespace KilnABManager
