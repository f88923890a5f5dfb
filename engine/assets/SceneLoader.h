// SceneLoader: scene files (JSON lists of root objects under "<content root>/Scenes") and the
// built-in scene list, wired into SceneManager.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/SceneManager.h"

namespace QuarnEngine {

// Scene file "<content root>/Scenes/<name>.scene.json":
//   { "roots": [ <object node>, ... ] }   (object nodes: see ObjectTreeReader.h)
// References inside the file start at a root's name ("Player/Camera:Follow"); a reference may
// point at any object of the file, also in another root. Build list file
// "<content root>/Scenes/BuildSettings.json": { "scenes": ["Demo", "Game"] } (index = build
// index), with the project's layer settings beside the list:
//   "layers": {"8": "UI3D"}                user layer names (3 or 6 to 31)
//   "layerCollisions": {"UI3D": ["UI3D"]}  the named layer touches only these in 3D physics
// Main thread.
class SceneLoader {
 public:
  // The SceneManager scene builder: fills `scene` (not yet active) from its file. False, with an
  // error log, when the file is missing or is not valid JSON, or when the scene's name or path
  // could leave the content root (absolute, or with a ".." part); objects of a partly bad file are
  // built as far as they can be (bad entries are logged and skipped).
  static bool Build(Scene& scene);
  // The file of a build-list entry: "Demo" -> "<root>/Scenes/Demo.scene.json"; an entry ending
  // in ".json" is taken relative to the content root.
  static std::string SceneFile(std::string_view nameOrPath);
  // A source of scene files that do not lie on disk (the scenes of loaded asset bundles): Build
  // asks it first with the scene's path; when it answers true, `json` holds the file's text. One
  // source at a time; empty to remove it.
  using SceneSource = std::function<bool(const std::string& path, std::string& json)>;
  static void SetSceneSource(SceneSource source);

  // Reads BuildSettings.json into SceneManager::SetBuildScenes and the layer settings. False
  // (logged, nothing changed) when the file is missing or its scene list is malformed; a bad
  // layer entry is logged and skipped.
  static bool ReadBuildSettings();
};

}  // namespace QuarnEngine
