// ObjectTreeReader: builds GameObject trees from the JSON object nodes of prefab and scene files
// (private to engine/assets; PrefabLoader and SceneLoader use it).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace QuarnEngine {

// An object node:
//   { "name": "Ball", "active": true, "layer": 0 | "LayerName", "tag": "Player",
//     "transform": { "position": [x, y, z], "rotation": [ex, ey, ez] | [x, y, z, w],
//                    "scale": [x, y, z] },
//     "components": [ { "type": "Mover", "enabled": true, "fields": { "speed": 2 } } ],
//     "children": [ <object node>, ... ] }
// Every key is optional. Placement is local (relative to the parent). Unknown component types
// and unknown fields are logged and skipped; a bad field value is logged and the field keeps its
// default. References (see ReferenceResolver) are resolved by ResolveReferences, after every
// root of the file has been read: "A/B" is the child B of the root A; ":Type" picks a component
// ("GameObject", "Transform" or a registered name).
class ObjectTreeReader final : public ReferenceResolver {
 public:
  using MakeObject = std::function<Ref<GameObject>(const std::string& name)>;

  // `source` names the file in log lines; `make` creates each object (scene or asset object).
  ObjectTreeReader(std::string source, MakeObject make);
  ~ObjectTreeReader() override;

  // Reads one node and its children; a root when parent is null. Null (logged) when the node is
  // not an object.
  Ref<GameObject> Read(const nlohmann::json& node, Transform* parent);
  void ResolveReferences();

  void Defer(const nlohmann::json& value, std::function<bool(Object* target)> assign) override;

  // A reference object {"<key>": ..., ...} resolved outside this module ({"address": ...} by the
  // addressable assets). It returns the object, or null with the reason in `error`.
  using ReferenceKind =
      std::function<Ref<Object>(const nlohmann::json& reference, std::string& error)>;
  // Process-wide; registered once at start-up (main thread).
  static void AddReferenceKind(std::string key, ReferenceKind resolve);
  // For this reader only, in place of the process-wide one.
  void SetReferenceKind(std::string key, ReferenceKind resolve);

 private:
  struct Pending;
  void ReadComponent(const nlohmann::json& node, GameObject& go);
  Object* Resolve(const nlohmann::json& value, const std::string& where);
  GameObject* FindByPath(const std::string& path) const;

  std::string source_;
  MakeObject make_;
  std::vector<Ref<GameObject>> roots_;
  std::vector<std::unique_ptr<Pending>> pending_;
  std::vector<std::pair<std::string, ReferenceKind>> localKinds_;
  std::string where_;  // "Root/Child:Type.field" of the value being read, for log lines
};

}  // namespace QuarnEngine
