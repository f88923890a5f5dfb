// Assets: start-up of the asset module (content root, scene builder, built-in scene list).
#pragma once

#include <string>

namespace QuarnEngine {

class Assets {
 public:
  // Points Resources and prefab/scene loading at `contentRoot`, installs the scene-file builder
  // in SceneManager and reads "<contentRoot>/Scenes/BuildSettings.json" into the build list and
  // the project's layer settings when the file exists. Call after Engine::Initialize (and after each engine reset, which clears
  // SceneManager's builder). Main thread.
  static void Initialize(const std::string& contentRoot = "content");
};

}  // namespace QuarnEngine
