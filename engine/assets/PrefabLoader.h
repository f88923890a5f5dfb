// PrefabLoader: prefab files (JSON object trees under the content root) read into template
// objects that Object::Instantiate copies.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/ObjectTreeReader.h"
#include "engine/core/GameObject.h"

namespace QuarnEngine {

// A template is an asset object (GameObject::CreateAsset): outside every scene, never active in
// hierarchy, its components get no lifecycle calls; Object::Instantiate(template) makes live
// copies. Templates are cached per file until the engine resets (which destroys them) or the
// content root changes (the cache lets go of them; they are destroyed at the next reset). A
// template from Parse belongs to the caller: destroy it when done, or it lives until the reset.
// File format: one object node (see ObjectTreeReader.h) with its children; references inside the
// file start at the prefab root's name ("Ball/Visual:Renderer"). Main thread.
class PrefabLoader {
 public:
  // `path` relative to the content root: "Prefabs/Ball" or "Ball" (both read
  // "Prefabs/Ball.prefab.json"), "Levels/L1" ("Levels/L1.prefab.json"), or a file name ending in
  // ".json". Null, with an error log, when there is no such file or it cannot be read, or when
  // the path could leave the content root (absolute, or with a ".." part).
  static Ref<GameObject> Load(std::string_view path);
  // A prefab file by its path on disk (cached).
  static Ref<GameObject> LoadFile(const std::string& file);
  // A template from JSON text (not cached); `source` names it in log lines.
  static Ref<GameObject> Parse(std::string_view json, const std::string& source);
  // A template from a parsed file (not cached); `resolveAddress`, when given, answers the file's
  // {"address": ...} references in place of the process-wide resolver. Null (logged) when the
  // node is no object node.
  static Ref<GameObject> FromJson(const nlohmann::json& node, const std::string& source,
                                  ObjectTreeReader::ReferenceKind resolveAddress = {});

  static void ClearCache();
};

}  // namespace QuarnEngine
