// SceneRegistry: the scene records behind Scene handles (roots, names, load state). Engine use.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace QuarnEngine {

class GameObject;

struct SceneData {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool loaded = false;     // activated: its objects may be active in hierarchy
  bool unloading = false;  // queued for unload
  // Owning, in sibling order. A deque: teardown removes the roots front to back, each in O(1).
  std::deque<std::shared_ptr<GameObject>> roots;
};

class SceneRegistry {
 public:
  // Null for 0 or an unknown (unloaded) handle.
  static SceneData* Find(int handle);
  // Loaded or building scenes in load order, then the DontDestroyOnLoad scene when it exists
  // and includeDontDestroyOnLoad.
  static std::vector<SceneData*> All(bool includeDontDestroyOnLoad);
  // True when objects of the scene may be active (the scene is loaded).
  static bool IsLive(int handle);
  static void AddRoot(int handle, std::shared_ptr<GameObject> go);
  // Removes and returns the owning pointer (null when not a root there).
  static std::shared_ptr<GameObject> RemoveRoot(int handle, const GameObject* go);
  static int RootIndex(int handle, const GameObject* go);
  static void MoveRoot(int handle, const GameObject* go, int index);
};

}  // namespace QuarnEngine
